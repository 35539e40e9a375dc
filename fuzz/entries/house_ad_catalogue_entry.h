#pragma once
// One house-ad catalogue document through the processing the game gives a download: the
// catalogue reads it (twice, as when the connectivity check restarts the download), walks its
// rotation, shows, taps and closes the panel; the house-ad list variant reads the same text.

#include <cstddef>
#include <cstdint>

namespace bh::fuzz {

class HouseAdCatalogueEntry {
  public:
    static void Run(const std::uint8_t* data, std::size_t size);
};

}  // namespace bh::fuzz
