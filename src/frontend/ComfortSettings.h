#pragma once
// The desktop player's comfort settings, shown in the options panel next to the key bindings.
// Each is stored in the preferences under a key of its own only while it differs from its
// default; at the defaults the game plays, and its files read, exactly as without them.
//
//   key                     type   default  meaning
//   "invertLook"            int    0        1: moving up looks down (touch, mouse and sticks)
//   "mouseSens"             float  absent   the mouse's look speed, 0..1 like "sens"; while not
//                                           stored the mouse turns at the touch speed ("sens")
//   "touchControlsSize"     float  1        scale of the on-screen joystick and buttons, 0.5..1.5
//   "touchControlsOpacity"  float  1        their opacity, 0.2..1
//   "hideTouchControls"     int    0        1: they hide while a mouse, keyboard or controller is
//                                           in use and come back at the first touch
//   "vibration"             int    1        0: no controller rumble / device vibration
//   "captions"              int    0        1: captions for the sounds that matter
#include <string>

namespace nyx {

class ComfortSettings {
public:
    static constexpr const char* kInvertLook = "invertLook";
    static constexpr const char* kMouseSens = "mouseSens";
    static constexpr const char* kControlsSize = "touchControlsSize";
    static constexpr const char* kControlsOpacity = "touchControlsOpacity";
    static constexpr const char* kHideTouchControls = "hideTouchControls";
    static constexpr const char* kVibration = "vibration";
    static constexpr const char* kCaptions = "captions";

    static constexpr float kSizeMin = 0.5f, kSizeMax = 1.5f;
    static constexpr float kOpacityMin = 0.2f, kOpacityMax = 1.0f;

    static bool invertLook();
    static void SetInvertLook(bool on);
    /// Whether the mouse has a look speed of its own.
    static bool hasMouseSens();
    /// The mouse's look speed (0..1); the touch sensitivity while none is stored.
    static float mouseSens();
    static void SetMouseSens(float v);
    /// Back to following the touch sensitivity.
    static void ClearMouseSens();
    static float controlsSize();
    static void SetControlsSize(float v);
    static float controlsOpacity();
    static void SetControlsOpacity(float v);
    static bool hideTouchControls();
    static void SetHideTouchControls(bool on);
    static bool vibration();
    static void SetVibration(bool on);
    static bool captions();
    static void SetCaptions(bool on);

    /// Every comfort setting back to its default (the stored keys are removed).
    static void ResetToDefaults();
    /// The device vibrates, unless the player switched vibration off.
    static void Vibrate();
};

}  // namespace nyx
