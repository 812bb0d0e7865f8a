/*
 * Holds the window's size, the drawing resolution and the blood amount as file-wide values, and
 * does the cameras' coordinate arithmetic on top of them. Screen points are measured in the
 * drawing resolution, not in window pixels, so SetSize and SetResolution change what the camera
 * conversions return. The conversions look along the camera's local +z and carry the depth along
 * that axis in z.
 */
#include <algorithm>
#include <cmath>

#include "platform/core/Layers.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Camera);
NYX_REGISTER_COMPONENT(Light);
NYX_REGISTER_COMPONENT(RenderSettings);

namespace {
int g_windowW = 1280, g_windowH = 720;
int g_resW = 1280, g_resH = 720;
float g_blood = 0;
}  // namespace

int Screen::width() {
    return g_resW;
}
int Screen::height() {
    return g_resH;
}
int Screen::windowWidth() {
    return g_windowW;
}
int Screen::windowHeight() {
    return g_windowH;
}

void Screen::SetSize(int w, int h) {
    // At least 1, because the next call divides by the stored window size and the cameras divide
    // by the resolution.
    w = std::max(w, 1);
    h = std::max(h, 1);
    // A lowered resolution keeps its share of the window when the window changes.
    double sx = static_cast<double>(g_resW) / g_windowW, sy = static_cast<double>(g_resH) / g_windowH;
    g_windowW = w;
    g_windowH = h;
    // A 640x360 resolution in a 1280x720 window has a share of 0.5, so a 1920x1080 window makes it
    // 960x540. Adding 0.5 rounds to the nearest pixel.
    g_resW = std::clamp(static_cast<int>(w * sx + 0.5), 1, w);
    g_resH = std::clamp(static_cast<int>(h * sy + 0.5), 1, h);
}

void Screen::SetResolution(int w, int h, bool fullscreen) {
    // The resolution can be lowered below the window's size but not raised above it.
    g_resW = std::clamp(w, 1, g_windowW);
    g_resH = std::clamp(h, 1, g_windowH);
    fullScreen = fullscreen;
}

float BloodOverlay::amount() {
    return g_blood;
}
void BloodOverlay::SetAmount(float a) {
    g_blood = a;
}

void RenderSettings::Apply(const Values& v) {
    ambientLight = v.ambientLight;
    fog = v.fog;
    fogColor = v.fogColor;
    fogMode = v.fogMode;
    fogDensity = v.fogDensity;
    fogStartDistance = v.fogStartDistance;
    fogEndDistance = v.fogEndDistance;
}

void RenderSettings::Awake() {
    Apply(scene);
}

std::uint32_t Camera::LayerMask() const {
    // An empty list means every layer. Unknown names are skipped, so a list holding nothing but
    // unknown names gives 0, which is no layer at all.
    if (cullingMask.empty()) return ~0u;
    std::uint32_t m = 0;
    for (auto& name : cullingMask)
        if (int l = Layers::NameToLayer(name); l >= 0) m |= 1u << l;
    return m;
}

void Camera::ScreenRect(float& x, float& y, float& w, float& h) const {
    x = y = 0;
    w = h = 1;
    // Anything but four numbers means the whole screen.
    if (rect.size() != 4) return;
    x = std::clamp(rect[0], 0.0f, 1.0f);
    y = std::clamp(rect[1], 0.0f, 1.0f);
    // Size is cut to what is left beyond the corner: x 0.75 with width 0.5 gives width 0.25.
    w = std::clamp(rect[2], 0.0f, 1.0f - x);
    h = std::clamp(rect[3], 0.0f, 1.0f - y);
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Transform* t = transform();
    float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    // Maps 0..width to -1..1, with 0 at the centre of the view.
    float nx = (screen.x / static_cast<float>(Screen::width())) * 2.0f - 1.0f;
    float ny = (screen.y / static_cast<float>(Screen::height())) * 2.0f - 1.0f;
    if (orthographic) {
        Vector3 local{nx * orthographicSize * aspect, ny * orthographicSize, screen.z};
        return t->position() + t->rotation() * local;
    }
    // Half the view's height at distance 1. A field of view of 60 gives 0.577, so at z 10 the top
    // edge lies 5.77 units above the centre.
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
    // Undoes the camera's position and then its rotation, the reverse of ScreenToWorldPoint.
    Vector3 local = t->rotation().Inverse() * (world - t->position());
    float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    if (orthographic) {
        float nx = local.x / (orthographicSize * aspect), ny = local.y / orthographicSize;
        return {(nx + 1) * 0.5f * static_cast<float>(Screen::width()),
                (ny + 1) * 0.5f * static_cast<float>(Screen::height()), local.z};
    }
    float halfH = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    // A point level with the camera has no projection, and dividing by its depth would blow up.
    if (std::fabs(local.z) < 1e-6f) return {0, 0, local.z};
    // Behind the camera z is negative and x and y come out mirrored, so callers must check z
    // before using them.
    float nx = local.x / (local.z * halfH * aspect), ny = local.y / (local.z * halfH);
    return {(nx + 1) * 0.5f * static_cast<float>(Screen::width()),
            (ny + 1) * 0.5f * static_cast<float>(Screen::height()), local.z};
}

Camera* Camera::main() {
    // Searches the active scene on each call. The result is null when no object has the tag or the
    // tagged one has no Camera.
    GameObject* go = SceneManager::Active().FindWithTag("MainCamera");
    return go ? go->GetComponent<Camera>() : nullptr;
}

}  // namespace nyx
