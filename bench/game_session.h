#pragma once
// The game set up in this process the way the app starts it headless: assets, classes, a seed, a
// fresh data directory with its store and analytics queue. The benchmarks and the level probe
// then load scenes and run frames themselves.

#include <string>

namespace bh {

class GameSession {
  public:
    // Sets everything up once; false with a reason when the assets or the data directory fail.
    bool Start(std::string* error);
    // Closes the store and queue and removes the data directory.
    void Stop();
    const std::string& DataDir() const { return dataDir_; }

    // Loads GamePlay at `level` with baby `baby`, as the level selection does, then runs the level
    // start and closes the opening objective, so the level clock is running.
    bool StartLevel(int level, int baby, std::string* error);

  private:
    std::string dataDir_;
    bool started_ = false;
};

}  // namespace bh
