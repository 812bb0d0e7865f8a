#pragma once
// The blood drawn over the screen while the monster chases and at its kill.

namespace nyx {

/// The screen blood overlay: one process-wide amount (0 none, 0.4 while chased, 1 at the kill).
class BloodOverlay {
public:
    static float amount();
    static void SetAmount(float a);
};

}  // namespace nyx
