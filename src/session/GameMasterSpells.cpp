// Spells: casting from a spell button, bringing a saved spell back, and the spell's end.
#include <string>

#include "monster/Evil.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "save/SaveData.h"
#include "session/GameMaster.h"
#include "spells/SkillButton.h"
#include "spells/SkillPlayer.h"

namespace nyx {

namespace {
constexpr float kSpawnAhead = 0.35f;  // the effect appears this far in front of the camera
constexpr float kSpawnBelow = 0.4f;   // and this far below it
constexpr float kFreezeSeconds = 10;
constexpr float kInvisibleSeconds = 10;
constexpr float kSilenceSeconds = 7;
constexpr float kSpeedAfterFreeze = 5;    // walking and running speed once a freeze ends
constexpr float kSilenceCutsFrom = 0.5f;  // a hunt with at least this much left is cut short
constexpr float kSilenceCutTo = 0.1f;     // to end this much later
constexpr const char* kBusyHint = "You can't cast multiple spells at the same time.";

/// Dolls carried, counted in inventory order up to the second one.
int DollsUpToTwo(const std::vector<Ref<Item>>& inventory) {
    // The count stops at two, so the result is 0, 1 or 2 however many dolls are carried. A spell
    // asking for one or two can be judged by it, while a requirement of three would be refused
    // even with five dolls in the inventory.
    int n = 0;
    for (const Ref<Item>& i : inventory) {
        if (i && i->type == ItemType::Doll) ++n;
        if (n == 2) break;
    }
    return n;
}
}  // namespace

/// What a spell does at its start; the seconds it lasts when cast from a button.
static float ApplySpell(GameMaster& gm, const std::string& name) {
    // Both speeds go to zero here and stay there until ResetSkillCooldown sets them again, so a
    // freeze must be followed by that routine.
    if (name == "Freeze") {
        if (gm.monster) {
            gm.monster->walkSpeed = 0;
            gm.monster->runSpeed = 0;
        }
        return kFreezeSeconds;
    }
    // These two share their start: the player stops being visible and the monster is told to
    // forget them. They differ in length, and Silence also shortens a running hunt.
    if (name == "Silence" || name == "Invisible") {
        if (gm.playerVisionTarget) gm.playerVisionTarget->visible = false;
        if (gm.monsterEvil) gm.monsterEvil->ForgotPlayer();
        if (name == "Invisible") return kInvisibleSeconds;
        // While the monster is awake, a targetTime of 12 drops to 0.1; one of 0.3 is under the
        // threshold and runs out by itself.
        if (gm.awaken && gm.targetTime >= kSilenceCutsFrom) gm.targetTime = kSilenceCutTo;
        return kSilenceSeconds;
    }
    Log::Warning("castSkill: \"" + name +
                 "\" is not a spell (Freeze, Invisible or Silence); it does nothing");
    return kInvisibleSeconds;
}

// The refusals come first, before anything is copied or removed, so a refused cast costs no doll
// and leaves the session as it was.
void GameMaster::castSkill(GameObject* obj, int requiredDoll, const std::string& name) {
    // A filled activeSkills list is what marks a spell as running; ResetSkillCooldown empties it
    // and so allows the next cast.
    if (!activeSkills.empty()) {
        setItemHint(kBusyHint);
        return;
    }
    if (DollsUpToTwo(inventory) < requiredDoll) {
        setItemHint("You need " + std::to_string(requiredDoll) + " voodoo doll(s) to use this skill.");
        return;
    }
    if (!obj || !cameraTransform) {
        Log::Warning("castSkill \"" + name +
                     "\": " + (obj ? "no camera to cast from" : "the button has no effect template") +
                     "; nothing was spent");
        return;
    }
    Transform* cam = cameraTransform.get();
    GameObject* copy = Instantiate(*obj);
    // With a level camera at (0, 1.6, 0) looking along +z, the effect lands at (0, 1.2, 0.35).
    Vector3 pos = cam->position() + cam->forward() * kSpawnAhead + Vector3{0, -kSpawnBelow, 0};
    copy->transform()->SetPosition(pos);
    Vector3 camPos = cam->position();
    // The target takes the effect's own height, so the effect turns towards the camera about the
    // vertical axis only and does not tilt up.
    copy->transform()->LookAt({camPos.x, pos.y, camPos.z});

    RemoveItem(ItemType::Doll);
    if (requiredDoll == 2) RemoveItem(ItemType::Doll);
    DrawInventory();

    SkillPlayer* effect = copy->GetComponent<SkillPlayer>();
    // The name given here is what CollectSaveData writes, and the restoring castSkill looks for a
    // spell button with that same name.
    if (effect) {
        effect->name = name;
        activeSkills.push_back(effect);
        effect->Play();
    } else {
        Log::Warning("castSkill \"" + name + "\": the effect template has no SkillPlayer");
    }
    float duration = ApplySpell(*this, name);
    activeSpell_ = name;
    activeSpellEnds_ = Time::time() + duration;
    StartRoutine(ResetSkillCooldown(name, duration));
}

// Called by LoadData for each saved spell. Nothing is charged, since the dolls were spent before
// the save was written.
void GameMaster::castSkill(const SkillSaveData& data) {
    if (!activeSkills.empty()) {
        setItemHint(kBusyHint);
        return;
    }
    GameObject* tmpl = nullptr;
    for (const Ref<SkillButton>& b : skills)
        if (b && b->name == data.name) {
            tmpl = b->prefab.get();
            break;
        }
    if (!tmpl) {
        Log::Warning("restore: the saved spell \"" + data.name +
                     "\" matches no spell button; it is left out");
        return;
    }
    GameObject* copy = Instantiate(*tmpl, data.skillPosition, Quaternion::Euler(data.skillAngle));
    SkillPlayer* effect = copy->GetComponent<SkillPlayer>();
    if (effect) {
        effect->name = data.name;
        effect->Stop();
        effect->time = data.time;
        effect->Play();
        activeSkills.push_back(effect);
    } else {
        Log::Warning("restore \"" + data.name + "\": the effect template has no SkillPlayer");
    }
    // LoadData has already run RestoreTimers, so Silence tests the restored awaken and targetTime
    // here.
    float duration = ApplySpell(*this, data.name);
    // Freeze and Invisible wait for the saved time, so a record with time 4 ends after 4 seconds;
    // Silence keeps the 7 that ApplySpell returned.
    if (data.name != "Silence") duration = data.time;
    activeSpell_ = data.name;
    activeSpellEnds_ = Time::time() + duration;
    StartRoutine(ResetSkillCooldown(data.name, duration));
}

// The name is taken by value because the routine is still waiting after the caller's string may be
// gone.
Routine GameMaster::ResetSkillCooldown(std::string name, float t) {
    co_await Wait(t);
    // Undoes what ApplySpell did for the same name, so a new spell needs a branch in both. The
    // monster's speeds are set to a fixed 5, not to what they were before the freeze.
    if (name == "Freeze") {
        if (monster) {
            monster->walkSpeed = kSpeedAfterFreeze;
            monster->runSpeed = kSpeedAfterFreeze;
        }
    } else if (name == "Silence") {
        if (cr) cr->alpha = 0;
        if (playerVisionTarget) playerVisionTarget->visible = true;
    } else if (name == "Invisible") {
        if (playerVisionTarget) playerVisionTarget->visible = true;
    }
    activeSkills = {};
    activeSpell_.clear();
}

}  // namespace nyx
