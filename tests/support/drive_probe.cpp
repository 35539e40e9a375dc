/*
 * Implements a scriptable behaviour whose frame hooks record input in public fields, and whose
 * operations change those fields or forward to engine services such as storage, audio and ads.
 * Bind ties the members to string names, which makes it the list to extend when a member is to be
 * reachable by name. The initializer at the end queues a callback that registers the enum and the
 * class; nothing is registered until that callback is run.
 */
#include "drive_probe.h"

#include "app/class_registration.h"
#include "platform/ads/ad_network.h"
#include "platform/audio/audio_system.h"
#include "platform/input/input.h"
#include "platform/net/analytics_client.h"
#include "platform/physics/collider.h"
#include "platform/scene/engine.h"
#include "platform/storage/persistent_store.h"
#include "platform/system/device.h"
#include "platform/system/log.h"

namespace bh {

void DriveProbe::OnFirstFrame() {
    Log::Info("probe " + Owner()->name + " first frame");
}

void DriveProbe::OnFrame() {
    ++frames;
    // Overwritten on each frame, so it holds just the latest reading, whereas the two flags below
    // stay set once a press is seen; no method here clears them.
    axisSeen = Input::GetAxis("Horizontal");
    if (Input::GetMouseButtonDown(1)) rightClickSeen = true;
    if (Input::GetKeyDown("Escape")) escapeSeen = true;
}

void DriveProbe::OnTriggerEnter(const Collider& other) {
    Log::Info("probe entered " + other.Owner()->tag);
}

void DriveProbe::Increment() {
    ++count;
}
// Leaves count alone, unlike Add: with count 2 and amount 3 it returns 5 and count is still 2.
int DriveProbe::CountPlus(int amount) {
    return count + amount;
}
void DriveProbe::Add(int amount) {
    count += amount;
}
void DriveProbe::Configure(std::string text, int amount) {
    label = std::move(text);
    count = amount;
}
void DriveProbe::Say(std::string line) {
    Log::Info(line);
}
void DriveProbe::Warn(std::string line) {
    Log::Warning(line);
}
void DriveProbe::SetMode(ProbeMode value) {
    mode = value;
}
void DriveProbe::Toggle(bool on) {
    flag = on;
}
// Deactivates the whole owning object, not just this behaviour.
void DriveProbe::Hide() {
    Owner()->SetActive(false);
}
// The key is fixed, so every probe saves under the same name.
void DriveProbe::SaveCount() {
    PersistentStore::Main().SetInt("ProbeCount", count);
}
void DriveProbe::OpenSite(std::string url) {
    Device::OpenUrl(url);
}
void DriveProbe::Track(std::string name, int value) {
    AnalyticsClient::Get().LogEvent(name, "value", value);
}
// The integer is cast to AdKind without a range check, so callers must pass the numeric value of
// an enumerator.
void DriveProbe::RequestAd(int kind) {
    AdNetwork::Get().Record(AdKind(kind), AdAction::Request, "test-unit");
}
void DriveProbe::LoadScene(std::string name) {
    Engine::Get().RequestLoad(name);
}

// A coroutine: each co_await suspends it, and count is reset only after the second wait resumes. A
// sequence that is not carried to its end leaves count as it was.
TimedSequence DriveProbe::Countdown() {
    Log::Info("countdown 3");
    co_await Wait(1.0);
    Log::Info("countdown 2");
    co_await Wait(1.0);
    Log::Info("countdown 1");
    count = 0;
}

float DriveProbe::MusicVolume() {
    return AudioSystem::Get().BusVolume(AudioBus::Music);
}

float DriveProbe::EffectsVolume() {
    return AudioSystem::Get().BusVolume(AudioBus::Effects);
}

bool DriveProbe::AudioPaused() {
    return AudioSystem::Get().Paused();
}

// The strings are independent of the C++ identifiers, so renaming a member does not rename its
// binding. Static members go through Static and StaticOperation because their addresses are
// ordinary pointers, not pointers to members.
void DriveProbe::Bind(ClassBinder<DriveProbe>& b) {
    b.Field("count", &DriveProbe::count)
        .Field("speed", &DriveProbe::speed)
        .Field("label", &DriveProbe::label)
        .Field("flag", &DriveProbe::flag)
        .Field("mode", &DriveProbe::mode)
        .Field("table", &DriveProbe::table)
        .Field("target", &DriveProbe::target)
        .Field("targets", &DriveProbe::targets)
        .Field("frames", &DriveProbe::frames)
        .Field("axisSeen", &DriveProbe::axisSeen)
        .Field("rightClickSeen", &DriveProbe::rightClickSeen)
        .Field("escapeSeen", &DriveProbe::escapeSeen)
        .Static("total", &DriveProbe::total)
        .Operation("Increment", &DriveProbe::Increment)
        .Operation("Add", &DriveProbe::Add)
        .Operation("CountPlus", &DriveProbe::CountPlus)
        .Operation("Configure", &DriveProbe::Configure)
        .Operation("Say", &DriveProbe::Say)
        .Operation("Warn", &DriveProbe::Warn)
        .Operation("SetMode", &DriveProbe::SetMode)
        .Operation("Toggle", &DriveProbe::Toggle)
        .Operation("Hide", &DriveProbe::Hide)
        .Operation("SaveCount", &DriveProbe::SaveCount)
        .Operation("OpenSite", &DriveProbe::OpenSite)
        .Operation("Track", &DriveProbe::Track)
        .Operation("RequestAd", &DriveProbe::RequestAd)
        .Operation("LoadScene", &DriveProbe::LoadScene)
        .Operation("Countdown", &DriveProbe::Countdown)
        .StaticOperation("MusicVolume", &DriveProbe::MusicVolume)
        .StaticOperation("EffectsVolume", &DriveProbe::EffectsVolume)
        .StaticOperation("AudioPaused", &DriveProbe::AudioPaused);
}

namespace {
// Linked only into the test build of the game.
const bool registered = [] {
    // Runs during static initialization; the constant exists only to trigger this push_back.
    ExtraRegistrations().push_back([] {
        // These pairs repeat the values of ProbeMode by hand, so a new enumerator has to be added
        // here as well.
        Registry::RegisterEnum<ProbeMode>("ProbeMode", {{"Idle", 0}, {"Busy", 1}, {"Done", 2}});
        Registry::Register<DriveProbe>("DriveProbe");
    });
    return true;
}();
}  // namespace

}  // namespace bh
