#pragma once
// The lock-picking controller: runs the mini-game for the lock being picked. Each frame it either
// moves the lockpick to the position the player chose and lets the lock's rod spring back, or,
// while the player turns, works out how close the lockpick is to the sweet spot, turns the rod that
// far, damages the lockpick when the rod jams and opens the lock when the rod reaches its end stop.
// It sits on the object named "Lockpick Padlock Rusted", whose camera shows the lock close up.
#include <string>

#include "lockpick/BrasswickLockpickable.h"
#include "platform/core/Math.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace nyx {

class BrasswickLockpickMaster : public Component {
    NYX_COMPONENT(BrasswickLockpickMaster)
public:
    static constexpr float kRodSmoothTime = 0.1f;  // seconds

    Ref<BrasswickLockpickable> instance;                       // the lock of the current or last attempt
    CursorLockMode detectedCursorLock = CursorLockMode::None;  // saved when an attempt begins
    bool detectedCursorVisibility = true;                      // saved when an attempt begins
    Vector3 velocity;                                          // the rod's smoothing velocity
    bool turn = false;                                         // the turn button is held
    bool overridePos = false;                                  // a position was supplied; not read
    float overridePosVal = 0;                                  // supplied position, screen pixels
    Ref<Camera> lockpickRenderCamera;                          // shows the lock; on during an attempt
    Ref<GameObject> lockRoot;                                  // the lock model; tilted by the effect
    Ref<GameObject> lockpick;                                  // the lockpick model
    Ref<GameObject> rod;                                       // the part of the lock that turns
    std::string defaultUnlockKey = "e";                        // held, it turns like the button
    float screenArea = 1;              // 0.5..1: centred part of the screen width mapped onto the travel
    bool rotationEffect = false;       // tilt the lock toward the pointer while not turning
    float rotationEffectStrength = 1;  // 0.5..2
    SceneEvent onBegin;
    SceneEvent onTryFail;
    SceneEvent onCancel;
    SceneEvent onUnlock;
    SceneEvent onPickDamage;

    template <class V>
    void fields(V& v) {
        v("lockpickRenderCamera", lockpickRenderCamera);
        v("lockRoot", lockRoot);
        v("lockpick", lockpick);
        v("rod", rod);
        v("defaultUnlockKey", defaultUnlockKey);
        v("screenArea", screenArea);
        v("rotationEffect", rotationEffect);
        v("rotationEffectStrength", rotationEffectStrength);
        v("onBegin", onBegin);
        v("onTryFail", onTryFail);
        v("onCancel", onCancel);
        v("onUnlock", onUnlock);
        v("onPickDamage", onPickDamage);
    }

    // ---- Accessors ---------------------------------------------------------------------------
    Camera* LockpickRenderCamera() const { return lockpickRenderCamera; }
    GameObject* LockRoot() const { return lockRoot; }
    GameObject* Lockpick() const { return lockpick; }
    GameObject* Rod() const { return rod; }
    const SceneEvent& OnTryFail() const { return onTryFail; }
    const SceneEvent& OnUnlock() const { return onUnlock; }
    const SceneEvent& OnBegin() const { return onBegin; }
    const SceneEvent& OnPickDamage() const { return onPickDamage; }
    SceneEvent& OnCancel() { return onCancel; }
    float ScreenArea() const { return screenArea; }
    void SetScreenArea(float a) { screenArea = a; }
    bool RotationEffect() const { return rotationEffect; }
    void SetRotationEffect(bool on) { rotationEffect = on; }
    float RotationEffectStrength() const { return rotationEffectStrength; }
    void SetRotationEffectStrength(float s) { rotationEffectStrength = s; }
    bool Turn() const { return turn; }
    void SetTurn(bool t) { turn = t; }
    /// The current lock's lockpick health (0 without a lock).
    float LockpickHealth() const { return instance ? instance->lockpickHealth : 0; }
    void SetLockpickHealth(float h) {
        if (instance) instance->lockpickHealth = h;
    }

    // ---- Operations --------------------------------------------------------------------------
    /// Starts an attempt on `lock`.
    void OnBegins(BrasswickLockpickable* lock);
    /// Supplies a lockpick position as a horizontal screen coordinate in pixels.
    void SetPosition(float pos);
    /// Ends the attempt as cancelled (pause, end of the level).
    void Cancel();
    /// Ends the attempt as cancelled (the cancel button).
    void OnCancelation();
    /// Ends the attempt as opened.
    void OnUnlocked();
    /// Ends the attempt as failed through the controller.
    void OnTryFailed();
    /// Raises the damage events: this controller's, then the lock's.
    void OnPickDamaged();
    /// One turning step with the lockpick at `position` (0..1); true when the lock opens.
    bool OnTry(float position);

    /// Whether an attempt is in progress.
    bool Picking() const { return instance && instance->lockpicking; }
    /// The lockpick's position (0..1) as the turning step reads it.
    float PickPosition() const;
    /// The rod's angle about its vertical axis, degrees.
    float RodAngle() const;
    /// How close the lockpick is to the current lock's sweet spot (0..1; 0 without a lock or a
    /// sweet spot).
    float Closeness() const;

    void Awake() override;
    void Update() override;
    bool CallMethod(std::string_view name) override;

private:
    /// Steps the rod toward `target` degrees about its vertical axis.
    void SmoothRod(float target);
    /// Restores the cursor and switches the lock's camera off.
    void EndView();
};

/// The lock-picking classes under the name the game's content uses for them.
namespace BrasswickLockpickSystem {
using ::nyx::BrasswickLockpickable;
using ::nyx::BrasswickLockpickMaster;
}  // namespace BrasswickLockpickSystem

}  // namespace nyx
