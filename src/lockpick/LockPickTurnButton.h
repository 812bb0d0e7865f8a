#pragma once
// The lock-turn button: pressing it turns the lock's rod. It does not stop by itself: the level
// connects TurnStop to the end of the press (an EventTrigger on the same object).
#include "lockpick/LockPickControl.h"

namespace nyx {

class LockPickTurnButton : public Component, public PointerHandler {
    NYX_COMPONENT(LockPickTurnButton)
public:
    Ref<BrasswickLockpickMaster> lockPick;

    template <class V>
    void fields(V& v) {
        v("lockPick", lockPick);
    }

    void Start() override;
    void OnPointerDown(const PointerEvent&) override;
    /// Stops turning.
    void TurnStop();
    bool CallMethod(std::string_view name) override;
};

}  // namespace nyx
