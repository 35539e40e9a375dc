#pragma once
// The browser keeps the game's data folder in IndexedDB: the page loads it into the virtual file
// system before the game starts, and every acknowledged write to the saved progress asks for the
// folder to be written back, so a reload (or a closed tab) loses no progress.

namespace bh {

class IdbSync {
  public:
    // Asks the page to write the data folder to IndexedDB. From any thread; writes that arrive
    // while one is under way are folded into one more after it.
    static void Request();
};

}  // namespace bh
