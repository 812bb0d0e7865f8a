#pragma once
// The lock of the lock-picking mini-game. Filled in with the lock-picking code.
#include <memory>

#include "platform/core/Component.h"

namespace nyx {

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

    std::shared_ptr<UnlockRange> currentRange;  // the sweet spot in force
    float lockpickHealth = 1;                   // at 0 or below the lockpick breaks

    /// Begins an attempt on this lock.
    void Interact();
};

}  // namespace nyx
