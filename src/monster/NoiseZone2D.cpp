#include "monster/NoiseZone2D.h"

#include "platform/ai/PerceptionAgent.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace nyx {

NYX_REGISTER_COMPONENT(NoiseZone2D);

namespace {
constexpr Vector3 kEffectOffset{0, 1, 0};  // units above the zone
}

std::vector<PerceptionVision*> NoiseZone2D::ListAgentsInRange2D(Vector2 pos, float range) {
    std::vector<PerceptionVision*> out;
    for (PerceptionVision* v : FindObjectsOfType<PerceptionVision>()) {
        Vector3 p = v->transform()->position();
        if ((Vector2{p.x, p.y} - pos).magnitude() < range) out.push_back(v);
    }
    return out;
}

void NoiseZone2D::Awake() {
    audio_source = GetComponent<AudioSource>();
}

void NoiseZone2D::Update() {
    timer += Time::deltaTime();
}

void NoiseZone2D::OnTriggerEnter(Collider& other) {
    if (timer > 0 && other.gameObject()->GetComponent<VisionTarget>()) TriggerNoise();
}

void NoiseZone2D::TriggerNoise() {
    timer = -cooldown;
    Vector3 spot = transform()->position();
    for (PerceptionVision* v : ListAgentsInRange2D({spot.x, spot.y}, alert_range))
        if (auto* agent = v->GetComponent<PerceptionAgent>()) agent->AlertToPosition(spot);
    if (noise_fx) Instantiate(*noise_fx, spot + kEffectOffset, noise_fx->transform()->rotation());
    if (audio_source) audio_source->Play();
}

bool NoiseZone2D::CallMethod(std::string_view name) {
    if (name != "TriggerNoise") return false;
    TriggerNoise();
    return true;
}

}  // namespace nyx
