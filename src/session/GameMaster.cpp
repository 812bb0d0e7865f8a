/*
 * Runs a level's session from scene start to its end screen. Start looks up the scene objects,
 * applies the stored settings and launches InitLevel, a routine that waits until Update has
 * counted enough frames, then restores a save or sets up a new game and at last takes the loading
 * canvas away. Update also drives looking, searching, hint fade, blood, the phase timer and music,
 * until gameOverVar or GameCompletedVar cuts it short. The member fields are the shared state
 * through which these steps meet. CallMethod runs operations by name, and the state provider at
 * the end copies the session into JSON.
 */
#include "session/GameMaster.h"

#include <cmath>

#include "frontend/AdManager.h"
#include "frontend/Settings.h"
#include "items/Container.h"
#include "items/Item.h"
#include "lockpick/BrasswickLockpickMaster.h"
#include "lockpick/BrasswickLockpickable.h"
#include "monster/Evil.h"
#include "platform/app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/render/BloodOverlay.h"
#include "platform/storage/Prefs.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Slider.h"
#include "player/JoystickMovement.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "session/LookAt.h"
#include "session/StaticVariables.h"
#include "spells/SkillButton.h"

namespace nyx {

NYX_REGISTER_COMPONENT(GameMaster);

namespace {
// At 60 frames a second this is a collection every half second.
constexpr int kGcFrameInterval = 30;     // engine frames between full collections
constexpr int kStartFrames = 30;         // per-frame steps before the level starts
constexpr float kHintFade = 0.2f;        // alpha per second
constexpr float kGameOverFade = 0.2f;    // alpha per second
// From 0 to full takes 20 seconds, against 5 for the game-over screen.
constexpr float kCompletedFade = 0.05f;  // alpha per second
constexpr float kChaseBlood = 0.4f;      // blood overlay amount while chased
constexpr float kDefaultMasterVolume = 0.5f;
}  // namespace

// Defaulted here and not in the header, which only forward-declares many of the classes its Ref
// members name.
GameMaster::GameMaster() = default;
GameMaster::GameMaster(const GameMaster&) = default;
GameMaster::~GameMaster() = default;

GameMaster* GameMaster::Find() {
    GameObject* go = SceneManager::Active().FindWithTag("MainCamera");
    return go ? go->GetComponent<GameMaster>() : nullptr;
}

// Tested from the top down, so each test needs only a lower bound. Over draws of 0 to 99, clip 0
// gets 30 chances in 100 and clips 1 and 2 get 35 each.
int GameMaster::FirstMusicIndex(int r) {
    if (r >= 70) return 0;
    if (r >= 35) return 1;
    return 2;
}

void GameMaster::Awake() {
    // Holds game time until Start sets the scale back to 1.
    Time::SetTimeScale(0);
}

void GameMaster::Start() {
    // 1. The first music clip.
    musicIndex = FirstMusicIndex(Random::Range(0, 100));
    if (musicPlayer && !musics.empty()) {
        // The draw can be 2 even when fewer clips are assigned, so the index is wrapped: with two
        // clips, 2 % 2 plays clip 0.
        musicPlayer->clip = musics[static_cast<size_t>(musicIndex) % musics.size()];
        musicPlayer->Play();
    }
    // 2.
    Engine::Get().AddLowMemoryListener(this, [this] { OnLowMemory(); });
    // 3.
    Time::SetTimeScale(1);
    // 4.-6.
    if (GameObject* ui = FindWithTag("UICanvas")) cr = ui->GetComponent<CanvasGroup>();
    if (cr) cr->alpha = 0;
    if (GameObject* p = FindWithTag("Progress")) {
        progress = p->GetComponent<ProgressBar>();
        progressCanvas = p->GetComponent<CanvasGroup>();
    }
    if (progressCanvas) progressCanvas->alpha = 0;
    mainCamera = GetComponent<Camera>();
    // 7.-9.
    // Through the settings' one reading rule: a stored value out of range is brought into it.
    AudioSource::SetListenerVolume(Settings::Read(Settings::kMasterVolume, kDefaultMasterVolume));
    // The field's own value, 0.5 unless the scene sets another, is passed as the fallback.
    sens = Settings::Read(Settings::kSens, sens);
    if (GameObject* t = nyx::Find("TouchPadAndCameraRotater"))
        rotationController = t->GetComponent<TouchMovement>();
    if (rotationController) rotationController->SetSensitivity(sens);
    // 10.
    if (GameObject* l = nyx::Find("Lockpick Padlock Rusted")) lp = l->GetComponent<BrasswickLockpickMaster>();
    // 11.-13.
    InitCulling();
    // The routine gets no further than its wait here, because frame is still below kStartFrames;
    // the rest of Start completes first.
    StartRoutine(InitLevel());
    if (ps) ps->Stop();
    if (ps2) ps2->Stop();
}

Routine GameMaster::InitLevel() {
    // Counts Update calls, not seconds. Update raises frame before its early returns, so this wait
    // ends even if the session is already over.
    co_await WaitUntil([this] { return frame >= kStartFrames; });
    bool restored = false;
    if (StaticVariables::loadGame) {
        if (objectiveCanvas) objectiveCanvas->alpha = 0;
        restored = LoadData();
        if (restored) {
            ResumeGame();
            if (monsterEvil) monsterEvil->CreateWaypoint();
            if (monster) {
                monster->BuildRoute();
                // The saved position, rotation and patrol index go in after BuildRoute, so they
                // stand whatever the route building has set.
                monster->transform()->SetPosition(savedEnemyPos);
                monster->transform()->SetEulerAngles(savedEnemyRotation);
                monster->currentPatrolIndex = savedEnemyCurrentPath;
            }
        }
        // Cleared whether or not the restore worked, so one request to load serves one level
        // start.
        StaticVariables::loadGame = false;
    }
    // A save that could not be restored starts a new game instead.
    if (!restored) {
        // A null record means that there is no save to place items from.
        CreateItems(nullptr);
        for (auto& item : startItems)
            PickUpItem(item.get());
        DrawInventory();
        if (monsterEvil) monsterEvil->CreateWaypoint();
        if (monster) monster->BuildRoute();
        if (objectiveCanvas) objectiveCanvas->alpha = 1;
    }
    // Reached by a new game and a restored one alike; awaken alone decides which state the monster
    // is put in.
    if (awaken) {
        if (monsterEvil) monsterEvil->awakeMonster();
        if (monster) {
            auto* vision = monster->GetComponent<PerceptionVision>();
            if (isChasing && player) monster->Chase(player->GetComponent<VisionTarget>());
            // Written after awakeMonster and Chase, so that wait_timer has the last word.
            if (vision) vision->waitTimer = wait_timer;
        }
    } else if (monsterEvil) {
        monsterEvil->sleepMonster();
    }
    // Appends to the list, so transforms already assigned in the scene stay in it.
    for (GameObject* go : FindGameObjectsWithTag("flraycast"))
        playerLightTransforms.push_back(go->transform());
    Canvas* loading = nullptr;
    if (GameObject* l = nyx::Find("LoadingCanvas")) loading = l->GetComponent<Canvas>();
    if (GameObject* l2 = nyx::Find("LoadingCanvasTwo"))
        if (auto* c = l2->GetComponent<Canvas>()) c->SetEnabled(false);
    // Set only once items, monster and inventory are in place. The loading canvas goes last, after
    // SwitchLevel, so it covers the whole setup.
    if (player) player->gameStarted = true;
    Time::SetTimeScale(1);
    SwitchLevel(currentLevel);
    if (loading) loading->SetEnabled(false);
}

// The order matters: frame counting and garbage collection come before the end-of-session returns
// and so continue after them, while everything below stops. Completion is tested before game over
// and wins if both flags are set.
void GameMaster::Update() {
    // 1.-2.
    if (frame < kStartFrames) ++frame;
    if (Time::frameCount() % kGcFrameInterval == 0) Engine::Get().CollectGarbage();
    // 3. The session is ending: only the end screen fades in.
    if (GameCompletedVar) {
        if (gameCompletedCanvas) gameCompletedCanvas->alpha += kCompletedFade * Time::deltaTime();
        return;
    }
    if (gameOverVar) {
        if (gameOverCanvas) gameOverCanvas->alpha += kGameOverFade * Time::deltaTime();
        return;
    }
    // 4.
    LookAt();
    // 5. Search progress.
    if (player && player->blocked && !lockPicking) {
        // Time adds up only while the player is blocked and not picking a lock. With searchTime
        // 6.5, 3.3 seconds give 50.77 percent, and the bar shows 50.
        searchStartTime += Time::deltaTime();
        float percent = searchStartTime * 100.0f / searchTime;
        int bar = static_cast<int>(std::trunc(percent));
        bar = bar < 0 ? 0 : (bar > 100 ? 100 : bar);
        if (progress) {
            progress->BarValue = bar;
            progress->Redraw();
        }
        // Tests the unrounded percent, not the clamped bar value.
        if (percent >= 100.0f) CompletedSearching();
    }
    // 6. Hint fade.
    if (itemHint && !itemHint->text.empty() && itemHintCanvas)
        itemHintCanvas->alpha -= kHintFade * Time::deltaTime();
    // 7. Blood and the phase timer, which stands still while the monster chases.
    if (monster && monster->state == AgentState::Chase) {
        // Only an overlay at exactly 0 is raised, so an amount already showing is left alone
        // during the chase.
        if (BloodOverlay::amount() == 0.0f) BloodOverlay::SetAmount(kChaseBlood);
    } else {
        // Also runs when there is no monster. The overlay is cleared on each such frame, so chase
        // blood vanishes on the first frame without a chase.
        targetTime -= Time::deltaTime();
        BloodOverlay::SetAmount(0);
    }
    // 8.
    MonsterCycle();
    // 9. Music playlist.
    if (musicPlayer && !musics.empty() && !musicPlayer->isPlaying()) {
        // Steps to the next clip and wraps at the end: with three clips, 2 is followed by 0.
        musicIndex = musicIndex + 1 >= static_cast<int>(musics.size()) ? 0 : musicIndex + 1;
        musicPlayer->clip = musics[static_cast<size_t>(musicIndex)];
        musicPlayer->Play();
    }
}

// Tells the current container and item that they are no longer looked at. The two references are
// not cleared here.
void GameMaster::ReleaseLookAt() {
    if (currentContainer) currentContainer->LoseObject();
    if (currentItem) currentItem->LoseObject();
}

// The old object is released before the new one is told it is seen, even when both are the same,
// so a steady gaze repeats the pair each frame. An object with both components counts as a
// container.
void GameMaster::LookAt() {
    if (!mainCamera || !cameraTransform) return;
    GameObject* target = LookAtTarget(*mainCamera, cameraTransform->forward(), hit);
    if (!target) {
        ReleaseLookAt();
        return;
    }
    if (auto* c = target->GetComponent<Container>()) {
        ReleaseLookAt();
        c->SeeObject();
    } else if (auto* i = target->GetComponent<Item>()) {
        ReleaseLookAt();
        i->SeeObject();
    } else {
        ReleaseLookAt();
    }
}

void GameMaster::OnLowMemory() {
    Engine::Get().UnloadUnusedAssets();
}

// Returns true when the name was known, not when the operation succeeded. Names must match
// exactly, including case.
bool GameMaster::CallMethod(std::string_view name) {
    if (name == "LoadData") {  // its result only matters to the level start
        LoadData();
        return true;
    }
    if (name == "UpdateLight") {  // takes the slider that raised the call
        UpdateLight(Slider::Raising());
        return true;
    }
    struct Op {
        std::string_view name;
        void (GameMaster::*fn)();
    };
    // Holds only methods without parameters or result, which is why LoadData and UpdateLight are
    // handled above. The strings are what callers pass, so renaming a method must not change its
    // string.
    static constexpr Op kOps[] = {
        {"ShowMenu", &GameMaster::ShowMenu},
        {"PauseGame", &GameMaster::PauseGame},
        {"ResumeGame", &GameMaster::ResumeGame},
        {"HideUI", &GameMaster::HideUI},
        {"DisplayUI", &GameMaster::DisplayUI},
        {"finishAll", &GameMaster::finishAll},
        {"GameOver", &GameMaster::GameOver},
        {"GameCompleted", &GameMaster::GameCompleted},
        {"ToMainMenu", &GameMaster::ToMainMenu},
        {"HideObjective", &GameMaster::HideObjective},
        {"InitCulling", &GameMaster::InitCulling},
        {"DrawInventory", &GameMaster::DrawInventory},
        {"ItemAction", &GameMaster::ItemAction},
        {"CompletedSearching", &GameMaster::CompletedSearching},
        {"SaveGame", &GameMaster::SaveGame},
        {"PlayBlood", &GameMaster::PlayBlood},
        {"Unlocked", &GameMaster::Unlocked},
        {"UnlockCanceled", &GameMaster::UnlockCanceled},
        {"LockPickBroken", &GameMaster::LockPickBroken},
        {"dmgLockpick", &GameMaster::dmgLockpick},
        {"AddReward", &GameMaster::AddReward},
        {"UpdateSens", &GameMaster::UpdateSens},
        {"changeQuality", &GameMaster::changeQuality},
        {"ghostAwake", &GameMaster::ghostAwake},
        {"ghostSleep", &GameMaster::ghostSleep},
        {"OnLowMemory", &GameMaster::OnLowMemory},
    };
    for (const Op& op : kOps)
        if (op.name == name) {
            (this->*op.fn)();
            return true;
        }
    return false;
}

// ---- state ------------------------------------------------------------------------------------

NYX_STATE_PROVIDER(10, "session", [](Json& root) {
    GameMaster* gm = GameMaster::Find();
    // Without a GameMaster in the scene the root is left untouched.
    if (!gm) return;
    Json s = Json::object();
    s["targetTime"] = gm->targetTime;
    s["awaken"] = gm->awaken;
    s["keyCount"] = gm->keyCount;
    s["frame"] = gm->frame;
    s["musicIndex"] = gm->musicIndex;
    // Absent scene references are reported as empty text or zero, so the keys are present either
    // way.
    s["hint"] = {{"text", gm->itemHint ? gm->itemHint->text : ""},
                 {"alpha", gm->itemHintCanvas ? gm->itemHintCanvas->alpha : 0.0f}};
    s["progress"] = {{"value", gm->progress ? gm->progress->BarValue : 0},
                     {"alpha", gm->progressCanvas ? gm->progressCanvas->alpha : 0.0f}};
    s["gameOverVar"] = gm->gameOverVar;
    s["GameCompletedVar"] = gm->GameCompletedVar;
    s["currentLevel"] = gm->currentLevel;
    s["blood"] = BloodOverlay::amount();
    root["session"] = s;
    // Starts from a player object already in the root, if there is one, and writes it back with
    // two keys set, so its other keys survive.
    Json p = root.contains("player") ? root["player"] : Json::object();
    p["gameStarted"] = gm->player ? gm->player->gameStarted : false;
    p["blocked"] = gm->player ? gm->player->blocked : false;
    root["player"] = p;
});

}  // namespace nyx
