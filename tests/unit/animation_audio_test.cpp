// Clips, the clip player, the state machine, audio sources, cameras and the screen fader, driven
// through the frame loop the way scenes use them.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <glm/gtc/quaternion.hpp>

#include "engine_fixture.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/audio/audio_listener.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/render/camera.h"
#include "platform/scene/registry.h"
#include "platform/ui/screen_fader.h"

namespace bh {
namespace {

// Receives animation events: Step counts, Mark keeps its argument.
class AnimEventProbe : public Behaviour {
  public:
    int steps = 0;
    std::vector<int> marks;
    void Step() { ++steps; }
    void Mark(int value) { marks.push_back(value); }
    // Clip events name their call as "AnimEventProbe.Step", so the strings bound here and the type
    // name given to the registry have to match the clip data in the tests below.
    static void Bind(ClassBinder<AnimEventProbe>& b) {
        b.Operation("Step", &AnimEventProbe::Step).Operation("Mark", &AnimEventProbe::Mark);
    }
};

class MediaTest : public test::EngineTest {
  protected:
    // The component types and the probe are registered before the base fixture sets up. The log
    // and the audio system are shared by the whole process, so they are cleared last: messages and
    // play records from an earlier test, or from the set-up itself, must not be counted.
    void SetUp() override {
        RegisterAnimationAndMedia();
        Registry::Register<AnimEventProbe>("AnimEventProbe");
        test::EngineTest::SetUp();
        Log::Clear();
        AudioSystem::Get().Reset();
    }

    // Writes a field as scene data would.
    static void SetField(Component* c, const std::string& field, const Json& value) {
        // The assertion returns from this helper alone. A misspelt field name fails the test, but
        // the test body carries on without the value.
        const FieldInfo* f = c->Class()->FindField(field);
        ASSERT_NE(f, nullptr) << field;
        f->set(c, value, nullptr);
    }

