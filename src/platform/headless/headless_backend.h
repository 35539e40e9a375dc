#pragma once
// Headless mode: no window, no GPU and no sound device. Frames run only when a script, the monkey
// or a test asks for them; links are recorded by the device and never launched; a screenshot is
// a blank frame of the screen's size; the network is taken as a local one, so that every machine
// runs a script alike.

#include "../backend/backend.h"

namespace bh {

class HeadlessBackend : public Backend {
  public:
    bool Open(const BackendOptions& options, std::string* error) override;
    void Close() override {}
    void Frame(double seconds) override;
    int Run() override { return 0; }  // nothing asks for frames but a script
    bool HasScreen() const override { return false; }
    bool Capture(const std::string& path, int scale, std::string* error) override;
    bool LaunchUrl(const std::string&) override { return true; }
    bool ShowError(const std::string&, const std::string&) override { return false; }
};

}  // namespace bh
