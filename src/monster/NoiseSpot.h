#pragma once
// What the noise zones share: a spot that makes a noise when the player steps into it. Every
// monster within earshot is alerted toward the spot, an optional effect appears and the zone's
// own sound plays; the zone then rests for `cooldown` seconds before it can sound again. How
// earshot is measured is the zone's own.
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace nyx {

class PerceptionVision;

class NoiseSpot : public Component {
public:
    float alert_range = 20;    // agents closer than this hear the noise
    float cooldown = 4;        // seconds of rest after sounding
    Ref<GameObject> noise_fx;  // optional effect template, spawned 1 unit above the zone (+y)

    template <class V>
    void fields(V& v) {
        v("alert_range", alert_range);
        v("cooldown", cooldown);
        v("noise_fx", noise_fx);
    }

    /// Makes the noise now, whatever the timer.
    void TriggerNoise();
    /// The rest timer: the zone is ready while it is above 0; it counts up each frame.
    float currentTimer() const { return timer; }

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    bool CallMethod(std::string_view name) override;

protected:
    /// The agents' vision sides that hear a noise at `spot`.
    virtual std::vector<PerceptionVision*> Listeners(Vector3 spot) const = 0;

private:
    Ref<AudioSource> audio_source;
    float timer = 0;
};

}  // namespace nyx
