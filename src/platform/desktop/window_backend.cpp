/*
 * Runs the game in an SDL window with an OpenGL 3.3 core context. Open builds everything in order
 * (SDL, window, context, renderer, sound, controllers) and hooks drawing into the engine's Render
 * phase, so a picture appears only as part of an engine frame. Run times the loop and calls Frame,
 * which first turns queued SDL events into input and then runs the engine; the hook finds the
 * window through g_open. Close undoes whatever Open managed to make, also after a failed Open.
 */
#include "platform/desktop/window_backend.h"

#include <SDL.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstdlib>
#include <thread>

#include "platform/audio/audio_system.h"
#include "platform/audio/game_audio.h"
#include "platform/desktop/clip_synth_worker.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/desktop/link_launcher.h"
#include "platform/desktop/sdl_audio_output.h"
#include "platform/desktop/sdl_controllers.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/scene/engine_context.h"
#include "platform/system/app_focus.h"
#include "platform/system/device.h"
#include "platform/system/log.h"
#include "platform/system/stop_signal.h"
#include "platform/ui/ui_system.h"

namespace bh {
namespace {

constexpr double kLongestFrame = 0.1;  // a stall (a dragged window) must not jump the game ahead

// Set at the end of a successful Open and cleared first by Close. The hook is never removed, so a
// null here is what makes it do nothing between windows.
WindowBackend::Impl* g_open = nullptr;  // the window the render hook draws into

}  // namespace

// The window's state and its SDL side. The handles stay null until made, and Close tests them, so
// a half-finished Open can be torn down.
struct WindowBackend::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    GlRenderer renderer;
    ClipSynthWorker sounds;
    SdlControllers controllers;
    bool rendererReady = false;
    bool quit = false;
    bool fullscreen = false;
    bool vsync = true;
    bool opened = false;  // Open was called: Close has something to end

    void HandleEvent(const SDL_Event& e);
    void Draw();
    void UpdateScreen();
    bool Capture(const std::string& path, int scale, std::string* error);
    glm::vec2 ToCanvas(float x, float y) const { return UiSystem::Get().ScreenToCanvas({x, y}); }
};

bool WindowBackend::ShowError(const std::string& title, const std::string& message) {
    // SDL shows a message box without SDL_Init: the window may never have opened.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(),
                                    nullptr) == 0;
}

WindowBackend::WindowBackend() : impl_(std::make_unique<Impl>()) {}
WindowBackend::~WindowBackend() {
    Close();
}

// True unless the video driver SDL chose draws nowhere and nobody asked for it by name.
static bool InvisibleDriverAllowed() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    const std::string name = driver;
    // With "offscreen" chosen, SDL_VIDEODRIVER=offscreen passes and an unset variable does not.
    if (name != "offscreen" && name != "dummy") return true;
    const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
    return wanted && name == wanted;
}

// SDL keeps these attributes between calls, so both are written each time: a plain context made
// after a multisampled attempt must not inherit its sample count. On failure *out is null.
static bool CreateContext(SDL_Window* window, int samples, SDL_GLContext* out) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    *out = SDL_GL_CreateContext(window);
    return *out != nullptr;
}

// An unset or empty variable means kAuto without a warning; only a value that does not parse is
// logged.
static AntiAliasing::Mode RequestedAntiAliasing() {
    AntiAliasing::Mode mode = AntiAliasing::kAuto;
    const char* env = std::getenv("BABYHOUSE_AA");
    if (env && *env && !AntiAliasing::Parse(env, &mode))
        Log::Warning(std::string("BABYHOUSE_AA=") + env +
                     " is not one of off, 2x, 4x, fxaa or auto; choosing by the renderer");
    return mode;
}

