// Console commands that operate the interface's controls by object name, as a finger would.
#include <map>

#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

namespace nyx {

namespace {
// A press holds a finger until its release, so several controls can be held from the console at
// once.
constexpr int kConsoleFinger = 90;  // console presses use fingers 90 and up, clear of real ones

// Throws instead of returning null, so callers can use the reference unchecked.
EventSystem& Events() {
    EventSystem* es = EventSystem::current();
    if (!es) throw CommandError("the interface is not running");
    return *es;
}

/// The active object of that name, or a clear error.
GameObject* Control(const std::string& name, std::string& notShown) {
    // A hidden object is an ordinary outcome: the text goes into notShown and null comes back.
    // Only a name found nowhere throws.
    Scene& s = SceneManager::Active();
    if (GameObject* go = s.Find(name)) return go;
    if (s.FindIncludingInactive(name)) {
        notShown = "\"" + name + "\" is not shown";
        return nullptr;
    }
    throw CommandError("no object named \"" + name + "\"");
}

// HandlerFor also climbs to the parents, so the name of a label inside a button passes.
void ExpectHandler(GameObject* go, const std::string& name) {
    if (!UiLayout::HandlerFor(go)) throw CommandError("\"" + name + "\" has no control to press");
}

// With `take` false the finger is remembered under the name, so a later "release" lifts the same
// one. With `take` true the entry is dropped, or never made.
int FingerFor(const std::string& name, bool take) {
    static std::map<std::string, int> fingers;
    auto it = fingers.find(name);
    if (it != fingers.end()) {
        int f = it->second;
        if (take) fingers.erase(it);
        return f;
    }
    // The lowest free number wins: with 90 and 92 pressing, the next control gets 91.
    std::vector<int> busy = Events().pressingFingers();
    int f = kConsoleFinger;
    while (std::find(busy.begin(), busy.end(), f) != busy.end())
        ++f;
    if (!take) fingers[name] = f;
    return f;
}

// `down` and `up` choose the halves of a press: both for a click, one each for "press" and
// "release".
CommandResult PointerCommand(const char* what, const CommandArgs& a, bool down, bool up) {
    if (a.size() != 1) throw CommandError("expected the name of a control");
    std::string notShown;
    GameObject* go = Control(a[0], notShown);
    if (!go) return CommandResult::Ok(std::string(what) + ": " + notShown);
    ExpectHandler(go, a[0]);
    EventSystem& es = Events();
    if (down) {
        // Passing `up` as `take` means a click, which ends its finger here, leaves nothing in the
        // map.
        int finger = FingerFor(a[0], up);
        if (!es.PressObject(go, finger))
            return CommandResult::Ok(std::string(what) + ": \"" + a[0] + "\" is not interactable");
        if (up) es.ReleaseObject(go, finger, true);
    } else {
        es.ReleaseObject(go, FingerFor(a[0], true), false);
    }
    return CommandResult::Ok();
}
}  // namespace

NYX_CONSOLE_COMMAND("press", "press NAME",
                    [](const CommandArgs& a) { return PointerCommand("press", a, true, false); });
NYX_CONSOLE_COMMAND("release", "release NAME",
                    [](const CommandArgs& a) { return PointerCommand("release", a, false, true); });
NYX_CONSOLE_COMMAND("click", "click NAME",
                    [](const CommandArgs& a) { return PointerCommand("click", a, true, true); });

NYX_CONSOLE_COMMAND("slider", "slider NAME VALUE", [](const CommandArgs& a) {
    if (a.size() != 2) throw CommandError("expected the name of a slider and a value");
    float v = Console::ParseFloat(a[1], "VALUE");
    std::string notShown;
    GameObject* go = Control(a[0], notShown);
    if (!go) return CommandResult::Ok("slider: " + notShown);
    // Unlike the press commands, this looks on the named object alone and does not climb to a
    // parent.
    Slider* s = go->GetComponent<Slider>();
    if (!s) throw CommandError("\"" + a[0] + "\" is not a slider");
    if (!s->IsInteractable()) return CommandResult::Ok("slider: \"" + a[0] + "\" is not interactable");
    // SetValue limits the number to the slider's range and raises its event, as dragging does.
    s->SetValue(v);
    return CommandResult::Ok();
});

}  // namespace nyx
