#pragma once
// Tilts the flashlight hand a little against pointer movement and sideways movement.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class Hand_sway : public Component {
    NYX_COMPONENT(Hand_sway)
public:
    float tiltAngle = 25;         // degrees per unit of pointer axis
    float maxAmountRotation = 0;  // degrees, scene-set
    float SmoothRotation = 2;     // the smoothing fraction is scaled by SmoothRotation / 10
    float lerpTime = 1;           // seconds for the smoothing to ramp up after creation
    float currentLerpTime = 0;    // seconds since creation, capped at lerpTime
    Vector3 initPos;              // not used by the logic

    template <class V>
    void fields(V& v) {
        v("tiltAngle", tiltAngle);
        v("maxAmountRotation", maxAmountRotation);
        v("SmoothRotation", SmoothRotation);
        v("lerpTime", lerpTime);
    }

    static constexpr float kSideTilt = -18;  // degrees per unit of the "Horizontal" axis

    void Update() override;
};

}  // namespace nyx
