#pragma once
// The on-screen movement stick, on its knob: dragging the knob within a circle publishes its
// offset as two virtual axes (right and up positive, -1 .. 1 at the rim) and keeps `walking`
// true; lifting the finger puts the knob back and the axes to 0. Switching the stick's object off
// removes the axes; switching it on again registers them once more. The game hides the stick
// through its images instead, which leaves the stick and its axes alone.

#include <glm/glm.hpp>
#include <string>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace bh {

class Joystick : public Behaviour {
  public:
    enum class AxisOption { Both = 0, OnlyHorizontal = 1, OnlyVertical = 2 };

    int MovementRange = 100;  // radius of the knob's travel, in canvas units
    AxisOption axesToUse = AxisOption::Both;
    std::string horizontalAxisName = "Horizontal";
    std::string verticalAxisName = "Vertical";

    void OnEnable() override;
    void OnFirstFrame() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEvent& event) override;
    void OnPointerUp(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;

    void UpdateVirtualAxes(glm::vec3 value);
    void CreateVirtualAxes();

    static void Bind(ClassBinder<Joystick>& b);

  private:
    glm::vec3 KnobPosition() const;
    void SetKnobPosition(glm::vec3 position);

    bool isalreadycreated = false;
    glm::vec3 m_StartPos{0.0f};
    bool m_UseX = false;
    bool m_UseY = false;
    std::string m_HorizontalVirtualAxis;  // the registered axis's name, empty for none
    std::string m_VerticalVirtualAxis;
    bool axesRemoved_ = false;  // switched off since the axes were last registered
    bool warnedRange_ = false;
};

}  // namespace bh
