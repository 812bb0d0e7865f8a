// Saving and restoring a session: the pause menu's save control writes the whole game to the save
// file, and a level started from the main menu's continue rebuilds it from there.
#include <cmath>
#include <string>

#include "frontend/AdManager.h"
#include "items/Container.h"
#include "items/Item.h"
#include "monster/Evil.h"
#include "platform/app/Console.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/CanvasGroup.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "save/SaveData.h"
#include "save/SaveFile.h"
#include "session/GameMaster.h"
#include "spells/SkillButton.h"
#include "spells/SkillPlayer.h"

namespace nyx {

namespace {
constexpr float kSavedDoneSeconds = 0.25f;  // the saving notice stays this long
constexpr int kLastPatrolPoint = Evil::waypointCount - 1;

// What the player reads on the hint line when a save or a restore goes wrong.
constexpr const char* kSaveFailedHint = "The game could not be saved";
constexpr const char* kSaveRefusedHint = "The game cannot be saved now";
constexpr const char* kDamagedHint = "The saved game is damaged. A new game has begun";
constexpr const char* kUnreadableHint = "The saved game could not be read. A new game has begun";
constexpr const char* kMissingHint = "No saved game was found. A new game has begun";

/// Euler angles as the file keeps them: each in [0, 360), and 0 never written as -0.
Vector3 FileAngles(const Transform* t) {
    auto wrap = [](float a) {
        float r = WrapAngle360(a);
        return r == 0 || r >= 360 ? 0.0f : r;
    };
    Vector3 e = t->eulerAngles();
    return {wrap(e.x), wrap(e.y), wrap(e.z)};
}

CharacterController* PlayerController() {
    GameObject* p = FindWithTag("Player");
    return p ? p->GetComponent<CharacterController>() : nullptr;
}
}  // namespace

// ---- Saving -----------------------------------------------------------------------------------

std::string GameMaster::SaveRefusal() const {
    if (gameOverVar || GameCompletedVar) return "the game has ended";
    if (!player || !player->gameStarted) return "the level has not started yet";
    return {};
}

SaveData GameMaster::CollectSaveData() {
    SaveData d;
    if (GameObject* p = FindWithTag("Player")) {
        d.playerPosition = p->transform()->position();
        d.playerAngle = FileAngles(p->transform());
    }
    if (rotationController) {
        d.xAxisMovementRotation = rotationController->xAxisMovementRotation;
        d.yAxisMovementRotation = rotationController->yAxisMovementRotation;
    }
    if (monsterEvil) d.enemyStartPoint = monsterEvil->SavedStartPoint;
    if (monster) {
        d.enemyPosition = monster->transform()->position();
        d.enemyCurrentPoint = monster->currentPatrolIndex;
        d.monsterAngle = FileAngles(monster->transform());
        if (PerceptionVision* v = monster->vision()) d.wait_timer = v->waitTimer;
        d.chasing = monster->state == AgentState::Chase;
    }
    for (const Ref<Item>& item : inventory)
        if (item) d.inventory.push_back(item->itemId);
    // Carried items are switched off, and a search of all items finds them too.
    for (const Item* item : FindObjectsOfType<Item>())
        d.itemDatas.push_back(
            {item->itemId, item->placeId, FileAngles(item->transform()), ItemTypeCode(item->type)});
    for (const Container* c : FindObjectsOfType<Container>())
        d.containerDatas.push_back({c->containerId, c->searched, c->lockType});
    d.targetTime = targetTime;
    d.awaken = awaken;
    d.crAlpha = cr ? cr->alpha : 0.0f;
    d.whisperTime = whisper ? whisper->time() : 0.0f;
    d.sirenTime = siren ? siren->time() : 0.0f;
    for (const Ref<SkillPlayer>& s : activeSkills) {
        if (!s) continue;  // its effect has ended
        const Transform* t = s->transform();
        d.skillSaveDatas.push_back({s->name, t->position(), FileAngles(t), s->time});
    }
    d.currentLevel = currentLevel;
    return d;
}

void GameMaster::SaveGame() {
    lastSaveError_.clear();
    if (std::string why = SaveRefusal(); !why.empty()) {
        // A save now would replace a good one with a session that cannot go on.
        lastSaveError_ = "nothing saved: " + why;
        Log::Warning("save: " + lastSaveError_);
        setItemHint(kSaveRefusedHint);
        return;
    }
    if (GameObject* menu = nyx::Find("Menu"))
        if (auto* g = menu->GetComponent<CanvasGroup>()) g->alpha = 0;
    if (savingCanvas) savingCanvas->SetEnabled(true);

    std::string error;
    if (!SaveFile::Write(CollectSaveData(), error)) {
        // The earlier save, if any, is still in place.
        lastSaveError_ = error;
        Log::Error("save: " + error);
        setItemHint(kSaveFailedHint);
    }
    StartRoutine(SavedDone());
}

Routine GameMaster::SavedDone() {
    adManager = GetComponent<AdManager>();
    if (adManager) adManager->ShowInterstitial();
    co_await Wait(kSavedDoneSeconds);
    if (savingCanvas) savingCanvas->SetEnabled(false);
    // A death or the ending during the notice keeps its own screens.
    if (!gameOverVar && !GameCompletedVar) ResumeGame();
}

// ---- Restoring --------------------------------------------------------------------------------

namespace {

/// Places outside this level are damage too: nothing could stand there.
bool OutsideLevel(const SaveData& data, std::string& error) {
    PhysicsWorld* world = PhysicsWorld::Active();
    if (!world) return false;
    Bounds level = world->LevelBounds();
    auto outside = [&](const std::string& key, Vector3 p) {
        if (level.Contains(p)) return false;
        error = SaveFile::Path() + ": \"" + key + "\" lies outside the level";
        return true;
    };
    if (outside("playerPosition", data.playerPosition) || outside("enemyPosition", data.enemyPosition))
        return true;
    for (size_t i = 0; i < data.skillSaveDatas.size(); ++i)
        if (outside("skillSaveDatas[" + std::to_string(i) + "].skillPosition",
                    data.skillSaveDatas[i].skillPosition))
            return true;
    return false;
}

/// Values no session writes are mended here rather than handed on.
void MendSavedValues(SaveData& data) {
    if (data.currentLevel != 1 && data.currentLevel != 2) {
        Log::Warning("continue: the saved floor " + std::to_string(data.currentLevel) +
                     " does not exist; floor 1");
        data.currentLevel = 1;
    }
    if (data.enemyStartPoint < 0 || data.enemyStartPoint > kLastPatrolPoint) {
        Log::Warning("continue: the saved patrol start " + std::to_string(data.enemyStartPoint) +
                     " does not exist; the monster chooses a new one");
        data.enemyStartPoint = -1;
    }
}

}  // namespace

bool GameMaster::LoadData() {
    // Looking around is off while the session is put back.
    const bool lookWasOn = rotationController && rotationController->enabled();
    if (rotationController) rotationController->SetEnabled(false);
    SaveData data;
    if (!ReadUsableSave(data)) {
        if (rotationController) rotationController->SetEnabled(lookWasOn);
        return false;
    }
    MendSavedValues(data);

    CharacterController* controller = PlayerController();
    if (controller) controller->SetEnabled(false);
    RestoreTimers(data);
    RestoreAwakening(data);
    RestoreItems(data);
    RestoreContainers(data);
    for (const SkillSaveData& rec : data.skillSaveDatas)
        castSkill(rec);
    DrawInventory();
    RestoreMonster(data);
    RestorePlayer(data);
    if (controller) controller->SetEnabled(true);
    savedEnemyPos = data.enemyPosition;
    return true;
}

bool GameMaster::ReadUsableSave(SaveData& data) {
    // A save that cannot be used leaves the session untouched and starts a new game.
    std::string error;
    SaveFile::ReadResult read = SaveFile::Read(data, error);
    if (read == SaveFile::ReadResult::Loaded && OutsideLevel(data, error))
        read = SaveFile::ReadResult::Damaged;
    if (read == SaveFile::ReadResult::Loaded) return true;
    if (read == SaveFile::ReadResult::Damaged) {
        std::string why;
        std::string kept = SaveFile::KeepAside(why);
        Log::Error("continue: " + error + "; " +
                   (kept.empty() ? "it stays in place (" + why + ")" : "kept as " + kept) +
                   "; a new game starts");
        setItemHint(kDamagedHint);
    } else {
        Log::Error("continue: " + error + "; a new game starts");
        setItemHint(read == SaveFile::ReadResult::Missing ? kMissingHint : kUnreadableHint);
    }
    return false;
}

void GameMaster::RestoreTimers(const SaveData& data) {
    targetTime = data.targetTime;
    awaken = data.awaken;
    isChasing = data.chasing;
    wait_timer = data.wait_timer;
    currentLevel = data.currentLevel;
    if (cr) cr->alpha = data.crAlpha;
    if (whisper) whisper->SetTime(data.whisperTime);
    if (siren) siren->SetTime(data.sirenTime);
}

void GameMaster::RestoreAwakening(const SaveData& data) {
    if (!awaken) {
        if (camEffect) camEffect->SetEnabled(false);
        if (musicPlayer) musicPlayer->volume = kMusicVolume;
        if (whisper) whisper->Stop();
        if (siren) siren->Stop();
        return;
    }
    if (whisper) {
        whisper->Play();
        whisper->SetTime(data.whisperTime);  // NOTE: playing starts a source from its beginning
    }
    if (camEffect) camEffect->SetEnabled(true);
    if (musicPlayer) musicPlayer->volume = kAwakeMusicVolume;
    float sirenAt = siren ? siren->time() : 0.0f;
    if (std::isfinite(sirenAt) && std::trunc(sirenAt) < kSirenSeconds) {
        destroyCanvas = true;
        if (cr) cr->alpha = 0;
    } else {
        destroyCanvas = false;
        if (siren) siren->Play();
        StartRoutine(stopSiren(0));
    }
}

void GameMaster::RestoreItems(const SaveData& data) {
    CreateItems(&data);
    // Picking up in the saved order restores the inventory's slots.
    std::vector<Item*> items = FindObjectsOfType<Item>();
    for (int id : data.inventory)
        for (Item* item : items)
            if (item->itemId == id) PickUpItem(item);
}

void GameMaster::RestoreContainers(const SaveData& data) {
    std::vector<Container*> containers = FindObjectsOfType<Container>();
    for (const ContainerData& rec : data.containerDatas)
        for (Container* c : containers) {
            if (c->containerId != rec.containerId) continue;
            c->searched = rec.searched;
            c->lockType = rec.lockType;
            if (rec.searched) c->items = {};  // its contents were carried or used up
        }
    // A lock that was not locked at its creation draw has no sweet spot yet.
    for (Container* c : containers)
        if (c->lockType == LockType::Lockpick && !c->unlockRange) c->DrawUnlockRange();
}

void GameMaster::RestoreMonster(const SaveData& data) {
    if (monsterEvil) monsterEvil->SavedStartPoint = data.enemyStartPoint;
    savedEnemyRotation = data.monsterAngle;
    savedEnemyCurrentPath = data.enemyCurrentPoint;
}

void GameMaster::RestorePlayer(const SaveData& data) {
    // The controller is off, so the body is placed, not swept there.
    if (GameObject* p = FindWithTag("Player")) p->transform()->SetPosition(data.playerPosition);
    // The view comes back through the look angles; the saved body angle is not used.
    if (rotationController) {
        rotationController->xAxisMovementRotation = data.xAxisMovementRotation;
        rotationController->yAxisMovementRotation = data.yAxisMovementRotation;
        rotationController->SetEnabled(true);
        rotationController->RotateCamera();
    }
}

// ---- Console and state ------------------------------------------------------------------------

NYX_CONSOLE_COMMAND("save", "save", [](const CommandArgs& a) {
    if (!a.empty()) throw CommandError("takes no arguments");
    GameMaster* gm = GameMaster::Find();
    if (!gm) return CommandResult::Failed("save: no level is running");
    gm->SaveGame();
    if (!gm->lastSaveError().empty()) return CommandResult::Failed("save: " + gm->lastSaveError());
    return CommandResult::Ok("saved to " + SaveFile::Path());
});

NYX_STATE_PROVIDER(75, "save", [](Json& root) {
    GameMaster* gm = GameMaster::Find();
    Json s = Json::object();
    s["exists"] = SaveFile::Exists();
    if (gm) s["saving"] = gm->savingCanvas && gm->savingCanvas->enabled();
    root["save"] = s;
});

}  // namespace nyx
