/*
 * Turns the hand's local rotation part of the way towards a tilt taken from the input axes, by a
 * fraction that grows from zero.
 */
#include "player/Hand_sway.h"

#include <algorithm>

#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"

namespace nyx {

void Hand_sway::Update() {
    currentLerpTime = std::min(currentLerpTime + Time::deltaTime(), lerpTime);
    // std::clamp needs its lower bound not above its upper one, which a negative limit would
    // break.
    float limit = std::max(maxAmountRotation, 0.0f);
    float tiltX = std::clamp(-Input::GetAxis("Mouse Y") * tiltAngle, -limit, limit);
    float tiltZ = std::clamp(-Input::GetAxis("Mouse X") * tiltAngle, -limit, limit) +
                  Input::GetAxis("Horizontal") * kSideTilt;
    float ramp = lerpTime > 0 ? currentLerpTime / lerpTime : 1.0f;
    float fraction = ramp * SmoothRotation / 10.0f;
    Transform* t = transform();
    t->SetLocalRotation(Quaternion::Slerp(t->localRotation(), Quaternion::Euler(tiltX, 0, tiltZ), fraction));
}

}  // namespace nyx
