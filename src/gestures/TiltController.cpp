/*
 * Copies the accelerometer reading each frame; while disabled, the last sample stays.
 */
#include "gestures/TiltController.h"

#include "platform/input/Input.h"

namespace nyx {

NYX_REGISTER_COMPONENT(TiltController);

void TiltController::Update() {
    if (enableTilt) inputVector = Input::acceleration();
}

}  // namespace nyx
