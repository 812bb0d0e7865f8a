#include "player/JoystickMovement.h"
#include "player/Player.h"
#include "player/TouchMovement.h"

namespace nyx {
NYX_REGISTER_COMPONENT(Player);
NYX_REGISTER_COMPONENT(TouchMovement);
NYX_REGISTER_COMPONENT(JoystickMovement);
}  // namespace nyx
