// Sounds made in the background: a clip played before its turn is made at once on the caller, every
// clip ends up with exactly the sound made in the foreground, clips the library already lists are
// filled in place, and a worker stopped early still lets every clip be played.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <thread>

#include "platform/audio/sound_synth.h"
#include "platform/desktop/clip_synth_worker.h"
#include "platform/scene/assets.h"
#include "platform/system/log.h"

namespace bh {
namespace {

class ClipSynthWorkerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::SetEcho(false);
        for (const std::string& name : SoundSynth::Names()) {
            kept_[name] = Assets::FindClip(name);
            auto fresh = std::make_shared<AudioClip>();  // as the clip list declares it
            fresh->name = name;
            fresh->loop = SoundSynth::IsLoop(name);
            Assets::AddClip(fresh);
        }
    }
    void TearDown() override {
        for (auto& [name, clip] : kept_)
            if (clip) Assets::AddClip(clip);
    }
    static void ExpectMadeAsInTheForeground(const std::string& name) {
        const auto clip = Assets::FindClip(name);
        ASSERT_TRUE(clip) << name;
        AudioClip reference;
        SoundSynth::Synthesize(name, &reference);
        EXPECT_EQ(clip->samples, reference.samples) << name;
        EXPECT_FLOAT_EQ(clip->length, reference.length) << name;
    }
    std::map<std::string, std::shared_ptr<AudioClip>> kept_;
};

TEST_F(ClipSynthWorkerTest, EveryClipGetsItsSoundInPlace) {
    const auto listed = Assets::FindClip("chime");
    ClipSynthWorker worker;
    worker.Start(3);
    for (const std::string& name : SoundSynth::Names())
        worker.Await(*Assets::FindClip(name));
    EXPECT_TRUE(worker.Finished());
    EXPECT_EQ(Assets::FindClip("chime"), listed);  // scenes keep their pointers
    for (const std::string& name : SoundSynth::Names())
        ExpectMadeAsInTheForeground(name);
}

TEST_F(ClipSynthWorkerTest, AClipWantedFirstIsMadeOnTheCaller) {
    const std::string last = SoundSynth::Names().back();
    ClipSynthWorker worker;
    worker.Start(1);  // one thread, working from the first clip
    worker.Await(*Assets::FindClip(last));
    EXPECT_FALSE(Assets::FindClip(last)->samples.empty());
    ExpectMadeAsInTheForeground(last);
}

TEST_F(ClipSynthWorkerTest, StoppedEarlyEveryClipStillPlays) {
    ClipSynthWorker worker;
    worker.Start(1);
    worker.Stop();
    worker.Deliver();  // whatever was made by then
    for (const std::string& name : SoundSynth::Names()) {
        worker.Await(*Assets::FindClip(name));
        ExpectMadeAsInTheForeground(name);
    }
    EXPECT_TRUE(worker.Finished());
}

// What a looping voice asks before it starts: whether the clip is the worker's, whether it can be
// had without waiting, and that a wanted clip is made before the ones ahead of it in line.
TEST_F(ClipSynthWorkerTest, AWantedClipIsMadeFirstAndReportedReady) {
    const std::string last = SoundSynth::Names().back();
    const AudioClip& wanted = *Assets::FindClip(last);
    AudioClip stranger;  // not in the library: nobody makes it
    stranger.name = "stranger";
    ClipSynthWorker worker;
    EXPECT_FALSE(worker.Makes(wanted));  // not started: nothing is the worker's
    EXPECT_TRUE(worker.Ready(wanted));
    worker.Start(1);
    EXPECT_TRUE(worker.Makes(wanted));
    EXPECT_FALSE(worker.Makes(stranger));
    EXPECT_TRUE(worker.Ready(stranger));
    worker.Want(wanted);
    // The one thread takes the wanted clip next, so it is ready while most others are not.
    while (!worker.Ready(wanted))
        std::this_thread::yield();
    int readyBefore = 0;
    for (const std::string& name : SoundSynth::Names())
        if (name != last && worker.Ready(*Assets::FindClip(name))) ++readyBefore;
    EXPECT_LT(readyBefore, int(SoundSynth::Names().size()) - 1);
    EXPECT_TRUE(worker.Makes(wanted));  // made, not yet delivered
    worker.Await(wanted);               // does not block now
    EXPECT_FALSE(worker.Makes(wanted));
    ExpectMadeAsInTheForeground(last);
}

// Stopped before it reached a clip, the worker reports it ready: the caller makes it on Await
// rather than waiting for a thread that is gone.
TEST_F(ClipSynthWorkerTest, AStoppedWorkerNeverLeavesAClipWaiting) {
    ClipSynthWorker worker;
    worker.Start(1);
    worker.Stop();
    for (const std::string& name : SoundSynth::Names()) {
        const AudioClip& clip = *Assets::FindClip(name);
        EXPECT_TRUE(worker.Ready(clip)) << name;
        worker.Await(clip);
        ExpectMadeAsInTheForeground(name);
    }
}

}  // namespace
}  // namespace bh
