#pragma once
// Lock-picking content built in code: the lock model under the controller's object, the on-screen
// controls, and the wiring of the lock's events. Used by the code-built level room and by the
// lock-picking testbed scene.
#include <string>

#include "lockpick/BrasswickLockpickMaster.h"

namespace nyx {

class GameMaster;
class Scene;
class Transform;

/// Completes the object named "Lockpick Padlock Rusted" (created when missing): the controller, the
/// lock, the close-up camera (off) and the lock model (a mount in front of the camera, a part that
/// shakes in the "Damage" state, the lock root, the rod and the lockpick). Returns the controller.
BrasswickLockpickMaster* AddLockModel(Scene& s);

/// Completes the canvas named "LockpickActionsCanvas" below `uiRoot` (created when missing, off):
/// the touch area "LockRotateArea" under the buttons "LockTurnButton" and "LockCancelButton", each
/// driving `master`. The turn button's press end stops the turn. Existing objects of those names
/// are kept and given what they lack.
void AddLockpickControls(Scene& s, Transform* uiRoot, BrasswickLockpickMaster& master);

/// Everything the level's session controller needs for lock-picking: the model, the controls, the
/// outcome sounds, and one listener per outcome on the lock's events.
void AddProvisionalLockpickContent(Scene& s, GameMaster& gm);

}  // namespace nyx
