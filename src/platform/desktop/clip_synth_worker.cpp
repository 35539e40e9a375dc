/*
 * Registers one job per synthesised sound, lets background threads fill in the samples, and hands
 * them to the shared clips on the main thread. Start builds the whole job list before any thread
 * runs and it never changes size afterwards, so indexes, names and clip pointers can be read
 * without the lock. The job flags pass a clip along: taken by one maker, ready with samples, then
 * delivered. The count of undelivered jobs belongs to the main thread and lets its calls return
 * without locking once everything is handed over.
 */
#include "platform/desktop/clip_synth_worker.h"

#ifndef BH_WEB
#include <SDL.h>
#endif

#include <algorithm>

#include "platform/audio/sound_synth.h"
#include "platform/scene/assets.h"

namespace bh {

// Joining here matters: destroying a std::thread that is still joinable ends the program.
ClipSynthWorker::~ClipSynthWorker() {
    Stop();
}

void ClipSynthWorker::Start(int threads) {
    // Stop leaves the jobs in place, so a Start after it does nothing either.
    if (!threads_.empty() || !jobs_.empty()) return;
    for (const std::string& name : SoundSynth::Names()) {
        // A clip already in the library under this name is kept, and delivery replaces its samples
        // and length.
        std::shared_ptr<AudioClip> clip = Assets::FindClip(name);
        if (!clip) {
            clip = std::make_shared<AudioClip>();
            clip->name = name;
            clip->loop = SoundSynth::IsLoop(name);
            Assets::AddClip(clip);
        }
        jobs_.push_back(Job{clip, name, {}, false, false, false, false});
    }
    undelivered_ = jobs_.size();
    // With 3 jobs, asking for 8 threads gives 3 and asking for 0 gives 1.
    const int count = std::clamp(threads, 1, int(std::max<std::size_t>(1, jobs_.size())));
    for (int i = 0; i < count; ++i)
        threads_.emplace_back([this] { Work(); });
}

// Each thread takes the next clip nobody has taken; the recipes only read shared constants, and a
// job's samples are private to its maker until it is marked ready.
void ClipSynthWorker::Work() {
    // The first frames come first: the clips are made with whatever the main thread leaves (a
    // browser's workers have no priorities to set).
#ifndef BH_WEB
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
#endif
    for (;;) {
        std::size_t index = 0;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto wanted = std::find_if(jobs_.begin(), jobs_.end(),
                                             [](const Job& j) { return j.wanted && !j.taken; });
            if (wanted != jobs_.end()) {
                index = std::size_t(wanted - jobs_.begin());
            } else {
                while (index < jobs_.size() && jobs_[index].taken)
                    ++index;
            }
            if (stopping_ || index >= jobs_.size()) return;
            // Claimed under the same lock as the search, so two threads cannot pick one job.
            jobs_[index].taken = true;
        }
        Make(index, /*mayStop=*/true);
    }
}

void ClipSynthWorker::Make(std::size_t index, bool mayStop) {
    AudioClip made;
    bool done = true;
    // The cancel flag stays set after Stop, so a make for a waiting caller must not look at it.
    if (mayStop)
        done = SoundSynth::Synthesize(jobs_[index].name, &made, cancel_);
    else
        SoundSynth::Synthesize(jobs_[index].name, &made);
    std::lock_guard<std::mutex> lock(mutex_);
    if (!done) {
        // Stopped half-way: the clip goes back, so a later Await makes it on its caller.
        jobs_[index].taken = false;
        made_.notify_all();
        return;
    }
    jobs_[index].samples = std::move(made.samples);
    jobs_[index].ready = true;
    made_.notify_all();
}

void ClipSynthWorker::DeliverLocked(Job& job) {
    if (job.delivered || !job.ready) return;
    // Measured before the move below empties the samples; twice kSampleRate of them last 2
    // seconds.
    job.clip->length = float(double(job.samples.size()) / SoundSynth::kSampleRate);
    job.clip->samples = std::move(job.samples);
    job.delivered = true;
    --undelivered_;
}

void ClipSynthWorker::Deliver() {
    if (undelivered_ == 0) return;
    std::lock_guard<std::mutex> lock(mutex_);
    for (Job& job : jobs_)
        DeliverLocked(job);
}

void ClipSynthWorker::Await(const AudioClip& clip) {
    if (undelivered_ == 0) return;
    auto it = std::find_if(jobs_.begin(), jobs_.end(),
                           [&clip](const Job& j) { return j.clip.get() == &clip; });
    if (it == jobs_.end() || it->delivered) return;
    std::unique_lock<std::mutex> lock(mutex_);
    if (!it->taken) {  // wanted before any thread reached it: made here, now
        it->taken = true;
        // Make takes this mutex itself and would deadlock if it were still held.
        lock.unlock();
        Make(std::size_t(it - jobs_.begin()), /*mayStop=*/false);
        lock.lock();
    }
    // Returns at once if the clip was made just above.
    made_.wait(lock, [&] { return it->ready; });
    DeliverLocked(*it);
}

const ClipSynthWorker::Job* ClipSynthWorker::JobOf(const AudioClip& clip) const {
    auto it = std::find_if(jobs_.begin(), jobs_.end(),
                           [&clip](const Job& j) { return j.clip.get() == &clip; });
    return it == jobs_.end() ? nullptr : &*it;
}

bool ClipSynthWorker::Makes(const AudioClip& clip) const {
    const Job* job = undelivered_ == 0 ? nullptr : JobOf(clip);
    return job && !job->delivered;
}

bool ClipSynthWorker::Ready(const AudioClip& clip) const {
    if (!Makes(clip)) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    const Job* job = JobOf(clip);
    return job->ready || (stopping_ && !job->taken);
}

void ClipSynthWorker::Want(const AudioClip& clip) {
    if (!Makes(clip)) return;
    std::lock_guard<std::mutex> lock(mutex_);
    // Several wanted clips are taken in list order, not in the order of asking.
    for (Job& job : jobs_)
        if (job.clip.get() == &clip) job.wanted = true;
}

bool ClipSynthWorker::Finished() const {
    return undelivered_ == 0;
}

void ClipSynthWorker::Stop() {
    {
        // Released before the joins, since a thread needs this lock to finish its job.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    cancel_ = true;
    made_.notify_all();
    for (std::thread& t : threads_)
        if (t.joinable()) t.join();
    threads_.clear();
}

}  // namespace bh
