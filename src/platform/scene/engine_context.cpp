#include "platform/scene/engine_context.h"

#include <vector>

#include "platform/ads/ad_network.h"
#include "platform/ads/ad_test_network.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/game_audio.h"
#include "platform/audio/speech_synth.h"  // the game audio is made here
#include "platform/backend/backend.h"
#include "platform/headless/headless_backend.h"
#include "platform/input/gamepad.h"
#include "platform/net/analytics_client.h"
#include "platform/net/analytics_queue.h"
#include "platform/physics/physics_world.h"
#include "platform/scene/delayed_calls.h"
#include "platform/scene/engine.h"
#include "platform/scene/timed_sequence.h"
#include "platform/storage/persistent_store.h"
#include "platform/ui/ui_focus.h"
#include "platform/ui/ui_system.h"

namespace bh {
namespace {

// Read by worker threads too (the store opens on one): switching is the main thread's alone.
std::atomic<EngineContext*> g_current{nullptr};

std::vector<std::function<void()>>& Wiring() {
    static std::vector<std::function<void()>> steps;
    return steps;
}

// Ends a part while its slot still points at it: what it frees on the way out may still ask the
// context for it (a collider leaving the physics world as its scene goes).
template <class T>
void End(std::unique_ptr<T>& part) {
    delete part.get();
    part.release();
}

}  // namespace

// The order of making: the backend, then the parts that hold no other part, then the stores and
// services that report through them, and the engine last, so that the scenes it makes find
// every part standing. The game's audio comes on first use.
EngineContext::EngineContext() {
    // Parts that ask for another part while they are made find this context's.
    Scope building(*this);
    backend_ = std::make_unique<HeadlessBackend>();
    physics_.reset(new PhysicsWorld());
    sequences_ = std::make_unique<SequenceScheduler>();
    delayedCalls_.reset(new DelayedCalls());
    audio_.reset(new AudioSystem());
    ui_.reset(new UiSystem());
    uiFocus_.reset(new UiFocus());
    gamepad_.reset(new Gamepad());
    store_ = std::make_unique<PersistentStore>();
    analyticsClient_.reset(new AnalyticsClient());
    analyticsQueue_.reset(new AnalyticsQueue());
    adNetwork_.reset(new AdNetwork());
    adTestNetwork_.reset(new AdTestNetwork());
    engine_.reset(new Engine());
    CatchUpWiring();
}

// The order of ending: the scenes go first, while everything their components touch on the way
// out still stands; then the backend (the window closes after the scene, as a player sees it);
// then the rest in the reverse of their making.
EngineContext::~EngineContext() {
    Scope ending(*this);
    engine_->Reset();
    End(backend_);
    End(engine_);
    End(gameAudio_);
    End(adTestNetwork_);
    End(adNetwork_);
    End(analyticsQueue_);
    End(analyticsClient_);
    End(store_);
    End(gamepad_);
    End(uiFocus_);
    End(ui_);
    End(audio_);
    End(delayedCalls_);
    End(sequences_);
    End(physics_);
}

EngineContext& EngineContext::Current() {
    if (EngineContext* current = g_current.load(std::memory_order_acquire)) return *current;
    static EngineContext own;
    return own;
}

EngineContext::Scope::Scope(EngineContext& context)
    : previous_(g_current.exchange(&context, std::memory_order_acq_rel)) {
    context.CatchUpWiring();
}

EngineContext::Scope::~Scope() {
    g_current.store(previous_, std::memory_order_release);
}

void EngineContext::Wire(std::function<void()> step) {
    Wiring().push_back(std::move(step));
    Current().CatchUpWiring();
}

void EngineContext::CatchUpWiring() {
    // Only a context whose engine stands can be wired; the constructor catches up at its end.
    if (!engine_) return;
    while (wired_ < Wiring().size())
        Wiring()[wired_++]();
}

void EngineContext::SetBackend(std::unique_ptr<Backend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<HeadlessBackend>();
}

GameAudio& EngineContext::gameAudio() {
    if (!gameAudio_) {
        gameAudio_.reset(new GameAudio());
        // The hook asks the current context, so it never outlives the audio it updates.
        engine_->AddFrameHook(FramePhase::AfterLateFrame, [] {
            EngineContext& context = Current();
            if (context.gameAudio_) context.gameAudio_->Update();
        });
    }
    return *gameAudio_;
}

}  // namespace bh
