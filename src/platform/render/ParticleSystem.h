#pragma once
// A particle system (emitter state; the renderer draws the particles).
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class ParticleSystem : public Component {
    NYX_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = false;
    float emissionRate = 20;   // particles per second
    float lifetime = 2;        // seconds
    float startSpeed = 0.5f;
    float startSize = 0.05f;
    Color startColor{0.8f, 0.1f, 0.1f, 0.8f};
    template <class V>
    void fields(V& v) {
        v("playOnAwake", playOnAwake);
        v("emissionRate", emissionRate);
        v("lifetime", lifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
    }
    void Play() { playing_ = true; }
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    void Awake() override {
        if (playOnAwake) playing_ = true;
    }

private:
    bool playing_ = false;
};

/// The screen blood overlay: one process-wide amount (0 none, 0.4 while chased, 1 at the kill).
class BloodOverlay {
public:
    static float amount();
    static void SetAmount(float a);
};

}  // namespace nyx
