#pragma once
// A camera: perspective projection from its object's transform.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class Camera : public Component {
    NYX_COMPONENT(Camera)
public:
    float fieldOfView = 60;      // vertical, degrees
    float nearClipPlane = 0.3f;  // world units
    float farClipPlane = 1000;
    Color backgroundColor{0, 0, 0, 1};
    int depthTextureMode = 0;    // flags: 1 depth, 2 depth and normals, 4 motion vectors
    int renderingPath = 1;       // 1: forward, the only path this renderer has
    bool orthographic = false;   // parallel projection instead of perspective
    float orthographicSize = 5;  // half the view's height in world units, when orthographic
    float depth = 0;             // cameras draw in the order of their depth, the main one first
    // The layers it draws, by name ("Lockpick"); none listed: every layer.
    std::vector<std::string> cullingMask;
    // Where on the screen it draws: x, y, width, height as fractions of the screen, from the
    // lower left. A camera other than the main one draws over the main camera's picture there.
    std::vector<float> rect{0, 0, 1, 1};
    template <class V>
    void fields(V& v) {
        v("fieldOfView", fieldOfView);
        v("nearClipPlane", nearClipPlane);
        v("farClipPlane", farClipPlane);
        v("backgroundColor", backgroundColor);
        v("depthTextureMode", depthTextureMode);
        v("renderingPath", renderingPath);
        v("orthographic", orthographic);
        v("orthographicSize", orthographicSize);
        v("depth", depth);
        v("cullingMask", cullingMask);
        v("rect", rect);
    }
    /// The layers it draws, a bit each.
    std::uint32_t LayerMask() const;
    /// `rect` limited to the screen; the whole screen when it does not hold four numbers.
    void ScreenRect(float& x, float& y, float& w, float& h) const;
    /// The path the camera really renders with (always forward, 1).
    int actualRenderingPath() const { return 1; }
    /// World point of a screen pixel (origin bottom left) at `depth` units in front of the camera.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    /// Screen pixel (origin bottom left) and depth of a world point.
    Vector3 WorldToScreenPoint(Vector3 world) const;
    /// Viewport coordinates (0..1 across the screen, origin bottom left) of a screen pixel; z is kept.
    Vector3 ScreenToViewportPoint(Vector3 screen) const;
    /// The camera tagged "MainCamera", if any.
    static Camera* main();
};

}  // namespace nyx
