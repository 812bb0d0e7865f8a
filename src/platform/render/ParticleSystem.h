#pragma once
// A particle system: emits soft glowing particles from a cone along its object's up direction
// while playing (the warning particles, spell effects); the renderer draws them as camera-facing
// sprites. Stop() ends the emission; particles already out live on until their lifetime ends.
// A system with the stop action Destroy removes its object once it has played: emission over
// (a cycle without `loop`, or Stop()) and its last particle gone.
// Its random numbers are its own, so particles never disturb the game's random draws.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

/// What a particle system does when it has played (stored as a number in scene files).
enum class ParticleStopAction : int { None = 0, Destroy = 1 };

class ParticleSystem : public Component {
    NYX_COMPONENT(ParticleSystem)
public:
    bool playOnAwake = false;
    float emissionRate = 20;  // particles per second
    float lifetime = 2;       // seconds
    float startSpeed = 0.5f;
    float startSize = 0.05f;
    Color startColor{0.8f, 0.1f, 0.1f, 0.8f};
    float duration = 5;        // seconds of emission per cycle
    bool loop = true;          // start a new cycle after `duration`
    float shapeAngle = 25;     // degrees, the emission cone's half angle
    float shapeRadius = 0.1f;  // world units, the cone's base
    float gravityModifier = 0;
    int maxParticles = 300;
    bool additive = true;
    ParticleStopAction stopAction = ParticleStopAction::None;
    template <class V>
    void fields(V& v) {
        v("playOnAwake", playOnAwake);
        v("emissionRate", emissionRate);
        v("lifetime", lifetime);
        v("startSpeed", startSpeed);
        v("startSize", startSize);
        v("startColor", startColor);
        v("duration", duration);
        v("loop", loop);
        v("shapeAngle", shapeAngle);
        v("shapeRadius", shapeRadius);
        v("gravityModifier", gravityModifier);
        v("maxParticles", maxParticles);
        v("additive", additive);
        v("stopAction", stopAction);
    }
    void Play();
    void Stop() { playing_ = false; }
    bool isPlaying() const { return playing_; }
    void Awake() override {
        if (playOnAwake) Play();
    }
    void Update() override;

    struct Particle {
        Vector3 position, velocity;
        float age = 0, life = 1, size = 0.05f;
    };
    const std::vector<Particle>& particles() const { return particles_; }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    /// Advances the simulation by `dt` seconds (called by Update with the frame's scaled time).
    void Simulate(float dt);

private:
    float Random01();
    bool playing_ = false;
    bool played_ = false;  // emission has started at least once
    float cycleTime_ = 0;
    float emitCarry_ = 0;
    std::uint32_t rng_ = 0x9e3779b9u;
    std::vector<Particle> particles_;
};

}  // namespace nyx
