#pragma once
// Samples the device's accelerometer once a frame. Part of the touch gesture kit.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class TiltController : public Component {
    NYX_COMPONENT(TiltController)
public:
    Vector3 inputVector;  // the last sample, in g
    bool enableTilt = true;

    template <class V>
    void fields(V& v) {
        v("inputVector", inputVector);
        v("enableTilt", enableTilt);
    }

    void Update() override;
    Vector3 GetTilt() const { return inputVector; }
};

}  // namespace nyx