// The context for the anti-aliasing asked for. For auto, a plain context first tells what the
// driver is: a software one keeps it (and filters the edges), hardware gets 4 samples instead.
// Without the samples asked for, a plain context and the edge filter.
static bool OpenContext(SDL_Window* window, AntiAliasing::Mode* mode, SDL_GLContext* out) {
    if (*mode == AntiAliasing::kAuto) {
        if (!CreateContext(window, 0, out)) return false;
        *mode = AntiAliasing::ForRenderer(GlRenderer::DriverName());
        if (AntiAliasing::Samples(*mode) == 0) return true;
        // *out is stale from here until the next CreateContext overwrites it, which happens on
        // both paths below.
        SDL_GL_DeleteContext(*out);
    }
    const int samples = AntiAliasing::Samples(*mode);
    if (samples > 0 && CreateContext(window, samples, out)) return true;
    if (!CreateContext(window, 0, out)) return false;
    // Only a mode that wanted samples is replaced; one that asked for none keeps its meaning.
    if (samples > 0) {
        Log::Info("No multisampled OpenGL context here; smoothing edges with a filter instead");
        *mode = AntiAliasing::kEdgeFilter;
    }
    return true;
}

// Returns false with a reason in *error at the first step that fails. What was made by then stays
// until Close or the destructor frees it, which is why opened is set before anything else.
bool WindowBackend::Open(const BackendOptions& options, std::string* error) {
    // SIGTERM and SIGINT are the game's own (StopSignal): SDL would turn them into a quit event
    // that a script in the window never reads.
    impl_->opened = true;
    // SDL reads this while initialising, so it has to come before SDL_Init.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        *error = std::string("cannot open a window (") + SDL_GetError() +
                 "); is a display available? Set DISPLAY, or run with --headless";
        return false;
    }
    // With no display SDL falls back on a driver that shows nothing: the game would run unseen.
    // Only someone who asked for such a driver by name gets it.
    if (!InvisibleDriverAllowed()) {
        *error = std::string("cannot open a window: no display was found (SDL chose its ") +
                 SDL_GetCurrentVideoDriver() +
                 " driver); is a display available? Set DISPLAY, or run with --headless";
        SDL_Quit();
        return false;
    }
    // SDL wants the context attributes before the window is created, since the window's pixel
    // format follows from them.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Impl& m = *impl_;
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    m.window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, options.width, options.height, flags);
    if (!m.window) {
        *error = std::string("cannot create the window (") + SDL_GetError() +
                 "); the game needs OpenGL 3.3: update the graphics driver, or install Mesa "
                 "(libgl1-mesa-dri)";
        return false;
    }
    AntiAliasing::Mode antiAliasing = RequestedAntiAliasing();
    if (!OpenContext(m.window, &antiAliasing, &m.gl)) {
        *error = std::string("cannot create an OpenGL 3.3 core context (") + SDL_GetError() +
                 "); the game needs OpenGL 3.3: update the graphics driver, or install Mesa "
                 "(libgl1-mesa-dri) for its software renderer";
        return false;
    }
    // This is the mode OpenContext settled on, which can differ from the one requested.
    m.renderer.SetAntiAliasing(antiAliasing);
    m.vsync = options.vsync;
    // The swap interval belongs to the current context, so it can be set only once there is one.
    SDL_GL_SetSwapInterval(options.vsync ? 1 : 0);
    if (!m.renderer.Init(error)) return false;
    m.rendererReady = true;

    // Sound is welcome but never required: a machine without an audio device plays silently. The
    // clips are made beside the first frames rather than before them.
    const int spare = int(std::thread::hardware_concurrency()) - 1;
    // One core is left for the main loop: 4 cores give 3, 16 give 4. hardware_concurrency may
    // return 0 when unknown; that makes -1 and is raised to 1.
    m.sounds.Start(std::clamp(spare, 1, 4));
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        auto output = std::make_unique<SdlAudioOutput>();
        // The output gets a plain pointer to sounds, which Close respects by dropping the output
        // before it stops the worker.
        output->SetClipMaker(&m.sounds);
        std::string audioError;
        if (output->Open(&audioError))
            AudioSystem::Get().SetOutput(std::move(output));
        else
            Log::Info("Playing without sound: " + audioError);
    } else {
        Log::Info(std::string("Playing without sound: ") + SDL_GetError());
    }

    m.controllers.Open();

    g_open = &m;
    // One hook serves the whole process. It captures nothing and goes through g_open, so a second
    // Open needs no new one; adding another would draw each frame twice.
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        EngineContext::Wire([] {
            Engine::Get().AddFrameHook(FramePhase::Render, [] {
                if (!g_open) return;
                g_open->sounds.Deliver();
                g_open->Draw();
            });
        });
    }
    // Reports the starting size; afterwards only size events do.
    m.UpdateScreen();
    return true;
}

