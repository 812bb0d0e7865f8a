#pragma once
// The lock-turn button: pressing it turns the lock's rod until the press ends. The end of the press
// is raised as `onPointerUp`, to which the level connects TurnStop.
#include "lockpick/LockPickControl.h"

namespace nyx {

class LockPickTurnButton : public Component, public PointerHandler {
    NYX_COMPONENT(LockPickTurnButton)
public:
    Ref<BrasswickLockpickMaster> lockPick;
    SceneEvent onPointerUp;  // the press ended

    template <class V>
    void fields(V& v) {
        v("lockPick", lockPick);
        v("onPointerUp", onPointerUp);
    }

    void Start() override;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
    /// Stops turning.
    void TurnStop();
    bool CallMethod(std::string_view name) override;
};

}  // namespace nyx
