/*
 * Converts between screen pixels and world points for perspective and orthographic views, and
 * resolves a camera's layers and screen area. Both projections go through camera space, where z is
 * the distance along the view direction, and they read the current Screen size on every call, so
 * that size must not be zero.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Layers.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Camera);

std::uint32_t Camera::LayerMask() const {
    if (cullingMask.empty()) return ~0u;
    std::uint32_t m = 0;
    // Names that match no layer are skipped, so a list holding only unknown names gives 0 and
    // selects nothing, unlike an empty list.
    for (auto& name : cullingMask)
        if (int l = Layers::NameToLayer(name); l >= 0) m |= 1u << l;
    return m;
}

void Camera::ScreenRect(float& x, float& y, float& w, float& h) const {
    x = y = 0;
    w = h = 1;
    if (rect.size() != 4) return;
    x = std::clamp(rect[0], 0.0f, 1.0f);
    y = std::clamp(rect[1], 0.0f, 1.0f);
    // The size is limited to what the corner leaves: x 0.75 with width 0.5 gives width 0.25.
    w = std::clamp(rect[2], 0.0f, 1.0f - x);
    h = std::clamp(rect[3], 0.0f, 1.0f - y);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Transform* t = transform();
    float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    float nx = (screen.x / static_cast<float>(Screen::width())) * 2.0f - 1.0f;
    float ny = (screen.y / static_cast<float>(Screen::height())) * 2.0f - 1.0f;
    if (orthographic) {
        Vector3 local{nx * orthographicSize * aspect, ny * orthographicSize, screen.z};
        return t->position() + t->rotation() * local;
    }
    // Half the view's height at distance 1. With a 90 degree field it is 1, so at z = 5 the top
    // edge lies 5 units above the centre.
    float halfH = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    Vector3 local{nx * halfH * aspect * screen.z, ny * halfH * screen.z, screen.z};
    return t->position() + t->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
    return {screen.x / static_cast<float>(Screen::width()), screen.y / static_cast<float>(Screen::height()),
            screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform* t = transform();
    Vector3 local = t->rotation().Inverse() * (world - t->position());
    float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    if (orthographic) {
        float nx = local.x / (orthographicSize * aspect), ny = local.y / orthographicSize;
        return {(nx + 1) * 0.5f * static_cast<float>(Screen::width()),
                (ny + 1) * 0.5f * static_cast<float>(Screen::height()), local.z};
    }
    float halfH = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // A point in the camera's own plane has no projection; this avoids dividing by zero. Points
    // behind the camera still get a pixel, mirrored through the centre, so callers must check that
    // z is positive.
    if (std::fabs(local.z) < 1e-6f) return {0, 0, local.z};
    float nx = local.x / (local.z * halfH * aspect), ny = local.y / (local.z * halfH);
    return {(nx + 1) * 0.5f * static_cast<float>(Screen::width()),
            (ny + 1) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

Camera* Camera::main() {
    GameObject* go = SceneManager::Active().FindWithTag("MainCamera");
    return go ? go->GetComponent<Camera>() : nullptr;
}

}  // namespace nyx
