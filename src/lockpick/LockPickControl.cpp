/*
 * Looks up the controller by the padlock's object name, inactive objects included, for controls
 * that were given none.
 */
#include "lockpick/LockPickControl.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"

namespace nyx {

BrasswickLockpickMaster* FindLockpickController(const GameObject* control) {
    if (GameObject* padlock = SceneManager::Active().FindIncludingInactive("Lockpick Padlock Rusted"))
        if (auto* m = padlock->GetComponent<BrasswickLockpickMaster>()) return m;
    // Reached both when the object is absent and when it has no controller.
    Log::Warning("lock-picking control \"" + (control ? control->name : std::string("?")) +
                 "\" has no lockPick set and the scene has no \"Lockpick Padlock Rusted\" controller");
    return nullptr;
}

}  // namespace nyx
