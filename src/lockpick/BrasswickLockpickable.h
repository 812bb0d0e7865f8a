#pragma once
// The lock of the lock-picking mini-game. The player sets the lockpick's angle, then turns the
// lock's rod: it turns fully, and the lock opens, only with the lockpick inside a hidden sweet spot;
// near it the rod turns part of the way; elsewhere not at all. Each time the rod jams the lockpick
// takes damage, and a lockpick whose health is used up breaks. The level has one lock, reused for
// every locked container: each container's sweet spot is copied in before an attempt, and the
// lockpick's health carries over from one attempt to the next.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/core/SceneEvent.h"

namespace nyx {

class BrasswickLockpickMaster;

class BrasswickLockpickable : public Component {
    NYX_COMPONENT(BrasswickLockpickable)
public:
    /// The sweet spot: a part of the lockpick's travel, 0 far left to 1 far right.
    class UnlockRange {
    public:
        UnlockRange(float min, float max) : max_(max), min_(min) {}
        float Min() const { return min_; }
        float Max() const { return max_; }

    private:
        float max_;
        float min_;
    };

    // Tuning shared with the controller.
    static constexpr float rodSpeedMultiplier = 100;  // the rod's speed limit is rodSpeed x this, degrees/s
    static constexpr float coroutineDuration = 0.4f;  // seconds between two damage events
    static constexpr float damageCheckTreshold = 5;   // degrees short of the reachable angle that damage
    static constexpr float unlockCheckTreshold = 1;   // degrees short of 90 at which the lock opens

    std::shared_ptr<UnlockRange> currentRange;  // the sweet spot in force; drawn on first use when none
    Ref<BrasswickLockpickMaster> master;        // the controller that runs the mini-game for this lock
    float difficulty = 0.7f;                    // 0.4..0.95: a drawn sweet spot is 1 - difficulty wide
    float featheringRange = 0.1f;               // 0..0.2: width of the partial-turn zone on each side
    bool resetPositionOnInit = false;           // each attempt draws a new sweet spot
    float rodSpeed = 1;                         // 0.25..3
    float lockpickHealth = 1;                   // 0..2; at 0 or below the lockpick breaks
    float lockpickDamagePerTry = 0.1f;          // 0..1, health lost per damage event
    SceneEvent onBegin;                         // an attempt begins
    SceneEvent onTryFail;                       // the lockpick broke
    SceneEvent onCancel;                        // the player cancelled
    SceneEvent onUnlock;                        // the lock opened
    SceneEvent onPickDamage;                    // a damage event
    RoutineId damageCoroutine = 0;              // the running damage sequence; 0 when none
    bool lockpicking = false;                   // an attempt is in progress

    template <class V>
    void fields(V& v) {
        v("master", master);
        v("difficulty", difficulty);
        v("featheringRange", featheringRange);
        v("resetPositionOnInit", resetPositionOnInit);
        v("rodSpeed", rodSpeed);
        v("lockpickHealth", lockpickHealth);
        v("lockpickDamagePerTry", lockpickDamagePerTry);
        v("onBegin", onBegin);
        v("onTryFail", onTryFail);
        v("onCancel", onCancel);
        v("onUnlock", onUnlock);
        v("onPickDamage", onPickDamage);
    }

    // ---- Accessors ---------------------------------------------------------------------------
    /// The sweet spot in force; when none is set, a new one 1 - difficulty wide is drawn inside
    /// [0, 1] and kept.
    const UnlockRange& CurrentRange();
    float Difficulty() const { return difficulty; }
    float FeatheringRange() const { return featheringRange; }
    BrasswickLockpickMaster* Master() const;
    bool Lockpicking() const { return lockpicking; }
    const SceneEvent& OnTryFail() const { return onTryFail; }
    const SceneEvent& OnUnlock() const { return onUnlock; }
    const SceneEvent& OnCancel() const { return onCancel; }
    const SceneEvent& OnBegin() const { return onBegin; }
    const SceneEvent& OnPickDamage() const { return onPickDamage; }
    float RodSpeed() const { return rodSpeed; }
    void SetRodSpeed(float s) { rodSpeed = s; }
    float LockpickDamagePerTry() const { return lockpickDamagePerTry; }
    void SetLockpickDamagePerTry(float d) { lockpickDamagePerTry = d; }
    float LockpickHealth() const { return lockpickHealth; }
    void SetLockpickHealth(float h) { lockpickHealth = h; }

    // ---- Operations --------------------------------------------------------------------------
    /// Begins an attempt (ignored while one is in progress).
    void Interact();
    /// Asks the controller to cancel the attempt.
    void Cancel();
    void OnUnlocked();
    void OnFailed();
    void OnCancelation();
    void OnPickDamaged();
    /// One damage event, then a pause of coroutineDuration game seconds before the next may start.
    /// Run as a timed sequence on the controller.
    Routine DamagePick();

    /// True while a damage sequence runs (a handle whose sequence has ended counts as none).
    bool DamageRunning();

    void Awake() override;
    bool CallMethod(std::string_view name) override;
};

}  // namespace nyx
