// The lock-picking part of the `state` line, while the scene has a lock-picking controller.
#include <cmath>

#include "lockpick/BrasswickLockpickMaster.h"
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"

namespace nyx {

namespace {
// Rounds to three decimals, 0.12345 becoming 0.123; dividing as double keeps float noise out of
// the printed number.
double Rounded(float v) {
    return std::round(static_cast<double>(v) * 1000) / 1000;
}

BrasswickLockpickMaster* Controller() {
    if (GameObject* go = SceneManager::Active().FindIncludingInactive("Lockpick Padlock Rusted"))
        if (auto* m = go->GetComponent<BrasswickLockpickMaster>()) return m;
    // Falls back to the first controller found when the named object is absent or carries none.
    auto all = FindObjectsOfType<BrasswickLockpickMaster>(true);
    return all.empty() ? nullptr : all.front();
}
}  // namespace

NYX_STATE_PROVIDER(60, "lockpick", [](Json& root) {
    BrasswickLockpickMaster* m = Controller();
    if (!m) return;
    Json j = Json::object();
    j["open"] = m->Picking();
    // Turns the 0..1 position back into degrees: 0.75 gives 45.
    j["pickAngle"] = Rounded(m->PickPosition() * 180 - 90);
    j["rodAngle"] = Rounded(m->RodAngle());
    j["turn"] = m->turn;
    BrasswickLockpickable* lock = m->instance;
    // No lock has been handed over before the first attempt, so the one on the controller's own
    // object is reported.
    if (!lock) lock = m->GetComponent<BrasswickLockpickable>();
    j["health"] = lock ? Rounded(lock->lockpickHealth) : 0.0;
    j["damage"] = lock && lock->DamageRunning();
    // Reads the field because CurrentRange() would draw a sweet spot when none is set, and
    // reporting must not change the game.
    if (lock && lock->currentRange)
        j["sweetSpot"] = {{"min", Rounded(lock->currentRange->Min())},
                          {"max", Rounded(lock->currentRange->Max())}};
    else
        j["sweetSpot"] = nullptr;
    j["closeness"] = Rounded(m->Closeness());
    root["lockpick"] = j;
});

}  // namespace nyx
