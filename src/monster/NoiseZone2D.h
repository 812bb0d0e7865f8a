#pragma once
// The flat-world twin of NoiseZone, for levels laid out in the x-y plane: the same timer, rest
// time, effect and sound, with earshot measured in that plane (depth along z is ignored). The
// engine has one physics world, so flat levels use its trigger volumes and perception agents; the
// game's own house has no use for this component.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace nyx {

class PerceptionVision;

class NoiseZone2D : public Component {
    NYX_COMPONENT(NoiseZone2D)
public:
    float alert_range = 20;    // units in the x-y plane
    float cooldown = 4;        // seconds of rest after sounding
    Ref<GameObject> noise_fx;  // optional effect template, spawned 1 unit above the zone (+y)

    template <class V>
    void fields(V& v) {
        v("alert_range", alert_range);
        v("cooldown", cooldown);
        v("noise_fx", noise_fx);
    }

    void TriggerNoise();
    float currentTimer() const { return timer; }
    /// The agents' vision sides closer than `range` to `pos` in the x-y plane, in scene order.
    static std::vector<PerceptionVision*> ListAgentsInRange2D(Vector2 pos, float range);

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    bool CallMethod(std::string_view name) override;

private:
    Ref<AudioSource> audio_source;
    float timer = 0;
};

}  // namespace nyx