// Uses the window's size rather than its drawable size, the same units mouse events come in. The
// dpi stays 96 when the display gives none, and an empty size leaves the last reported screen in
// place.
void WindowBackend::Impl::UpdateScreen() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    float dpi = 96.0f;
    float ddpi = 0, hdpi = 0, vdpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, &hdpi, &vdpi) == 0 && ddpi > 0)
        dpi = ddpi;
    if (w > 0 && h > 0) Device::SetScreen(w, h, dpi);
}

void WindowBackend::Impl::HandleEvent(const SDL_Event& e) {
    // An event the controllers take goes no further.
    if (controllers.HandleEvent(e)) return;
    switch (e.type) {
        case SDL_QUIT:
            quit = true;
            break;
        case SDL_WINDOWEVENT:
            // SIZE_CHANGED comes for resizes by the program as well as the user, so the F11 switch
            // is covered too.
            if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreen();
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) AppFocus::Report(true);
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST ||
                e.window.event == SDL_WINDOWEVENT_MINIMIZED)
                AppFocus::Report(false);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            bool down = e.type == SDL_MOUSEBUTTONDOWN;
            glm::vec2 p = ToCanvas(float(e.button.x), float(e.button.y));
            if (e.button.button == SDL_BUTTON_LEFT) {
                if (down)
                    UiSystem::Get().PointerDown(p, 0, 0);
                else
                    UiSystem::Get().PointerUp(p, 0);
            } else {
                // The left button goes to the UI as pointer 0. Here the right one becomes button
                // 1, and the middle and side buttons all become 2.
                Input::SetMouseButton(e.button.button == SDL_BUTTON_RIGHT ? 1 : 2, down);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            UiSystem::Get().PointerMove(ToCanvas(float(e.motion.x), float(e.motion.y)), 0);
            break;
        case SDL_MOUSEWHEEL: {
            int x = 0, y = 0;
            // The wheel event's x and y are scroll amounts, so the cursor position is asked for
            // separately.
            SDL_GetMouseState(&x, &y);
            UiSystem::Get().Wheel(ToCanvas(float(x), float(y)),
                                  glm::vec2(float(e.wheel.x), float(e.wheel.y)));
            break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERUP:
        case SDL_FINGERMOTION: {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            // Finger positions run from 0 to 1 across the window: 0.5 in a window 1280 wide is
            // 640.
            glm::vec2 p = ToCanvas(e.tfinger.x * float(w), e.tfinger.y * float(h));
            // Ids land in 1 to 1000: finger 2005 becomes 6. The unsigned cast keeps the remainder
            // from going negative for a negative id.
            int id = 1 + int(std::uint64_t(e.tfinger.fingerId) % 1000u);  // pointer 0 is the mouse
            if (e.type == SDL_FINGERDOWN)
                UiSystem::Get().PointerDown(p, id, 0);
            else if (e.type == SDL_FINGERUP)
                UiSystem::Get().PointerUp(p, id);
            else
                UiSystem::Get().PointerMove(p, id);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key counts as one press; without this, holding F11 would keep flipping the
            // window mode.
            if (e.key.repeat) break;
            bool down = e.type == SDL_KEYDOWN;
            if (down && e.key.keysym.sym == SDLK_F11) {
                fullscreen = !fullscreen;
                SDL_SetWindowFullscreen(window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
                break;
            }
            // Keys are known by SDL's names for them, such as "Space" or "A", following the
            // keyboard layout rather than the key's place.
            Input::SetKey(SDL_GetKeyName(e.key.keysym.sym), down);
            break;
        }
        default:
            break;
    }
}

void WindowBackend::Impl::Draw() {
    if (!window || !rendererReady) return;
    int w = 0, h = 0;
    // Real pixels, which on a high-density display can outnumber the window's units, for example
    // 2560 for a width of 1280.
    SDL_GL_GetDrawableSize(window, &w, &h);
    renderer.RenderFrame(w, h);
    SDL_GL_SwapWindow(window);
}

// The picture's size comes from the window, not the drawable: 1280 by 720 at scale 2 is written as
// 2560 by 1440.
bool WindowBackend::Impl::Capture(const std::string& path, int scale, std::string* error) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    w *= scale;
    h *= scale;
    std::vector<std::uint8_t> pixels;
    if (!renderer.Capture(w, h, &pixels, error)) return false;
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool WindowBackend::Capture(const std::string& path, int scale, std::string* error) {
    if (!impl_->rendererReady) {
        *error = "the window is not open";
        return false;
    }
    return impl_->Capture(path, scale, error);
}

bool WindowBackend::LaunchUrl(const std::string& url) {
    return LinkLauncher::Launch(url);
}

// The event queue is emptied first, so this frame's scripts see the newest input. A quit event
// only sets a flag; the frame still runs.
void WindowBackend::Frame(double seconds) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        impl_->HandleEvent(e);
    Engine::Get().RunFrame(seconds);
}

