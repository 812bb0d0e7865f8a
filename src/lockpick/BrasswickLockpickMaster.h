#pragma once
// The lock-picking controller. Filled in with the lock-picking code.
#include "platform/core/Component.h"

namespace nyx {

class BrasswickLockpickMaster : public Component {
    NYX_COMPONENT(BrasswickLockpickMaster)
public:
    bool turn = false;  // the turn button is held

    /// Supplies a lockpick position.
    void SetPosition(float pos);
    /// Ends the current attempt (the menu opened or the session ended).
    void Cancel();
};

}  // namespace nyx
