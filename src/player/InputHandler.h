#pragma once
// Chooses where the movement input comes from (the on-screen joystick or the touch pad), copies its
// vector into `inputVector` every frame, and shows the joystick only when it is the source.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "player/JoystickMovement.h"
#include "player/TouchMovement.h"

namespace nyx {

class InputHandler : public Component {
    NYX_COMPONENT(InputHandler)
public:
    enum class MovePad : int { Joystick = 0, Touch = 1 };

    Ref<nyx::TouchMovement> TouchPad;     // scene-set, else the object tagged "TouchPad"
    Ref<nyx::JoystickMovement> Joystick;  // scene-set, else the object tagged "Joystick"
    Vector2 inputVector;                  // x sideways (right +), y forward (forward +), each -1..1
    MovePad MovePadType = MovePad::Joystick;

    template <class V>
    void fields(V& v) {
        v("TouchPad", TouchPad);
        v("Joystick", Joystick);
        v("MovePadType", MovePadType);
    }

    float GetHorizontalInput() const { return inputVector.x; }
    float GetVerticalInput() const { return inputVector.y; }

    void Start() override;
    void Update() override;

    static constexpr const char* kMissingJoystick =
        "Please add Joystick prefab to your scene to use joystick or check if the script joystick is "
        "missing.";
    static constexpr const char* kMissingTouchPad =
        "Please add TouchCharacterController prefab to your scene to use TouchPad or check if the script "
        "TouchPad is missing.";

private:
    void FindJoystick();
    void FindTouchPad();
    void SwitchJoystick();
};

}  // namespace nyx
