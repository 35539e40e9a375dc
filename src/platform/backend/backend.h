#pragma once
// What differs between the places the game runs, behind one small interface. The engine's shared
// parts (scenes, physics, UI, audio, storage, the app) never ask which platform they are on: they
// call the running backend for the few things only a platform can do.
//
//   window and GL context   Open() makes them (or nothing, headless); Close() ends them
//   input events            Frame() hands the platform's pointer, touch, key, wheel, pad and quit
//                           events to the UI and the input registry before the engine's frame
//   audio output            Open() plugs an output into the audio system (or none: silent)
//   time                    Run() plays on the platform's own frame clock until the player quits;
//                           scripts and the monkey call Frame() with the step they choose
//   present                 the frame is drawn and shown at the end of Frame()
//   pictures                HasScreen(), Capture(): what is on the screen, as a PNG
//   links                   LaunchUrl() hands a checked address to the platform's handler
//   network                 Open() may fix the reachability the game sees (a headless run's is)
//   errors                  ShowError() shows a fault to a player who has no terminal
//   files                   the data directory and the assets are plain files opened with the
//                           C++ library on every backend today; one that keeps them elsewhere
//                           makes them reachable in Open()
//
// No platform type (SDL, GL, a browser's) appears here. Implementations: desktop/ (an SDL2
// window with GL, the mixer and controllers) and headless/ (no window, no GPU, silent, links
// recorded only).

#include <string>

namespace bh {

struct BackendOptions {
    int width = 1280;
    int height = 720;
    bool vsync = true;
    std::string title = "Baby House";
};

class Backend {
  public:
    Backend() = default;
    virtual ~Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Opens the window, the GL context, the renderer and audio, or whatever the platform has of
    // them; false with a reason the player can act on.
    virtual bool Open(const BackendOptions& options, std::string* error) = 0;
    // Ends what Open made; safe to call twice, or without Open.
    virtual void Close() = 0;

    // One frame of `seconds`: the platform's events delivered, the engine's frame run, the result
    // presented.
    virtual void Frame(double seconds) = 0;
    // Plays on the platform's own clock until the player quits; the exit status. A backend with
    // no clock and no player runs nothing and returns 0.
    virtual int Run() = 0;

    // True when frames are drawn, so that a screenshot shows the game.
    virtual bool HasScreen() const = 0;
    // Writes the screen at a whole-number scale to a PNG at `path`; false with a reason.
    virtual bool Capture(const std::string& path, int scale, std::string* error) = 0;

    // Opens an address the device has already checked and recorded; false when no handler could
    // take it (a line in the log says why).
    virtual bool LaunchUrl(const std::string& url) = 0;

    // A fault that stops the game before it could start, shown to the player; false when it could
    // not be shown (the message is on standard error in any case).
    virtual bool ShowError(const std::string& title, const std::string& message) = 0;

    // The backend the game runs on, held by the current engine context (a headless one until the
    // app sets its own).
    static Backend& Current();
};

}  // namespace bh
