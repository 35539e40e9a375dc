// libFuzzer's entry for the picture_decoder target; the logic is in entries/ (shared with
// fuzz_replay).

#include <cstddef>
#include <cstdint>

#include "entries/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bh::fuzz::FuzzTargets::Entry entry =
        bh::fuzz::FuzzTargets::Find("picture_decoder");
    entry(data, size);
    return 0;
}