bool WindowBackend::QuitRequested() const {
    return impl_->quit;
}

// Returns 0 once quit is set and 3 on a fatal engine error. A pending stop signal leaves by
// exception instead. Closing the window is left to Close.
int WindowBackend::Run() {
    const Uint64 frequency = SDL_GetPerformanceFrequency();
    Uint64 last = SDL_GetPerformanceCounter();
    while (!impl_->quit) {
        StopSignal::ThrowIfPending();
        Uint64 now = SDL_GetPerformanceCounter();
        // A stall of 2.5 seconds counts as 0.1. The first pass measures almost nothing, and an
        // exact zero is passed on as 1/60 so the engine gets a positive step.
        double dt = std::clamp(double(now - last) / double(frequency), 0.0, kLongestFrame);
        last = now;
        Frame(dt > 0 ? dt : 1.0 / 60.0);
        if (!Engine::Get().FatalError().empty()) return 3;
        // Where vsync does not hold the loop (a virtual display), do not spin faster than 120 Hz.
        double spent = double(SDL_GetPerformanceCounter() - now) / double(frequency);
        // A frame that took 2 ms of the 8.33 ms waits 6 ms, as the cast drops the fraction. With
        // vsync turned off in the options there is no limit.
        if (impl_->vsync && spent < 1.0 / 120.0) SDL_Delay(Uint32((1.0 / 120.0 - spent) * 1000.0));
    }
    return 0;
}

// Does nothing on a second call or if Open was never called, so destroying an unopened backend
// leaves the shared audio and SDL alone.
void WindowBackend::Close() {
    if (!impl_) return;
    Impl& m = *impl_;
    if (!m.opened) return;
    m.opened = false;
    if (g_open == &m) g_open = nullptr;
    // The renderer's GL objects must go while their context still exists.
    if (m.rendererReady) m.renderer.Shutdown();
    m.rendererReady = false;
    GameAudio::Get().Shutdown();
    AudioSystem::Get().SetOutput(nullptr);
    m.sounds.Stop();
    m.controllers.Close();
    if (m.gl) SDL_GL_DeleteContext(m.gl);
    if (m.window) SDL_DestroyWindow(m.window);
    m.gl = nullptr;
    m.window = nullptr;
    // Comes last because it shuts down all SDL subsystems, which the steps above still use.
    SDL_Quit();
}

}  // namespace bh
