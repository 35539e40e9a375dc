#pragma once
// The duration of every frame of a measured run, each marked with what happened in it (a store
// write, a house-ad download started or finished), and the figures drawn from them.

#include <string>
#include <vector>

namespace bh {

class FrameLog {
  public:
    enum Cause : unsigned { kNone = 0, kStoreWrite = 1, kDownload = 2, kSceneLoad = 4 };

    void Add(double milliseconds, unsigned causes);

    int Count() const { return int(frames_.size()); }
    int CountWith(Cause cause) const;
    // The longest frame (and its number) among those with any cause of `with` (every frame for
    // kNone) and none of `without`; -1 when there is none.
    double Longest(unsigned with, unsigned without, int* index) const;
    double Median() const;
    double Mean() const;
    int Over(double milliseconds) const;

    // "key value" lines for the bench script.
    std::string Report() const;

  private:
    struct Frame {
        double ms;
        unsigned causes;
    };
    std::vector<Frame> frames_;
};

}  // namespace bh
