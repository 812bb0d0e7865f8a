#include "platform/render/RenderView.h"

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Camera.h"

namespace nyx {

RenderView RenderView::ForCamera(Camera& cam, unsigned framebuffer, int w, int h) {
    RenderView v;
    v.camera = &cam;
    Transform* ct = cam.transform();
    v.position = ct->position();
    v.rotation = ct->rotation();
    Mat4 view = Mat4::View(v.position, v.rotation);
    Mat4 proj = Mat4::Perspective(cam.fieldOfView, static_cast<float>(w) / static_cast<float>(h),
                                  std::max(0.01f, cam.nearClipPlane),
                                  std::max(cam.nearClipPlane + 0.01f, cam.farClipPlane));
    v.viewProj = proj * view;
    v.frustum = Frustum(v.viewProj);
    v.framebuffer = framebuffer;
    v.width = w;
    v.height = h;
    return v;
}

Mat4 ModelOf(const Transform& t) {
    return Mat4::TRS(t.position(), t.rotation(), t.lossyScale());
}

}  // namespace nyx
