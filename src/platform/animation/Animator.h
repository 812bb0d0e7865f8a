#pragma once
// The state animator: plays states by name and takes float parameters. Clips and blending are
// filled in with the animation code.
#include "platform/core/Component.h"

namespace nyx {

class Animator : public Component {
    NYX_COMPONENT(Animator)
};

}  // namespace nyx
