// libFuzzer's entry for the scene_loader target; the logic is in entries/ (shared with
// fuzz_replay).

#include <cstddef>
#include <cstdint>

#include "entries/fuzz_targets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bh::fuzz::FuzzTargets::Entry entry = bh::fuzz::FuzzTargets::Find("scene_loader");
    entry(data, size);
    return 0;
}
