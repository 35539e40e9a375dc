#include "app/web/web_drive.h"

#include <emscripten/emscripten.h>

#include <memory>
#include <stdexcept>

#include "app/drive_paths.h"
#include "app/drive_ui.h"
#include "app/driver.h"
#include "platform/system/device.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_system.h"

namespace bh {
namespace {

Driver& PageDriver() {
    // One driver for the page's life, so that a `mark` and the expectations after it share it.
    static std::unique_ptr<Driver> driver;
    if (!driver) {
        driver = std::make_unique<Driver>("<page>", Device::DataDir(), 1.0 / 60.0);
        driver->SetFrameRunner([](double) {
            throw std::runtime_error("the browser runs the frames: wait on the page instead");
        });
    }
    return *driver;
}

}  // namespace

int WebDrive::Run(const std::string& script) {
    return PageDriver().Run(script);
}

bool WebDrive::WidgetPoint(const std::string& what, float* x, float* y) {
    SceneObject* widget = nullptr;
    if (!what.empty() && what[0] != '/' && what[0] != '#' && what.find('.') != std::string::npos) {
        std::vector<SceneObject*> bound = DriveUi::WidgetsBoundTo(what);
        if (bound.size() != 1) return false;
        widget = bound[0];
    } else {
        DrivePaths paths;
        std::string error;
        widget = paths.ResolveObject(what, &error);
    }
    if (!widget || !DriveUi::IsWidget(widget)) return false;
    // The canvas's reference units (origin bottom left) back to the page's pixels (top left).
    const glm::vec2 centre = DriveUi::Centre(widget);
    const glm::vec2 screen{float(Device::ScreenWidth()), float(Device::ScreenHeight())};
    const float scale = Canvas::ScaleFor(screen);
    *x = centre.x * scale;
    *y = screen.y - centre.y * scale;
    return true;
}

}  // namespace bh

// The page's names for them (Module._babyhouse_drive, Module._babyhouse_widget_point).
extern "C" {

EMSCRIPTEN_KEEPALIVE int babyhouse_drive(const char* script) {
    return bh::WebDrive::Run(script ? script : "");
}

EMSCRIPTEN_KEEPALIVE int babyhouse_widget_point(const char* what, float* xy) {
    return bh::WebDrive::WidgetPoint(what ? what : "", &xy[0], &xy[1]) ? 1 : 0;
}
}
