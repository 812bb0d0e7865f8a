/*
 * Passes the seven player component types to the registration macro, one line per type, with the
 * header of each included so that the type is known.
 */
#include "player/FlashlightTrigger.h"
#include "player/Hand_sway.h"
#include "player/InputHandler.h"
#include "player/JoystickMovement.h"
#include "player/Player.h"
#include "player/Stairs.h"
#include "player/TouchMovement.h"

namespace nyx {
NYX_REGISTER_COMPONENT(Player);
NYX_REGISTER_COMPONENT(TouchMovement);
NYX_REGISTER_COMPONENT(JoystickMovement);
NYX_REGISTER_COMPONENT(InputHandler);
NYX_REGISTER_COMPONENT(FlashlightTrigger);
NYX_REGISTER_COMPONENT(Stairs);
NYX_REGISTER_COMPONENT(Hand_sway);
}  // namespace nyx
