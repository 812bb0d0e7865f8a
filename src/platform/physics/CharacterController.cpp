#include "platform/physics/CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsWorld.h"

namespace nyx {

NYX_REGISTER_COMPONENT(CharacterController);

namespace {

constexpr int kSlideIterations = 4;
constexpr int kDepenetrationIterations = 4;
constexpr float kMaxFallSpeed = 50.0f;  // units per second
constexpr float kPushSlack = 0.001f;    // extra distance when pushed out of a solid, units
constexpr float kPoolSlack = 0.05f;     // room around a move's reach for the pushes out of solids, units

/// The capsule sweeps of one Move.
struct Mover {
    BulletState& bt;
    ColliderEntry& self;
    const btConvexShape* shape;
    float skin;
    float cosLimit;
    float maxClimbY = 0;  // contacts above this height block like walls, whatever their slope
    CollisionFlags flags = CollisionFlags::None;
    CandidatePool pool{};  // what lies within reach of the whole move, asked of the broadphase once

    // What the move asks, worked out before any sweep.
    Vector3 from{};        // the capsule's centre, out of any overlap
    Vector3 horizontal{};  // across, units
    float rise = 0;        // up, units
    float fall = 0;        // down, units
    float snap = 0;        // how far down the ground is looked for after the move, units
    float groundY = 0;     // the ground stood on before the move

    /// Where one attempt ends.
    struct Outcome {
        Vector3 pos;
        bool grounded;
        bool steepLanding;
        bool hitCeiling;
        CollisionFlags flags;
        float groundY;
    };

    struct Cast {
        float travel;  // how far the capsule may go, keeping `skin` to what it hits
        bool hit;
        Vector3 normal;
        Vector3 point;
    };
    /// Sweeps `len` along the unit direction `dir`, looking `skin` further so that nothing ends up
    /// closer than the skin.
    /// With `backOff`, a surface already closer than the skin pushes the capsule back (travel
    /// below 0), so that standing on the ground keeps the skin below.
    Cast Sweep(Vector3 from, Vector3 dir, float len, bool backOff = false) {
        float reach = len + skin;
        SweepHit h = SweepShape(bt, shape, &self, from, from + dir * reach, &pool);
        if (!h.hit) return {len, false, {}, {}};
        float c = std::max(std::fabs(Vector3::Dot(dir, h.normal)), 0.1f);
        float travel = std::clamp(h.fraction * reach - skin / c, backOff ? -skin : 0.0f, len);
        return {travel, true, h.normal, h.point};
    }

    /// Whether the ground touched at `point` is walkable. The capsule's round bottom reports a
    /// tilted normal on the edge of a step; the face just beyond the edge decides.
    bool Walkable(Vector3 point, Vector3 normal, Vector3 capsuleCentre) {
        if (normal.y >= cosLimit) return true;
        if (normal.y <= 0) return false;
        Vector3 out = point - capsuleCentre;
        out.y = 0;
        out = out.normalized() * 0.02f;
        Vector3 p, n;
        Vector3 from = point + out + Vector3::up() * 0.05f;
        if (!RaySolid(bt, &self, from, from + Vector3::down() * 0.15f, p, n)) return false;
        return n.y >= cosLimit;
    }

    void Flag(Vector3 n) {
        if (n.y > 0.5f)
            flags = flags | CollisionFlags::Below;
        else if (n.y < -0.5f)
            flags = flags | CollisionFlags::Above;
        else
            flags = flags | CollisionFlags::Sides;
    }

