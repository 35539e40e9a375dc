#pragma once
// Window mode: an SDL2 window with an OpenGL 3.3 core context, real-time frames, mouse, touch and
// keyboard input into the UI's pointer path and the input registry, audio through the mixer, and
// screenshots rendered offscreen.

#include <memory>
#include <string>

namespace bh {

struct WindowOptions {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    std::string title = "Baby House";
};

class WindowBackend {
  public:
    WindowBackend();
    ~WindowBackend();
    WindowBackend(const WindowBackend&) = delete;
    WindowBackend& operator=(const WindowBackend&) = delete;

    // Opens the window, the GL context, the renderer and audio; false with a reason.
    bool Open(const WindowOptions& options, std::string* error);
    // Plays in real time until the window is closed; returns the exit status.
    int Run();
    // One frame of `seconds` with events handled and the frame drawn (a script in window mode).
    void Frame(double seconds);
    bool QuitRequested() const;
    void Close();

    // A message box for a fault that stops the game before any window opens (it waits for the
    // player to close it); false when no display could show it.
    static bool ShowError(const std::string& title, const std::string& message);

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace bh
