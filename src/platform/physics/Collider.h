#pragma once
// Collider: the shape of an object for ray casts, trigger volumes and contacts. The concrete
// shapes are BoxCollider, SphereCollider, CapsuleCollider, MeshCollider and CharacterController.
// Colliders take part in the physics world of their scene while they are switched on.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"

namespace nyx {

class Rigidbody;
class GameObject;
struct ColliderEntry;
class CollisionMesh;

/// Shape parameters in the collider's local space; the physics world rebuilds its shape when they
/// change.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 center;
    Vector3 size{1, 1, 1};  // box
    float radius = 0.5f;    // sphere, capsule
    float height = 2.0f;    // capsule, including both caps
    int direction = 1;      // capsule axis: 0 x, 1 y, 2 z
    const CollisionMesh* mesh = nullptr;
    bool upright = false;  // stays upright whatever the object's rotation (character controller)
    bool operator==(const ColliderShape&) const = default;
};

/// What a collision callback receives: the other side of the contact.
struct Collision {
    Collider* collider = nullptr;  // the other collider
    GameObject* gameObject = nullptr;
    Transform* transform = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other side's rigid body, if any
    Vector3 point;                   // a contact point in world space
    Vector3 normal;                  // pointing from the other collider towards this one
};

class Collider : public Component {
public:
    bool isTrigger = false;

    Collider() = default;
    /// Copies carry the scene-set fields only; the physics world builds their own shape.
    Collider(const Collider& o) : Component(o), isTrigger(o.isTrigger) {}
    ~Collider() override;

    /// The collider's shape in local space.
    virtual ColliderShape shape() const = 0;

    /// World-space axis-aligned bounds of the shape.
    Bounds bounds() const;
    /// The layer of the collider's object.
    int layer() const;
    /// The rigid body on this object or the nearest ancestor, if any.
    Rigidbody* attachedRigidbody() const;
    /// True while the collider is part of its scene's physics world.
    bool inWorld() const { return entry_ != nullptr; }

    void OnEnable() override;
    void OnDisable() override;

protected:
    template <class V>
    void colliderFields(V& v) {
        v("isTrigger", isTrigger);
    }

    ColliderEntry* entry_ = nullptr;  // owned by the physics world

private:
    friend class PhysicsWorld;
    Bounds ComputeBounds(const Transform& t, const ColliderShape& s) const;
    // The last bounds worked out, for the transform version and shape they were worked out at
    // (several components ask for the same collider's bounds every frame).
    mutable Bounds bounds_;
    mutable ColliderShape boundsShape_;
    mutable std::uint64_t boundsVersion_ = 0;
};

}  // namespace nyx
