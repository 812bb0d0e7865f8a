#pragma once
// Plays a camera along stored points. Filled in with the animation code.
#include "platform/core/Component.h"

namespace nyx {

class CameraPathAnimator : public Component {
    NYX_COMPONENT(CameraPathAnimator)
};

}  // namespace nyx
