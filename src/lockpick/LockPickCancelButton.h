#pragma once
// The lock-cancel button: ends the attempt as cancelled when pressed, and again when the press ends.
#include "lockpick/LockPickControl.h"

namespace nyx {

class LockPickCancelButton : public Component, public PointerHandler {
    NYX_COMPONENT(LockPickCancelButton)
public:
    Ref<BrasswickLockpickMaster> lockPick;

    template <class V>
    void fields(V& v) {
        v("lockPick", lockPick);
    }

    void Start() override;
    void OnPointerDown(const PointerEvent&) override;
    void OnPointerUp(const PointerEvent&) override;
};

}  // namespace nyx
