#include "items/SearchButton.h"

#include "platform/core/SceneManager.h"
#include "session/GameMaster.h"

namespace nyx {

void SearchButton::Awake() {
    if (GameObject* cam = FindWithTag("MainCamera")) gm = cam->GetComponent<GameMaster>();
}

void SearchButton::OnPointerDown() {
    if (gm) gm->ItemAction();
}

bool SearchButton::CallMethod(std::string_view name) {
    if (name != "OnPointerDown") return false;
    OnPointerDown();
    return true;
}

}  // namespace nyx
