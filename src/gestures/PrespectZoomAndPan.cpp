/*
 * Moves the main camera from touch or mouse input: two fingers or the wheel change the field of
 * view, one finger or a left-button drag shifts the position. Update picks the input path each
 * frame, and both paths end in ZoomCamera and PanCamera, which apply the limits. State carried
 * between frames is the last pan point, the last pinch positions and the canPan flag that holds
 * panning back after a pinch. Start must run first, since it finds the camera and computes the
 * zoom limits.
 */
#include "gestures/PrespectZoomAndPan.h"

#include "gestures/SwipeManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"

namespace nyx {

NYX_REGISTER_COMPONENT(PrespectZoomAndPan);

void PrespectZoomAndPan::Start() {
    mainCamera = Camera::main();
    if (mainCamera && mainCamera->orthographic)
        Log::Error(
            "This script only works with Prespective camera. For Orthographic camera use the other prefab: "
            "ORTHOCamZoomAndPan");
    Input::simulateMouseWithTouches = false;
    // The limits are fields of view, so a higher zoom-in level gives a smaller minimum: level 20
    // gives |10 - 50| + 1 = 41, level 100 gives 1. The minimum must not exceed the maximum, as
    // std::clamp requires.
    minZoomBounds = std::fabs(maxZoomInLevel * 0.5f - 50) + 1;
    maxZoomBounds = maxZoomOutLevel + 1;
}

void PrespectZoomAndPan::Update() {
    if (SwipeManager::PointerOnInterface()) return;
    if (Input::touchSupported())
        TouchControls();
    else
        MousePanAndZoom();
}

void PrespectZoomAndPan::TouchControls() {
    const int n = Input::touchCount();
    if (n == 2) {
        TouchZoom();
        return;
    }
    // Forgets the pinch once the finger count is not two, so the next pinch does not measure its
    // first offset from old positions.
    wasZoomingLastFrame = false;
    if (n == 1) TouchPan();
}

void PrespectZoomAndPan::TouchZoom() {
    if (!enableZoom) return;
    const std::array<Vector2, 2> now{Input::GetTouch(0).position, Input::GetTouch(1).position};
    // The first frame of a pinch has nothing to compare with and just records the positions.
    if (wasZoomingLastFrame) {
        // Fingers moving from 200 to 230 pixels apart give +30, which narrows the field of view
        // and so zooms in.
        const float offset =
            (now[0] - now[1]).magnitude() - (lastZoomPositions[0] - lastZoomPositions[1]).magnitude();
        ZoomCamera(offset, ZoomSpeedForTouch);
        canPan = false;
        // Scheduled by name, so CallMethod below must keep recognising this string, or panning
        // would stay off after a pinch.
        Invoke("ReturnCanPanToTrue", panDelayAfterZoom);
    }
    lastZoomPositions = now;
    wasZoomingLastFrame = true;
}

void PrespectZoomAndPan::TouchPan() {
    if (!enablePan || !canPan) return;
    const Touch t = Input::GetTouch(0);
    if (t.phase == TouchPhase::Began) {
        lastPanPosition = {t.position.x, t.position.y, 0};
        panFingerId = t.fingerId;
    } else if (t.fingerId == panFingerId && t.phase == TouchPhase::Moved) {
        // Just the finger whose touch-down was recorded may pan; another one would make the camera
        // jump by the distance between the two.
        PanCamera({t.position.x, t.position.y, 0});
    }
}

void PrespectZoomAndPan::MousePanAndZoom() {
    if (Input::GetMouseButtonDown(0)) {
        // The press sets the starting point, so the first drag step is not measured from an
        // earlier drag.
        lastPanPosition = Input::mousePosition();
    } else if (Input::GetMouseButton(0) && enablePan) {
        PanCamera(Input::mousePosition());
    }
    if (enableZoom) ZoomCamera(Input::GetAxis("Mouse ScrollWheel"), ZoomSpeedForMouse);
}

void PrespectZoomAndPan::ZoomCamera(float offset, float speed) {
    if (offset == 0 || !mainCamera) return;
    mainCamera->fieldOfView =
        std::clamp(mainCamera->fieldOfView - offset * speed, minZoomBounds, maxZoomBounds);
}

void PrespectZoomAndPan::PanCamera(Vector3 p) {
    if (!mainCamera) return;
    // Last point minus the new one, so the camera moves against the drag and the scene follows the
    // pointer. Viewport units are fractions of the view: a drag of a tenth of its width to the
    // right gives d.x = -0.1, or -2 units at a PanSpeed of 20.
    const Vector3 d = mainCamera->ScreenToViewportPoint(lastPanPosition - p);
    const Vector3 move{enableXAxisPan ? d.x * PanSpeed : 0, enableYAxisPan ? d.y * PanSpeed : 0,
                       enableZAxisPan ? d.y * PanSpeed : 0};
    Transform* t = mainCamera->transform();
    Vector3 pos = t->position() + move;
    // Axes with panning disabled are not clamped, so a camera placed outside those bounds stays
    // where it is.
    if (enableXAxisPan) pos.x = std::clamp(pos.x, minXBounds, maxXBounds);
    if (enableYAxisPan) pos.y = std::clamp(pos.y, minYBounds, maxYBounds);
    if (enableZAxisPan) pos.z = std::clamp(pos.z, minZBounds, maxZBounds);
    t->SetPosition(pos);
    // Makes the next call measure from here; otherwise the whole drag would be added again each
    // time.
    lastPanPosition = p;
}

bool PrespectZoomAndPan::CallMethod(std::string_view name) {
    if (name != "ReturnCanPanToTrue") return false;
    ReturnCanPanToTrue();
    return true;
}

}  // namespace nyx
