/*
 * Builds a scene in code and runs lock-picking attempts in it. Start and the console command both
 * go through Begin, which resets the lock and then calls Interact. The lock's events come back by
 * name through CallMethod: three of them end the attempt through Ended, and damage only raises a
 * counter. Update shows live figures while the master is picking and the last outcome otherwise.
 */
#include "testbeds/LockpickTestbed.h"

#include <cstdio>
#include <memory>

#include "lockpick/LockpickContent.h"
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/Canvas.h"

namespace nyx {

NYX_REGISTER_COMPONENT(LockpickTestbed);

namespace {

// Finds the controls even while their object is inactive; null when the scene has none, which the
// callers check.
Canvas* Controls() {
    GameObject* go = SceneManager::Active().FindIncludingInactive("LockpickActionsCanvas");
    return go ? go->GetComponent<Canvas>() : nullptr;
}

bool BuildTestbed(Scene& s, std::string&) {
    GameObject* cam = s.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>();

    BrasswickLockpickMaster* master = AddLockModel(s);
    GameObject* ui = s.CreateGameObject("Canvas");
    ui->AddComponent<Canvas>();
    AddLockpickControls(s, ui->transform(), *master);

    GameObject* line = s.CreateGameObject("Readout", ui->transform());
    auto* rt = line->AddComponent<RectTransform>();
    // Both anchors lie on the top edge, so the line spans the canvas; sizeDelta adds nothing to
    // that width and sets the height to 80.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1};
    rt->sizeDelta = {0, 80};
    auto* text = line->AddComponent<Text>();
    text->fontSize = 32;

    GameObject* bed = s.CreateGameObject("Testbed");
    auto* testbed = bed->AddComponent<LockpickTestbed>();
    // Start goes straight to Begin, which returns without doing anything when there is no master,
    // so this handle must be set by then.
    testbed->master = master;
    testbed->readout = text;

    auto* lock = master->GetComponent<BrasswickLockpickable>();
    // These method names must match the strings compared in CallMethod; a name it does not know
    // returns false and the event would go unrecorded.
    lock->onUnlock.AddListener(bed, "Opened");
    lock->onCancel.AddListener(bed, "Cancelled");
    lock->onTryFail.AddListener(bed, "Broken");
    lock->onPickDamage.AddListener(bed, "Damaged");
    return true;
}

// The initialiser runs for its side effect, registering the builder under the scene's name; the
// value itself is not used.
const bool kRegistered = [] {
    SceneManager::RegisterBuilder("LockpickTestbed", BuildTestbed);
    return true;
}();

}  // namespace

void LockpickTestbed::Start() {
    Begin(sweetMin, sweetMax);
}

void LockpickTestbed::Begin(float min, float max) {
    BrasswickLockpickMaster* m = master;
    BrasswickLockpickable* lock = m ? m->GetComponent<BrasswickLockpickable>() : nullptr;
    if (!lock) return;
    m->turn = false;
    m->SetPosition(0);
    lock->currentRange = std::make_shared<BrasswickLockpickable::UnlockRange>(min, max);
    if (lock->lockpickHealth <= 0) lock->lockpickHealth = 1;
    // The previous attempt's results are cleared before Interact, so nothing an event records
    // during that call is wiped.
    lastOutcome.clear();
    damageEvents = 0;
    lock->Interact();
    // Undoes the hiding that Ended did after the previous attempt.
    if (Canvas* c = Controls()) c->SetEnabled(true);
}

void LockpickTestbed::Ended(const char* outcome) {
    lastOutcome = outcome;
    if (Canvas* c = Controls()) c->SetEnabled(false);
}

void LockpickTestbed::Update() {
    BrasswickLockpickMaster* m = master;
    if (!readout || !m) return;
    char buf[160];
    // The pick position is shown in degrees: 0 reads as -90, 0.5 as 0 and 1 as 90.
    if (m->Picking())
        std::snprintf(buf, sizeof buf, "pick %.0f  rod %.0f  closeness %.2f  health %.1f%s",
                      m->PickPosition() * 180 - 90, m->RodAngle(), m->Closeness(), m->LockpickHealth(),
                      m->turn ? "  turning" : "");
    else
        std::snprintf(buf, sizeof buf, "%s; type lockpick to try again",
                      lastOutcome.empty() ? "idle" : lastOutcome.c_str());
    readout->text = buf;
}

// The comma expressions run the action and then return true, meaning the name was handled.
bool LockpickTestbed::CallMethod(std::string_view name) {
    if (name == "Opened") return Ended("opened"), true;
    if (name == "Cancelled") return Ended("cancelled"), true;
    if (name == "Broken") return Ended("broken"), true;
    if (name == "Damaged") return ++damageEvents, true;
    return false;
}

NYX_CONSOLE_COMMAND("lockpick", "lockpick [MIN MAX]", [](const CommandArgs& a) {
    if (a.size() != 0 && a.size() != 2) throw CommandError("expected no arguments or a sweet spot MIN MAX");
    auto beds = FindObjectsOfType<LockpickTestbed>();
    if (beds.empty())
        throw CommandError(
            "only the LockpickTestbed scene starts attempts from here; in the level, search a locked "
            "container");
    LockpickTestbed& bed = *beds.front();
    // Without arguments the attempt uses the testbed's own sweet spot, the same one Start uses.
    float min = bed.sweetMin, max = bed.sweetMax;
    if (a.size() == 2) {
        min = Console::ParseFloat(a[0], "MIN");
        max = Console::ParseFloat(a[1], "MAX");
        // Written as a negated whole so that NaN, which fails every comparison, is refused too.
        // 0.4 0.7 passes, 0.7 0.4 does not, and equal bounds are allowed.
        if (!(min >= 0 && min <= max && max <= 1))
            throw CommandError("the sweet spot needs 0 <= MIN <= MAX <= 1");
    }
    // A running attempt is left untouched, since Begin would reset the pick and clear its damage
    // count. The check follows the parsing, so wrong arguments are reported even then.
    if (bed.master && bed.master->Picking()) return CommandResult::Ok("lockpick: an attempt is in progress");
    bed.Begin(min, max);
    return CommandResult::Ok();
});

}  // namespace nyx
