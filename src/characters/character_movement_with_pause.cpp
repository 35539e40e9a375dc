/*
 * Supplies the idle clip for the base class's stop hook, taking it from a fixed table indexed by
 * waypoint.
 */
#include "characters/character_movement_with_pause.h"

#include <array>
#include <string>

namespace bh {
namespace {

constexpr const char* kNeck = "Idle_Combat_Neck0";
constexpr const char* kShoulders = "Idle_Combat_Shoulders";
constexpr std::array<const char*, 13> kIdleClips = {
    kNeck, kShoulders, kNeck,      kShoulders, kShoulders, kNeck,     kShoulders,
    kNeck, kShoulders, kShoulders, kNeck,      kShoulders, kShoulders};

}  // namespace

const char* CharacterMovementWithPause::IdleClipFor(int index) {
    // The bounds test comes first; an empty string rather than null lets the caller test the first
    // character.
    if (index < 0 || index >= int(kIdleClips.size())) return "";
    return kIdleClips[std::size_t(index)];
}

void CharacterMovementWithPause::OnStopBegins() {
    // The two names are built once: a stop must not allocate.
    static const std::string neck = kNeck, shoulders = kShoulders;
    const char* clip = IdleClipFor(CurrentWaypoint());
    // Compares addresses, not text, which works because the table is filled from kNeck and
    // kShoulders themselves.
    if (*clip) PlayClip(clip == kNeck ? neck : shoulders);
}

void CharacterMovementWithPause::Bind(ClassBinder<CharacterMovementWithPause>& b) {
    BindRoute(b);
}

}  // namespace bh
