#pragma once
// The one owner of the engine's parts. Every part the game reaches through a static accessor
// (Engine::Get(), UiSystem::Get(), PersistentStore::Main(), Backend::Current() ...) lives in the
// current context, which makes them in one stated order and ends them in one stated order (see
// the constructor and destructor). The app makes one for the whole run; a test makes a fresh one
// so that nothing one test left behind reaches the next.
//
// Wiring that the class registrations do once per process (frame hooks, the focus gate, handlers
// between parts) is kept as steps that every context runs: the context current at registration at
// once, a context made later when it is made, and one made earlier when it next becomes current.
//
// Not here, and why: the class registry (a table of the game's code, the same for every context),
// the log (written before any context exists and by worker threads' hand-offs), the stop signal
// (a signal handler's flag) and the static classes of plain values (Input, Time, Device, Network,
// AppFocus), which Engine::Reset and the tests' fixtures set back to their start values.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>

namespace bh {

class AdNetwork;
class AdTestNetwork;
class AnalyticsClient;
class AnalyticsQueue;
class AudioSystem;
class Backend;
class DelayedCalls;
class Engine;
class GameAudio;
class Gamepad;
class PersistentStore;
class PhysicsWorld;
class SequenceScheduler;
class UiFocus;
class UiSystem;

class EngineContext {
  public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // The context in use: the innermost Scope's, else the process's own (made on first use).
    static EngineContext& Current();

    // Makes a context the current one for as long as it lives; the one before comes back after.
    class Scope {
      public:
        explicit Scope(EngineContext& context);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        EngineContext* previous_;
    };

    // A piece of wiring every context gets (see the top of this file); runs now on the current one.
    static void Wire(std::function<void()> step);

    // The platform under everything: a headless one until the app sets the one it chose.
    Backend& backend() { return *backend_; }
    void SetBackend(std::unique_ptr<Backend> backend);

    Engine& engine() { return *engine_; }
    SequenceScheduler& sequences() { return *sequences_; }
    DelayedCalls& delayedCalls() { return *delayedCalls_; }
    PhysicsWorld& physics() { return *physics_; }
    AudioSystem& audio() { return *audio_; }
    GameAudio& gameAudio();  // made on first use: it hooks itself into the frame then
    UiSystem& ui() { return *ui_; }
    UiFocus& uiFocus() { return *uiFocus_; }
    Gamepad& gamepad() { return *gamepad_; }
    PersistentStore& store() { return *store_; }
    AnalyticsClient& analyticsClient() { return *analyticsClient_; }
    AnalyticsQueue& analyticsQueue() { return *analyticsQueue_; }
    AdNetwork& adNetwork() { return *adNetwork_; }
    AdTestNetwork& adTestNetwork() { return *adTestNetwork_; }

  private:
    void CatchUpWiring();

    std::unique_ptr<Backend> backend_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<SequenceScheduler> sequences_;
    std::unique_ptr<DelayedCalls> delayedCalls_;
    std::unique_ptr<AudioSystem> audio_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<UiFocus> uiFocus_;
    std::unique_ptr<Gamepad> gamepad_;
    std::unique_ptr<PersistentStore> store_;
    std::unique_ptr<AnalyticsClient> analyticsClient_;
    std::unique_ptr<AnalyticsQueue> analyticsQueue_;
    std::unique_ptr<AdNetwork> adNetwork_;
    std::unique_ptr<AdTestNetwork> adTestNetwork_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<GameAudio> gameAudio_;
    std::size_t wired_ = 0;  // wiring steps run on this context so far
};

}  // namespace bh
