#pragma once
// The screen the game draws on: its resolution and the window's size.

namespace nyx {

/// The screen. `width()` and `height()` are the resolution the game draws at: the window's size,
/// or less after SetResolution (the picture is then scaled up to fill the window).
class Screen {
public:
    struct Resolution {
        int width = 0, height = 0, refreshRate = 60;
    };
    static int width();
    static int height();
    static Resolution currentResolution() { return {width(), height(), 60}; }
    /// Draws at w x h (at most the window's size) from now on. On the desktop the window stays
    /// as it is whatever `fullscreen` says.
    static void SetResolution(int w, int h, bool fullscreen);
    /// The window's drawable size in pixels (set by the window; headless it is 1280 x 720).
    static void SetSize(int w, int h);
    static int windowWidth();
    static int windowHeight();
    /// Seconds of inactivity before the screen dims; -1 never (the desktop keeps the screen on).
    static inline int sleepTimeout = -2;
    static inline bool fullScreen = true;
};

/// Values for Screen::sleepTimeout.
struct SleepTimeout {
    static constexpr int NeverSleep = -1;
    static constexpr int SystemSetting = -2;
};

}  // namespace nyx
