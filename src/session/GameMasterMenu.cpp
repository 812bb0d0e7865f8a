// Pause, the in-game menu, and the ends of a session: game over, completion and leaving for
// the main menu. Opening the menu does not stop time: the monster and every timer keep running.
#include "items/Container.h"
#include "items/Item.h"
#include "lockpick/BrasswickLockpickMaster.h"
#include "monster/Evil.h"
#include "platform/app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/render/BloodOverlay.h"
#include "platform/ui/CanvasGroup.h"
#include "player/JoystickMovement.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {
constexpr int kGameOverMenuDelay = 5;    // seconds from death to the main menu
constexpr int kCompletedMenuDelay = 14;  // seconds from completion to the main menu
constexpr float kGameOverBlood = 1;      // blood overlay amount at death
constexpr float kEndingPathSeconds = 12;
constexpr float kEndingMusicVolume = 0.6f;
constexpr float kObjectiveDismissedTime = 45;  // seconds of the phase timer after the objective
constexpr const char* kMainMenuScene = "MainMenu";
constexpr int kMainMenuIndex = 0;

// The interface objects are looked up by name each time, as the level may rebuild them.
template <class T>
T* Named(std::string_view name) {
    GameObject* go = nyx::Find(name);
    return go ? go->GetComponent<T>() : nullptr;
}

void SetCanvasEnabled(std::string_view name, bool on) {
    if (auto* c = Named<Canvas>(name)) c->SetEnabled(on);
}

void SetAlpha(std::string_view name, float alpha) {
    if (auto* g = Named<CanvasGroup>(name)) g->alpha = alpha;
}

void ShowMenuGroup(bool shown) {
    if (auto* menu = Named<CanvasGroup>("Menu")) {
        menu->alpha = shown ? 1.0f : 0.0f;
        menu->interactable = shown;
        menu->blocksRaycasts = shown;
    }
}

void Silence(AudioSource* s) {
    if (s) s->volume = 0;
}
}  // namespace

void GameMaster::ShowMenu() {
    PauseGame();
}

void GameMaster::PauseGame() {
    if (lp && lockPicking) {
        lp->Cancel();
        lockPicking = false;
    }
    HideUI();
    SetAlpha("InventoryCanvas", 0);
    ShowMenuGroup(true);
}

void GameMaster::ResumeGame() {
    DisplayUI();
    SetAlpha("InventoryCanvas", 1);
    ShowMenuGroup(false);
    // While the player is blocked (a search runs) the look control stays off; whatever unblocks
    // the player turns it back on.
    if (player && !player->blocked && rotationController) {
        rotationController->SetEnabled(true);
        rotationController->SetSensitivity(sens);
    }
}

void GameMaster::HideUI() {
    SetCanvasEnabled("ActionsCanvas", false);
    SetCanvasEnabled("Joystick", false);
    if (rotationController) {
        rotationController->SetEnabled(false);
        rotationController->cameraRotationSpeed = 0;
    }
    if (movementController) movementController->SetEnabled(false);
}

void GameMaster::DisplayUI() {
    SetCanvasEnabled("LockpickActionsCanvas", false);
    SetCanvasEnabled("ActionsCanvas", true);
    SetCanvasEnabled("Joystick", true);
    if (movementController) movementController->SetEnabled(true);
}

void GameMaster::finishAll() {
    if (player) player->stopFootSteps();
    if (siren) siren->Stop();
    if (whisper) whisper->Stop();
    Silence(random);
    Silence(whisper);
    Silence(siren);
    if (progressCanvas) progressCanvas->alpha = 0;
    Silence(searchSound);
    Silence(searchHardSound);
    if (camEffect) camEffect->SetEnabled(false);
    if (cr) cr->alpha = 0;
    // NOTE: lockPicking stays as it was; nothing reads it once the session is ending.
    if (lp && lockPicking) lp->Cancel();
    SetCanvasEnabled("ActionsCanvas", false);
    SetCanvasEnabled("Joystick", false);
    if (auto* look = Named<TouchMovement>("TouchPadAndCameraRotater")) look->SetEnabled(false);
    SetCanvasEnabled("LockpickActionsCanvas", false);
    SetAlpha("ActionsCanvas", 0);
    SetAlpha("InventoryCanvas", 0);
    if (progressCanvas) progressCanvas->alpha = 0;
    // The outline of the looked-at object goes; its label stays on screen.
    if (currentContainer && currentContainer->myOutline && currentContainer->myOutline->enabled())
        currentContainer->myOutline->SetEnabled(false);
    if (currentItem && currentItem->myOutline && currentItem->myOutline->enabled())
        currentItem->myOutline->SetEnabled(false);
}

void GameMaster::GameOver() {
    BloodOverlay::SetAmount(kGameOverBlood);
    if (player) player->blocked = true;
    gameOverVar = true;
    finishAll();
    SetCanvasEnabled("GameOverCanvas", true);
    StartRoutine(GoToMainMenu(kGameOverMenuDelay));
}

void GameMaster::GameCompleted() {
    GameCompletedVar = true;
    if (player) player->blocked = true;
    if (monsterEvil) monsterEvil->sleepMonster();
    ShowMenuGroup(false);
    finishAll();
    SetCanvasEnabled("GameCompletedCanvas", true);
    if (HandFlashlight) HandFlashlight->SetEnabled(false);
    if (endingAnimation) {
        if (playerTransform)
            endingAnimation->SetPoint(0, playerTransform->position(),
                                      Quaternion::Euler(playerTransform->eulerAngles()));
        endingAnimation->SetEnabled(true);
        endingAnimation->Play(kEndingPathSeconds);
    }
    if (musicPlayer) {
        musicPlayer->Stop();
        musicPlayer->loop = false;
        musicPlayer->clip = gameEndingClip;
        musicPlayer->volume = kEndingMusicVolume;
        musicPlayer->Play();
    }
    StartRoutine(GoToMainMenu(kCompletedMenuDelay));
}

Routine GameMaster::GoToMainMenu(int seconds) {
    Engine::Get().CollectGarbage();
    Engine::Get().UnloadUnusedAssets();
    co_await Wait(static_cast<float>(seconds));
    SceneManager::LoadScene(kMainMenuScene);
}

void GameMaster::ToMainMenu() {
    finishAll();
    Engine::Get().UnloadUnusedAssets();
    Engine::Get().CollectGarbage();
    SceneManager::LoadScene(kMainMenuIndex);
}

void GameMaster::HideObjective() {
    if (objectiveCanvas) objectiveCanvas->alpha = 0;
    targetTime = kObjectiveDismissedTime;
}

// ---- state ------------------------------------------------------------------------------------

NYX_STATE_PROVIDER(11, "session.menu", [](Json& root) {
    GameMaster* gm = GameMaster::Find();
    if (!gm) return;
    Json& s = root["session"];
    auto* menu = Named<CanvasGroup>("Menu");
    s["menuAlpha"] = menu ? menu->alpha : 0.0f;
    s["gameOverAlpha"] = gm->gameOverCanvas ? gm->gameOverCanvas->alpha : 0.0f;
    s["gameCompletedAlpha"] = gm->gameCompletedCanvas ? gm->gameCompletedCanvas->alpha : 0.0f;
});

}  // namespace nyx
