// Which edge smoothing a window gets: names a player may set, and the choice by the GL driver.

#include "platform/desktop/anti_aliasing.h"

#include <gtest/gtest.h>

namespace bh {
namespace {

TEST(AntiAliasing, NamesAreReadWhateverTheirCase) {
    // Letter case is ignored, but nothing else is: "4x " with a trailing space is refused. For
    // refused names the mode must still be kAuto, the value it held before the call.
    const struct {
        const char* name;
        bool known;
        AntiAliasing::Mode mode;
    } kCases[] = {
        {"off", true, AntiAliasing::kOff},    {"2x", true, AntiAliasing::k2x},
        {"4X", true, AntiAliasing::k4x},      {"FXAA", true, AntiAliasing::kEdgeFilter},
        {"auto", true, AntiAliasing::kAuto},  {"", false, AntiAliasing::kAuto},
        {"8x", false, AntiAliasing::kAuto},   {"4x ", false, AntiAliasing::kAuto},
        {"msaa", false, AntiAliasing::kAuto},
    };
    for (const auto& c : kCases) {
        AntiAliasing::Mode mode = AntiAliasing::kAuto;
        EXPECT_EQ(AntiAliasing::Parse(c.name, &mode), c.known) << '"' << c.name << '"';
        EXPECT_EQ(mode, c.mode) << '"' << c.name << '"';
        if (c.known) {
            // Starts from a mode other than most of those expected, so that a Parse which returned
            // true without writing its result would be noticed.
            AntiAliasing::Mode again = AntiAliasing::kOff;
            ASSERT_TRUE(AntiAliasing::Parse(AntiAliasing::Name(mode), &again));
            EXPECT_EQ(again, mode) << "the name read back";
        }
    }
}

TEST(AntiAliasing, SoftwareDriversFilterEdgesAndHardwareTakesFourSamples) {
    // One of the hardware strings mentions LLVM as well, so that word alone must not mark a driver
    // as software. An empty name counts as hardware.
    const struct {
        const char* renderer;
        AntiAliasing::Mode mode;
    } kCases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", AntiAliasing::kEdgeFilter},
        {"softpipe", AntiAliasing::kEdgeFilter},
        {"Software Rasterizer", AntiAliasing::kEdgeFilter},
        {"Mesa DRI Intel(R) UHD Graphics 620 (KBL GT2)", AntiAliasing::k4x},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)", AntiAliasing::k4x},
        {"NVIDIA GeForce GTX 1060/PCIe/SSE2", AntiAliasing::k4x},
        {"", AntiAliasing::k4x},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(AntiAliasing::ForRenderer(c.renderer), c.mode) << c.renderer;
    EXPECT_EQ(AntiAliasing::Samples(AntiAliasing::k4x), 4);
    EXPECT_EQ(AntiAliasing::Samples(AntiAliasing::k2x), 2);
    // The edge filter works without multisampling, and kAuto has not been settled yet, so both ask
    // for 0 samples just as kOff does.
    for (auto single : {AntiAliasing::kOff, AntiAliasing::kEdgeFilter, AntiAliasing::kAuto})
        EXPECT_EQ(AntiAliasing::Samples(single), 0);
}

}  // namespace
}  // namespace bh
