/*
 * Keeps the state of one lock and passes each outcome on through its scene events. Interact hands
 * the attempt to the controller, raises onBegin and then sets lockpicking; the methods that end an
 * attempt clear that flag before raising their event, so a listener already sees the attempt as
 * over. Damage runs as a timed sequence that lowers the health, reports the hit and ends the
 * attempt itself once the health is used up.
 */
#include "lockpick/BrasswickLockpickable.h"

#include <algorithm>
#include <string>

#include "lockpick/BrasswickLockpickMaster.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"

namespace nyx {

namespace {
/// Brings a tuning value into the range the lock accepts, saying so when it was outside.
void Limit(const GameObject* go, const char* field, float& value, float lo, float hi) {
    float limited = std::clamp(value, lo, hi);
    if (limited == value) return;
    Log::Warning("BrasswickLockpickable on \"" + (go ? go->name : std::string("?")) + "\": " + field + " " +
                 std::to_string(value) + " is outside " + std::to_string(lo) + ".." + std::to_string(hi) +
                 "; using " + std::to_string(limited));
    value = limited;
}
}  // namespace

void BrasswickLockpickable::Awake() {
    Limit(gameObject(), "difficulty", difficulty, 0.4f, 0.95f);
    Limit(gameObject(), "featheringRange", featheringRange, 0, 0.2f);
    Limit(gameObject(), "rodSpeed", rodSpeed, 0.25f, 3);
    Limit(gameObject(), "lockpickHealth", lockpickHealth, 0, 2);
    Limit(gameObject(), "lockpickDamagePerTry", lockpickDamagePerTry, 0, 1);
    // A controller set in the scene wins; otherwise the one on the same object is used, if there
    // is one.
    if (!master) master = GetComponent<BrasswickLockpickMaster>();
}

const BrasswickLockpickable::UnlockRange& BrasswickLockpickable::CurrentRange() {
    if (!currentRange) {
        // With difficulty 0.7 the width is 0.3 and the start is drawn between 0 and 0.7, so the
        // range ends at 1 at the latest.
        float width = 1 - difficulty;
        float start = Random::Range(0.0f, 1 - width);
        currentRange = std::make_shared<UnlockRange>(start, start + width);
    }
    return *currentRange;
}

void BrasswickLockpickable::Interact() {
    if (lockpicking) return;
    // Must come before the attempt starts, so that the next CurrentRange call draws anew; a sweet
    // spot copied in beforehand is dropped as well.
    if (resetPositionOnInit) currentRange.reset();
    if (BrasswickLockpickMaster* m = master) {
        m->OnBegins(this);
    } else {
        Log::Warning("BrasswickLockpickable on \"" + gameObject()->name +
                     "\" has no master; set its controller (BrasswickLockpickMaster) in the scene");
    }
    onBegin.Invoke();
    lockpicking = true;
}

void BrasswickLockpickable::Cancel() {
    if (BrasswickLockpickMaster* m = master) m->OnCancelation();
}

void BrasswickLockpickable::OnUnlocked() {
    lockpicking = false;
    onUnlock.Invoke();
}

void BrasswickLockpickable::OnFailed() {
    lockpicking = false;
    onTryFail.Invoke();
}

void BrasswickLockpickable::OnCancelation() {
    lockpicking = false;
    onCancel.Invoke();
}

void BrasswickLockpickable::OnPickDamaged() {
    onPickDamage.Invoke();
}

Routine BrasswickLockpickable::DamagePick() {
    Ref<BrasswickLockpickable> self(this);  // the lock may go while the pause runs
    // With health 0.25 and 0.1 per try, the hits leave 0.15, 0.05 and -0.05, so the third one
    // breaks the lockpick.
    lockpickHealth -= lockpickDamagePerTry;
    if (BrasswickLockpickMaster* m = master) {
        if (auto* animator = m->gameObject()->GetComponentInChildren<Animator>()) animator->Play("Damage");
        m->OnPickDamaged();
    }
    // Tested before the pause, so a broken lockpick ends the attempt at once.
    if (lockpickHealth <= 0) OnFailed();
    co_await Wait(coroutineDuration);
    if (self) self->damageCoroutine = 0;
}

bool BrasswickLockpickable::DamageRunning() {
    // DamagePick clears the handle only after its pause, so a sequence stopped early would
    // otherwise count as running for good.
    if (damageCoroutine && !Engine::Get().routines().IsRunning(damageCoroutine))
        damageCoroutine = 0;  // its owner stopped it before the pause ended
    return damageCoroutine != 0;
}

bool BrasswickLockpickable::CallMethod(std::string_view name) {
    if (name == "Interact") return Interact(), true;
    if (name == "Cancel") return Cancel(), true;
    if (name == "OnUnlocked") return OnUnlocked(), true;
    if (name == "OnFailed") return OnFailed(), true;
    if (name == "OnCancelation") return OnCancelation(), true;
    if (name == "OnPickDamaged") return OnPickDamaged(), true;
    return false;
}

BrasswickLockpickMaster* BrasswickLockpickable::Master() const {
    return master;
}

}  // namespace nyx
