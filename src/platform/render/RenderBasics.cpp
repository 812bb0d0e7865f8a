#include <cmath>

#include "platform/core/SceneManager.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Camera);
NYX_REGISTER_COMPONENT(ParticleSystem);

namespace {
int g_width = 1280, g_height = 720;
float g_blood = 0;
}  // namespace

int Screen::width() { return g_width; }
int Screen::height() { return g_height; }
void Screen::SetSize(int w, int h) {
    g_width = w > 0 ? w : 1;
    g_height = h > 0 ? h : 1;
}

float BloodOverlay::amount() { return g_blood; }
void BloodOverlay::SetAmount(float a) { g_blood = a; }

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    const Transform* t = transform();
    float aspect = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    float halfH = std::tan(fieldOfView * 0.5f * kDeg2Rad);
    float nx = (screen.x / static_cast<float>(Screen::width())) * 2.0f - 1.0f;
    float ny = (screen.y / static_cast<float>(Screen::height())) * 2.0f - 1.0f;
    Vector3 local{nx * halfH * aspect * screen.z, ny * halfH * screen.z, screen.z};
    return t->position() + t->rotation() * local;
}

Camera* Camera::main() {
    GameObject* go = SceneManager::Active().FindWithTag("MainCamera");
    return go ? go->GetComponent<Camera>() : nullptr;
}

}  // namespace nyx
