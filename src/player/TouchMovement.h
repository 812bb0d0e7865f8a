#pragma once
// The touch look control (right half of the screen). Filled in with the player's input code.
#include "platform/core/Component.h"

namespace nyx {

class TouchMovement : public Component {
    NYX_COMPONENT(TouchMovement)
public:
    float cameraRotationSpeed = 4;
    template <class V>
    void fields(V& v) {
        v("cameraRotationSpeed", cameraRotationSpeed);
    }
};

}  // namespace nyx
