#pragma once
// Bytes written as the persistent store's database file (and, after the marker line
// kWalMarker, as its write-ahead log), then the store opened, read, written, closed and opened
// again as the game does across two runs. A damaged file is moved aside and a fresh store
// started: opening must succeed, and what was saved must be there the next time. A sound file of
// another layout or format is refused instead, and must be left byte for byte as it was.

#include <cstddef>
#include <cstdint>

namespace bh::fuzz {

class StoreOpenEntry {
  public:
    static constexpr const char* kWalMarker = "\n--babyhouse.db-wal--\n";
    static void Run(const std::uint8_t* data, std::size_t size);
};

}  // namespace bh::fuzz