    /// Collide and slide. Walls and surfaces steeper than the slope limit block as vertical walls
    /// (the capsule never climbs them); walkable slopes are followed.
    Vector3 Slide(Vector3 pos, Vector3 move) {
        for (int i = 0; i < kSlideIterations; ++i) {
            float len = move.magnitude();
            if (len < 1e-6f) break;
            Vector3 dir = move / len;
            Cast h = Sweep(pos, dir, len);
            pos += dir * h.travel;
            if (!h.hit || h.travel >= len) break;
            Flag(h.normal);
            Vector3 n = h.normal;
            if (n.y < cosLimit || h.point.y > maxClimbY) {
                n.y = 0;
                n = n.normalized();
                if (n.sqrMagnitude() == 0) break;
            }
            Vector3 rest = dir * (len - h.travel);
            move = rest - n * Vector3::Dot(rest, n);
            if (Vector3::Dot(move, dir) <= 0) break;  // pushed back the way we came: stop
        }
        return pos;
    }

    /// Pushes the capsule out of whatever it overlaps.
    Vector3 Depenetrate(Vector3 pos) {
        btTransform tr = self.object.getWorldTransform();
        for (int i = 0; i < kDepenetrationIterations; ++i) {
            tr.setOrigin(ToBt(pos));
            self.object.setWorldTransform(tr);
            std::vector<Penetration> pens = FindPenetrations(bt, self, &pool);
            if (pens.empty()) break;
            auto deepest = std::max_element(
                pens.begin(), pens.end(),
                [](const Penetration& a, const Penetration& b) { return a.depth < b.depth; });
            pos += deepest->normal * (deepest->depth + kPushSlack);
        }
        return pos;
    }

    /// Up by the rise plus `lift`, across, then down by the fall, the lift and the snap.
    Outcome Attempt(float lift) {
        flags = CollisionFlags::None;
        Vector3 p = from;
        bool ceiling = false;
        float upTotal = rise + lift;
        float lifted = 0;
        if (upTotal > 0) {
            Cast h = Sweep(p, Vector3::up(), upTotal);
            lifted = h.travel;
            if (h.hit && lifted < upTotal) {
                if (lifted < rise) ceiling = true;
                Flag(h.normal);
            }
            p.y += lifted;
        }
        p = Slide(p, horizontal);
        float stepBack = std::max(lifted - rise, 0.0f);
        float down = fall + stepBack + snap;
        Outcome o{p, false, false, ceiling, CollisionFlags::None, groundY};
        if (down > 0) {
            Cast h = Sweep(p, Vector3::down(), down, true);
            if (h.hit) {
                Flag(h.normal);
                o.pos.y -= h.travel;
                if (lift > 0 && h.point.y > maxClimbY) {
                    o.steepLanding = true;  // would stand higher than a step: not a step
                } else if (Walkable(h.point, h.normal, o.pos)) {
                    o.grounded = true;
                    o.groundY = h.point.y;
                } else {
                    // Too steep to stand on: slide down along it.
                    o.steepLanding = true;
                    Vector3 rest = Vector3::down() * (down - h.travel);
                    o.pos = Slide(o.pos, rest - h.normal * Vector3::Dot(rest, h.normal));
                }
            } else {
                o.pos.y -= fall + stepBack;  // no ground within the snap distance: fall freely
            }
        }
        o.flags = flags;
        return o;
    }

    float Progress(const Outcome& o) const {
        Vector3 d = o.pos - from;
        return std::sqrt(d.x * d.x + d.z * d.z);
    }

