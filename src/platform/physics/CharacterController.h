#pragma once
// CharacterController: an upright capsule moved by Move(motion) with collide-and-slide along walls
// and furniture, stepping up to `stepOffset`, walking slopes up to `slopeLimit` degrees, and
// gravity applied inside Move. It is also the collider of its object (ray casts, triggers,
// contacts). Switched off it collides with nothing and its object may be placed freely.
#include "platform/physics/Collider.h"

namespace nyx {

/// Which sides of the capsule touched something during the last Move; combinable.
enum class CollisionFlags : int { None = 0, Sides = 1, Above = 2, Below = 4 };
inline CollisionFlags operator|(CollisionFlags a, CollisionFlags b) {
    return static_cast<CollisionFlags>(static_cast<int>(a) | static_cast<int>(b));
}
inline bool Any(CollisionFlags f, CollisionFlags bit) {
    return (static_cast<int>(f) & static_cast<int>(bit)) != 0;
}

class CharacterController final : public Collider {
    NYX_COMPONENT(CharacterController)
public:
    float height = 2.0f;  // end to end, caps included
    float radius = 0.5f;
    float stepOffset = 0.3f;   // highest step climbed without a jump, world units
    float slopeLimit = 45.0f;  // steepest walkable slope, degrees
    float skinWidth = 0.08f;   // gap kept between the capsule and what it touches, world units
    float minMoveDistance = 0.0f;
    Vector3 center;
    float gravity = 9.81f;  // units per second squared, applied inside Move

    CharacterController() = default;
    CharacterController(const CharacterController& o)
        : Collider(o),
          height(o.height),
          radius(o.radius),
          stepOffset(o.stepOffset),
          slopeLimit(o.slopeLimit),
          skinWidth(o.skinWidth),
          minMoveDistance(o.minMoveDistance),
          center(o.center),
          gravity(o.gravity) {}

    template <class V>
    void fields(V& v) {
        colliderFields(v);
        v("height", height);
        v("radius", radius);
        v("stepOffset", stepOffset);
        v("slopeLimit", slopeLimit);
        v("skinWidth", skinWidth);
        v("minMoveDistance", minMoveDistance);
        v("center", center);
        v("gravity", gravity);
    }

    /// Moves by `motion` (world units) plus this frame's fall under gravity.
    CollisionFlags Move(Vector3 motion);
    /// True when the last Move ended standing on walkable ground.
    bool isGrounded() const { return grounded_; }
    CollisionFlags collisionFlags() const { return flags_; }
    /// Velocity of the last Move, units per second.
    Vector3 velocity() const { return velocity_; }

    ColliderShape shape() const override {
        ColliderShape s;
        s.kind = ColliderShape::Kind::Capsule;
        s.center = center;
        s.radius = radius;
        s.height = height;
        s.direction = 1;
        s.upright = true;
        return s;
    }
    void OnDisable() override;

private:
    /// Warns once that a switched-off controller was asked to move.
    CollisionFlags RefuseMove();
    /// Puts the capsule and its object at `end`; returns how far they moved from `start`.
    Vector3 PlaceBody(Vector3 start, Vector3 end);

    float fallSpeed_ = 0;  // downward speed from gravity, units per second
    bool grounded_ = false;
    float groundY_ = 0;  // height of the ground last stood on
    bool warnedInactive_ = false;
    CollisionFlags flags_ = CollisionFlags::None;
    Vector3 velocity_;
};

}  // namespace nyx
