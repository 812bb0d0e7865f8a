#pragma once
// NavMeshAgent: moves its object over the navigation mesh towards a destination, through the
// scene's crowd (DetourCrowd): path following, acceleration, turning and stopping distance.
// A transform moved by code is taken as a warp to that place.
#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class NavWorld;

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshAgent final : public Component {
    NYX_COMPONENT(NavMeshAgent)
public:
    float speed = 3.5f;             // units per second
    float acceleration = 8.0f;      // units per second squared
    float angularSpeed = 120.0f;    // degrees per second
    float stoppingDistance = 0.0f;  // units
    float radius = 0.4f;            // units, for keeping clear of other agents
    float height = 2.0f;            // units
    float baseOffset = 0.0f;        // the object's pivot above the mesh, units
    bool updateRotation = true;     // turn the object to face where it goes
    bool isStopped = false;         // the agent brakes to a halt and waits; the path is kept

    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& o)
        : Component(o),
          speed(o.speed),
          acceleration(o.acceleration),
          angularSpeed(o.angularSpeed),
          stoppingDistance(o.stoppingDistance),
          radius(o.radius),
          height(o.height),
          baseOffset(o.baseOffset),
          updateRotation(o.updateRotation),
          isStopped(o.isStopped) {}
    ~NavMeshAgent() override;

    template <class V>
    void fields(V& v) {
        v("speed", speed);
        v("acceleration", acceleration);
        v("angularSpeed", angularSpeed);
        v("stoppingDistance", stoppingDistance);
        v("radius", radius);
        v("height", height);
        v("baseOffset", baseOffset);
        v("updateRotation", updateRotation);
        v("isStopped", isStopped);
    }

    /// Heads for the mesh point nearest `target`. False when the agent or the target is off the mesh.
    bool SetDestination(Vector3 target);
    /// Forgets the destination; the agent slows to a stop.
    void ResetPath();
    /// Puts the agent at the mesh point nearest `p` at once, forgetting its path.
    bool Warp(Vector3 p);

    /// Path length still to go (0 without a path).
    float remainingDistance() const;
    bool hasPath() const;
    bool pathPending() const;
    NavMeshPathStatus pathStatus() const;
    Vector3 destination() const { return destination_; }
    Vector3 velocity() const;
    /// True while the agent stands on the mesh and takes part in the crowd.
    bool isOnNavMesh() const { return crowdIndex_ >= 0; }

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class NavWorld;
    NavWorld* world_ = nullptr;
    int crowdIndex_ = -1;
    bool hasDestination_ = false;
    bool warnedOffMesh_ = false;
    Vector3 destination_;
    std::uint64_t placedVersion_ = 0;  // transform version the agent last wrote
    float appliedSpeed_ = -1, appliedAcceleration_ = -1, appliedRadius_ = -1, appliedHeight_ = -1;
};

}  // namespace nyx
