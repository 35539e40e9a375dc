// Preloaded into a window run (LD_PRELOAD), it stands in front of the SDL library's buffer swap
// and notes the time of every swap, so the game and the bare loop are timed the same way in the
// same binary they ship as. At exit it writes, to the file named by BH_SWAP_LOG:
//   first_swap_ms  from BH_LAUNCH_NS (set by launch_clock just before the program started)
//   swaps, peak_resident_kb, then one "frame_ms X" line per interval between swaps.

#include <dlfcn.h>
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

using SwapFn = void (*)(void*);

std::uint64_t NowNs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return std::uint64_t(t.tv_sec) * 1000000000ull + std::uint64_t(t.tv_nsec);
}

std::vector<std::uint64_t>& Swaps() {
    static std::vector<std::uint64_t>* swaps = [] {
        auto* v = new std::vector<std::uint64_t>();
        v->reserve(1 << 16);
        return v;
    }();
    return *swaps;
}

long PeakResidentKb() {
    FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, status))
        if (!std::strncmp(line, "VmHWM:", 6)) kb = std::atol(line + 6);
    std::fclose(status);
    return kb;
}

__attribute__((destructor)) void WriteLog() {
    const char* path = std::getenv("BH_SWAP_LOG");
    std::vector<std::uint64_t>& swaps = Swaps();
    if (!path || swaps.empty()) return;
    FILE* out = std::fopen(path, "w");
    if (!out) return;
    const char* launch = std::getenv("BH_LAUNCH_NS");
    if (launch)
        std::fprintf(out, "first_swap_ms %.3f\n",
                     double(swaps[0] - std::strtoull(launch, nullptr, 10)) / 1e6);
    std::fprintf(out, "swaps %zu\npeak_resident_kb %ld\n", swaps.size(), PeakResidentKb());
    for (std::size_t i = 1; i < swaps.size(); ++i)
        std::fprintf(out, "frame_ms %.4f\n", double(swaps[i] - swaps[i - 1]) / 1e6);
    std::fclose(out);
}

}  // namespace

extern "C" void SDL_GL_SwapWindow(void* window) {
    static SwapFn next = reinterpret_cast<SwapFn>(dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"));
    if (next) next(window);
    Swaps().push_back(NowNs());
}
