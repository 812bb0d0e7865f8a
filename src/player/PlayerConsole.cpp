// Console commands that drive the player's controls as a player would (`joystick`, `look`), and the
// player's part of the `state` line.
#include "platform/app/Console.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "player/InputHandler.h"
#include "player/JoystickMovement.h"
#include "player/Player.h"
#include "player/TouchMovement.h"

namespace nyx {

namespace {

// The tagged object wins only while its joystick is active and enabled; otherwise the first usable
// joystick in the scene is taken, and null means none is on.
JoystickMovement* ActiveJoystick() {
    if (GameObject* go = FindWithTag("Joystick"))
        if (auto* j = go->GetComponent<JoystickMovement>(); j && j->isActiveAndEnabled()) return j;
    for (JoystickMovement* j : FindObjectsOfType<JoystickMovement>())
        if (j->isActiveAndEnabled()) return j;
    return nullptr;
}

// Unlike ActiveJoystick, this also returns a control that is switched off, so callers that need a
// working one must check isActiveAndEnabled themselves.
TouchMovement* LookControl() {
    if (GameObject* go = FindWithTag("TouchPad"))
        if (auto* t = go->GetComponent<TouchMovement>()) return t;
    return FindObjectOfType<TouchMovement>();
}

Player* ThePlayer() {
    GameObject* go = FindWithTag("Player");
    return go ? go->GetComponent<Player>() : nullptr;
}

}  // namespace

// Argument checks come before the joystick lookup, so a wrong count is an error in any scene,
// while a joystick that is not shown is only reported with an Ok result.
NYX_CONSOLE_COMMAND("joystick", "joystick X Y | joystick release", [](const CommandArgs& a) {
    bool release = a.size() == 1 && a[0] == "release";
    if (!release && a.size() != 2) throw CommandError("expects X Y (each -1..1) or release");
    Vector2 v;
    if (!release) v = {Console::ParseFloat(a[0], "X"), Console::ParseFloat(a[1], "Y")};
    JoystickMovement* j = ActiveJoystick();
    if (!j) return CommandResult::Ok("no joystick is shown");
    if (release) {
        j->Release();
        return CommandResult::Ok();
    }
    Vector2 screen;
    // The wanted deflection becomes a screen point that is played as a drag, so the value passes
    // through the joystick's own OnDrag instead of being written into the input vector.
    if (!j->ScreenPointFor(v, screen)) return CommandResult::Ok("the joystick has no area on screen");
    PointerEvent e;
    e.position = screen;
    e.pressPosition = screen;
    j->OnDrag(e);
    return CommandResult::Ok();
});

NYX_CONSOLE_COMMAND("look", "look YAW PITCH", [](const CommandArgs& a) {
    if (a.size() != 2) throw CommandError("expects YAW PITCH in degrees");
    float yaw = Console::ParseFloat(a[0], "YAW"), pitch = Console::ParseFloat(a[1], "PITCH");
    TouchMovement* t = LookControl();
    if (!t) return CommandResult::Ok("no look control in this scene");
    if (!t->isActiveAndEnabled()) return CommandResult::Ok("the look control is switched off");
    // The targets are set and clamped first, then the camera is put there in one go. RotateCamera
    // would cover only its damping fraction: at 0.5, a 90 degree turn shows 45 after one step.
    // Setting the camera alone would let the next Update pull it back to the old targets.
    t->xAxisMovementRotation = yaw;
    t->yAxisMovementRotation = pitch;
    t->ClampAngles();
    if (t->mainCamera)
        t->mainCamera->transform()->SetLocalRotation(
            Quaternion::Euler(t->yAxisMovementRotation, t->xAxisMovementRotation, 0));
    return CommandResult::Ok();
});

NYX_STATE_PROVIDER(20, "player", [](Json& root) {
    Player* p = ThePlayer();
    if (!p) return;
    Json& s = root["player"];
    Transform* body = p->transform();
    Vector3 pos = body->position();
    s["pos"] = ToJson(pos.x, pos.y, pos.z);
    // Without a camera the body's angles and height stand in, so the keys are present either way.
    Vector3 e = p->camera ? p->camera->eulerAngles() : body->eulerAngles();
    s["yaw"] = e.y;
    s["pitch"] = e.x;
    s["cameraY"] = p->camera ? p->camera->position().y : pos.y;
    s["walking"] = p->walking;
    s["onStairs"] = p->onStairs;
    s["onFloorOne"] = p->onFloorOne;
    s["onFloorTwo"] = p->onFloorTwo;
    s["blocked"] = p->blocked;
    s["dead"] = p->dead;
    s["seeingMonster"] = p->seeingMonster;
    Vector2 in = p->InputHandler ? p->InputHandler->inputVector : Vector2{};
    s["input"] = Json::array({in.x, in.y});
    // These are the target angles; yaw and pitch above can lag behind them while the damped turn
    // is under way.
    if (TouchMovement* t = LookControl())
        s["look"] = Json::array({t->xAxisMovementRotation, t->yAxisMovementRotation});
});

}  // namespace nyx