    /// A plain move first; only when something blocks the way, a step up by `step` is tried.
    Outcome Best(bool mayStep, float step) {
        Outcome out = Attempt(0.0f);
        float want = horizontal.magnitude();
        if (mayStep && want > 0 && Progress(out) < want * 0.95f) {
            Outcome up = Attempt(step);
            if (up.grounded && !up.steepLanding && Progress(up) > Progress(out) + 1e-4f) out = up;
        }
        return out;
    }
};

/// From the capsule's centre to its bottom.
float CapsuleHalfHeight(const btCollisionObject& body, float height) {
    const btCollisionShape* shape = body.getCollisionShape();
    if (shape->getShapeType() != CAPSULE_SHAPE_PROXYTYPE) return height * 0.5f;
    auto* capsule = static_cast<const btCapsuleShape*>(shape);
    return capsule->getHalfHeight() + capsule->getRadius();
}

}  // namespace

void CharacterController::OnDisable() {
    Collider::OnDisable();
    grounded_ = false;
    fallSpeed_ = 0;
    velocity_ = {};
}

CollisionFlags CharacterController::Move(Vector3 motion) {
    if (!isActiveAndEnabled() || !entry_ || !entry_->inBroadphase) return RefuseMove();
    ColliderEntry& e = *entry_;
    PhysicsWorld& world = *e.world;
    world.Sync(this);  // a teleport since the last move
    float dt = Time::deltaTime();
    float cosLimit = std::cos(std::clamp(slopeLimit, 0.0f, 90.0f) * kDeg2Rad) - 1e-4f;
    Mover m{world.bullet(), e, static_cast<const btConvexShape*>(e.shape.get()), std::max(skinWidth, 0.001f),
            cosLimit};

    // What the move asks: across, up or down with this frame's fall, and the ground to snap to.
    Vector3 start = FromBt(e.object.getWorldTransform().getOrigin());
    fallSpeed_ = std::min(fallSpeed_ + gravity * dt, kMaxFallSpeed);
    {
        // Every sweep of the move stays within its length, a step and the skin of the capsule's
        // box; a query reaching further (a deep push out of a solid) asks the broadphase itself.
        float across = std::sqrt(motion.x * motion.x + motion.z * motion.z) + m.skin + kPoolSlack;
        float along =
            std::fabs(motion.y - fallSpeed_ * dt) + 2 * std::max(stepOffset, 0.0f) + m.skin + kPoolSlack;
        btVector3 mn, mx;
        e.shape->getAabb(e.object.getWorldTransform(), mn, mx);
        btVector3 grow(across, along, across);
        m.pool.Fill(world.bullet(), mn - grow, mx + grow);
    }
    m.from = m.Depenetrate(start);
    m.horizontal = {motion.x, 0, motion.z};
    if (m.horizontal.magnitude() < minMoveDistance) m.horizontal = {};
    float vertical = motion.y - fallSpeed_ * dt;
    m.rise = std::max(vertical, 0.0f);
    m.fall = std::max(-vertical, 0.0f);
    m.snap = grounded_ && vertical <= 0 ? std::max(stepOffset, 0.0f) : 0.0f;
    m.groundY = groundY_;
    // The highest ground this move may end on: a step up from the ground stood on.
    float footY = m.from.y - CapsuleHalfHeight(e.object, height) - m.skin;
    m.maxClimbY = (grounded_ ? groundY_ : footY) + std::max(stepOffset, 0.0f) + 0.01f;

    Mover::Outcome out = m.Best(grounded_ && stepOffset > 0, std::min(stepOffset, height));

    grounded_ = out.grounded;
    if (grounded_) groundY_ = out.groundY;
    flags_ = out.flags;
    if (grounded_ || out.hitCeiling) fallSpeed_ = 0;
    Vector3 delta = PlaceBody(start, out.pos);
    velocity_ = dt > 0 ? delta / dt : Vector3{};
    world.Sync(this);
    return flags_;
}

CollisionFlags CharacterController::RefuseMove() {
    if (!warnedInactive_) {
        Log::Warning("CharacterController.Move on \"" + (gameObject() ? gameObject()->name : std::string()) +
                     "\" ignored: the controller is switched off");
        warnedInactive_ = true;
    }
    return CollisionFlags::None;
}

Vector3 CharacterController::PlaceBody(Vector3 start, Vector3 end) {
    Vector3 delta = end - start;
    btTransform placed = entry_->object.getWorldTransform();
    placed.setOrigin(ToBt(end));
    entry_->object.setWorldTransform(placed);
    Transform* t = transform();
    if (delta.sqrMagnitude() > 0) t->SetPosition(t->position() + delta);
    return delta;
}

}  // namespace nyx
