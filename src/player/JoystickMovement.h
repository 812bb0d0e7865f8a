#pragma once
// The on-screen joystick. Filled in with the player's input code.
#include "platform/core/Component.h"

namespace nyx {

class JoystickMovement : public Component {
    NYX_COMPONENT(JoystickMovement)
};

}  // namespace nyx
