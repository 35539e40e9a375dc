#include "platform/web/web_backend.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_system.h"
#include "platform/audio/game_audio.h"
#include "platform/desktop/clip_synth_worker.h"
#include "platform/desktop/gl_renderer.h"
#include "platform/input/input.h"
#include "platform/scene/engine.h"
#include "platform/system/app_focus.h"
#include "platform/system/device.h"
#include "platform/system/log.h"
#include "platform/ui/ui_system.h"
#include "platform/web/web_audio_output.h"
#include "platform/web/web_gamepads.h"
#include "platform/web/web_keys.h"

namespace bh {
namespace {

constexpr double kLongestFrame = 0.1;  // a tab that was hidden must not jump the game ahead
constexpr const char* kCanvas = "#canvas";

WebBackend::Impl* g_open = nullptr;  // the window the render hook draws into

// Shows the reason the game cannot start in the page itself (and in the console).
EM_JS(void, ShowPageError, (const char* title, const char* message), {
    var text = UTF8ToString(message);
    console.warn(UTF8ToString(title) + ": " + text);
    if (typeof Module.showError == "function") Module.showError(UTF8ToString(title), text);
});

EM_JS(double, CanvasCssWidth, (), {
    var c = Module.canvas;
    return c ? c.getBoundingClientRect().width : 0;
});
EM_JS(double, CanvasCssHeight, (), {
    var c = Module.canvas;
    return c ? c.getBoundingClientRect().height : 0;
});

}  // namespace

struct WebBackend::Impl {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE gl = 0;
    GlRenderer renderer;
    ClipSynthWorker sounds;
    WebGamepads gamepads;
    bool rendererReady = false;
    bool opened = false;  // Open was called: Close has something to end
    double lastFrame = 0;
    int cssWidth = 0, cssHeight = 0;  // the canvas on the page, in CSS pixels
    int drawableWidth = 0, drawableHeight = 0;
    int framesDrawn = 0;

    void Draw();
    void UpdateScreen();
    void ListenForInput();
    bool Capture(const std::string& path, int scale, std::string* error);
    glm::vec2 ToCanvas(double x, double y) const {
        return UiSystem::Get().ScreenToCanvas({float(x), float(y)});
    }
};

bool WebBackend::ShowError(const std::string& title, const std::string& message) {
    ShowPageError(title.c_str(), message.c_str());
    return true;
}

WebBackend::WebBackend() : impl_(std::make_unique<Impl>()) {}
WebBackend::~WebBackend() {
    Close();
}

// The drawing buffer follows the canvas's size on the page at the screen's pixel density.
void WebBackend::Impl::UpdateScreen() {
    const double ratio = std::max(1.0, emscripten_get_device_pixel_ratio());
    const int w = int(std::lround(CanvasCssWidth())), h = int(std::lround(CanvasCssHeight()));
    if (w <= 0 || h <= 0) return;
    const int dw = int(std::lround(w * ratio)), dh = int(std::lround(h * ratio));
    if (dw != drawableWidth || dh != drawableHeight) {
        emscripten_set_canvas_element_size(kCanvas, dw, dh);
        drawableWidth = dw;
        drawableHeight = dh;
    }
    if (w != cssWidth || h != cssHeight) {
        cssWidth = w;
        cssHeight = h;
        Device::SetScreen(w, h, float(96.0 * ratio));
    }
}

bool WebBackend::Open(const BackendOptions& options, std::string* error) {
    (void)options;  // the page decides the canvas's size; the browser paces the frames
    Impl& m = *impl_;
    m.opened = true;
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;
    attributes.antialias = EM_FALSE;  // the renderer smooths edges itself, as on the desktop
    attributes.preserveDrawingBuffer = EM_FALSE;
    attributes.powerPreference = EM_WEBGL_POWER_PREFERENCE_DEFAULT;
    m.gl = emscripten_webgl_create_context(kCanvas, &attributes);
    if (m.gl <= 0) {
        *error =
            "this browser cannot draw the game: it needs WebGL 2 (update the browser, or "
            "turn on hardware acceleration in its settings)";
        return false;
    }
    emscripten_webgl_make_context_current(m.gl);
    m.renderer.SetAntiAliasing(AntiAliasing::kAuto);
    if (!m.renderer.Init(error)) return false;
    m.rendererReady = true;

    // Sound is welcome but never required: a page that may not play sound plays silently. The
    // clips are made beside the first frames rather than before them.
    m.sounds.Start(2);
    auto output = std::make_unique<WebAudioOutput>();
    output->SetClipMaker(&m.sounds);
    std::string audioError;
    if (output->Open(&audioError))
        AudioSystem::Get().SetOutput(std::move(output));
    else
        Log::Info("Playing without sound: " + audioError);

    m.ListenForInput();
    g_open = &m;
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        Engine::Get().AddFrameHook(FramePhase::Render, [] {
            if (!g_open) return;
            g_open->sounds.Deliver();
            g_open->Draw();
        });
    }
    m.UpdateScreen();
    AppFocus::Report(true);
    return true;
}

