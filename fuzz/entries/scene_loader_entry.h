#pragma once
// One scene document loaded the way the game starts a scene (by name, from a scene folder),
// with every game class registered; a scene that loads then runs a few frames, so its
// behaviours wake up on the values it gave them. Bad data must end as the loader's error or a
// logged line, as the game reports it, never as a crash.

#include <cstddef>
#include <cstdint>

namespace bh::fuzz {

class SceneLoaderEntry {
  public:
    static void Run(const std::uint8_t* data, std::size_t size);
};

}  // namespace bh::fuzz