    // Compares the whole text, so a line that merely contains the message does not count. Use this
    // where the number of reports matters and not just that one was made.
    int CountLogged(const std::string& text) const {
        return int(std::count_if(Log::Lines().begin(), Log::Lines().end(),
                                 [&](const LogLine& l) { return l.text == text; }));
    }
};

// Malformed JSON or clip data leaves here as an exception, which ends the calling test as a
// failure.
AnimationClip DecodeClip(const char* text) {
    AnimationClip clip;
    FieldCodec<AnimationClip>::Decode(Json::parse(text), clip, nullptr);
    return clip;
}

// Builds expected rotations through the quaternion field codec, so the tests give three Euler
// numbers just as the clip keys do and need no axis order of their own.
glm::quat Euler(float x, float y, float z) {
    glm::quat q;
    FieldCodec<glm::quat>::Decode(Json::array({x, y, z}), q, nullptr);
    return q;
}

// ---- Clips --------------------------------------------------------------------------------

TEST(AnimationClip, SamplesAtAndBetweenKeys) {
    // One track for each kind of value: a vector, a scale given as a single number, and a flag. No
    // length is given, so it has to come out as 2, the time of the latest key in the position and
    // active tracks.
    AnimationClip clip = DecodeClip(R"({"name": "Mix", "tracks": [
        {"path": "", "property": "position", "keys": [[0, [0, 0, 0]], [1, [10, 0, 0]], [2, [10, 20, 0]]]},
        {"path": "", "property": "scale", "keys": [[0, 1], [1, 3]]},
        {"path": "", "property": "active", "keys": [[0, true], [1, false], [2, true]]}]})");
    EXPECT_FLOAT_EQ(clip.length, 2.0f);  // from the last key when not given
    struct Case {
        float t;
        glm::vec3 position;
        float scale;
        bool active;
    };
    // Times before the first key and after the last one hold the end values. At 0.99 the scale is
    // 1 + 2 * 0.99 = 2.98, while the flag is still true because it switches at its key and never
    // blends. At 1.5 the position is halfway between its second and third keys, and the scale
    // stays at 3 although its track ended at 1.
    const Case cases[] = {
        {-1.0f, {0, 0, 0}, 1.0f, true},  {0.0f, {0, 0, 0}, 1.0f, true},
        {0.5f, {5, 0, 0}, 2.0f, true},   {0.99f, {9.9f, 0, 0}, 2.98f, true},
        {1.0f, {10, 0, 0}, 3.0f, false}, {1.5f, {10, 10, 0}, 3.0f, false},
        {2.0f, {10, 20, 0}, 3.0f, true}, {5.0f, {10, 20, 0}, 3.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        glm::vec3 p = SampleTrack(clip.tracks[0], c.t).vec;
        EXPECT_NEAR(glm::distance(p, c.position), 0.0f, 1e-4f);
        EXPECT_NEAR(SampleTrack(clip.tracks[1], c.t).vec.y, c.scale, 1e-4f);
        EXPECT_EQ(SampleTrack(clip.tracks[2], c.t).active, c.active);
    }
}

TEST(AnimationClip, RotationSlerpsBetweenEulerKeys) {
    AnimationClip clip = DecodeClip(R"({"name": "Turn", "length": 1, "tracks": [
        {"path": "", "property": "rotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}]})");
    // The yaw grows evenly with time: a quarter of the way through the turn gives 0.25 * 90 =
    // 22.5.
    const std::pair<float, float> cases[] = {
        {0.0f, 0.0f}, {0.25f, 22.5f}, {0.5f, 45.0f}, {1.0f, 90.0f}};
    for (auto [t, yaw] : cases) {
        SCOPED_TRACE(t);
        glm::quat q = SampleTrack(clip.tracks[0], t).rotation;
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped and 1 means equal. The tolerance of 1e-5 lets through a difference of about half
        // a degree.
        EXPECT_NEAR(std::abs(glm::dot(q, Euler(0, yaw, 0))), 1.0f, 1e-5f);
    }
}

TEST(AnimationClip, BadClipDataNamesTheProblem) {
    // Each clip has one thing wrong, paired with a word the message must contain. The misspelt
    // "lenght" shows that an unknown key is reported and not skipped. The event at 2 lies beyond a
    // clip of length 1.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "A", "tracks": [{"property": "colour", "keys": [[0, 1]]}]})", "property"},
        {R"({"name": "A", "tracks": [{"property": "position", "keys": [[1, [0,0,0]], [0, [0,0,0]]]}]})",
         "time order"},
        {R"({"name": "A", "tracks": [{"property": "position", "keys": []}]})", "keys"},
        {R"({"name": "A", "lenght": 1})", "lenght"},
        {R"({"name": "A", "length": 1, "events": [{"time": 2, "call": "AnimEventProbe.Step"}]})",
         "past"},
        {R"({"length": 1})", "name"},
    };
    // This test does not use the media fixture, so it registers the probe itself. The event case
    // names AnimEventProbe.Step, and its error should be about the time and not about an unknown
    // type.
    Registry::Register<AnimEventProbe>("AnimEventProbe");
    for (auto [text, word] : cases) {
        SCOPED_TRACE(text);
        AnimationClip clip;
        try {
            FieldCodec<AnimationClip>::Decode(Json::parse(text), clip, nullptr);
            // Reached when the decoder takes the bad clip. ADD_FAILURE records the failure without
            // throwing, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const FieldError& e) {
            EXPECT_NE(std::string(e.what()).find(word), std::string::npos) << e.what();
        }
    }
}

// ---- The clip player ----------------------------------------------------------------------

class AnimationPlayer : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        root = Make("Root");
        // The inner Make runs first, which gives Root/Arm/Hand. Track paths start below the object
        // that holds the Animation, hence "Arm/Hand" in the clips and root->Child(0) for the arm.
        hand = Make("Hand", Make("Arm", root));
        probe = root->Add<AnimEventProbe>();
        anim = root->Add<Animation>();
        // Walk moves the hand by 10 in one second, so its x is ten times the clip time and a test
        // can read one from the other. Its events are listed out of time order and have no target,
        // so they run on the probe beside the Animation. "Ghost" matches no child.
        SetField(anim, "clips", Json::parse(R"([
            {"name": "Walk", "length": 1.0, "loop": true,
             "tracks": [{"path": "Arm/Hand", "property": "position", "keys": [[0, [0,0,0]], [1, [10,0,0]]]}],
             "events": [{"time": 0.5, "call": "AnimEventProbe.Step"},
                        {"time": 0, "call": "AnimEventProbe.Mark", "args": [7]}]},
            {"name": "Wave", "length": 1.0,
             "tracks": [{"path": "Arm", "property": "rotation", "keys": [[0, [0,0,0]], [1, [0,0,90]]]},
                        {"path": "Ghost", "property": "scale", "keys": [[0, 1]]}]}])"));
    }
    SceneObject* root = nullptr;
    SceneObject* hand = nullptr;
    AnimEventProbe* probe = nullptr;
    Animation* anim = nullptr;
};