namespace {

WebBackend::Impl* Target(void* user) {
    return static_cast<WebBackend::Impl*>(user);
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    WebBackend::Impl& m = *Target(user);
    const glm::vec2 p = UiSystem::Get().ScreenToCanvas({float(e->targetX), float(e->targetY)});
    (void)m;
    if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
        UiSystem::Get().PointerMove(p, 0);
        return EM_FALSE;
    }
    const bool down = type == EMSCRIPTEN_EVENT_MOUSEDOWN;
    if (e->button == 0) {
        if (down)
            UiSystem::Get().PointerDown(p, 0, 0);
        else
            UiSystem::Get().PointerUp(p, 0);
    } else {
        Input::SetMouseButton(e->button == 2 ? 1 : 2, down);
    }
    return EM_TRUE;
}

EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void*) {
    const glm::vec2 p =
        UiSystem::Get().ScreenToCanvas({float(e->mouse.targetX), float(e->mouse.targetY)});
    // One notch of a wheel is about 100 pixels (or 3 lines) in the browser; the game counts notches
    // with up positive, as the desktop reports them.
    const double scale = e->deltaMode == DOM_DELTA_PIXEL  ? 1.0 / 100.0
                         : e->deltaMode == DOM_DELTA_LINE ? 1.0 / 3.0
                                                          : 1.0;
    UiSystem::Get().Wheel(p, glm::vec2(float(e->deltaX * scale), float(-e->deltaY * scale)));
    return EM_TRUE;
}

// Every changed finger, as a pointer of its own (pointer 0 is the mouse).
EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void*) {
    for (int i = 0; i < e->numTouches; ++i) {
        const EmscriptenTouchPoint& t = e->touches[i];
        if (!t.isChanged) continue;
        const glm::vec2 p = UiSystem::Get().ScreenToCanvas({float(t.targetX), float(t.targetY)});
        const int id = 1 + int(unsigned(t.identifier) % 1000u);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART)
            UiSystem::Get().PointerDown(p, id, 0);
        else if (type == EMSCRIPTEN_EVENT_TOUCHMOVE)
            UiSystem::Get().PointerMove(p, id);
        else
            UiSystem::Get().PointerUp(p, id);
    }
    // The page neither scrolls nor zooms (touch-action: none). A lifted finger is consumed, so
    // the browser makes up no mouse events from it; a touch start is left alone, since a browser
    // may deliver it as one that cannot be cancelled (and complains when asked to).
    return type == EMSCRIPTEN_EVENT_TOUCHSTART ? EM_FALSE : EM_TRUE;
}

EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void*) {
    const std::string name = WebKeys::Name(e->code, e->key);
    if (name.empty()) return EM_FALSE;
    if (e->repeat) return EM_TRUE;
    Input::SetKey(name, type == EMSCRIPTEN_EVENT_KEYDOWN);
    return EM_TRUE;  // the page does not scroll on the arrows or Space, nor leaves on Tab
}

EM_BOOL OnResize(int, const EmscriptenUiEvent*, void* user) {
    Target(user)->UpdateScreen();
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
    AppFocus::Report(!e->hidden);
    return EM_FALSE;
}

EM_BOOL OnFocus(int type, const EmscriptenFocusEvent*, void*) {
    AppFocus::Report(type == EMSCRIPTEN_EVENT_FOCUS);
    return EM_FALSE;
}

}  // namespace

