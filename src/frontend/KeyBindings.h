#pragma once
// The keys of the desktop player's actions, shown and changed in the options panel.
//
// Stored in the preferences as ints (Input::KeyCode) under keys of their own, "keyForward" and so
// on; a binding at its default is not stored at all, so a player who changes nothing leaves the
// preferences file exactly as the game's own settings write it.
//
//   action      stored key      default
//   Forward     "keyForward"    w          move (the on-screen joystick and the touch pad too)
//   Back        "keyBack"       s
//   Left        "keyLeft"       a
//   Right       "keyRight"      d
//   Search      "keySearch"     f          presses the search button
//   TurnLock    "keyTurnLock"   e          held, turns the lock like the turn button
//   Freeze      "keyFreeze"     1          presses the spell buttons
//   Invisible   "keyInvisible"  2
//   Silence     "keySilence"    3
//   Summon      "keySummon"     4          presses the summon button
//
// Escape (the pause menu), Enter (dialogs) and the backquote (the console) are not rebindable.
#include <array>
#include <string>

namespace nyx {

enum class KeyAction { Forward, Back, Left, Right, Search, TurnLock, Freeze, Invisible, Silence, Summon };

struct KeyActionInfo {
    KeyAction action;
    const char* name;        // "forward": the options panel and the console call actions by it
    const char* prefsKey;    // "keyForward"
    const char* label;       // "Move forward"
    const char* defaultKey;  // "w"
};

class KeyBindings {
public:
    static constexpr int kCount = 10;
    static const std::array<KeyActionInfo, kCount>& All();
    static const KeyActionInfo& Info(KeyAction a);
    /// The action named `name` ("forward", "turnlock", ...); false when there is none.
    static bool Find(const std::string& name, KeyAction& out);

    /// The key bound to the action: the stored one, else the default. A stored number that is no
    /// key is reported once and the default is used.
    static std::string Key(KeyAction a);
    /// The stored key, else `otherwise` (a component's own key from the scene).
    static std::string KeyOr(KeyAction a, const std::string& otherwise);
    /// Binds `key` to the action. A key bound to another action moves: that action takes this
    /// one's old key, so no action is left without a key and none share one. Refused (false, with
    /// `error` set, nothing changed) for names that are no key and for the reserved keys.
    static bool Bind(KeyAction a, const std::string& key, std::string& error);
    /// Every action back to its default key (the stored bindings are removed).
    static void ResetToDefaults();
    /// Whether a key may be bound: escape, return, enter and the backquote are the menus' and
    /// the console's.
    static bool IsReserved(const std::string& key);

    static bool Held(KeyAction a);
    static bool Pressed(KeyAction a);
    static bool Released(KeyAction a);

    /// How a key is shown in the options panel: "W", "Space", "Left Shift", "1".
    static std::string Display(const std::string& key);

private:
    static std::string StoredKey(KeyAction a);
    static const std::string& BoundKey(KeyAction a);
};

}  // namespace nyx
