// libFuzzer's entry for the store_open target; the logic is in entries/ (shared with fuzz_replay).

#include <cstddef>
#include <cstdint>

#include "entries/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bh::fuzz::FuzzTargets::Entry entry = bh::fuzz::FuzzTargets::Find("store_open");
    entry(data, size);
    return 0;
}
