/*
 * Picks a follow target once, by character id, then each late frame eases the camera's yaw and
 * height toward it. The smoothing keeps no state of its own: both values are read back from the
 * camera's transform, so moving the camera elsewhere changes where the next step starts.
 * Horizontal distance is not eased.
 */
#include "characters/smooth_follow.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "core/static_variables.h"
#include "engine/log.h"
#include "engine/timing.h"

namespace bh {

void SmoothFollow::OnFirstFrame() {
    const int id = StaticVariables::CharachterId;
    if (id < 0 || id >= int(CamTargets.size()) || !CamTargets[std::size_t(id)]) {
        Log::Warning("SmoothFollow on " + Owner()->Path() + ": no follow target for character " +
                     std::to_string(id) + "; the camera stays where it is");
        return;
    }
    target = CamTargets[std::size_t(id)];
}

float SmoothFollow::TurnToward(float current, float wanted, float fraction) {
    // The remainder and the two corrections bring the difference within -180 .. 180: from 350 to
    // 10, -340 becomes 20. The result is not wrapped, so a full step returns 370.
    float delta = std::fmod(wanted - current, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    if (delta < -180.0f) delta += 360.0f;
    return current + delta * std::clamp(fraction, 0.0f, 1.0f);
}

void SmoothFollow::OnLateFrame() {
    if (!target) return;
    const float dt = Time::DeltaTime();
    const glm::vec3 aim = target->Position();
    const float wantedYaw = target->EulerAngles().y;
    const float wantedHeight = aim.y + height;
    const float yaw = TurnToward(Owner()->EulerAngles().y, wantedYaw, rotationDamping * dt);
    const float currentHeight = Owner()->Position().y;
    const float y =
        currentHeight + (wantedHeight - currentHeight) * std::clamp(heightDamping * dt, 0.0f, 1.0f);
    const float r = glm::radians(yaw);
    // Yaw 0 puts the camera at aim.z - distance; LookAt then turns it along this yaw.
    glm::vec3 position = aim - glm::vec3(std::sin(r), 0.0f, std::cos(r)) * distance;
    position.y = y;
    Owner()->SetPosition(position);
    Owner()->LookAt(aim);
}

void SmoothFollow::Bind(ClassBinder<SmoothFollow>& b) {
    b.Field("target", &SmoothFollow::target)
        .Field("distance", &SmoothFollow::distance)
        .Field("height", &SmoothFollow::height)
        .Field("rotationDamping", &SmoothFollow::rotationDamping)
        .Field("heightDamping", &SmoothFollow::heightDamping)
        .Field("CamTargets", &SmoothFollow::CamTargets);
}

}  // namespace bh