// Each stepping adds up to 2.25 s (9 * 0.25, 45 * 0.05, 1 * 2.25), so all three must end in the
// same state with the same events fired. The single long frame has to fire the events of every
// pass it jumps over.
TEST_F(AnimationPlayer, LoopingClipPosesChildrenAndFiresEachEventOncePerPass) {
    // 2.25 s in steps that land exactly on event times, in uneven steps, and in one long frame.
    const std::pair<double, int> stepping[] = {{0.25, 9}, {0.05, 45}, {2.25, 1}};
    for (auto [dt, frames] : stepping) {
        SCOPED_TRACE(dt);
        probe->steps = 0;
        probe->marks.clear();
        // Ends the previous round's playback, so that Play begins again at time 0 and the event
        // there fires once more.
        anim->Stop();
        ASSERT_TRUE(anim->Play("Walk"));
        Frames(frames, dt);
        EXPECT_EQ(probe->steps, 2);                       // at 0.5 and 1.5
        EXPECT_EQ(probe->marks, std::vector<int>(3, 7));  // at 0, 1 and 2
        // 2.25 s wraps round a clip of length 1 to 0.25, where the hand stands at 10 * 0.25 = 2.5.
        EXPECT_NEAR(anim->CurrentTime(), 0.25f, 1e-3f);
        EXPECT_NEAR(hand->LocalPosition().x, 2.5f, 1e-2f);
        EXPECT_TRUE(anim->IsPlaying("Walk"));
    }
}

// Five frames reach 0.5 s, half of the 90 turn. Ten more reach 1.5 s, past the clip's length of 1:
// the arm must stay at 90 and not return to its start, and the player must report that nothing is
// playing.
TEST_F(AnimationPlayer, ClipThatDoesNotLoopEndsOnItsLastPose) {
    ASSERT_TRUE(anim->Play("Wave"));
    Frames(5, 0.1);
    EXPECT_NEAR(std::abs(glm::dot(root->Child(0)->LocalRotation(), Euler(0, 0, 45))), 1.0f, 1e-4f);
    EXPECT_TRUE(anim->IsPlaying("Wave"));
    Frames(10, 0.1);
    EXPECT_NEAR(std::abs(glm::dot(root->Child(0)->LocalRotation(), Euler(0, 0, 90))), 1.0f, 1e-4f);
    EXPECT_FALSE(anim->IsPlayingAny());
    // The missing "Ghost" child is reported once, however many frames sample it.
    EXPECT_EQ(
        CountLogged("Animation on /Root: clip \"Wave\" animates \"Ghost\", which finds no object"),
        1);
}

TEST_F(AnimationPlayer, UnknownClipLogsAndChangesNothing) {
    ASSERT_TRUE(anim->Play("Walk"));
    Frames(3, 0.1);
    // The failed call must not disturb the running clip: it is still Walk, at the 0.3 s that three
    // frames of 0.1 brought it to.
    EXPECT_FALSE(anim->Play("Run"));
    EXPECT_TRUE(Logged("Animation on /Root has no clip \"Run\""));
    EXPECT_TRUE(anim->IsPlaying("Walk"));
    EXPECT_NEAR(anim->CurrentTime(), 0.3f, 1e-4f);
    // The same through the registry, as a widget or the driver would call it.
    InvokeOperation(anim, *anim->Class(), "Play", {Json("Run")}, nullptr);
    EXPECT_TRUE(anim->IsPlaying("Walk"));
}

TEST_F(AnimationPlayer, TimeScaleZeroFreezesPoseAndEvents) {
    ASSERT_TRUE(anim->Play("Walk"));
    Frames(4, 0.1);
    // At 0.4 s the event at 0.5 is still to come. Without the freeze, the 20 frames below would
    // run two whole passes and fire it twice.
    const float x = hand->LocalPosition().x;
    const int steps = probe->steps;
    Time::SetScale(0.0f);
    Frames(20, 0.1);
    EXPECT_FLOAT_EQ(hand->LocalPosition().x, x);
    EXPECT_EQ(probe->steps, steps);
    Time::SetScale(1.0f);
    Frames(2, 0.1);
    EXPECT_EQ(probe->steps, steps + 1);  // 0.4 -> 0.6 crosses the event at 0.5
}

