/*
 * Start launches a coroutine that waits once, then activates the target if one is set.
 */
#include "effects/RuneringFX_ActivatonDelay.h"

#include "platform/core/GameObject.h"

namespace nyx {

NYX_REGISTER_COMPONENT(RuneringFX_ActivatonDelay);

void RuneringFX_ActivatonDelay::Start() {
    StartRoutine(ActivateLater());
}

Routine RuneringFX_ActivatonDelay::ActivateLater() {
    co_await Wait(Delay);
    if (objectToActivate) objectToActivate->SetActive(true);
}

}  // namespace nyx
