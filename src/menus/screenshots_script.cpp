/*
 * Each right click raises a stored counter and saves a picture named after the new value.
 */
#include "menus/screenshots_script.h"

#include <string>

#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/storage.h"
#include "services/saturating_count.h"

namespace bh {

void ScreenshotsScript::OnFirstFrame() {
    PersistentStore& store = PersistentStore::Main();
    // Starting from 1 makes the first picture number 2, because OnFrame adds one before it builds
    // the name.
    if (!store.HasKey(kCounterKey)) store.SetInt(kCounterKey, 1);
}

void ScreenshotsScript::OnFrame() {
    if (!Input::GetMouseButtonDown(1)) return;
    PersistentStore& store = PersistentStore::Main();
    // Stored before the capture, so a failed one still uses up its number.
    store.SetInt(kCounterKey, SaturatingCount::Add(store.GetInt(kCounterKey), 1));
    const std::string name = "screenshot" + std::to_string(store.GetInt(kCounterKey)) + ".png";
    std::string error;
    if (!Device::CaptureScreenshot(name, kScale, &error))
        Log::Error("Screenshot " + name + " failed: " + error);
}

}  // namespace bh
