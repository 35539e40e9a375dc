// The steady GamePlay frame allocates nothing: a level running, the baby walking in circles, a few
// hundred frames after warm-up. The global operator new of this test binary counts while a flag
// is on, so a fault shows as a count with no tool needed.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <string>

#include "core/game_controller.h"
#include "core/static_variables.h"
#include "engine_fixture.h"
#include "platform/input/input.h"
#include "platform/scene/timed_sequence.h"
#include "platform/ui/ui_system.h"
#include "shipped_scene.h"

namespace {

bool g_counting = false;
long g_allocations = 0;

void* Allocate(std::size_t size) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
    if (g_counting) ++g_allocations;
    std::size_t a = std::max(std::size_t(align), sizeof(void*));
    std::size_t rounded = (std::max<std::size_t>(size, 1) + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded)) return p;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return Allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void* operator new[](std::size_t size, std::align_val_t align) {
    return AllocateAligned(size, align);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace bh::test {
namespace {

using SV = StaticVariables;

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWarmUpFrames = 240;
constexpr int kCountedFrames = 300;

class FrameAllocation : public ::testing::TestWithParam<int> {
  protected:
    ShippedScene shipped;
    double seconds = 0.0;

    void SetUp() override { ASSERT_NO_FATAL_FAILURE(shipped.Open("frame_allocation")); }
    void TearDown() override {
        g_counting = false;
        shipped.Close();
    }

    // The stick turns round, so the baby walks in small circles: mover, contacts, camera and the
    // guidance arrow all work every frame.
    void Frame() {
        Input::SetAxis("Horizontal", float(std::sin(seconds * 3.0)));
        Input::SetAxis("Vertical", float(std::cos(seconds * 3.0)));
        Engine::Get().RunFrame(kFrame);
        seconds += kFrame;
        // The level's clock is kept from running out: every frame is one of play.
        if (GameController* controller = GameController::Instance()) {
            float& left = controller->TargetTime[std::size_t(GetParam() - 1)];
            if (left < 30.0f) left = 100.0f;
        }
    }
};

TEST_P(FrameAllocation, SteadyGamePlayFrameAllocatesNothing) {
    ASSERT_NO_FATAL_FAILURE(ShippedScene::LoadLevel("GamePlay", GetParam(), (GetParam() * 3) % 10));
    Frame();
    GameController* controller = GameController::Instance();
    ASSERT_NE(controller, nullptr);
    controller->OkButton();
    for (int i = 0; i < kWarmUpFrames; ++i)
        Frame();

    // A frame that writes a log line or starts or ends a timed sequence holds an event (a walker
    // pausing on its round, a pick-up): a kept line or a new sequence may allocate. Every other
    // frame must allocate nothing.
    int eventFrames = 0;
    g_allocations = 0;
    g_counting = true;
    for (int i = 0; i < kCountedFrames; ++i) {
        const std::uint64_t seq = Log::NextSeq();
        const std::size_t running = Sequences().RunningCount();
        const long before = g_allocations;
        Frame();
        if (Log::NextSeq() != seq || Sequences().RunningCount() != running) {
            g_allocations = before;
            ++eventFrames;
        }
    }
    g_counting = false;

    EXPECT_FALSE(SV::LevelFailed);
    EXPECT_LT(eventFrames, kCountedFrames / 10) << "most frames should be quiet ones";
    EXPECT_EQ(g_allocations, 0) << "allocations in " << kCountedFrames << " frames of level "
                                << GetParam();
}

// Levels with different props and behaviours: the toilet, the toy car, coins, candies, the bath.
INSTANTIATE_TEST_SUITE_P(Levels, FrameAllocation, ::testing::Values(1, 2, 6, 9, 10));

}  // namespace
}  // namespace bh::test