TEST_F(AnimationPlayer, PlaysItsDefaultClipWhenGoingLive) {
    SceneObject* other = Make("Other");
    // The object is switched off before the component is added, so the clips and the default name
    // are in place when it goes live. The default is the second clip of the list, so starting the
    // first one would fail the test.
    other->SetActive(false);
    auto* a = other->Add<Animation>();
    SetField(
        a, "clips",
        Json::parse(
            R"([{"name": "Idle", "loop": true, "length": 1}, {"name": "Blink", "length": 1}])"));
    SetField(a, "defaultClip", "Blink");
    other->SetActive(true);
    EXPECT_TRUE(a->IsPlaying("Blink"));
}

TEST_F(AnimationPlayer, CrossFadeBlendsFromTheCurrentPose) {
    ASSERT_TRUE(anim->Play("Walk"));
    Frames(5, 0.1);  // hand at x = 5
    // The new Walk keeps the hand at 5 throughout. The fade therefore starts from 5 whether the
    // old clip is held or keeps running, and halfway through the one-second fade to 0 the blend is
    // 5 * 0.5 = 2.5. Eleven frames in all take it past the end, where Rest alone counts.
    SetField(anim, "clips", Json::parse(R"([
        {"name": "Walk", "length": 1.0, "loop": true,
         "tracks": [{"path": "Arm/Hand", "property": "position", "keys": [[0, [5,0,0]], [1, [5,0,0]]]}]},
        {"name": "Rest", "length": 2.0,
         "tracks": [{"path": "Arm/Hand", "property": "position", "keys": [[0, [0,0,0]], [2, [0,0,0]]]}]}])"));
    ASSERT_TRUE(anim->CrossFade("Rest", 1.0f));
    Frames(5, 0.1);
    EXPECT_NEAR(hand->LocalPosition().x, 2.5f, 1e-3f);  // halfway from 5 to 0
    Frames(6, 0.1);
    EXPECT_NEAR(hand->LocalPosition().x, 0.0f, 1e-4f);
}

// Clips as scene files write them: the default clip starts with the scene, an event with a target
// runs there, and a bad call stops the load naming the scene.
TEST_F(AnimationPlayer, ClipsLoadFromSceneData) {
    const std::string dir = ::testing::TempDir() + "/anim_scenes";
    std::filesystem::create_directories(dir);
    // Writes a scene whose event calls the given operation. The two scenes below differ in that
    // call and nothing else, so the second load can fail for no other reason.
    auto write = [&](const std::string& name, const std::string& call) {
        std::ofstream(dir + "/" + name + ".json")
            << R"({"objects": [
            {"name": "Listener", "components": [{"type": "AnimEventProbe"}]},
            {"name": "Legs", "children": [{"name": "LegL"}], "components": [{"type": "Animation",
              "clips": [{"name": "Walk", "length": 1.0, "loop": true,
                         "tracks": [{"path": "LegL", "property": "rotation",
                                     "keys": [[0, [20,0,0]], [0.5, [-20,0,0]], [1.0, [20,0,0]]]}],
                         "events": [{"time": 0.5, "call": ")" +
                   call + R"(", "args": [], "target": "/Listener"}]}]}]}]})";
    };
    write("AnimClipScene", "AnimEventProbe.Step");
    write("AnimBadClipScene", "AnimEventProbe.Jump");
    Engine::Get().AddSceneDir(dir);
    std::string error;
    ASSERT_TRUE(Engine::Get().LoadSceneNow("AnimClipScene", &error)) << error;
    // One second is a whole pass of Walk: the event at 0.5 has fired once, and the leg is back at
    // 20, which both the first and the last key hold.
    Frames(10, 0.1);
    SceneObject* legs = Engine::Get().Find("/Legs");
    ASSERT_NE(legs, nullptr);
    EXPECT_TRUE(legs->Get<Animation>()->IsPlaying("Walk"));
    EXPECT_EQ(Engine::Get().Find("/Listener")->Get<AnimEventProbe>()->steps, 1);
    EXPECT_NEAR(std::abs(glm::dot(legs->Child(0)->LocalRotation(), Euler(20, 0, 0))), 1.0f, 1e-4f);
    EXPECT_FALSE(Engine::Get().LoadSceneNow("AnimBadClipScene", &error));
    EXPECT_NE(error.find("Jump"), std::string::npos) << error;
}

