#pragma once
// The grown-up's check that stands between a child and anything that leaves the game (a store
// page, a web page) or wipes progress. A widget asks the gate (through a GatedAction) with the
// calls it would have made; the gate shows a question a pre-reader cannot answer by tapping
// around, and makes those calls only when the answer is right. A wrong answer or the back button
// closes the gate and makes none of them.

#include <string>
#include <vector>

#include "engine/reflection.h"
#include "engine/scene.h"
#include "services/parental_question.h"

namespace bh {

class Text;

class ParentalGate : public Behaviour {
  public:
    static constexpr const char* kTemplateName = "ParentalGate";

    Ref<SceneObject> Panel;  // scene: shown while a question is asked
    Ref<Text> QuestionText;  // scene: the question in words
    Ref<Text> EntryText;     // scene: the digits typed so far
    bool IsOpen = false;     // a question is waiting for its answer

    // The gate of the loaded scenes, made from its template when there is none yet; nullptr
    // (with an error line) when it cannot be made, and then nothing may pass.
    static ParentalGate* Shared();

    // Asks a new question; `onPassed` runs once it is answered right. `what` names the action
    // for the log. A second ask while one is open is refused: the open one stays.
    void Ask(std::vector<EventBinding> onPassed, const std::string& what);

    void Digit(int digit);  // a keypad key
    void Cancel();          // the back button
    // Puts a chosen question in place of the drawn one (scripts that must know the answer).
    void Pose(int first, int second);

    const ParentalQuestion& Question() const { return question_; }

    static void Bind(ClassBinder<ParentalGate>& b);

  private:
    void Close();
    void ShowQuestion();

    ParentalQuestion question_;
    std::string entry_;
    std::string what_;
    std::vector<EventBinding> pending_;
};

}  // namespace bh
