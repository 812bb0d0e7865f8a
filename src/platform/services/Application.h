#pragma once
// Requests the game makes of the application: a frame-rate cap and quitting.
namespace nyx {

class Application {
public:
    /// Frames per second the game asks for; -1 leaves it to the platform. A request: the desktop
    /// loop runs at the display's refresh rate whatever is asked, a phone port passes it on.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    /// Ends the application after the current frame.
    static void Quit();
    /// Back to the values of a fresh process (tests).
    static void Reset();
};

}  // namespace nyx
