#include "player/TouchMovement.h"

#include <algorithm>
#include <cmath>

#include "frontend/ComfortSettings.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace nyx {

void TouchMovement::Awake() {
    mainCamera = Camera::main();
    if (!mainCamera) return;
    Vector3 e = mainCamera->transform()->eulerAngles();
    xAxisMovementRotation = e.y;
    yAxisMovementRotation = e.x;
    minYRotation = e.y - minYRotation;
    maxYRotation = e.y + maxYRotation;
    minXRotation = e.x - minXRotation;
    maxXRotation = e.x + maxXRotation;
}

bool TouchMovement::PointerOverInterface() const {
    // NOTE: "the pointer" is the mouse's. Fingers on controls (the joystick) must not stop the look of
    // another finger, so touches are not asked about. A mouse drag that began on nothing is a look
    // drag like a finger's, whatever it passes over; only a press on a control, or a mouse hovering
    // over one, holds the look.
    EventSystem* es = EventSystem::current();
    if (!es) return false;
    if (GameObject* sel = es->currentSelected(); sel && sel->GetComponent<Selectable>()) return true;
    return es->IsMouseOverControl();
}

void TouchMovement::HandleTouch(const Touch& t) {
    const float halfWidth = static_cast<float>(Screen::width() / 2);
    switch (t.phase) {
        case TouchPhase::Began:
            if (t.position.x < halfWidth) {
                leftFingerID = t.fingerId;
                leftFingerCenter = t.position;
            } else {
                rightFingerID = t.fingerId;
                rightFingerIsMouse_ = t.fingerId == Input::mouseFingerId();
            }
            break;
        case TouchPhase::Moved:
            if (t.position.x < halfWidth && t.fingerId == leftFingerID) {
                touchMoveDistance = t.position - leftFingerCenter;
                float d = touchMoveDistance.magnitude();
                float p = leftTouchSensitivity > 0 ? std::min(d * 100.0f / leftTouchSensitivity, 100.0f)
                                                   : (d > 0 ? 100.0f : 0.0f);
                Vector2 dir = d > 0.00001f ? touchMoveDistance / d : Vector2{};
                leftFingerInput = dir * p / 100.0f;
            } else if (t.position.x >= halfWidth && t.fingerId == rightFingerID) {
                rightFingerInput = t.deltaPosition * smoothDelta_;
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Canceled:
            if (t.fingerId == leftFingerID) {
                leftFingerID = -1;
                leftFingerInput = {};
            } else if (t.fingerId == rightFingerID) {
                rightFingerID = -1;
                rightFingerInput = {};
            }
            break;
        case TouchPhase::Stationary:
            break;
    }
}

void TouchMovement::StickFingers(float dt) {
    // The right stick drags a finger on the right half at a speed set by the deflection; the left
    // stick holds a finger on the left half at the deflection times the full-input offset.
    Vector2 right{Input::GetAxisRaw("RightStick X"), Input::GetAxisRaw("RightStick Y")};
    Vector2 left{Input::GetAxisRaw("LeftStick X"), Input::GetAxisRaw("LeftStick Y")};
    const float w = static_cast<float>(Screen::width()), h = static_cast<float>(Screen::height());

    Touch r;
    r.fingerId = kRightStickFinger;
    if (right.magnitude() > Input::kStickDeadZone) {
        if (!rightStickDown_) {
            rightStickDown_ = true;
            rightStickPos_ = {w * 0.75f, h * 0.5f};
            r.phase = TouchPhase::Began;
        } else {
            r.phase = TouchPhase::Moved;
            r.deltaPosition = right * (kStickLookPixels * dt);
        }
        r.position = rightStickPos_;  // held in place: only the movement counts
        HandleTouch(r);
    } else if (rightStickDown_) {
        rightStickDown_ = false;
        r.phase = TouchPhase::Ended;
        r.position = rightStickPos_;
        HandleTouch(r);
    }

    Touch l;
    l.fingerId = kLeftStickFinger;
    if (left.magnitude() > Input::kStickDeadZone) {
        if (!leftStickDown_) {
            leftStickDown_ = true;
            leftStickCenter_ = {w * 0.25f, h * 0.5f};
            l.phase = TouchPhase::Began;
            l.position = leftStickCenter_;
            HandleTouch(l);
        }
        l.phase = TouchPhase::Moved;
        l.position = leftStickCenter_ + Vector2::ClampMagnitude(left, 1.0f) * leftTouchSensitivity;
        HandleTouch(l);
    } else if (leftStickDown_) {
        leftStickDown_ = false;
        l.phase = TouchPhase::Ended;
        l.position = leftStickCenter_;
        HandleTouch(l);
    }
}

void TouchMovement::ClampAngles() {
    auto clamp = [](float v, float a, float b) { return std::clamp(v, std::min(a, b), std::max(a, b)); };
    if (clampXRotation && !disableXRotation)
        yAxisMovementRotation = clamp(yAxisMovementRotation, minXRotation, maxXRotation);
    if (clampYRotation && !disableYRotation)
        xAxisMovementRotation = clamp(xAxisMovementRotation, minYRotation, maxYRotation);
}

void TouchMovement::RotateCamera() {
    if (!mainCamera) return;
    Transform* t = mainCamera->transform();
    Quaternion goal = Quaternion::Euler(yAxisMovementRotation, xAxisMovementRotation, 0);
    t->SetLocalRotation(Quaternion::Slerp(t->localRotation(), goal, cameraRotationDamping));
}

void TouchMovement::Update() {
    float dt = Time::deltaTime();
    smoothDelta_ = smoothDelta_ > 0 ? smoothDelta_ + (dt - smoothDelta_) * 0.2f : dt;
    if (PointerOverInterface()) {
        // NOTE: a finger lifted while the pointer is over a control still frees its slot; otherwise a
        // look drag released over a button would keep the camera turning at its last rate.
        for (const Touch& t : Input::touches())
            if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) HandleTouch(t);
        return;
    }

    // 1. Touches, in the order the platform lists them, then the controller's sticks.
    for (const Touch& t : Input::touches())
        HandleTouch(t);
    StickFingers(Time::unscaledDeltaTime());

    // 2. Angles. An upward drag lowers the pitch angle, which looks up (the other way round with
    // the inverted look). The mouse turns at its own speed once the player has set one; while
    // the session holds the look still (speed 0) it does too.
    float speed = cameraRotationSpeed;
    if (rightFingerIsMouse_ && rightFingerID >= 0 && speed > 0 && ComfortSettings::hasMouseSens())
        speed = ComfortSettings::mouseSens() * kSpeedPerSensitivity;
    const float pitchSign = ComfortSettings::invertLook() ? -1.0f : 1.0f;
    if (!disableXRotation) yAxisMovementRotation -= pitchSign * rightFingerInput.y * speed;
    if (!disableYRotation) xAxisMovementRotation += rightFingerInput.x * speed;
    ClampAngles();

    // 3.
    RotateCamera();
}

}  // namespace nyx
