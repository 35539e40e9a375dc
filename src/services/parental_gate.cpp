/*
 * Holds one set of calls at a time behind a sum typed on a keypad. Ask stores the calls and opens
 * the panel, Digit collects the answer and judges it at the last digit, and Close resets the state
 * for every way out. IsOpen guards the entry points, so keys do nothing while no question is
 * asked.
 */
#include "services/parental_gate.h"

#include <utility>

#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace bh {

ParentalGate* ParentalGate::Shared() {
    // A gate already marked for destruction is passed over, since it would vanish with the
    // question still open.
    for (ParentalGate* gate : Engine::Get().AllOf<ParentalGate>())
        if (gate->Owner() && !gate->Owner()->IsDestroyPending()) return gate;
    SceneObject* made = Engine::Get().Instantiate(kTemplateName);
    ParentalGate* gate = made ? made->Get<ParentalGate>() : nullptr;
    if (!gate) Log::Error("No parental gate could be made; the action stays closed");
    return gate;
}

void ParentalGate::Ask(std::vector<EventBinding> onPassed, const std::string& what) {
    if (IsOpen) {
        Log::Warning("Parental gate: already asking for " + what_ + "; " + what + " refused");
        return;
    }
    pending_ = std::move(onPassed);
    what_ = what;
    question_ = ParentalQuestion::Random();
    IsOpen = true;
    ShowQuestion();
    if (Panel) Panel->SetActive(true);
    Log::Info("Parental gate: asking before " + what_);
}

void ParentalGate::Digit(int digit) {
    if (!IsOpen) return;
    if (digit < 0 || digit > 9) {
        Log::Warning("Parental gate: no key " + std::to_string(digit));
        return;
    }
    entry_ += char('0' + digit);
    ShowQuestion();
    // There is no confirm key: for 224 plus 7 the answer is 231, so the third digit triggers the
    // check.
    if (int(entry_.size()) < question_.Digits()) return;
    const bool right = entry_ == std::to_string(question_.Answer());
    // The calls are moved out first because Close clears pending_. Closing before they run also
    // lets one of them ask the gate again without being refused.
    std::vector<EventBinding> calls = std::move(pending_);
    Close();
    if (!right) {
        Log::Info("Parental gate: wrong answer; " + what_ + " stays closed");
        return;
    }
    Log::Info("Parental gate: passed; " + what_);
    FireAll(calls);
}

void ParentalGate::Cancel() {
    if (!IsOpen) return;
    Close();
    Log::Info("Parental gate: cancelled; " + what_ + " stays closed");
}

void ParentalGate::Pose(int first, int second) {
    if (!IsOpen) {
        Log::Warning("Parental gate: no question is open to replace");
        return;
    }
    // Only the question and the typed digits change; the calls waiting in pending_ stay.
    question_ = ParentalQuestion(first, second);
    entry_.clear();
    ShowQuestion();
}

// Leaves what_ alone, because Digit and Cancel still log it afterwards.
void ParentalGate::Close() {
    IsOpen = false;
    pending_.clear();
    entry_.clear();
    ShowQuestion();
    if (Panel) Panel->SetActive(false);
}

void ParentalGate::ShowQuestion() {
    if (QuestionText) QuestionText->SetText(question_.Text());
    if (!EntryText) return;
    // One slot per digit: typed digits, then blanks.
    std::string shown;
    // With "23" typed for a three-digit answer, this shows "2 3 _".
    for (int i = 0; i < question_.Digits(); ++i) {
        if (i) shown += ' ';
        shown += i < int(entry_.size()) ? entry_[std::size_t(i)] : '_';
    }
    EntryText->SetText(shown);
}

void ParentalGate::Bind(ClassBinder<ParentalGate>& b) {
    b.Field("Panel", &ParentalGate::Panel)
        .Field("QuestionText", &ParentalGate::QuestionText)
        .Field("EntryText", &ParentalGate::EntryText)
        .Field("IsOpen", &ParentalGate::IsOpen)
        .Operation("Digit", &ParentalGate::Digit)
        .Operation("Cancel", &ParentalGate::Cancel)
        .Operation("Pose", &ParentalGate::Pose);
}

}  // namespace bh
