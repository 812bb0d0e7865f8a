#pragma once
// Input as the game reads it: touches, the mouse, keys by name, named axes, the accelerometer,
// vibration and the cursor. The state changes once a frame, at the start of the frame, from the
// events that arrived since (SDL on the desktop, console commands in both loops).
//
// Coordinates are screen pixels with the origin in the lower left corner, like the layout of the
// interface. Keys are named in lower case: "w", "a", "s", "d", "e", "escape", "space", "return",
// "left shift", "up", "f3", ...
//
// Axes: "Horizontal" and "Vertical" (keys a/d, w/s and the arrow keys, smoothed; a game
// controller's left stick, direct), "Mouse X" and "Mouse Y" (mouse movement this frame, 0.1 per
// pixel), "Mouse ScrollWheel", and the controller's sticks unsmoothed: "LeftStick X",
// "LeftStick Y", "RightStick X", "RightStick Y" (-1..1, y up).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

/// What the player last used: a finger on the screen, the mouse or keyboard, or a game controller.
enum class InputDevice { None, Touch, MouseKeyboard, Controller };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;  // movement since the previous frame
    float deltaTime = 0;    // seconds since the touch last changed
    int tapCount = 1;
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Touches of this frame, in the order the fingers went down.
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    /// Whether the device has a touch screen (desktop: SDL reports a touch device; headless:
    /// true unless SetTouchSupported says otherwise).
    static bool touchSupported();
    static void SetTouchSupported(bool on);
    /// When true (the default on the desktop), holding the left mouse button is also a touch.
    static bool simulateTouchWithMouse;
    /// When true (the default), the first finger also acts as the left mouse button and moves the
    /// mouse position, as on a phone. Scenes that read fingers and the mouse separately turn it off;
    /// every scene load turns it back on.
    static bool simulateMouseWithTouches;
    /// The finger id of the touch the left mouse button makes, or -1 while it makes none.
    static int mouseFingerId();

    // Mouse: buttons 0 left, 1 right, 2 middle.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector3 mousePosition();
    static bool mousePresent();
    /// The device of the latest input event (a key, a mouse event, a real touch or a pushed
    /// stick), as of the start of this frame.
    static InputDevice lastDevice();

    // Keys by name. Unknown names are reported once in the log and read as not pressed.
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    /// GetKey, GetKeyDown and GetKeyUp for a name already known to be a key's, in lower case (the
    /// key bindings' own): the name is not looked up again.
    static bool KeyHeld(const std::string& key);
    static bool KeyWentDown(const std::string& key);
    static bool KeyWentUp(const std::string& key);
    static bool anyKey();
    static bool anyKeyDown();
    /// The keys that went down this frame, by name.
    static std::vector<std::string> keysDown();

    /// A named axis, -1..1 (mouse axes are unbounded). Unknown names are reported once and read 0.
    static float GetAxis(const std::string& name);
    /// The same without keyboard smoothing (keys give -1, 0 or 1).
    static float GetAxisRaw(const std::string& name);

    /// Acceleration in g; a phone lying flat reads (0, 0, -1). Zero without a sensor.
    static Vector3 acceleration();

    // ---- Feeding: events wait for the start of the next frame --------------------------------
    static void QueueKey(const std::string& name, bool down);
    static void QueueTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void QueueMouseButton(int button, bool down);
    static void QueueMouseMove(Vector2 position, Vector2 delta);
    static void QueueWheel(float delta);
    static void SetAcceleration(Vector3 g);
    /// Controller stick values (-1..1, y up); applied at the next frame.
    static void SetStick(int stick, Vector2 value);
    /// A stick this little way off its centre is at rest.
    static constexpr float kStickDeadZone = 0.15f;
    /// Finger id the next new touch gets (the lowest free one).
    static int FreeFingerId();
    /// True for names the keyboard has ("w", "escape", "left shift", ...).
    static bool IsKeyName(const std::string& name);
    /// A key's number for storing (the same on every run of the program); 0 for no such key.
    static int KeyCode(const std::string& name);
    /// The key name for a stored number; empty when no key has it.
    static std::string KeyNameFor(int code);

    /// Applies queued events; called by the input module at the start of each frame.
    static void BeginFrame(float dt);
    /// Lets go of every held key, button and finger at the next frame (the window lost focus).
    static void ReleaseAll();
    /// Forgets every touch, key, button and queued event (a new engine).
    static void Reset();
};

/// The device's vibration motor (a game controller's rumble on the desktop).
class Handheld {
public:
    static void Vibrate();
    /// Vibrations asked for since the engine started.
    static int vibrationCount();
};

enum class CursorLockMode { None = 0, Locked = 1, Confined = 2 };

/// The mouse cursor; the desktop loop applies changes at the start of the next frame.
class Cursor {
public:
    static inline CursorLockMode lockState = CursorLockMode::None;
    static inline bool visible = true;
};

}  // namespace nyx