void WebBackend::Impl::ListenForInput() {
    emscripten_set_mousedown_callback(kCanvas, this, EM_TRUE, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, EM_TRUE, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, EM_TRUE, OnMouse);
    emscripten_set_wheel_callback(kCanvas, this, EM_TRUE, OnWheel);
    emscripten_set_touchstart_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, EM_TRUE, OnTouch);
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, OnKey);
    emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnResize);
    emscripten_set_visibilitychange_callback(this, EM_FALSE, OnVisibility);
    emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
    emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_FALSE, OnFocus);
}

void WebBackend::Impl::Draw() {
    if (!gl || !rendererReady) return;
    UpdateScreen();
    renderer.RenderFrame(drawableWidth, drawableHeight);
    // The page (its loading screen, the tests) can tell when the game is on screen.
    EM_ASM(
        {
            Module.framesDrawn = $0;
            if ($0 == 1) Module.firstFrameAt = performance.now();
        },
        ++framesDrawn);
    // The browser shows the frame when control returns to it: there is no swap to ask for.
}

bool WebBackend::Impl::Capture(const std::string& path, int scale, std::string* error) {
    const int w = cssWidth * scale, h = cssHeight * scale;
    std::vector<std::uint8_t> pixels;
    if (!renderer.Capture(w, h, &pixels, error)) return false;
    if (!stbi_write_png(path.c_str(), w, h, 4, pixels.data(), w * 4)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

void WebBackend::Frame(double seconds) {
    impl_->gamepads.Poll();
    Engine::Get().RunFrame(seconds);
}

bool WebBackend::Capture(const std::string& path, int scale, std::string* error) {
    if (!impl_->rendererReady) {
        *error = "the page has no picture yet";
        return false;
    }
    return impl_->Capture(path, scale, error);
}

Reachability WebBackend::NetworkReachability() const {
    // The page has no network interfaces to look at; the browser says whether it is online.
    return EM_ASM_INT({ return navigator.onLine ? 1 : 0; })
               ? Reachability::ReachableViaLocalAreaNetwork
               : Reachability::NotReachable;
}

bool WebBackend::LaunchUrl(const std::string& url) {
    // A tap's callback runs on the page's main thread, where the page's window is.
    const int opened = MAIN_THREAD_EM_ASM_INT(
        {
            var w = window.open(UTF8ToString($0), "_blank");
            if (!w) return 0;
            w.opener = null;
            return 1;
        },
        url.c_str());
    if (!opened) Log::Error("Could not open \"" + url + "\": the browser blocked the new tab");
    return opened != 0;
}

namespace {

void OneFrame(void* user) {
    auto* window = static_cast<WebBackend*>(user);
    WebBackend::Impl* m = g_open;
    if (!m) return;
    const double now = emscripten_get_now() / 1000.0;
    double dt = m->lastFrame > 0 ? std::clamp(now - m->lastFrame, 0.0, kLongestFrame) : 0.0;
    m->lastFrame = now;
    window->Frame(dt > 0 ? dt : 1.0 / 60.0);
    // The time the game's own work took this frame (the benchmark reads the sum).
    EM_ASM({ Module.frameWorkMs = (Module.frameWorkMs || 0) + $0; },
           emscripten_get_now() - now * 1000.0);
    if (!Engine::Get().FatalError().empty()) {
        window->ShowError("Baby House", Engine::Get().FatalError());
        emscripten_cancel_main_loop();
    }
}

}  // namespace

// The browser owns the loop: each animation frame runs one game frame. This never returns; the
// page keeps the game (and everything the caller holds on its stack) alive while it is open.
int WebBackend::Run() {
    emscripten_set_main_loop_arg(OneFrame, this, 0, EM_TRUE);
    return 0;
}

void WebBackend::Close() {
    if (!impl_) return;
    Impl& m = *impl_;
    if (!m.opened) return;
    m.opened = false;
    if (g_open == &m) g_open = nullptr;
    if (m.rendererReady) m.renderer.Shutdown();
    m.rendererReady = false;
    GameAudio::Get().Shutdown();
    AudioSystem::Get().SetOutput(nullptr);
    m.sounds.Stop();
    m.gamepads.Close();
    if (m.gl > 0) emscripten_webgl_destroy_context(m.gl);
    m.gl = 0;
}

}  // namespace bh
