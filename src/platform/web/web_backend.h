#pragma once
// The browser backend: the page's canvas with a WebGL 2 context, frames on the browser's
// animation frames, mouse, touch (every finger), keyboard and game controllers into the UI's
// pointer path and the input registry, sound through Web Audio, screenshots rendered offscreen
// into the page's file system, links opened in a new tab, and faults shown on the page.

#include <memory>
#include <string>

#include "../backend/backend.h"

namespace bh {

class WebBackend : public Backend {
  public:
    WebBackend();
    ~WebBackend() override;

    bool Open(const BackendOptions& options, std::string* error) override;
    // Hands the loop to the browser: each animation frame runs one game frame. It does not
    // return; the page keeps the game (and what its caller holds) alive while it is open.
    int Run() override;
    void Frame(double seconds) override;
    void Close() override;

    bool HasScreen() const override { return true; }
    bool Capture(const std::string& path, int scale, std::string* error) override;
    // In a new tab, cut off from the game's page; false when the browser blocked it.
    Reachability NetworkReachability() const override;
    bool LaunchUrl(const std::string& url) override;
    // On the page itself (and in its console); true once it is shown.
    bool ShowError(const std::string& title, const std::string& message) override;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace bh
