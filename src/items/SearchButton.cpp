/*
 * Passes each press to the GameMaster found on the main camera at Awake; without one, presses do
 * nothing.
 */
#include "items/SearchButton.h"

#include "platform/core/SceneManager.h"
#include "session/GameMaster.h"

namespace nyx {

void SearchButton::Awake() {
    if (GameObject* cam = FindWithTag("MainCamera")) gm = cam->GetComponent<GameMaster>();
}

void SearchButton::OnPointerDown(const PointerEvent&) {
    if (gm) gm->ItemAction();
}

}  // namespace nyx
