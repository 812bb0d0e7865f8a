// Console commands for the input devices besides keys and fingers: the mouse, its wheel, the
// accelerometer and whether the device has a touch screen. Both loops.
#include "platform/app/Console.h"
#include "platform/input/Input.h"

namespace nyx {

namespace {

// Takes a name or its number, in lower case only. Other text throws here because
// Input::QueueMouseButton silently drops a button out of range.
int MouseButton(const std::string& s) {
    if (s == "left" || s == "0") return 0;
    if (s == "right" || s == "1") return 1;
    if (s == "middle" || s == "2") return 2;
    throw CommandError("the button must be left, right or middle, got \"" + s + "\"");
}

}  // namespace

NYX_CONSOLE_COMMAND("mouse", "mouse move X Y | mouse down|up [left|right|middle]", [](const CommandArgs& a) {
    if (a.empty()) throw CommandError("expected move, down or up");
    if (a[0] == "move") {
        if (a.size() != 3) throw CommandError("expected a screen position: mouse move X Y");
        Vector2 p{Console::ParseFloat(a[1], "X"), Console::ParseFloat(a[2], "Y")};
        Vector3 old = Input::mousePosition();
        // The delta feeds the mouse axes: from (100, 50), "mouse move 130 40" gives (30, -10),
        // which adds 3 to "Mouse X" and -1 to "Mouse Y" in the next frame.
        Input::QueueMouseMove(p, p - Vector2{old.x, old.y});
        return CommandResult::Ok();
    }
    if (a[0] == "down" || a[0] == "up") {
        if (a.size() > 2) throw CommandError("expected at most one button");
        // No button means left. A down and an up queued for the same frame still register
        // separately, as the release waits one frame more.
        Input::QueueMouseButton(a.size() == 2 ? MouseButton(a[1]) : 0, a[0] == "down");
        return CommandResult::Ok();
    }
    throw CommandError("expected move, down or up, got \"" + a[0] + "\"");
});

NYX_CONSOLE_COMMAND("wheel", "wheel DY", [](const CommandArgs& a) {
    if (a.size() != 1) throw CommandError("expected the wheel's movement (positive: away from the user)");
    // Wheel events of one frame add up; "wheel 2" alone reads as 0.2 on "Mouse ScrollWheel".
    Input::QueueWheel(Console::ParseFloat(a[0], "DY"));
    return CommandResult::Ok();
});

NYX_CONSOLE_COMMAND("tilt", "tilt X Y Z", [](const CommandArgs& a) {
    if (a.size() != 3) throw CommandError("expected the acceleration in g: tilt X Y Z");
    // Not queued, unlike mouse events: the value holds at once, until it is set again or
    // Input::Reset clears it.
    Input::SetAcceleration(
        {Console::ParseFloat(a[0], "X"), Console::ParseFloat(a[1], "Y"), Console::ParseFloat(a[2], "Z")});
    return CommandResult::Ok();
});

NYX_CONSOLE_COMMAND("touchscreen", "touchscreen on|off", [](const CommandArgs& a) {
    if (a.size() != 1 || (a[0] != "on" && a[0] != "off")) throw CommandError("expected on or off");
    // Changes only what touchSupported() reports; queued touches still apply when it is off.
    Input::SetTouchSupported(a[0] == "on");
    return CommandResult::Ok();
});

}  // namespace nyx
