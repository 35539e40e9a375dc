#pragma once
// The desktop backend: an SDL2 window with an OpenGL 3.3 core context, real-time frames, mouse,
// touch and keyboard input into the UI's pointer path and the input registry, game controllers,
// audio through the mixer, screenshots rendered offscreen, and links opened with the desktop's
// handler.

#include <memory>
#include <string>

#include "../backend/backend.h"

namespace bh {

class WindowBackend : public Backend {
  public:
    WindowBackend();
    ~WindowBackend() override;

    bool Open(const BackendOptions& options, std::string* error) override;
    // Plays in real time until the window is closed; returns the exit status.
    int Run() override;
    // One frame of `seconds` with events handled and the frame drawn (a script in window mode).
    void Frame(double seconds) override;
    void Close() override;

    bool HasScreen() const override { return true; }
    bool Capture(const std::string& path, int scale, std::string* error) override;
    bool LaunchUrl(const std::string& url) override;
    // A message box, which waits for the player to close it; false when no display could show it.
    bool ShowError(const std::string& title, const std::string& message) override;

    bool QuitRequested() const;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace bh
