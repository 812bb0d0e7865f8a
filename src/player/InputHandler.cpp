#include "player/InputHandler.h"

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "player/JoystickMovement.h"
#include "player/TouchMovement.h"

namespace nyx {

void InputHandler::Start() {
    FindJoystick();
    FindTouchPad();
    SwitchJoystick();
}

void InputHandler::Update() {
    if (MovePadType == MovePad::Touch) {
        FindTouchPad();
        inputVector = TouchPad ? TouchPad->leftFingerInput : inputVector;
    } else {
        FindJoystick();
        inputVector = Joystick ? Joystick->joystickInput : inputVector;
    }
    SwitchJoystick();
}

void InputHandler::FindJoystick() {
    if (Joystick) return;
    GameObject* go = FindWithTag("Joystick");
    JoystickMovement* found = go ? go->GetComponent<JoystickMovement>() : nullptr;
    if (!found && MovePadType == MovePad::Joystick) {
        Log::Error(kMissingJoystick);
        return;
    }
    Joystick = found;
}

void InputHandler::FindTouchPad() {
    if (TouchPad) return;
    GameObject* go = FindWithTag("TouchPad");
    if (!go) {
        Log::Error(kMissingTouchPad);
        return;
    }
    TouchPad = go->GetComponent<TouchMovement>();
}

void InputHandler::SwitchJoystick() {
    // NOTE: a switched-off joystick object is no longer found by its tag, so the look-up above keeps
    // the reference it had; the object then follows MovePadType every frame.
    if (!Joystick) return;
    Joystick->gameObject()->SetActive(MovePadType == MovePad::Joystick);
}

}  // namespace nyx
