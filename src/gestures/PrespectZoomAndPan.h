#pragma once
// Moves a perspective camera: one-finger drags (or the mouse) pan it within bounds, two-finger
// pinches (or the mouse wheel) zoom it by changing its field of view. Part of the touch gesture
// kit.
#include <array>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace nyx {

class Camera;

class PrespectZoomAndPan : public Component {
    NYX_COMPONENT(PrespectZoomAndPan)
public:
    Ref<Camera> mainCamera;  // the scene's main camera, found at start
    Vector3 lastPanPosition;
    int panFingerId = 0;
    bool wasZoomingLastFrame = false;
    bool canPan = true;
    std::array<Vector2, 2> lastZoomPositions{};
    float minZoomBounds = 5, maxZoomBounds = 100;  // degrees of field of view, recomputed at start
    bool enableZoom = true;
    float ZoomSpeedForTouch = 0.1f;  // degrees per pixel of pinch
    float ZoomSpeedForMouse = 50;    // degrees per unit of the wheel axis
    float maxZoomInLevel = 100;
    float maxZoomOutLevel = 100;
    bool enablePan = true;
    float PanSpeed = 15;          // world units per screen of drag
    float panDelayAfterZoom = 1;  // seconds
    bool enableXAxisPan = true, enableYAxisPan = true, enableZAxisPan = true;
    float minXBounds = -30, maxXBounds = 30;
    float minYBounds = -5, maxYBounds = 12;
    float minZBounds = -15, maxZBounds = 15;

    template <class V>
    void fields(V& v) {
        v("lastPanPosition", lastPanPosition);
        v("panFingerId", panFingerId);
        v("wasZoomingLastFrame", wasZoomingLastFrame);
        v("canPan", canPan);
        v("minZoomBounds", minZoomBounds);
        v("maxZoomBounds", maxZoomBounds);
        v("enableZoom", enableZoom);
        v("ZoomSpeedForTouch", ZoomSpeedForTouch);
        v("ZoomSpeedForMouse", ZoomSpeedForMouse);
        v("maxZoomInLevel", maxZoomInLevel);
        v("maxZoomOutLevel", maxZoomOutLevel);
        v("enablePan", enablePan);
        v("PanSpeed", PanSpeed);
        v("panDelayAfterZoom", panDelayAfterZoom);
        v("enableXAxisPan", enableXAxisPan);
        v("enableYAxisPan", enableYAxisPan);
        v("enableZAxisPan", enableZAxisPan);
        v("minXBounds", minXBounds);
        v("maxXBounds", maxXBounds);
        v("minYBounds", minYBounds);
        v("maxYBounds", maxYBounds);
        v("minZBounds", minZBounds);
        v("maxZBounds", maxZBounds);
    }

    void Start() override;
    void Update() override;
    bool CallMethod(std::string_view name) override;
    void ReturnCanPanToTrue() { canPan = true; }

private:
    void TouchControls();
    void TouchZoom();
    void TouchPan();
    void MousePanAndZoom();
    void ZoomCamera(float offset, float speed);
    void PanCamera(Vector3 p);
};

}  // namespace nyx
