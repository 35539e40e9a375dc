/*
 * Translates between anti-aliasing modes and their names, and picks a mode to suit the renderer.
 * Parse and Name share one table, so a name written by one is read back by the other. Renderer
 * names are matched by substring, in lower case.
 */
#include "platform/desktop/anti_aliasing.h"

#include <algorithm>
#include <cctype>

namespace bh {
namespace {

struct Named {
    const char* name;
    AntiAliasing::Mode mode;
};
constexpr Named kNames[] = {{"auto", AntiAliasing::kAuto},
                            {"off", AntiAliasing::kOff},
                            {"2x", AntiAliasing::k2x},
                            {"4x", AntiAliasing::k4x},
                            {"fxaa", AntiAliasing::kEdgeFilter}};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: tolower is undefined for negative values other than
    // EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

}  // namespace

// Ignores case, so "FXAA" gives kEdgeFilter; an unknown name leaves `*mode` untouched.
bool AntiAliasing::Parse(std::string_view name, Mode* mode) {
    const std::string lower = Lower(name);
    for (const Named& n : kNames)
        if (lower == n.name) {
            *mode = n.mode;
            return true;
        }
    return false;
}

bool AntiAliasing::IsSoftware(std::string_view rendererName) {
    // Mesa's CPU rasterisers, and the generic name of a driver that has none.
    const std::string lower = Lower(rendererName);
    for (const char* word : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swr"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

AntiAliasing::Mode AntiAliasing::ForRenderer(std::string_view rendererName) {
    return IsSoftware(rendererName) ? kEdgeFilter : k4x;
}

int AntiAliasing::Samples(Mode mode) {
    // kEdgeFilter gets 0 like kOff, as it uses no multisampling; kAuto also gives 0.
    return mode == k4x ? 4 : mode == k2x ? 2 : 0;
}

std::string AntiAliasing::Name(Mode mode) {
    for (const Named& n : kNames)
        if (n.mode == mode) return n.name;
    return "auto";
}

}  // namespace bh
