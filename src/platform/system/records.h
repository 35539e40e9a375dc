#pragma once
// One clock for everything the driver can look back on (ad requests and shows, analytics events,
// opened addresses), so `mark` can open a window over all of them at once.

#include <cstdint>

namespace bh {

std::uint64_t NextRecordSeq();
std::uint64_t CurrentRecordSeq();  // the seq the next record will get

}  // namespace bh
