// Timed sequences and delayed calls: start runs to the first wait, waits in game and unscaled
// time, pause, stop by handle, ending with deactivation, destruction and the scene.
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/scene/delayed_calls.h"

namespace bh::test {
namespace {

// Sample sequences for the tests below. Each appends to log as it passes a step, so a test can
// read from the entries how far a sequence got and in what order.
class Steps : public Behaviour {
  public:
    std::vector<std::string> log;
    bool gate = false;

    TimedSequence Countdown() {
        log.push_back("start");
        co_await Wait(1.0);
        log.push_back("after 1s");
        co_await NextFrame();
        log.push_back("next frame");
    }
    TimedSequence Unscaled() {
        co_await WaitUnscaled(0.5);
        log.push_back("unscaled");
    }
    TimedSequence Gated() {
        // The condition reads gate through this, so a test can open it after the sequence has
        // started waiting.
        co_await WaitUntil([this] { return gate; });
        log.push_back("gate open");
    }
    TimedSequence Outer() {
        log.push_back("outer");
        co_await Inner();
        log.push_back("outer done");
    }
    TimedSequence Inner() {
        co_await Wait(0.1);
        log.push_back("inner");
    }
    TimedSequence DeactivatesItself() {
        log.push_back("before");
        // Runs inside the sequence's own step: the current step still finishes, but the wait after
        // it is not resumed.
        Owner()->SetActive(false);
        log.push_back("same step goes on");
        co_await Wait(0.1);
        log.push_back("never");
    }
    // Each level awaits the next; the innermost waits a frame. Every level notes the frame in
    // which it ends, then the outermost waits one more frame.
    std::vector<std::uint64_t> endedIn;
    // Nested(2) awaits Nested(1), which awaits Nested(0), so depth + 1 entries land in endedIn,
    // innermost first. The depth must not be negative, or the recursion would miss its end at 0.
    TimedSequence Nested(int depth) {
        if (depth == 0)
            co_await NextFrame();
        else
            co_await Nested(depth - 1);
        endedIn.push_back(Time::FrameCount());
    }
    TimedSequence NestedThenNextFrame(int depth) {
        co_await Nested(depth);
        co_await NextFrame();
        log.push_back("after " + std::to_string(Time::FrameCount()));
    }
    TimedSequence Throws() {
        // Waiting first puts the throw into a later frame's step instead of into the StartSequence
        // call.
        co_await NextFrame();
        throw std::runtime_error("bad step");
    }
};

// The trailing underscore matters: inside a fixture class called Sequences, the tests' Sequences()
// calls would name the class itself.
class Sequences_ : public EngineTest {
  protected:
    Steps* steps = nullptr;
    void SetUp() override {
        EngineTest::SetUp();
        steps = Make("S")->Add<Steps>();
    }
    bool Has(const std::string& entry) const {
        return std::find(steps->log.begin(), steps->log.end(), entry) != steps->log.end();
    }
};

TEST_F(Sequences_, StartingRunsToTheFirstWaitAtOnce) {
    steps->StartSequence(steps->Countdown());
    // No frame has run yet, and the whole log is compared, so this also shows that nothing past
    // the first wait was reached.
    EXPECT_EQ(steps->log, std::vector<std::string>{"start"});
}

TEST_F(Sequences_, GameTimeWaitCompletesAfterItsSecondsAndNextFrameWaitsOneFrame) {
    SequenceHandle h = steps->StartSequence(steps->Countdown());
    // The tests count on 60 frames to a game second, so 59 leave the one second wait a frame
    // short.
    Frames(59);
    EXPECT_FALSE(Has("after 1s"));
    Frames(1);
    EXPECT_TRUE(Has("after 1s"));
    EXPECT_FALSE(Has("next frame"));
    Frames(1);
    EXPECT_TRUE(Has("next frame"));
    EXPECT_FALSE(h.Running());
}

TEST_F(Sequences_, PauseStopsGameTimeWaitsButNotUnscaledOnes) {
    steps->StartSequence(steps->Countdown());
    steps->StartSequence(steps->Unscaled());
    // Both sequences are already waiting when time stops. The 120 frames cover the unscaled half
    // second but add nothing to the game time wait, which still needs its full 60 frames
    // afterwards.
    Time::SetScale(0.0f);
    Frames(120);
    EXPECT_FALSE(Has("after 1s"));
    EXPECT_TRUE(Has("unscaled"));
    Time::SetScale(1.0f);
    Frames(60);
    EXPECT_TRUE(Has("after 1s"));
}

TEST_F(Sequences_, StopByHandleEndsIt) {
    SequenceHandle h = steps->StartSequence(steps->Countdown());
    EXPECT_TRUE(h.Running());
    h.Stop();
    EXPECT_FALSE(h.Running());
    Frames(120);
    EXPECT_EQ(steps->log, std::vector<std::string>{"start"});
}

TEST_F(Sequences_, DeactivationAndDestructionEndThem) {
    SequenceHandle h = steps->StartSequence(steps->Countdown());
    // Deactivation ends the sequence at once rather than suspending it, so switching the object
    // back on does not resume the countdown.
    steps->Owner()->SetActive(false);
    EXPECT_FALSE(h.Running());
    steps->Owner()->SetActive(true);
    Frames(120);
    EXPECT_FALSE(Has("after 1s"));

    SequenceHandle h2 = steps->StartSequence(steps->Countdown());
    Engine::Get().Destroy(steps->Owner());
    Frames(1);
    // Only the handle and the running count are asked here, because the object that steps belongs
    // to has been destroyed.
    EXPECT_FALSE(h2.Running());
    EXPECT_EQ(Sequences().RunningCount(), 0u);
}

TEST_F(Sequences_, SequenceDeactivatingItsOwnObjectFinishesTheStepThenEnds) {
    SequenceHandle h = steps->StartSequence(steps->DeactivatesItself());
    // The object switches itself off before the first wait, so the sequence is already over when
    // StartSequence returns.
    EXPECT_FALSE(h.Running());
    Frames(30);
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(steps->log, (std::vector<std::string>{"before", "same step goes on"}));
}

TEST_F(Sequences_, SceneSwitchEndsThem) {
    steps->StartSequence(steps->Countdown());
    Engine::Get().StartEmptyScene("Other");
    EXPECT_EQ(Sequences().RunningCount(), 0u);
}

TEST_F(Sequences_, WaitsOnConditionsAndOtherSequences) {
    steps->StartSequence(steps->Gated());
    steps->StartSequence(steps->Outer());
    Frames(5);
    EXPECT_FALSE(Has("gate open"));
    steps->gate = true;
    Frames(1);
    EXPECT_TRUE(Has("gate open"));
    // Inner's 0.1 s take about 6 frames, so the 16 run in all leave ample room for Outer to
    // finish.
    Frames(10);
    EXPECT_EQ(std::count(steps->log.begin(), steps->log.end(), "outer done"), 1);
    auto inner = std::find(steps->log.begin(), steps->log.end(), "inner");
    auto done = std::find(steps->log.begin(), steps->log.end(), "outer done");
    // Compares positions in the log. A missing "inner" would give the end iterator and fail the
    // check too.
    EXPECT_LT(inner, done);
}

TEST_F(Sequences_, NestedSequencesResumeTheirParentsInTheFrameTheyEnd) {
    for (int depth : {1, 2, 3, 6}) {
        SCOPED_TRACE(depth);
        // All depths share one Steps object, so entries of the previous round must go first.
        steps->endedIn.clear();
        steps->log.clear();
        const std::uint64_t started = Time::FrameCount();
        SequenceHandle h = steps->StartSequence(steps->NestedThenNextFrame(depth));
        Frames(1);
        // Every level, the awaited ones and the one awaiting them, ended in the first frame.
        EXPECT_EQ(steps->endedIn, std::vector<std::uint64_t>(std::size_t(depth) + 1, started + 1));
        // Outermost sequence is now in its own NextFrame wait, which is why the log is empty while
        // the handle still runs.
        EXPECT_TRUE(steps->log.empty());
        EXPECT_TRUE(h.Running());
        Frames(1);  // the wait after the nested ones is a fresh one: it takes its own frame
        EXPECT_EQ(steps->log, std::vector<std::string>{"after " + std::to_string(started + 2)});
        EXPECT_FALSE(h.Running());
        EXPECT_EQ(Sequences().RunningCount(), 0u);
    }
}

TEST_F(Sequences_, AFailingStepIsLoggedAndEndsOnlyThatSequence) {
    SequenceHandle bad = steps->StartSequence(steps->Throws());
    SequenceHandle good = steps->StartSequence(steps->Countdown());
    // The throw comes in the first of these frames, while Countdown is still far from the end of
    // its second.
    Frames(2);
    EXPECT_FALSE(bad.Running());
    EXPECT_TRUE(good.Running());
    bool logged = false;
    for (auto& line : Log::Lines())
        if (line.text.find("bad step") != std::string::npos) logged = true;
    EXPECT_TRUE(logged);
}

TEST_F(Sequences_, DelayedCallsRunAfterTheirGameSecondsAndCanBeCancelled) {
    int calls = 0;
    steps->InvokeLater(0.5f, [&] { ++calls; });
    Frames(29);
    EXPECT_EQ(calls, 0);
    Frames(1);
    EXPECT_EQ(calls, 1);
    // Even a zero delay does not call back from within InvokeLater, so the call is still pending
    // here and can be cancelled before a frame runs.
    steps->InvokeLater(0.0f, [&] { ++calls; });
    EXPECT_TRUE(steps->IsInvoking());
    steps->CancelInvoke();
    Frames(5);
    EXPECT_EQ(calls, 1);
    Time::SetScale(0.0f);
    steps->InvokeLater(0.1f, [&] { ++calls; });
    // With the time scale at zero, 60 frames add no game seconds, so the 0.1 s delay does not run
    // out.
    Frames(60);
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace bh::test
