/*
 * Holds the timing and the trigger handling common to the noise zones, while the derived class
 * picks who hears through Listeners.
 */
#include "monster/NoiseSpot.h"

#include "platform/ai/PerceptionAgent.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace nyx {

namespace {
constexpr Vector3 kEffectOffset{0, 1, 0};  // units above the zone
}

void NoiseSpot::Awake() {
    audio_source = GetComponent<AudioSource>();
}

void NoiseSpot::Update() {
    // The timer starts at 0 and the trigger needs more than 0, so a zone cannot be set off before
    // time has passed.
    timer += Time::deltaTime();
}

void NoiseSpot::OnTriggerEnter(Collider& other) {
    // Only the marker's presence counts: an invisible player still sets the zone off.
    if (timer > 0 && other.gameObject()->GetComponent<VisionTarget>()) TriggerNoise();
}

void NoiseSpot::TriggerNoise() {
    // With a cooldown of 4 the timer restarts at -4 and passes 0 after four seconds.
    timer = -cooldown;
    Vector3 spot = transform()->position();
    // An agent already chasing ignores the alert.
    for (PerceptionVision* v : Listeners(spot))
        if (auto* agent = v->GetComponent<PerceptionAgent>()) agent->AlertToPosition(spot);
    if (noise_fx) Instantiate(*noise_fx, spot + kEffectOffset, noise_fx->transform()->rotation());
    if (audio_source) audio_source->Play();
}

bool NoiseSpot::CallMethod(std::string_view name) {
    if (name != "TriggerNoise") return false;
    TriggerNoise();
    return true;
}

}  // namespace nyx
