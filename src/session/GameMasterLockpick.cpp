// Lock-picking outcomes: the lock opened, the attempt was cancelled, the lockpick broke, the
// lockpick took damage. The level connects each to one of the lock's events.
#include "frontend/ComfortSettings.h"
#include "items/Item.h"
#include "lockpick/BrasswickLockpickMaster.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {
constexpr float kUnlockedSearchSeconds = 6.5f;  // the search that follows an opened lock
constexpr const char* kLockpickBrokeHint = "Your lockpick broke.";

void Play(AudioSource* s) {
    if (s) s->Play();
}
}  // namespace

void GameMaster::Unlocked() {
    Play(unlockSound);
    lockPicking = false;
    if (lp) lp->turn = false;
    searchTime = kUnlockedSearchSeconds;
    Play(searchSound);
    DisplayUI();
    // The player stays blocked and the bar stays up: the frame loop now runs the search.
}

void GameMaster::UnlockCanceled() {
    lockPicking = false;
    // NOTE: a session that is ending cancels the attempt on its way out (finishAll); the player then
    // stays blocked and the controls stay hidden.
    if (gameOverVar || GameCompletedVar) return;
    if (player) player->blocked = false;
    if (progressCanvas) progressCanvas->alpha = 0;
    DisplayUI();
    if (rotationController) {
        rotationController->SetEnabled(true);
        rotationController->SetSensitivity(sens);
    }
}

void GameMaster::LockPickBroken() {
    if (GameObject* padlock = SceneManager::Active().FindIncludingInactive("Lockpick Padlock Rusted"))
        if (auto* cam = padlock->GetComponent<Camera>()) cam->SetEnabled(false);
    Play(lockpickBrokenSound);
    lockPicking = false;
    if (player) player->blocked = false;
    if (progressCanvas) progressCanvas->alpha = 0;
    RemoveItem(ItemType::Lockpick);
    DrawInventory();
    setItemHint(kLockpickBrokeHint);  // the pick leaves the inventory: say why
    DisplayUI();
    if (rotationController) {
        rotationController->SetEnabled(true);
        rotationController->SetSensitivity(sens);
    }
}

void GameMaster::dmgLockpick() {
    ComfortSettings::Vibrate();
    Play(lockpickDmgSound);
}

}  // namespace nyx
