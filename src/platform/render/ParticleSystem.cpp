/*
 * Ages, moves and emits the particles that the renderer reads through particles(). Update passes
 * the frame's scaled time to Simulate, which moves what is already out, drops the expired and then
 * emits, so a new particle first moves on the next step. Play only sets flags and seeds the random
 * state; everything else happens inside Simulate, including the removal of the object when its
 * stop action asks for it.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"

namespace nyx {

NYX_REGISTER_COMPONENT(ParticleSystem);

void ParticleSystem::Play() {
    if (!playing_) cycleTime_ = 0;
    playing_ = true;
    played_ = true;
    // Seeds once, while the state still has its starting value, so systems created at different
    // times draw different numbers. The `| 1u` guarantees that the xor changes the state, so the
    // next Play does not seed again.
    if (rng_ == 0x9e3779b9u) rng_ ^= static_cast<std::uint32_t>(creationOrder() * 2654435761u) | 1u;
}

float ParticleSystem::Random01() {
    // xorshift32: cheap, private to this system.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result lies in [0, 1) and cannot round up to 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    if (!playing_ && particles_.empty()) {
        if (played_ && stopAction == ParticleStopAction::Destroy) {
            played_ = false;  // destroyed once
            if (Scene* s = gameObject()->scene()) s->Destroy(gameObject());
        }
        return;
    }
    Vector3 gravity{0, -9.81f * gravityModifier, 0};
    for (auto& p : particles_) {
        p.age += dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());
    if (!playing_) return;
    cycleTime_ += dt;
    if (cycleTime_ > duration && duration > 0) {
        if (loop) {
            // Keeps the overshoot, so cycles do not drift: with duration 5, a time of 5.02 goes on
            // from 0.02.
            cycleTime_ = std::fmod(cycleTime_, duration);
        } else {
            playing_ = false;
            return;
        }
    }
    // Fractions of a particle carry over between steps: at rate 20 and dt 0.016 each step adds
    // 0.32, so the fourth reaches 1.28, emits one and keeps 0.28.
    emitCarry_ += std::max(0.0f, emissionRate) * dt;
    const Transform* t = transform();
    Vector3 origin = t ? t->position() : Vector3{};
    Quaternion rot = t ? t->rotation() : Quaternion::identity();
    float tanA = std::tan(std::clamp(shapeAngle, 0.0f, 89.0f) * kDeg2Rad);
    while (emitCarry_ >= 1) {
        emitCarry_ -= 1;
        // A full system still uses up the carry, so no burst is waiting when room appears.
        if (static_cast<int>(particles_.size()) >= maxParticles) continue;
        // The square root spreads points evenly over the disc's area; without it they would crowd
        // the centre. Position and direction share `a` and `r`, so particles at the rim lean out
        // the most.
        float a = Random01() * 2 * kPi, r = std::sqrt(Random01());
        Vector3 dir{std::cos(a) * r * tanA, 1, std::sin(a) * r * tanA};
        Particle p;
        p.position = origin + rot * Vector3{std::cos(a) * r * shapeRadius, 0, std::sin(a) * r * shapeRadius};
        p.velocity = rot * dir.normalized() * startSpeed;
        // Life varies by a quarter either way: lifetime 2 gives 1.5 to 2.5 seconds.
        p.life = std::max(0.01f, lifetime * (0.75f + 0.5f * Random01()));
        p.size = startSize;
        particles_.push_back(p);
    }
}

}  // namespace nyx
