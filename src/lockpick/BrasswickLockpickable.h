#pragma once
// The lock of the lock-picking mini-game. Filled in with the lock-picking code.
#include "platform/core/Component.h"

namespace nyx {

class BrasswickLockpickable : public Component {
    NYX_COMPONENT(BrasswickLockpickable)
};

}  // namespace nyx
