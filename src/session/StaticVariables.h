#pragma once
// Process-wide flags that outlive scene loads.

namespace nyx {

struct StaticVariables {
    static inline bool loadGame = false;         // continue was chosen and a save file exists
    static inline bool highQuality = true;       // written by the quality button
    static inline float rewaredTimeElapsed = 0;  // rewarded-advertisement cool-down, seconds
    static inline bool performanceFix = false;   // the frame-rate governor lowered the resolution

    /// Back to the values of a fresh process (tests).
    static void Reset() {
        loadGame = false;
        highQuality = true;
        rewaredTimeElapsed = 0;
        performanceFix = false;
    }
};

}  // namespace nyx
