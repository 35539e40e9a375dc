/*
 * Keeps the duration of each frame with a set of cause bits and works out figures from that list
 * on demand. Add appends in order, so a frame's number is its index, counted from 0. The queries
 * scan the stored frames afresh and cache nothing, so Report, which joins them into text, can be
 * called at any point of a run.
 */
#include "frame_log.h"

#include <algorithm>
#include <numeric>
#include <sstream>

namespace bh {
namespace {

// About 16.67 ms, one frame at 60 frames a second.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

}  // namespace

void FrameLog::Add(double milliseconds, unsigned causes) {
    frames_.push_back({milliseconds, causes});
}

// Causes are bits, so a frame marked 3 counts both as a store write and as a download.
int FrameLog::CountWith(Cause cause) const {
    return int(std::count_if(frames_.begin(), frames_.end(),
                             [cause](const Frame& f) { return (f.causes & cause) != 0; }));
}

double FrameLog::Longest(unsigned with, unsigned without, int* index) const {
    double longest = -1;
    *index = -1;
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const unsigned causes = frames_[i].causes;
        // Any one bit of `with` is enough, but any bit of `without` rules the frame out: causes 5
        // (store write and scene load) fails with = 1, without = 4.
        bool counts = (with == kNone || (causes & with) != 0) && (causes & without) == 0;
        // The strict comparison keeps the earliest of equal frames, and starting from -1 lets a
        // frame of 0 ms count.
        if (counts && frames_[i].ms > longest) {
            longest = frames_[i].ms;
            *index = int(i);
        }
    }
    return longest;
}

double FrameLog::Median() const {
    if (frames_.empty()) return 0;
    std::vector<double> ms;
    for (const Frame& f : frames_)
        ms.push_back(f.ms);
    // Works on a copy, since nth_element reorders and frames_ must keep its order. An even count
    // gives the upper middle value: 10, 12, 20, 30 gives 20.
    std::nth_element(ms.begin(), ms.begin() + long(ms.size() / 2), ms.end());
    return ms[ms.size() / 2];
}

double FrameLog::Mean() const {
    if (frames_.empty()) return 0;
    double sum = std::accumulate(frames_.begin(), frames_.end(), 0.0,
                                 [](double s, const Frame& f) { return s + f.ms; });
    return sum / double(frames_.size());
}

int FrameLog::Over(double milliseconds) const {
    return int(std::count_if(frames_.begin(), frames_.end(),
                             [milliseconds](const Frame& f) { return f.ms > milliseconds; }));
}

std::string FrameLog::Report() const {
    std::ostringstream out;
    auto longest = [&](const char* key, unsigned with, unsigned without) {
        int at = -1;
        double ms = Longest(with, without, &at);
        // When no frame matches, this prints 0 for the time and -1 for the frame.
        out << key << "_ms " << std::max(ms, 0.0) << "\n" << key << "_frame " << at << "\n";
    };
    out << "frames " << Count() << "\n";
    out << "frame_median_ms " << Median() << "\n";
    out << "frame_mean_ms " << Mean() << "\n";
    out << "frames_over_budget " << Over(kFrameBudgetMs) << "\n";
    out << "store_write_frames " << CountWith(kStoreWrite) << "\n";
    out << "download_frames " << CountWith(kDownload) << "\n";
    // The level start (the first frame after a load) also writes the store and starts the
    // downloads; it is reported on its own, so a write or download is judged by frames of play.
    longest("longest", kNone, kNone);
    longest("longest_level_start", kSceneLoad, kNone);
    longest("longest_play", kNone, kSceneLoad);
    longest("longest_store_write", kStoreWrite, kSceneLoad);
    longest("longest_download", kDownload, kSceneLoad);
    return out.str();
}

}  // namespace bh
