#pragma once
// Rigidbody: marks an object (and the colliders below it) as a moving body. A kinematic body moves
// only where its transform is put (a navigation agent, game code); a dynamic body falls under
// gravity and slides along solids by its velocity. Frozen axes stop a dynamic body's motion on
// those axes.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class PhysicsWorld;

/// Axes a body may not move or turn on; combinable with |.
enum class RigidbodyConstraints : int {
    None = 0,
    FreezePositionX = 2,
    FreezePositionY = 4,
    FreezePositionZ = 8,
    FreezeRotationX = 16,
    FreezeRotationY = 32,
    FreezeRotationZ = 64,
    FreezePosition = 14,
    FreezeRotation = 112,
    FreezeAll = 126,
};
inline RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) | static_cast<int>(b));
}
inline RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<int>(a) & static_cast<int>(b));
}

class Rigidbody final : public Component {
    NYX_COMPONENT(Rigidbody)
public:
    bool isKinematic = false;
    bool useGravity = true;
    float mass = 1.0f;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    Vector3 velocity;         // units per second (dynamic bodies)
    Vector3 angularVelocity;  // radians per second about the world axes (dynamic bodies)

    Rigidbody() = default;
    Rigidbody(const Rigidbody& o)
        : Component(o),
          isKinematic(o.isKinematic),
          useGravity(o.useGravity),
          mass(o.mass),
          constraints(o.constraints) {}

    template <class V>
    void fields(V& v) {
        v("isKinematic", isKinematic);
        v("useGravity", useGravity);
        v("mass", mass);
        v("constraints", constraints);
    }

    bool IsFrozen(RigidbodyConstraints axes) const {
        return (constraints & axes) == axes && axes != RigidbodyConstraints::None;
    }
    /// Moves the body's object to `p` (kinematic bodies are moved this way or by their transform).
    void MovePosition(Vector3 p);
    void MoveRotation(Quaternion q);
    Vector3 position() const;
    /// A body moved by something else each frame (a navigation agent) is not moved by physics,
    /// whether kinematic or not.
    void SetDriven(bool on) { drivers_ += on ? 1 : -1; }
    bool driven() const { return drivers_ > 0; }

    void OnEnable() override;
    void OnDisable() override;
    ~Rigidbody() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;  // while registered
    int drivers_ = 0;
};

}  // namespace nyx
