#include "characters/joystick.h"

#include <cmath>

#include "core/static_variables.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/ui.h"

namespace bh {
namespace {

// An axis the stick has removed stays removed while it is off: writing does not bring it back.
void Write(const std::string& axis, float value) {
    if (Input::HasAxis(axis)) Input::SetAxis(axis, value);
}

}  // namespace

// The axes are created once; a stick whose object was switched off and on again registers the
// same axes again, so that it drives the character as before.
void Joystick::OnEnable() {
    if (!isalreadycreated) {
        isalreadycreated = true;
        CreateVirtualAxes();
    } else if (axesRemoved_) {
        if (m_UseX) Input::RegisterAxis(m_HorizontalVirtualAxis);
        if (m_UseY) Input::RegisterAxis(m_VerticalVirtualAxis);
    }
    axesRemoved_ = false;
}

void Joystick::CreateVirtualAxes() {
    m_UseX = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyHorizontal;
    m_UseY = axesToUse == AxisOption::Both || axesToUse == AxisOption::OnlyVertical;
    if (m_UseX) {
        m_HorizontalVirtualAxis = horizontalAxisName;
        Input::RegisterAxis(m_HorizontalVirtualAxis);
    }
    if (m_UseY) {
        m_VerticalVirtualAxis = verticalAxisName;
        Input::RegisterAxis(m_VerticalVirtualAxis);
    }
}

void Joystick::OnFirstFrame() {
    m_StartPos = KnobPosition();
}

void Joystick::OnDrag(const PointerEvent& event) {
    StaticVariables::walking = true;
    glm::vec3 offset(0.0f);
    if (m_UseX) offset.x = std::trunc(event.position.x - m_StartPos.x);
    if (m_UseY) offset.y = std::trunc(event.position.y - m_StartPos.y);
    const float range = float(MovementRange);
    if (range <= 0.0f)
        offset = glm::vec3(0.0f);
    else if (glm::length(offset) > range)
        offset = glm::normalize(offset) * range;
    SetKnobPosition(m_StartPos + offset);
    UpdateVirtualAxes(m_StartPos + offset);
}

void Joystick::OnPointerUp(const PointerEvent&) {
    StaticVariables::walking = false;
    SetKnobPosition(m_StartPos);
    UpdateVirtualAxes(m_StartPos);
}

void Joystick::OnPointerDown(const PointerEvent&) {}

// Disabled before its first frame the stick has no rest position yet, so the knob stays put.
void Joystick::OnDisable() {
    if (Started()) {
        SetKnobPosition(m_StartPos);
        UpdateVirtualAxes(m_StartPos);
    }
    if (m_UseX) Input::UnregisterAxis(m_HorizontalVirtualAxis);
    if (m_UseY) Input::UnregisterAxis(m_VerticalVirtualAxis);
    axesRemoved_ = true;
}

// A range of 0 or less has no rim to measure against: the axes read 0, and a warning says so.
void Joystick::UpdateVirtualAxes(glm::vec3 value) {
    if (MovementRange <= 0) {
        if (!warnedRange_)
            Log::Warning("Joystick on " + Owner()->Path() + ": MovementRange must be above 0");
        warnedRange_ = true;
        value = m_StartPos;
    }
    const glm::vec3 delta = value - m_StartPos;
    const float range = MovementRange > 0 ? float(MovementRange) : 1.0f;
    if (m_UseX) Write(m_HorizontalVirtualAxis, delta.x / range);
    if (m_UseY) Write(m_VerticalVirtualAxis, delta.y / range);
}

glm::vec3 Joystick::KnobPosition() const {
    RectTransform* rect = Owner()->Get<RectTransform>();
    if (!rect) return glm::vec3(0.0f);
    return glm::vec3(rect->GetPosition(), 0.0f);
}

void Joystick::SetKnobPosition(glm::vec3 position) {
    if (RectTransform* rect = Owner()->Get<RectTransform>()) rect->SetPosition(glm::vec2(position));
}

void Joystick::Bind(ClassBinder<Joystick>& b) {
    b.Field("MovementRange", &Joystick::MovementRange)
        .Field("axesToUse", &Joystick::axesToUse)
        .Field("horizontalAxisName", &Joystick::horizontalAxisName)
        .Field("verticalAxisName", &Joystick::verticalAxisName)
        .Field("isalreadycreated", &Joystick::isalreadycreated)
        .Field("m_StartPos", &Joystick::m_StartPos)
        .Field("m_UseX", &Joystick::m_UseX)
        .Field("m_UseY", &Joystick::m_UseY)
        .Operation("UpdateVirtualAxes", &Joystick::UpdateVirtualAxes)
        .Operation("CreateVirtualAxes", &Joystick::CreateVirtualAxes);
}

}  // namespace bh
