/*
 * Turns a camera's transform and lens settings into the matrix and culling frustum that the passes
 * draw with, and a transform into its model matrix.
 */
#include "platform/render/RenderView.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace nyx {

// `h` divides the width for the aspect, so it must not be zero. The view's corner stays at 0, 0; a
// caller drawing elsewhere sets `x` and `y` afterwards.
RenderView RenderView::ForCamera(Camera& cam, unsigned framebuffer, int w, int h) {
    RenderView v;
    v.camera = &cam;
    Transform* ct = cam.transform();
    v.position = ct->position();
    v.rotation = ct->rotation();
    Mat4 view = Mat4::View(v.position, v.rotation);
    const float aspect = static_cast<float>(w) / static_cast<float>(h);
    const float zNear = std::max(0.01f, cam.nearClipPlane);
    // A far plane set before the near one is moved just behind it: near 0.3 and far 0.1 give 0.31.
    const float zFar = std::max(cam.nearClipPlane + 0.01f, cam.farClipPlane);
    Mat4 proj = cam.orthographic
                    ? Mat4::Orthographic(std::max(0.001f, cam.orthographicSize), aspect, zNear, zFar)
                    : Mat4::Perspective(cam.fieldOfView, aspect, zNear, zFar);
    v.viewProj = proj * view;
    v.frustum = Frustum(v.viewProj);
    v.frustum.eye = v.position;
    v.frustum.hasEye = true;
    v.framebuffer = framebuffer;
    v.width = w;
    v.height = h;
    v.layers = cam.LayerMask();
    return v;
}

Mat4 ModelOf(const Transform& t) {
    return Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
}

}  // namespace nyx
