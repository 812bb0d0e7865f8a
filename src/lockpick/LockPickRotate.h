#pragma once
// The touch area that sets the lockpick's position: a tap (press and release on the area) puts the
// lockpick where the finger was across the screen, on the next frame that is not turning.
#include "lockpick/LockPickControl.h"

namespace nyx {

class LockPickRotate : public Component, public PointerHandler {
    NYX_COMPONENT(LockPickRotate)
public:
    Ref<BrasswickLockpickMaster> lockPick;

    template <class V>
    void fields(V& v) {
        v("lockPick", lockPick);
    }

    void Start() override;
    void OnPointerClick(const PointerEvent& e) override;
};

}  // namespace nyx