// ---- The state machine --------------------------------------------------------------------

class AnimatorMachine : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        body = Make("Char");
        leg = Make("Leg", body);
        animator = body->Add<Animator>();
        // Each clip holds the leg at a height of its own (0, 1 and 5), so the leg's y shows which
        // state is posing it. "Jump" is the name of a clip, a state and a parameter alike.
        SetField(animator, "clips", Json::parse(R"([
            {"name": "Idle", "length": 1, "loop": true, "tracks": [{"path": "Leg", "property": "position", "keys": [[0, [0,0,0]]]}]},
            {"name": "Walk", "length": 1, "loop": true, "tracks": [{"path": "Leg", "property": "position", "keys": [[0, [0,1,0]]]}]},
            {"name": "Jump", "length": 0.5, "tracks": [{"path": "Leg", "property": "position", "keys": [[0, [0,5,0]]]}]}])"));
        SetField(animator, "states", Json::parse(R"([
            {"name": "Idle", "clip": "Idle"}, {"name": "Walk", "clip": "Walk"}, {"name": "Jump", "clip": "Jump"}])"));
        SetField(animator, "parameters", Json::parse(R"([
            {"name": "isWalking", "type": "bool"}, {"name": "Jump", "type": "trigger"}])"));
        // The way out of Jump has an exit time and no condition. The time counts in clip lengths
        // and not in seconds: 1.0 of a 0.5 s clip is over after 0.5 s, and the tests expect Idle
        // again well before a full second has passed.
        SetField(animator, "transitions", Json::parse(R"([
            {"from": "Idle", "to": "Walk", "conditions": [{"parameter": "isWalking", "value": true}]},
            {"from": "Walk", "to": "Idle", "conditions": [{"parameter": "isWalking", "value": false}]},
            {"from": "Any", "to": "Jump", "conditions": [{"parameter": "Jump"}]},
            {"from": "Jump", "to": "Idle", "exitTime": 1.0}])"));
    }
    SceneObject* body = nullptr;
    SceneObject* leg = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorMachine, BoolParameterDrivesTransitions) {
    Frames(2, 0.1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    animator->SetBool("isWalking", true);
    // One frame has to both take the transition and apply the new state's pose, since the height
    // is checked straight after it.
    Frames(1, 0.1);
    EXPECT_EQ(animator->CurrentState(), "Walk");
    EXPECT_FLOAT_EQ(leg->LocalPosition().y, 1.0f);
    Frames(5, 0.1);
    EXPECT_EQ(animator->CurrentState(), "Walk");
    animator->SetBool("isWalking", false);
    Frames(1, 0.1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FLOAT_EQ(leg->LocalPosition().y, 0.0f);
}

TEST_F(AnimatorMachine, TriggerIsConsumedByTheTransitionThatUsesIt) {
    Frames(1, 0.1);
    animator->SetTrigger("Jump");
    // GetBool reads triggers too. The trigger stays set until a frame takes the transition that
    // uses it.
    EXPECT_TRUE(animator->GetBool("Jump"));
    Frames(1, 0.1);
    EXPECT_EQ(animator->CurrentState(), "Jump");
    EXPECT_FALSE(animator->GetBool("Jump"));
    Frames(6, 0.1);  // past the jump's length: back to Idle by exit time, and no second jump
    EXPECT_EQ(animator->CurrentState(), "Idle");
    // A trigger left set would start another jump here, because the transition to Jump leaves from
    // any state.
    Frames(5, 0.1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

TEST_F(AnimatorMachine, UnknownOrMismatchedParametersLogAndChangeNothing) {
    animator->SetBool("isRunning", true);
    EXPECT_TRUE(Logged("Animator on /Char has no parameter \"isRunning\""));
    // Had either mismatched call been taken, the frames below would move the machine to Walk or
    // Jump, so staying in Idle confirms that both were ignored.
    animator->SetTrigger("isWalking");  // a bool, not a trigger
    EXPECT_FALSE(animator->GetBool("isWalking"));
    animator->SetBool("Jump", true);  // a trigger, not a bool
    EXPECT_FALSE(animator->GetBool("Jump"));
    Frames(3, 0.1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
    EXPECT_FALSE(animator->Play("Fly"));
    EXPECT_TRUE(Logged("Animator on /Char has no state \"Fly\""));
}

TEST_F(AnimatorMachine, TimeScaleZeroHoldsTheState) {
    Frames(1, 0.1);
    animator->SetTrigger("Jump");
    Frames(1, 0.1);
    ASSERT_EQ(animator->CurrentState(), "Jump");
    Time::SetScale(0.0f);
    // Three seconds of unscaled time, far beyond the half second after which Jump would return to
    // Idle.
    Frames(30, 0.1);
    EXPECT_EQ(animator->CurrentState(), "Jump");
    Time::SetScale(1.0f);
    Frames(6, 0.1);
    EXPECT_EQ(animator->CurrentState(), "Idle");
}

// ---- Audio --------------------------------------------------------------------------------

class AudioSourceTest : public MediaTest {
  protected:
    void SetUp() override {
        MediaTest::SetUp();
        // The clip is a bare record with a name and a length. The half second decides when a
        // playing source ends.
        pop = std::make_shared<AudioClip>();
        pop->name = "pop";
        pop->length = 0.5f;
        speaker = Make("Speaker");
        source = speaker->Add<AudioSource>();
        source->clip = pop;
    }
    std::shared_ptr<AudioClip> pop;
    SceneObject* speaker = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioSourceTest, OneShotIsRecordedWithItsClip) {
    source->PlayOneShot(pop, 0.7f);
    ASSERT_EQ(AudioSystem::Get().Played().size(), 1u);
    const AudioEvent& e = AudioSystem::Get().Played().back();
    EXPECT_EQ(e.clip, "pop");
    EXPECT_EQ(e.objectPath, "/Speaker");
    EXPECT_TRUE(e.oneShot);
    EXPECT_FALSE(e.muted);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, MutedSourcePlaysSilently) {
    // Muting does not stop a play: the source still counts as playing and the event is still
    // recorded, marked as muted.
    SetField(source, "mute", true);
    source->Play();
    ASSERT_EQ(AudioSystem::Get().Played().size(), 1u);
    EXPECT_TRUE(AudioSystem::Get().Played().back().muted);
    EXPECT_FALSE(AudioSystem::Get().Played().back().oneShot);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, SourceThatIsOffDoesNotPlay) {
    // Two ways of being off are tried in turn: first the component is disabled on a live object,
    // then it is enabled on an object that is not active. Both have to be on for a sound to start.
    source->SetEnabled(false);
    source->Play();
    source->PlayOneShot(pop, 1.0f);
    speaker->SetActive(false);
    source->SetEnabled(true);
    source->Play();
    EXPECT_TRUE(AudioSystem::Get().Played().empty());
    EXPECT_FALSE(source->IsPlaying());
}

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthOnTheAudioClock) {
    Time::SetScale(0.0f);  // a paused game does not hold the sound
    source->Play();
    // 0.4 s of the 0.5 s clip are heard here. The paused second below uses none of the rest, so
    // 0.1 s is left after UnPause and two more frames end it. A paused source does not count as
    // playing.
    Frames(4, 0.1);
    EXPECT_TRUE(source->IsPlaying());
    source->Pause();  // unless the game pauses it
    Frames(10, 0.1);
    EXPECT_FALSE(source->IsPlaying());
    source->UnPause();
    EXPECT_TRUE(source->IsPlaying());
    Frames(2, 0.1);
    EXPECT_FALSE(source->IsPlaying());
    source->loop = true;
    source->Play();
    Frames(20, 0.1);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(AudioSourceTest, PlayOnAwakeAndListeners) {
    SceneObject* late = Make("Late");
    // While the object is off, its listener is not counted and its source stays silent. Switching
    // it on adds the second listener and makes the one recorded play.
    late->SetActive(false);
    auto* s = late->Add<AudioSource>();
    s->clip = pop;
    s->playOnAwake = true;
    Make("Ear")->Add<AudioListener>();
    late->Add<AudioListener>();
    EXPECT_EQ(AudioSystem::Get().ListenerCount(), 1);
    late->SetActive(true);
    EXPECT_EQ(AudioSystem::Get().ListenerCount(), 2);
    ASSERT_EQ(AudioSystem::Get().Played().size(), 1u);
    EXPECT_EQ(AudioSystem::Get().Played().back().objectPath, "/Late");
}

TEST_F(AudioSourceTest, RecordsAreCapped) {
    // Plays twice as many sounds as the cap allows. The records must stay within the cap and in
    // the order they were made; which of them are dropped is left open.
    for (std::size_t i = 0; i < AudioSystem::kMaxPlayed * 2; ++i)
        source->PlayOneShot(pop, 1.0f);
    const auto& played = AudioSystem::Get().Played();
    EXPECT_LE(played.size(), AudioSystem::kMaxPlayed);
    EXPECT_TRUE(
        std::is_sorted(played.begin(), played.end(),
                       [](const AudioEvent& a, const AudioEvent& b) { return a.seq < b.seq; }));
}

// ---- Cameras ------------------------------------------------------------------------------

class CameraTest : public MediaTest {};

TEST_F(CameraTest, MainIsTheFirstLiveTaggedCamera) {
    EXPECT_EQ(Camera::Main(), nullptr);
    // Two cameras that must never be picked: one live but without the tag, one tagged but on an
    // inactive object. The search then has to move on to the second camera when the first is
    // disabled, and to null when that one's object goes inactive too.
    Make("Plain")->Add<Camera>();
    SceneObject* hidden = Make("Hidden");
    hidden->tag = "MainCamera";
    hidden->Add<Camera>();
    hidden->SetActive(false);
    SceneObject* first = Make("First");
    first->tag = "MainCamera";
    Camera* firstCam = first->Add<Camera>();
    SceneObject* second = Make("Second");
    second->tag = "MainCamera";
    Camera* secondCam = second->Add<Camera>();
    EXPECT_EQ(Camera::Main(), firstCam);
    firstCam->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), secondCam);
    second->SetActive(false);
    EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(CameraTest, ScreenPointsAndRaysAgree) {
    Camera::SetScreenSize(1280, 720);
    SceneObject* eye = Make("Eye");
    eye->SetLocalPosition({1, 2, -10});
    Camera* cam = eye->Add<Camera>();
    // The point lies straight ahead of the camera, 10 units along +Z, so it lands in the middle of
    // the 1280 by 720 screen (640, 360), with the distance in z.
    glm::vec3 centre = cam->WorldToScreen({1, 2, 0});
    EXPECT_NEAR(centre.x, 640.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 360.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 10.0f, 1e-3f);
    glm::vec3 upRight = cam->WorldToScreen({2, 3, 0});  // +X right, +Y up on screen
    EXPECT_GT(upRight.x, 640.0f);
    EXPECT_GT(upRight.y, 360.0f);
    const glm::vec2 pixels[] = {{640, 360}, {0, 0}, {1280, 720}, {100, 600}};
    for (glm::vec2 px : pixels) {
        SCOPED_TRACE(px.x);
        ScreenRay ray = cam->ScreenPointToRay(px);
        // Takes a point well along the ray and projects it back. The same pixel must come out, the
        // corners included, so both conversions have to use the same screen origin and the same
        // direction of y.
        glm::vec3 onRay = ray.origin + ray.direction * 25.0f;
        glm::vec3 back = cam->WorldToScreen(onRay);
        EXPECT_NEAR(back.x, px.x, 1e-2f);
        EXPECT_NEAR(back.y, px.y, 1e-2f);
        EXPECT_GT(back.z, cam->nearClip);
    }
    EXPECT_NEAR(glm::distance(cam->ScreenPointToRay({640, 360}).direction, glm::vec3(0, 0, 1)),
                0.0f, 1e-5f);
}

// ---- The screen fader ---------------------------------------------------------------------

class FaderTest : public MediaTest {};

TEST_F(FaderTest, FadesAtItsSpeedAndStaysClamped) {
    auto* fader = Make("Fader")->Add<ScreenFader>();
    fader->alpha = 0.0f;
    // BeginFade returns the fader's speed, 0.8 per second; its argument is the direction, 1 up and
    // -1 down. Five frames down take off 5 * 0.125 * 0.8 = 0.5. Ten frames past either end would
    // overshoot, so alpha has to be held within 0 and 1.
    EXPECT_FLOAT_EQ(fader->BeginFade(1), 0.8f);
    Frames(10, 0.125);  // 1.25 s = 1 / speed
    EXPECT_NEAR(fader->alpha, 1.0f, 1e-5f);
    Frames(10, 0.125);
    EXPECT_FLOAT_EQ(fader->alpha, 1.0f);
    fader->BeginFade(-1);
    Frames(5, 0.125);
    EXPECT_NEAR(fader->alpha, 0.5f, 1e-5f);
    Frames(10, 0.125);
    EXPECT_FLOAT_EQ(fader->alpha, 0.0f);
}

}  // namespace
}  // namespace bh
