// Console commands that type keys and touch the screen, in both loops.
#include <cmath>

#include "platform/app/Console.h"
#include "platform/input/Input.h"

namespace nyx {

namespace {
// Matches lower case only and takes both spellings of canceled; other text throws before the touch
// is queued.
TouchPhase ParsePhase(const std::string& s) {
    if (s == "began") return TouchPhase::Began;
    if (s == "moved") return TouchPhase::Moved;
    if (s == "stationary") return TouchPhase::Stationary;
    if (s == "ended") return TouchPhase::Ended;
    if (s == "canceled" || s == "cancelled") return TouchPhase::Canceled;
    throw CommandError("the phase must be began, moved, stationary, ended or canceled, got \"" + s + "\"");
}
}  // namespace

NYX_CONSOLE_COMMAND("key", "key KEY down|up", [](const CommandArgs& a) {
    if (a.size() != 2) throw CommandError("expected a key and down or up");
    std::string k;
    // Input looks keys up in lower case, so "Space" must become "space". The cast to unsigned char
    // is needed because std::tolower is undefined for negative values other than EOF.
    for (char c : a[0])
        k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // QueueKey accepts any string, so an unknown name must stop here or it would count as a held
    // key in anyKey().
    if (!Input::IsKeyName(k)) throw CommandError("there is no key named \"" + a[0] + "\"");
    if (a[1] != "down" && a[1] != "up") throw CommandError("expected down or up, got \"" + a[1] + "\"");
    Input::QueueKey(k, a[1] == "down");
    return CommandResult::Ok();
});

NYX_CONSOLE_COMMAND("touch", "touch FINGER began|moved|stationary|ended|canceled X Y",
                    [](const CommandArgs& a) {
                        if (a.size() != 4)
                            throw CommandError("expected a finger, a phase and a screen position");
                        int finger = Console::ParseInt(a[0], "FINGER");
                        if (finger < 0 || finger > 63) throw CommandError("FINGER must be 0 to 63");
                        TouchPhase phase = ParsePhase(a[1]);
                        float x = Console::ParseFloat(a[2], "X");
                        float y = Console::ParseFloat(a[3], "Y");
                        // The effect depends on the finger's state: "moved" for a finger that is
                        // not down starts a touch, "ended" for one is ignored, and "ended" in the
                        // same frame as its "began" waits for the next.
                        Input::QueueTouch(finger, phase, {x, y});
                        return CommandResult::Ok();
                    });

}  // namespace nyx
