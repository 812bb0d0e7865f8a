#pragma once
// One camera's view of the scene for one frame, and where it is drawn. Every pass that draws the
// scene takes the view rather than a camera, so a second camera (drawn into its own texture or
// screen rectangle, before or after the main one by its depth) is one more view through the same
// passes; what a camera shows of the scene (its layers) is decided where a pass picks what it draws
// for the view.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/render/Frustum.h"
#include "platform/render/GlProgram.h"

namespace nyx {

class Camera;
class Transform;

struct RenderView {
    Camera* camera = nullptr;
    Vector3 position;
    Quaternion rotation;
    Mat4 viewProj;
    Frustum frustum;
    unsigned framebuffer = 0;  // 0: the window
    int x = 0, y = 0;          // the lower left corner of the view in the framebuffer, pixels
    int width = 0, height = 0;
    std::uint32_t layers = ~0u;  // the layers drawn, from the camera's culling mask

    /// The camera's perspective view drawn into `framebuffer`, `w` x `h` pixels.
    static RenderView ForCamera(Camera& cam, unsigned framebuffer, int w, int h);
};

/// What an opaque-geometry pass writes: the shadow map's depth (shadow casters only, both faces),
/// the view's depth (the pre-pass) or the lit colour.
enum class SurfaceDraw : int { Shadow, Depth, Lit };

/// The matrix that places a renderer in the world.
Mat4 ModelOf(const Transform& t);

}  // namespace nyx
