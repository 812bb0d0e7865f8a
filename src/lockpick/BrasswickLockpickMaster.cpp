/*
 * Runs a lockpicking attempt: it aims the pick, turns the rod against the lock and passes the
 * outcome to the lock and to event listeners. OnBegins stores the lock and the cursor state;
 * Update then either aims or, while turning is held, tries the lock. Unlocking, failing and
 * cancelling all go through EndView, which puts the cursor back. The angles of pick and rod are
 * kept in the models' transforms and read back from there, so changing a model's rotation changes
 * the attempt.
 */
#include "lockpick/BrasswickLockpickMaster.h"

#include <algorithm>

#include "frontend/KeyBindings.h"
#include "lockpick/LockMath.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Screen.h"

namespace nyx {

namespace {
constexpr float kFullTurn = 90;       // degrees of the rod at its end stop
constexpr float kPickRestPitch = 90;  // degrees: the lockpick's pose while an attempt opens
constexpr float kTiltDegrees = 1.5f;  // the rotation effect's tilt at the screen's edge, per strength

// Clamps the setting in place and warns only when that changed it: a rotationEffectStrength of 3
// becomes 2. It runs from Awake, so values assigned later are not limited.
void LimitSetting(const GameObject* go, const char* field, float& value, float lo, float hi) {
    float limited = std::clamp(value, lo, hi);
    if (limited == value) return;
    Log::Warning("BrasswickLockpickMaster on \"" + go->name + "\": " + field + " " + std::to_string(value) +
                 " is outside " + std::to_string(lo) + ".." + std::to_string(hi) + "; using " +
                 std::to_string(limited));
    value = limited;
}
}  // namespace

void BrasswickLockpickMaster::Awake() {
    LimitSetting(gameObject(), "screenArea", screenArea, 0.5f, 1);
    LimitSetting(gameObject(), "rotationEffectStrength", rotationEffectStrength, 0.5f, 2);
}

// ---- Per frame --------------------------------------------------------------------------------

void BrasswickLockpickMaster::Update() {
    if (!Picking()) return;
    const std::string unlockKey = KeyBindings::KeyOr(KeyAction::TurnLock, defaultUnlockKey);
    bool keyHeld = !unlockKey.empty() && Input::GetKey(unlockKey);
    if (keyHeld || turn) {
        // The return below skips the aiming code, so the pick keeps its angle for as long as
        // turning is held.
        if (OnTry(PickPosition())) OnUnlocked();
        return;
    }

    SmoothRod(0);  // the rod springs back
    float width = static_cast<float>(Screen::width());
    // The pick's angle comes from overridePosVal, which SetPosition sets, while the tilt below
    // reads the mouse itself.
    float angle = PickAngleForPointer(overridePosVal, width, screenArea);
    if (lockpick) lockpick->transform()->SetLocalEulerAngles({0, angle, 0});
    if (rotationEffect && lockRoot) {
        Vector3 pointer = Input::mousePosition();
        int halfW = Screen::width() / 2;
        int halfH = Screen::height() / 2;
        // With strength 2 the tilt is 3 degrees: on a 1920 wide screen, pointer x 1920 gives (1920
        // - 960) / 960 = 1 and so yaw 3, and x 0 gives -3. The checks on the halves prevent a
        // division by zero on a screen without size.
        float tilt = kTiltDegrees * rotationEffectStrength;
        float pitch =
            halfH > 0 ? -tilt * (pointer.y - static_cast<float>(halfH)) / static_cast<float>(halfH) : 0;
        float yaw =
            halfW > 0 ? tilt * (pointer.x - static_cast<float>(halfW)) / static_cast<float>(halfW) : 0;
        lockRoot->transform()->SetLocalEulerAngles({pitch, yaw, 0});
    }
}

// Advances the rod by one frame and returns true once it is close enough to the end stop. That
// check comes before the rod is moved, so an unlock is reported on the call after the rod arrives.
bool BrasswickLockpickMaster::OnTry(float position) {
    if (!instance) return false;
    BrasswickLockpickable& lock = *instance;
    const BrasswickLockpickable::UnlockRange& range = lock.CurrentRange();
    float closeness = SweetSpotCloseness(position, range.Min(), range.Max(), lock.featheringRange);

    if (RodAngle() >= kFullTurn - BrasswickLockpickable::unlockCheckTreshold) return true;

    // The closer the pick is to the sweet spot, the further the rod can go: closeness 0.5 stops it
    // at 45 degrees, and 1 lets it reach the full 90. Below 1, coming near that stop starts the
    // damage, one sequence at a time.
    float reachable = closeness * kFullTurn;
    SmoothRod(reachable);
    if (closeness != 1 && !lock.DamageRunning() &&
        RodAngle() >= reachable - BrasswickLockpickable::damageCheckTreshold) {
        // The handle is stored once the sequence's first step (the damage itself) has run.
        RoutineId id = StartRoutine(lock.DamagePick());
        // The first step has already run and may have cleared the instance, so it is tested again
        // here.
        if (instance) instance->damageCoroutine = id;
    }
    return false;
}

// Turning and springing back share the same velocity, so a reversal starts from the rod's current
// motion instead of a jump.
void BrasswickLockpickMaster::SmoothRod(float target) {
    if (!rod) return;
    float speed = (instance ? instance->rodSpeed : 1) * BrasswickLockpickable::rodSpeedMultiplier;
    Transform* t = rod->transform();
    // Read back as -180..180: the rod only turns 0..90, and a hair below 0 must not read as 360.
    Vector3 current = SignedAngles(t->localEulerAngles());
    t->SetLocalEulerAngles(
        SmoothDamp(current, {0, target, 0}, velocity, kRodSmoothTime, speed, Time::deltaTime()));
}

// ---- Reading the models -----------------------------------------------------------------------

float BrasswickLockpickMaster::PickPosition() const {
    return lockpick ? PickPositionForAngle(lockpick->transform()->localEulerAngles().y) : 0;
}

// The signed reading matters to OnTry: a rod at -0.1 degrees would otherwise read 359.9 and pass
// the unlock check at once.
float BrasswickLockpickMaster::RodAngle() const {
    return rod ? SignedAngle(rod->transform()->localEulerAngles().y) : 0;
}

// Gives 0 while there is no lock or its range is not set yet.
float BrasswickLockpickMaster::Closeness() const {
    if (!instance || !instance->currentRange) return 0;
    const auto& r = *instance->currentRange;
    return SweetSpotCloseness(PickPosition(), r.Min(), r.Max(), instance->featheringRange);
}

// ---- Attempts ---------------------------------------------------------------------------------

void BrasswickLockpickMaster::OnBegins(BrasswickLockpickable* lock) {
    instance = lock;
    // The cursor state has to be saved before it is changed below, because EndView restores
    // exactly these two values.
    detectedCursorLock = Cursor::lockState;
    detectedCursorVisibility = Cursor::visible;
    Cursor::lockState = CursorLockMode::Confined;
    if (lockpickRenderCamera) lockpickRenderCamera->SetEnabled(true);
    if (!lockpick || !rod)
        Log::Warning("BrasswickLockpickMaster on \"" + gameObject()->name +
                     "\" needs its lockpick and rod models set in the scene; the lock cannot be turned");
    // This pose lasts until Update first aims the pick, which sets the pitch back to 0. Its yaw of
    // 0 is what PickPosition reads if turning starts before that.
    if (lockpick) lockpick->transform()->SetLocalEulerAngles({kPickRestPitch, 0, 0});
    if (rod) rod->transform()->SetLocalEulerAngles({0, 0, 0});
    velocity = {};  // the rod starts at rest
    onBegin.Invoke();
}

void BrasswickLockpickMaster::EndView() {
    Cursor::lockState = detectedCursorLock;
    Cursor::visible = detectedCursorVisibility;
    if (lockpickRenderCamera) lockpickRenderCamera->SetEnabled(false);
}

// The view is closed and the lock told first, so onUnlock listeners run with the cursor already
// restored. OnTryFailed keeps the same order.
void BrasswickLockpickMaster::OnUnlocked() {
    EndView();
    if (instance) instance->OnUnlocked();
    onUnlock.Invoke();
}

void BrasswickLockpickMaster::OnTryFailed() {
    EndView();
    if (instance) instance->OnFailed();
    onTryFail.Invoke();
}

void BrasswickLockpickMaster::OnCancelation() {
    // NOTE: without an attempt in progress there is nothing to cancel. The cancel button calls this
    // on pointer down and again on pointer up; the second call must not reach the outcome handlers,
    // which would otherwise stop a search that began in between.
    if (!Picking()) return;
    // The instance is used unchecked below, which relies on Picking() being true only while a lock
    // is set.
    EndView();
    instance->OnCancelation();
    onCancel.Invoke();
}

void BrasswickLockpickMaster::Cancel() {
    OnCancelation();
}

// The view stays open, as a damaged pick does not by itself end the attempt here. Listeners run
// before the lock is told, the reverse of the outcome handlers.
void BrasswickLockpickMaster::OnPickDamaged() {
    onPickDamage.Invoke();
    if (instance) instance->OnPickDamaged();
}

void BrasswickLockpickMaster::SetPosition(float pos) {
    overridePosVal = pos;
    overridePos = true;
}

// True means the name is known, not that something happened: "Cancel" without an attempt in
// progress still returns true.
bool BrasswickLockpickMaster::CallMethod(std::string_view name) {
    if (name == "Cancel") return Cancel(), true;
    if (name == "OnCancelation") return OnCancelation(), true;
    if (name == "OnUnlocked") return OnUnlocked(), true;
    if (name == "OnTryFailed") return OnTryFailed(), true;
    if (name == "OnPickDamaged") return OnPickDamaged(), true;
    return false;
}

}  // namespace nyx
