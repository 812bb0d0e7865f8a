/*
 * Maps the player's actions to key names and keeps the player's changes in the preferences. A
 * fixed table gives each action its default, and only departures from it are stored, as int key
 * codes. Lookups go through BoundKey, which keeps the names it has found until the preferences'
 * stamp changes, so Bind and ResetToDefaults only have to write the preferences.
 */
#include "frontend/KeyBindings.h"

#include <cctype>
#include <cstdint>
#include <set>

#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/storage/PlayerPrefs.h"

namespace nyx {

namespace {
// The rows must stand in the order of the KeyAction enum, because Info uses the enum's value as
// the index: Search is 4 and so must be row 4, counted from 0.
constexpr std::array<KeyActionInfo, KeyBindings::kCount> kActions{{
    {KeyAction::Forward, "forward", "keyForward", "Move forward", "w"},
    {KeyAction::Back, "back", "keyBack", "Move back", "s"},
    {KeyAction::Left, "left", "keyLeft", "Move left", "a"},
    {KeyAction::Right, "right", "keyRight", "Move right", "d"},
    {KeyAction::Search, "search", "keySearch", "Search", "f"},
    {KeyAction::TurnLock, "turnlock", "keyTurnLock", "Turn the lock", "e"},
    {KeyAction::Freeze, "freeze", "keyFreeze", "Freeze", "1"},
    {KeyAction::Invisible, "invisible", "keyInvisible", "Hide", "2"},
    {KeyAction::Silence, "silence", "keySilence", "Silence", "3"},
    {KeyAction::Summon, "summon", "keySummon", "Summon", "4"},
}};

/// Stores a binding; one at its default is removed instead.
void Store(const KeyActionInfo& info, const std::string& key) {
    if (key == info.defaultKey)
        PlayerPrefs::DeleteKey(info.prefsKey);
    else
        PlayerPrefs::SetInt(info.prefsKey, Input::KeyCode(key));
}
}  // namespace

const std::array<KeyActionInfo, KeyBindings::kCount>& KeyBindings::All() {
    return kActions;
}

const KeyActionInfo& KeyBindings::Info(KeyAction a) {
    return kActions[static_cast<size_t>(a)];
}

bool KeyBindings::Find(const std::string& name, KeyAction& out) {
    for (const auto& i : kActions)
        if (name == i.name) {
            // `out` is written only on a match; after a false return it still holds what the
            // caller put there.
            out = i.action;
            return true;
        }
    return false;
}

std::string KeyBindings::Key(KeyAction a) {
    return BoundKey(a);
}

const std::string& KeyBindings::BoundKey(KeyAction a) {
    // Asked for every frame by the controls: kept until the preferences change. Every key kept is
    // a key's name in lower case: a default, or a stored one that was found to be a key.
    static std::uint64_t stamp = 0;
    static std::array<std::string, kCount> bound;
    if (stamp != PlayerPrefs::Stamp()) {
        stamp = PlayerPrefs::Stamp();
        // An empty slot means "not looked up yet". That works because StoredKey returns either a
        // default or a name it has found not to be empty.
        bound.fill({});
    }
    std::string& key = bound[static_cast<size_t>(a)];
    if (key.empty()) key = StoredKey(a);
    // The reference points into the static array, so its text can change after the next write to
    // the preferences; Key hands out a copy.
    return key;
}

std::string KeyBindings::StoredKey(KeyAction a) {
    const KeyActionInfo& info = Info(a);
    if (!PlayerPrefs::HasKey(info.prefsKey)) return info.defaultKey;
    std::string key = Input::KeyNameFor(PlayerPrefs::GetInt(info.prefsKey, 0));
    // Bind refuses reserved keys, but the number in the preferences may not have come from Bind,
    // so the rule is applied again on reading.
    if (key.empty() || IsReserved(key)) {
        static std::set<std::string> warned;
        // StoredKey runs again after each change of the preferences; the set limits the warning to
        // one for each preference key in a run.
        if (warned.insert(info.prefsKey).second)
            Log::Warning(std::string("key bindings: the stored \"") + info.prefsKey +
                         "\" is no key that can be bound; " + info.label + " uses " +
                         Display(info.defaultKey));
        return info.defaultKey;
    }
    return key;
}

std::string KeyBindings::KeyOr(KeyAction a, const std::string& otherwise) {
    // A stored number that is no usable key still counts as stored, so the answer is then the
    // action's default and not `otherwise`.
    return PlayerPrefs::HasKey(Info(a).prefsKey) ? Key(a) : otherwise;
}

bool KeyBindings::IsReserved(const std::string& key) {
    return key == "escape" || key == "return" || key == "keypad enter" || key == "`";
}

bool KeyBindings::Bind(KeyAction a, const std::string& keyName, std::string& error) {
    std::string key;
    // The cast is needed because tolower is undefined for negative char values.
    for (char c : keyName)
        key += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (!Input::IsKeyName(key)) {
        error = "there is no key named \"" + keyName + "\"";
        return false;
    }
    if (IsReserved(key)) {
        error = Display(key) + " is kept for the menus and the console";
        return false;
    }
    const std::string old = Key(a);
    if (old == key) return true;
    // The swap, with Forward on "w" and Back on "s": binding Forward to "s" first gives Back the
    // old "w", then stores "s" for Forward.
    for (const auto& other : kActions)
        if (other.action != a && Key(other.action) == key) Store(other, old);
    Store(Info(a), key);
    return true;
}

void KeyBindings::ResetToDefaults() {
    for (const auto& i : kActions)
        PlayerPrefs::DeleteKey(i.prefsKey);
}

bool KeyBindings::Held(KeyAction a) {
    return Input::KeyHeld(BoundKey(a));
}
bool KeyBindings::Pressed(KeyAction a) {
    return Input::KeyWentDown(BoundKey(a));
}
bool KeyBindings::Released(KeyAction a) {
    return Input::KeyWentUp(BoundKey(a));
}

std::string KeyBindings::Display(const std::string& key) {
    std::string out;
    bool start = true;
    for (char c : key) {
        // A letter is raised at the start and after each space, so "left shift" becomes "Left
        // Shift"; "1" stays as it is.
        out += start ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        start = c == ' ';
    }
    return out;
}

}  // namespace nyx
