#pragma once
// A camera: perspective projection from its object's transform.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class Camera : public Component {
    NYX_COMPONENT(Camera)
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;  // world units
    float farClipPlane = 1000;
    template <class V>
    void fields(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
    }
    /// World point of a screen pixel (origin bottom left) at `depth` units in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// The camera tagged "MainCamera", if any.
    static Camera* main();
};

/// The screen (window) size in pixels; headless it is a fixed 1280 x 720.
class Screen {
public:
    static int width();
    static int height();
    static void SetSize(int w, int h);
};

}  // namespace nyx
