/*
 * Hands the switch's floor number to the session controller's SwitchLevel on entry; with no
 * controller set, the entry has no effect.
 */
#include "session/LevelSwitch.h"

#include "items/Item.h"
#include "platform/physics/Collider.h"
#include "session/GameMaster.h"

namespace nyx {

NYX_REGISTER_COMPONENT(LevelSwitch);

void LevelSwitch::OnTriggerEnter(Collider& other) {
    if (other.gameObject() && other.gameObject()->name == "Player" && gm) gm->SwitchLevel(level);
}

}  // namespace nyx
