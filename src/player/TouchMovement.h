#pragma once
// The touch pad: a finger that goes down on the left half of the screen is a virtual stick (its
// offset from where it went down gives the movement vector); a finger that goes down on the right
// half turns the camera. It rotates the main camera itself every frame, with damping, the pitch held
// within limits around the pitch it started with.
//
// On the desktop the left mouse button is a finger too (the input layer makes it a touch), and a game
// controller's sticks are turned into fingers here: the right stick a finger on the right half, the
// left stick a finger on the left half, so they go through the same steps as real touches.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace nyx {

class TouchMovement : public Component {
    NYX_COMPONENT(TouchMovement)
public:
    Ref<Camera> mainCamera;  // found at creation
    int leftFingerID = -1;
    int rightFingerID = -1;
    Vector2 leftFingerInput;             // movement vector of the left finger, length 0..1
    Vector2 leftFingerCenter;            // screen pixels where the left finger went down
    Vector2 rightFingerInput;            // last drag of the right finger times the smoothed frame time
    float xAxisMovementRotation = 0;     // target yaw, degrees
    float yAxisMovementRotation = 0;     // target pitch, degrees
    Vector2 touchMoveDistance;           // pixels
    float leftTouchSensitivity = 80;     // pixels of offset for full movement input
    float cameraRotationSpeed = 8;       // degrees per unit of right-finger input
    float cameraRotationDamping = 0.5f;  // fraction of the remaining turn applied each frame
    bool disableXRotation = false;       // pitch changes off
    bool clampXRotation = true;
    float minXRotation = 40;        // before creation: below the start pitch; after: lowest pitch
    float maxXRotation = 40;        // before creation: above the start pitch; after: highest pitch
    bool disableYRotation = false;  // yaw changes off
    bool clampYRotation = false;
    float minYRotation = 90;  // before creation: below the start yaw; after: lowest yaw
    float maxYRotation = 90;  // before creation: above the start yaw; after: highest yaw

    template <class V>
    void fields(V& v) {
        v("leftTouchSensitivity", leftTouchSensitivity);
        v("cameraRotationSpeed", cameraRotationSpeed);
        v("cameraRotationDamping", cameraRotationDamping);
        v("disableXRotation", disableXRotation);
        v("clampXRotation", clampXRotation);
        v("minXRotation", minXRotation);
        v("maxXRotation", maxXRotation);
        v("disableYRotation", disableYRotation);
        v("clampYRotation", clampYRotation);
        v("minYRotation", minYRotation);
        v("maxYRotation", maxYRotation);
    }

    // Game controller sticks as fingers.
    static constexpr int kRightStickFinger = 1001;  // finger ids no touch screen hands out
    static constexpr int kLeftStickFinger = 1002;
    static constexpr float kStickLookPixels = 1800;   // pixels per second of drag at full stick
    static constexpr float kSpeedPerSensitivity = 8;  // look speed per unit of the sensitivity setting

    /// The look speed for the sensitivity setting `sens`.
    void SetSensitivity(float sens) { cameraRotationSpeed = sens * kSpeedPerSensitivity; }

    float HorizontalInput() const { return leftFingerInput.x; }
    float VerticalInput() const { return leftFingerInput.y; }
    /// Turns the camera toward the two look angles (one damped step).
    void RotateCamera();
    /// Keeps the look angles inside the limits that are switched on.
    void ClampAngles();
    /// One touch, as the per-frame step handles it.
    void HandleTouch(const Touch& touch);

    void Awake() override;
    void Update() override;

private:
    bool PointerOverInterface() const;
    void StickFingers(float dt);
    float smoothDelta_ = 0;
    bool rightFingerIsMouse_ = false;  // the right finger is the held left mouse button
    bool rightStickDown_ = false, leftStickDown_ = false;
    Vector2 rightStickPos_, leftStickCenter_;
};

}  // namespace nyx
