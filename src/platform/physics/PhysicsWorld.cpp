/*
 * Keeps a Bullet collision world in step with a scene's colliders and builds motion, contact pairs
 * and callbacks on top of Bullet's queries, without Bullet's own simulation step. Each collider
 * has an entry holding its Bullet object, its shape and the transform version last placed; a sync
 * compares these with the collider and rebuilds or moves the object. A step syncs, sweeps the
 * dynamic bodies, searches around the body colliders for pairs and then dispatches events, in that
 * order. The pair table lives on between steps, and comparing it with the new findings yields the
 * enters and exits. The module at the end owns the worlds by scene and feeds the active one fixed
 * time steps.
 */
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeDistance.h"
#include "platform/physics/WorldLimits.h"

namespace nyx {

namespace {

constexpr float kGravity = 9.81f;            // units per second squared, dynamic bodies
constexpr float kTriggerExitSlack = 0.005f;  // a trigger pair ends only when this far apart, units
constexpr float kContactExitSlack = 0.02f;   // a contact ends only when this much further apart, units
constexpr float kMaxRayLength = 1.0e5f;      // longer rays are clipped, units
constexpr float kMinExtent = 1.0e-4f;        // smallest shape dimension given to Bullet, units

// Gives the same key for both orders of the two ids by putting the smaller one in the high half:
// (7, 3) and (3, 7) both become 3 << 32 | 7.
std::uint64_t PairKey(std::uint32_t a, std::uint32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(a) << 32) | b;
}

Vector3 Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// A layer outside 0 to 31 matches no mask, since shifting a 32-bit value by such an amount is
// undefined. Layer 3 against mask 8 gives (8 >> 3) & 1 = 1, a match.
bool InLayerMask(const ColliderEntry& e, std::uint32_t mask) {
    int layer = e.collider->gameObject()->layer;
    if (layer < 0 || layer > 31) return false;
    return (mask >> layer) & 1u;
}

/// True when `p` lies inside a convex shape: rays starting inside a collider do not hit it.
bool PointInside(const ColliderEntry& e, const btVector3& p) {
    // In the shape's own axes the tests below need no rotation: a box becomes three comparisons
    // and a capsule lies along one axis.
    btVector3 local = e.object.getWorldTransform().invXform(p);
    const btCollisionShape* s = e.object.getCollisionShape();
    switch (s->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            btVector3 h = static_cast<const btBoxShape*>(s)->getHalfExtentsWithMargin();
            return std::fabs(local.x()) <= h.x() && std::fabs(local.y()) <= h.y() &&
                   std::fabs(local.z()) <= h.z();
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            btScalar r = static_cast<const btSphereShape*>(s)->getRadius();
            return local.length2() <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            auto* c = static_cast<const btCapsuleShape*>(s);
            int axis = c->getUpAxis();
            btVector3 q = local;
            // Leaves along the axis just the part beyond the straight section, so q becomes the
            // offset from the nearest point of the core segment. With a half height of 1, an axis
            // coordinate of 1.3 becomes 0.3 and one of 0.8 becomes 0.
            q[axis] = std::max(btScalar(0), std::fabs(q[axis]) - c->getHalfHeight());
            return q.length2() <= c->getRadius() * c->getRadius();
        }
        // Other shapes, triangle meshes among them, count as not holding the point, so the ray
        // test is still run on them.
        default:
            return false;
    }
}

/// The contact callbacks that the objects hearing about `e`'s contacts override: its own object's
/// components, and its rigid body's when that sits on an ancestor.
std::uint8_t HeardBy(ColliderEntry& e) {
    // The scene's version is shifted by one so that 0 can stand for having no scene. In that case
    // nothing is reused and the mask is gathered afresh on every call.
    std::uint64_t version = e.world && e.world->scene() ? e.world->scene()->componentsVersion() + 1 : 0;
    if (version != 0 && e.hearsVersion == version) return e.hears;
    std::uint8_t m = 0;
    GameObject* own = e.collider->gameObject();
    for (auto& c : own->components())
        m |= c->overriddenContacts();
    if (Rigidbody* rb = e.collider->attachedRigidbody(); rb && rb->gameObject() != own)
        for (auto& c : rb->gameObject()->components())
            m |= c->overriddenContacts();
    // The mask stays valid until the scene's components version changes; a change to which
    // callbacks count must therefore show up in that version.
    e.hears = m;
    e.hearsVersion = version;
    return m;
}

// Keeps the nearest hit of a ray together with its world normal. The filter runs before any shape
// test, so layers, triggers and shapes around the start cost no narrow test.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    btVector3 from;
    std::uint32_t mask;
    QueryTriggers triggers;
    btVector3 normal;
    RayCallback(const btVector3& f, std::uint32_t m, QueryTriggers t) : from(f), mask(m), triggers(t) {
        // Triangles struck from behind give no hit, so a ray can leave a mesh through its back
        // faces.
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        if (!e || !InLayerMask(*e, mask)) return false;
        if (triggers == QueryTriggers::Ignore && e->trigger()) return false;
        // Whatever a collider holding the start reports is dropped: it is not asked at all (a
        // look ray starts inside the room's volume and the viewer's own shape).
        return !PointInside(*e, from);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // Bullet may report hits in any order, so a later one counts only when strictly nearer; on
        // a tie the first stays.
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // Some shape tests report the normal in the object's own axes. It is turned into world
        // axes here, so that readers of the field need not know which kind it was.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

/// Everything near a body within a distance threshold, the closest distance per other collider.
struct ContactCollector final : btCollisionWorld::ContactResultCallback {
    struct Found {
        ColliderEntry* other;
        float distance;
        Vector3 point;
        Vector3 normal;  // from the other collider towards self
    };
    ColliderEntry* self;
    // Belongs to the caller, who must clear it before reuse and keep it alive as long as the
    // collector.
    std::vector<Found>& out;
    bool solidsOnly = false;
    bool heardOnly = false;      // only pairs whose callbacks a component overrides (self a body)
    std::uint8_t selfHears = 0;  // Component::kHears* of self's listeners
    ContactCollector(ColliderEntry* s, std::vector<Found>& o) : self(s), out(o) {}
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        auto* e = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
        // Colliders on the same object, and below those of the same active rigid body, are parts
        // of one thing and do not pair with each other.
        if (!e || e == self || e->collider->gameObject() == self->collider->gameObject()) return false;
        if (solidsOnly && e->trigger()) return false;
        if (self->rigidbody && e->rigidbody == self->rigidbody) return false;
        if (!heardOnly) return true;
        // Trigger events go to both sides, so it is enough that a listener of either one overrides
        // a trigger callback.
        if (self->trigger() || e->trigger())
            return ((selfHears | HeardBy(*e)) & Component::kHearsTriggers) != 0;
        // Self is a body: the other's listeners hear a collision with a body, self's with a body
        // or with a fixed collider.
        return (selfHears & (e->body ? Component::kHearsCollisions : Component::kHearsFixed)) != 0 ||
               (HeardBy(*e) & Component::kHearsCollisions) != 0;
    }
    // A contact test can report several points for one partner. They are folded into one record
    // holding the smallest distance, where deeper overlap counts as smaller because it is more
    // negative.
    void Record(ColliderEntry* other, float d, Vector3 p, Vector3 n) {
        for (auto& f : out)
            if (f.other == other) {
                if (d < f.distance) f = {other, d, p, n};
                return;
            }
        out.push_back({other, d, p, n});
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may hand over the two objects in either order. Its normal points from B to A,
        // which is already towards self when self is A and has to be flipped otherwise.
        bool selfIsA = w0->getCollisionObject() == &self->object;
        auto* other = EntryOf(selfIsA ? w1->getCollisionObject() : w0->getCollisionObject());
        if (!other) return 0;
        float d = cp.getDistance();
        if (d > m_closestDistanceThreshold) return 0;
        Vector3 n = FromBt(cp.m_normalWorldOnB);
        if (!selfIsA) n = -n;
        Record(other, d, FromBt(cp.getPositionWorldOnB()), n);
        return 0;
    }
};

/// Distance between two colliders by the exact round-against-box formulas, when they apply.
/// False when the general query must answer (other shapes, or a depth is needed that the
/// formulas do not give).
bool RoundBoxDistance(const ColliderEntry& self, const ColliderEntry& other, bool needDepth, float farEnough,
                      float& d, Vector3& point, Vector3& normalToSelf) {
    const btCollisionObject& so = self.object;
    const btCollisionObject& oo = other.object;
    RoundShape round;
    BoxShape box;
    // The gap's normal points towards the round shape. The sign turns it towards self, so it is 1
    // when self is the round one and -1 when self is the box.
    float sign;
    if (AsRound(so.getCollisionShape(), so.getWorldTransform(), round) &&
        AsBox(oo.getCollisionShape(), oo.getWorldTransform(), box))
        sign = 1;
    else if (AsBox(so.getCollisionShape(), so.getWorldTransform(), box) &&
             AsRound(oo.getCollisionShape(), oo.getWorldTransform(), round))
        sign = -1;
    else
        return false;
    ShapeGap g = RoundBoxGap(round, box, farEnough);
    // For a deep overlap the distance from the formula will do as a sign of overlap but not as a
    // depth to push out by, so callers needing the depth are sent on to the general query.
    if (g.deep && needDepth) return false;
    d = g.distance;
    point = FromBt(g.point);
    normalToSelf = FromBt(g.normal) * sign;
    return true;
}

/// Bullet's own contact test looks only inside the shape's bounds; this one looks `threshold`
/// further, so near misses within the threshold are reported with their distance.
void QueryContacts(BulletState& bt, ColliderEntry& self, ContactCollector& cb, bool needDepth,
                   const CandidatePool* pool = nullptr) {
    // Candidates are gathered first and tested after the walk. The buffer is shared by all calls
    // on the thread, so nothing reached from the loop below may call this function again.
    static thread_local std::vector<btCollisionObject*> list;
    list.clear();
    btVector3 mn, mx;
    self.object.getCollisionShape()->getAabb(self.object.getWorldTransform(), mn, mx);
    btVector3 grow(cb.m_closestDistanceThreshold, cb.m_closestDistanceThreshold,
                   cb.m_closestDistanceThreshold);
    // Without a pool from the caller an empty one takes its place, so both cases share one code
    // path. A given pool must have been filled for bounds that cover this grown box.
    CandidatePool none;
    (pool ? *pool : none).ForEach(bt, mn - grow, mx + grow, [&](const btBroadphaseProxy* proxy) {
        if (cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy)))
            list.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    });
    // Each candidate is settled by the first of these that applies: bounds wholly inside a box
    // trigger pair, the round-against-box formulas, the box axes, and last Bullet's general pair
    // test.
    for (btCollisionObject* o : list) {
        ColliderEntry* other = EntryOf(o);
        float d;
        Vector3 p, n;
        // Only gaps up to what the pair needs matter: a trigger pair needs an overlap, solids
        // their contact offsets.
        float needed = std::min(cb.m_closestDistanceThreshold,
                                self.trigger() || other->trigger()
                                    ? kTriggerExitSlack
                                    : self.contactOffset() + other->contactOffset() + kContactExitSlack);
        BoxShape ba, bb;
        btScalar depth;
        btVector3 out;
        // Self's bounds are tested rather than its shape: if they fit in the box, the shape does
        // too. If they do not, nothing is decided and the tests below answer. The recorded point
        // is just the middle of the bounds, which is why callers needing a real depth skip this.
        if (!needDepth && (self.trigger() || other->trigger()) &&
            AsBox(o->getCollisionShape(), o->getWorldTransform(), bb) &&
            AabbInsideBox(mn, mx, bb, depth, out)) {
            // Wholly inside a box, as a body in a room's trigger volume mostly is: a trigger pair
            // needs only to know that they overlap.
            cb.Record(other, -depth, FromBt((mn + mx) * 0.5f), FromBt(out));
        } else if (RoundBoxDistance(self, *other, needDepth, needed, d, p, n)) {
            // The formulas may answer with a gap beyond the threshold, which the collector's own
            // check would have dropped, so the check is repeated here.
            if (d <= cb.m_closestDistanceThreshold) cb.Record(other, d, p, n);
        } else if (AsBox(self.object.getCollisionShape(), self.object.getWorldTransform(), ba) &&
                   AsBox(o->getCollisionShape(), o->getWorldTransform(), bb)) {
            // Two boxes: apart by more than matters, or overlapping (depth and way out exact),
            // are settled by their separating axes; only a near miss needs the general query.
            btVector3 bn, bp;
            btScalar sep = BoxBoxSeparation(ba, bb, bn, bp);
            // Two plain solid boxes need 0.01 + 0.01 + 0.02 = 0.04 when the threshold is larger
            // than that, so a separation of 0.05 ends the matter here without a general query.
            if (sep > needed) continue;
            if (sep < 0)
                cb.Record(other, sep, FromBt(bp), FromBt(bn));
            else
                bt.world.contactPairTest(&self.object, o, cb);
        } else {
            bt.world.contactPairTest(&self.object, o, cb);
        }
    }
}

// Works on a copy of the component list, because a callback may add or remove components and so
// disturb the live one. A component that died through an earlier callback is skipped by asking
// alive() just before its turn, which requires its memory to last until the loop ends.
void SendTrigger(GameObject* go, Collider& other, bool enter) {
    if (!go) return;
    std::vector<Component*> list;
    list.reserve(go->components().size());
    for (auto& c : go->components())
        list.push_back(c.get());
    for (Component* c : list) {
        if (!c->alive()) continue;
        if (enter)
            c->OnTriggerEnter(other);
        else
            c->OnTriggerExit(other);
    }
}

// Copies the component list for the same reason as SendTrigger. The listeners share one Collision
// object, so a change made by one is seen by the next.
void SendCollision(GameObject* go, Collision& col) {
    if (!go) return;
    std::vector<Component*> list;
    list.reserve(go->components().size());
    for (auto& c : go->components())
        list.push_back(c.get());
    for (Component* c : list)
        if (c->alive()) c->OnCollisionEnter(col);
}

/// The objects that hear about a collider's contacts: its own, and its rigid body's when that sits
/// on an ancestor.
template <class F>
void ForListeners(Collider* c, F&& f) {
    // The rigid body's object is called only when it differs from the collider's own, so an object
    // holding both hears an event once rather than twice.
    GameObject* own = c->gameObject();
    f(own);
    if (Rigidbody* rb = c->attachedRigidbody(); rb && rb->gameObject() != own) f(rb->gameObject());
}

// Set by the module's constructor and cleared by its destructor. It is how the static lookups
// reach a world without being handed the engine.
PhysicsModule* g_module = nullptr;

}  // namespace

/// True when the segment [from, to] meets the box [mn, mx] grown by `grow` on every side.
/// Bullet's ray test for a short ray, for less. Bullet walks its tree along the ray and tests the
/// shape of each entry whose box the ray meets (btRayAabb2 with the ray as it sets it up); here the
/// tree is asked for the entries in the ray's box, in the same order, and each is given the same
/// box test and the same shape test. The box costs less than the walk on a short ray.
void ShortRayTest(BulletState& bt, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb) {
    struct Collect final : btBroadphaseAabbCallback {
        // The walk only collects. The shape tests wait until it is over, as they shorten the ray
        // through the callback's closest fraction.
        std::vector<const btBroadphaseProxy*>& out;
        explicit Collect(std::vector<const btBroadphaseProxy*>& o) : out(o) {}
        bool process(const btBroadphaseProxy* proxy) override {
            out.push_back(proxy);
            return true;
        }
    };
    // Shared by all calls on the thread, so the callback must not cast another short ray from
    // within this test.
    static thread_local std::vector<const btBroadphaseProxy*> found;
    found.clear();
    Collect collect(found);
    // A little larger than the ray's box: an entry the walk meets at the very end is in it.
    const btVector3 slack(btScalar(1e-3), btScalar(1e-3), btScalar(1e-3));
    btVector3 mn = from, mx = from;
    mn.setMin(to);
    mx.setMax(to);
    bt.broadphase.aabbTest(mn - slack, mx + slack, collect);
    // The ray as Bullet's ray test sets it up for its walk.
    btVector3 dir = to - from;
    // The two ends must differ, since a zero-length direction cannot be normalized; Raycast turns
    // away distances that are not above zero.
    dir.normalize();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        // An axis the ray does not move along gets a huge reciprocal instead of a division by
        // zero. The signs then tell the box test which of the two bounds the ray reaches first on
        // each axis.
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / dir[i];
        signs[i] = inverse[i] < btScalar(0);
    }
    // With a unit direction this is the ray's length, and so the far limit for the box test.
    const btScalar reach = dir.dot(to - from);
    const btTransform fromT(btQuaternion::getIdentity(), from), toT(btQuaternion::getIdentity(), to);
    for (const btBroadphaseProxy* proxy : found) {
        // Reads the volume from the tree leaf, as the tree walk does, rather than the box kept in
        // the proxy. The cast relies on the broadphase being Bullet's dynamic tree.
        const btDbvtVolume& box = static_cast<const btDbvtProxy*>(proxy)->leaf->volume;
        const btVector3 bounds[2] = {box.Mins(), box.Maxs()};
        btScalar tmin = 1;
        if (!btRayAabb2(from, inverse, signs, bounds, tmin, 0, reach)) continue;
        // No later hit can be nearer than one at the very start, so the remaining entries are left
        // alone.
        if (cb.m_closestHitFraction == btScalar(0)) break;
        if (!cb.needsCollision(const_cast<btBroadphaseProxy*>(proxy))) continue;
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        btCollisionWorld::rayTestSingle(fromT, toT, o, o->getCollisionShape(), o->getWorldTransform(), cb);
    }
}

// Only notes the move; the work waits for the next sync. The flag keeps the list free of
// duplicates, so a transform moved a hundred times between two steps is queued once.
void ColliderEntry::TransformMoved() {
    if (touched) return;
    touched = true;
    world->touched_.push_back(this);
}

// The gap at which this collider's half of a solid contact begins. A controller adds its skin,
// because it stops that far from surfaces: a skin of 0.08 gives 0.09.
float ColliderEntry::contactOffset() const {
    constexpr float kContactOffset = 0.01f;  // units
    return controller ? controller->skinWidth + kContactOffset : kContactOffset;
}

// Moves a convex shape in a straight line without turning it and returns the first solid collider
// in the way. It reads the world as last synced and does not sync by itself. Self may be null; the
// shape then has no rotation and no collider is left out as its own part.
SweepHit SweepShape(BulletState& bt, const btConvexShape* shape, const ColliderEntry* self, Vector3 from,
                    Vector3 to, const CandidatePool* pool) {
    // Hits on surfaces the motion leaves or runs along are ignored, so a shape resting against a
    // wall can still slide along it or move away.
    struct Callback final : btCollisionWorld::ConvexResultCallback {
        btVector3 dir;
        btVector3 normal, point;
        const btCollisionObject* object = nullptr;
        explicit Callback(const btVector3& d) : dir(d) {}
        btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
            btVector3 n = normalInWorldSpace
                              ? r.m_hitNormalLocal
                              : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            // The motion must run against the surface by a small amount for the hit to count.
            // Sliding along a floor gives a dot product of about 0, and leaving it gives a
            // positive one; both are passed over.
            if (n.dot(dir) > -1e-4f) return m_closestHitFraction;
            if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            normal = n;
            point = r.m_hitPointLocal;
            object = r.m_hitCollisionObject;
            return m_closestHitFraction;
        }
    };
    SweepHit out;
    Vector3 d = to - from;
    // Moves shorter than 1e-7 units report no hit, which also avoids normalizing a near-zero
    // direction further down.
    if (d.sqrMagnitude() < 1e-14f) return out;
    btQuaternion rot = self ? self->object.getWorldTransform().getRotation() : btQuaternion::getIdentity();
    btTransform a(rot, ToBt(from)), b(rot, ToBt(to));
    btVector3 mn0, mx0, mn1, mx1;
    shape->getAabb(a, mn0, mx0);
    shape->getAabb(b, mn1, mx1);
    // As the rotation is the same at both ends, the union of the two end boxes covers the whole
    // path.
    mn0.setMin(mn1);
    mx0.setMax(mx1);
    static thread_local std::vector<btCollisionObject*> list;
    list.clear();
    CandidatePool none;
    (pool ? *pool : none).ForEach(bt, mn0, mx0, [&](const btBroadphaseProxy* proxy) {
        auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* e = EntryOf(o);
        // Triggers never block a sweep, and neither do parts of the moving object or of its rigid
        // body.
        if (!e || e == self || e->trigger()) return;
        if (self) {
            if (e->collider->gameObject() == self->collider->gameObject()) return;
            if (self->rigidbody && e->rigidbody == self->rigidbody) return;
        }
        list.push_back(o);
    });
    Callback cb(ToBt(d.normalized()));
    RoundShape round;
    bool isRound = AsRound(shape, a, round);
    btVector3 motion = ToBt(d);
    for (btCollisionObject* o : list) {
        BoxShape box;
        if (isRound && AsBox(o->getCollisionShape(), o->getWorldTransform(), box)) {
            btScalar f;
            btVector3 n, p;
            bool ok;
            if (SweepRoundBox(round, motion, box, f, n, p, ok)) {
                // The closest fraction is shared with Bullet's callback, so exact and general
                // results compete on equal terms and the nearest wins whatever the order of the
                // candidates.
                if (f < cb.m_closestHitFraction) {
                    cb.m_closestHitFraction = f;
                    cb.normal = n;
                    cb.point = p;
                    cb.object = o;
                }
                continue;
            }
            // No hit, but ok says the formulas did settle the case, so this box is done. Without
            // ok the general sweep below has to answer.
            if (ok) continue;
        }
        btCollisionWorld::objectQuerySingle(shape, a, b, o, o->getCollisionShape(), o->getWorldTransform(),
                                            cb, 0);
    }
    if (!cb.object) return out;
    out.hit = true;
    out.fraction = cb.m_closestHitFraction;
    out.normal = FromBt(cb.normal).normalized();
    out.point = FromBt(cb.point);
    out.other = EntryOf(cb.object);
    return out;
}

// Finds the nearest solid collider along a ray, leaving out self and the other colliders on its
// object. The point and normal are written only on a hit. It does not sync, so it sees colliders
// where they were last placed.
bool RaySolid(BulletState& bt, const ColliderEntry* self, Vector3 from, Vector3 to, Vector3& point,
              Vector3& normal) {
    struct Callback final : btCollisionWorld::ClosestRayResultCallback {
        const ColliderEntry* self;
        Callback(const ColliderEntry* s, const btVector3& a, const btVector3& b)
            : ClosestRayResultCallback(a, b), self(s) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            auto* e = EntryOf(static_cast<btCollisionObject*>(proxy->m_clientObject));
            if (!e || e == self || e->trigger()) return false;
            return !(self && e->collider->gameObject() == self->collider->gameObject());
        }
    };
    Callback cb(self, ToBt(from), ToBt(to));
    bt.world.rayTest(cb.m_rayFromWorld, cb.m_rayToWorld, cb);
    if (!cb.hasHit()) return false;
    point = FromBt(cb.m_hitPointWorld);
    normal = FromBt(cb.m_hitNormalWorld).normalized();
    return true;
}

// Gathers the objects of one box once, so that several queries inside that box can share them. The
// old contents go first and the ready mark comes last, so the gathering itself cannot draw on
// stale objects. The pool holds raw pointers and is of use only until a collider moves, joins or
// leaves.
void CandidatePool::Fill(BulletState& bt, const btVector3& mn, const btVector3& mx) {
    Clear();
    ForEach(bt, mn, mx, [this](const btBroadphaseProxy* proxy) {
        objects.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    });
    min = mn;
    max = mx;
    ready = true;
}

// Lists the solid colliders overlapping self, with positive depths. The normal points towards
// self, so moving self by normal times depth leads out of that collider. Touching at distance 0
// does not count as overlap.
std::vector<Penetration> FindPenetrations(BulletState& bt, ColliderEntry& self, const CandidatePool* pool) {
    std::vector<ContactCollector::Found> found;
    ContactCollector cb(&self, found);
    // Nothing beyond actual overlap is wanted, so the search box is not grown and near misses are
    // dropped.
    cb.m_closestDistanceThreshold = 0;
    cb.solidsOnly = true;
    QueryContacts(bt, self, cb, true, pool);
    std::vector<Penetration> out;
    for (auto& f : found)
        if (f.distance < 0 && !f.other->trigger()) out.push_back({f.normal, -f.distance, f.other});
    return out;
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Scene* scene) : scene_(scene), bt_(std::make_unique<BulletState>()) {
    // Pairs are never cached: contacts are found by the bodies' own queries each step.
    bt_->broadphase.m_deferedcollide = true;
}

// Colliders, bodies and transforms can outlive the world, so their pointers back into it are
// cleared. A watcher left on a transform would be told of moves after its entry is gone.
PhysicsWorld::~PhysicsWorld() {
    for (Rigidbody* rb : rigidbodies_)
        rb->world_ = nullptr;
    for (auto& e : entries_) {
        if (e->inBroadphase) bt_->world.removeCollisionObject(&e->object);
        e->transform->RemoveWatcher(e.get());
        e->collider->entry_ = nullptr;
    }
    entries_.clear();
    watch_.clear();
}

// Gives null without a module, an object or a scene, and also for a scene that has been closed;
// otherwise the world is made on first use.
PhysicsWorld* PhysicsWorld::Of(const GameObject* go) {
    if (!g_module || !go || !go->scene()) return nullptr;
    return g_module->WorldFor(go->scene());
}

PhysicsWorld* PhysicsWorld::Active() {
    Engine* e = Engine::Current();
    if (!g_module || !e) return nullptr;
    return g_module->WorldFor(&e->scenes().active());
}

// Registers a collider once; a second call does nothing. The entry is built and placed at once, so
// queries can find it before the next step, while its body status is left for the next refresh.
void PhysicsWorld::Add(Collider* c) {
    if (c->entry_) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = c;
    e->transform = c->transform();
    e->world = this;
    e->controller = dynamic_cast<CharacterController*>(c);
    // Ids only grow and entries are appended, so the entry list is always in id order. SyncAll
    // relies on this when it sorts by id.
    e->id = nextId_++;
    // The way back from a Bullet object to its entry, which the query callbacks depend on.
    e->object.setUserPointer(e.get());
    e->object.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    e->object.setActivationState(ISLAND_SLEEPING);
    c->entry_ = e.get();
    ColliderEntry& ref = *e;
    entries_.push_back(std::move(e));
    // Runs parallel to entries_ by index, so both must grow and shrink together. The empty shape
    // is filled in later: the rebuild below raises reshapes_, which makes SyncAll rewrite the
    // list.
    watch_.push_back({c, {}});
    fresh_.push_back(&ref);
    ref.transform->AddWatcher(&ref);
    // Must come before PlaceObject, which uses the cached scale, centre and shape written here.
    RebuildShape(ref, c->transform()->lossyScale());
    PlaceObject(ref);
    bodiesDirty_ = true;
    ++additionsSinceOptimize_;
}

// Takes a collider out of every list that points to its entry, then frees the entry. With notify,
// partners whose trigger enter was delivered get their exit before this returns.
void PhysicsWorld::Remove(Collider* c, bool notify) {
    ColliderEntry* e = c->entry_;
    if (!e) return;
    std::uint32_t id = e->id;
    // Queued events are marked rather than erased, because Dispatch may be walking this very list
    // when a listener removes a collider.
    for (auto& ev : events_)
        if (ev.idA == id || ev.idB == id) ev.cancelled = true;
    // The exits are set aside while the tables are cleaned and sent at the end, so a listener that
    // adds or removes colliders does not disturb the loop below.
    std::vector<Event> exits;
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (p.idA != id && p.idB != id) {
            ++it;
            continue;
        }
        if (p.trigger && p.delivered)
            exits.push_back({Event::Kind::TriggerExit, p.a, p.b, p.idA, p.idB, p.point, p.normal});
        it = pairs_.erase(it);
    }
    if (e->inBroadphase) bt_->world.removeCollisionObject(&e->object);
    if (e->body) {
        bodyEntries_.erase(std::remove(bodyEntries_.begin(), bodyEntries_.end(), e), bodyEntries_.end());
    }
    // Losing a controller can change the body status of the other colliders on the same object.
    if (e->controller) bodiesDirty_ = true;
    moved_.erase(std::remove(moved_.begin(), moved_.end(), e), moved_.end());
    e->transform->RemoveWatcher(e);
    if (e->touched) touched_.erase(std::remove(touched_.begin(), touched_.end(), e), touched_.end());
    if (e->fresh) fresh_.erase(std::remove(fresh_.begin(), fresh_.end(), e), fresh_.end());
    c->entry_ = nullptr;
    auto at = std::find_if(entries_.begin(), entries_.end(), [e](auto& p) { return p.get() == e; });
    // The index is worked out and used while the entry still exists. Erasing from entries_ frees
    // it, so that has to be the last step.
    watch_.erase(watch_.begin() + (at - entries_.begin()));
    entries_.erase(at);
    // The exits go out at once: the collider may be on its way to destruction.
    if (notify)
        for (auto& ev : exits)
            Deliver(ev);
}

// Only records the body and marks the lists stale. Which colliders belong to it is worked out once
// in RefreshBodies, however many bodies join before then.
void PhysicsWorld::AddBody(Rigidbody* rb) {
    if (rb->world_) return;
    rb->world_ = this;
    rigidbodies_.push_back(rb);
    bodiesDirty_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody* rb) {
    if (rb->world_ != this) return;
    rb->world_ = nullptr;
    rigidbodies_.erase(std::remove(rigidbodies_.begin(), rigidbodies_.end(), rb), rigidbodies_.end());
    bodiesDirty_ = true;
}

// Works out again which colliders count as bodies and which rigid body each belongs to. Everything
// that reads bodyEntries_ needs this to have run since the last change.
void PhysicsWorld::RefreshBodies() {
    bodiesDirty_ = false;
    // A new grouping changes which colliders may pair even when nothing moved, so no body may be
    // taken as at rest in the next search.
    allMoved_ = true;
    bodyEntries_.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        ColliderEntry& e = *entries_[i];
        Rigidbody* rb = e.collider->attachedRigidbody();
        // A disabled rigid body is treated as absent, so its colliders become fixed unless an
        // active controller sits on their object.
        e.rigidbody = rb && rb->isActiveAndEnabled() ? rb : nullptr;
        bool controlled = false;
        if (auto* cc = e.collider->gameObject()->GetComponent<CharacterController>())
            controlled = cc->isActiveAndEnabled();
        e.body = e.rigidbody || controlled;
        e.object.setCollisionFlags(e.body ? btCollisionObject::CF_KINEMATIC_OBJECT
                                          : btCollisionObject::CF_STATIC_OBJECT);
        if (e.body) bodyEntries_.push_back(&e);
    }
}

// Builds the Bullet shape from the collider's settings with the scale worked into its dimensions.
// It leaves the object out of the broadphase, so PlaceObject has to follow.
void PhysicsWorld::RebuildShape(ColliderEntry& e, Vector3 scale) {
    if (e.inBroadphase) {
        bt_->world.removeCollisionObject(&e.object);
        e.inBroadphase = false;
    }
    e.cached = e.collider->shape();
    e.cachedScale = scale;
    // Tells SyncAll that its compact copies of the shapes in watch_ are out of date.
    ++reshapes_;
    std::unique_ptr<btCollisionShape> shape, inner;
    std::unique_ptr<btTriangleIndexVertexArray> array;
    std::shared_ptr<const CollisionMesh> meshData;
    const ColliderShape& s = e.cached;
    Vector3 sc = Abs(scale);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            // Bullet takes half extents, and negative scales count by their size: size (2, 1, 4)
            // under scale (1, -3, 0.5) gives (1, 1.5, 1). A flat box still gets the minimum extent
            // on its thin axis.
            Vector3 h = Abs(Vector3::Scale(s.size, sc)) * 0.5f;
            shape = std::make_unique<btBoxShape>(
                btVector3(std::max(h.x, kMinExtent), std::max(h.y, kMinExtent), std::max(h.z, kMinExtent)));
            break;
        }
        case ColliderShape::Kind::Sphere: {
            // A sphere stays round under uneven scale by taking the largest axis: radius 0.5 under
            // (1, 2, 3) becomes 1.5.
            float r = std::fabs(s.radius) * std::max({sc.x, sc.y, sc.z});
            shape = std::make_unique<btSphereShape>(std::max(r, kMinExtent));
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            // Length follows the scale along the capsule's axis, and the radius follows the larger
            // of the two across it.
            float along = sc[axis];
            float across = std::max(sc[(axis + 1) % 3], sc[(axis + 2) % 3]);
            float r = std::max(std::fabs(s.radius) * across, kMinExtent);
            // Bullet measures only the straight part between the caps. Height 2 and radius 0.5
            // under scale (1, 2, 1) along y give 4 - 2 * 0.5 = 3. When the caps use up the whole
            // height this is 0 and the capsule is a sphere.
            float cyl = std::max(std::fabs(s.height) * along - 2.0f * r, 0.0f);
            if (axis == 0)
                shape = std::make_unique<btCapsuleShapeX>(r, cyl);
            else if (axis == 2)
                shape = std::make_unique<btCapsuleShapeZ>(r, cyl);
            else
                shape = std::make_unique<btCapsuleShape>(r, cyl);
            break;
        }
        case ColliderShape::Kind::Mesh: {
            auto* mc = dynamic_cast<MeshCollider*>(e.collider);
            meshData = mc ? mc->sharedMesh.ptr : nullptr;
            const CollisionMesh* m = meshData.get();
            // Leaves the shape null, which PlaceObject takes as a collider to keep out of the
            // broadphase.
            if (!m || !m->Valid()) break;
            // Bullet reads the triangles from the mesh's own memory and does not copy them. The
            // entry therefore holds a share of the mesh data for as long as the shape is in use.
            array = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(m->indices.size() / 3), const_cast<int*>(m->indices.data()), 3 * sizeof(int),
                static_cast<int>(m->vertices.size()), const_cast<float*>(&m->vertices[0].x), sizeof(Vector3));
            auto bvh = std::make_unique<btBvhTriangleMeshShape>(array.get(), true);
            if (sc == Vector3::one()) {
                shape = std::move(bvh);
            } else {
                // The scaled shape is a wrapper that reads the unscaled tree, so the inner shape
                // has to be kept alive beside it.
                shape = std::make_unique<btScaledBvhTriangleMeshShape>(bvh.get(), ToBt(sc));
                inner = std::move(bvh);
            }
            break;
        }
    }
    // The old shape goes only after the new one is in place (a scaled mesh refers to its inner
    // shape, the mesh shape to its triangles).
    e.object.setCollisionShape(shape.get());
    e.shape = std::move(shape);
    e.innerShape = std::move(inner);
    e.meshArray = std::move(array);
    e.meshData = std::move(meshData);
    // PlaceObject, which always follows, puts the object into the broadphase.
}

// Puts the Bullet object where the transform says and brings the broadphase up to date, adding or
// removing the object as needed. It expects the cached shape and scale to be current.
void PhysicsWorld::PlaceObject(ColliderEntry& e) {
    Transform* t = e.transform;
    Quaternion r = t->rotation();
    // The centre is scaled, turned and then moved: centre (0, 1, 0) under scale 2 without rotation
    // at position (5, 0, 0) lands on (5, 2, 0).
    Vector3 c = t->position() + r * Vector3::Scale(e.cachedScale, e.cached.center);
    // An upright shape ignores the rotation for itself, although its centre has still been swung
    // round by it.
    btTransform tr(e.cached.upright ? btQuaternion::getIdentity() : ToBt(r), ToBt(c));
    e.object.setWorldTransform(tr);
    // Marks this state of the transform as seen; SyncEntry does nothing about placement until the
    // version differs again.
    e.version = t->version();
    MarkMoved(e);
    if (!e.shape) return;  // nothing to collide with (a mesh collider without triangles)
    // Only boxes inside the world reach the broadphase: one near the float range corrupts it.
    btVector3 mn, mx;
    e.shape->getAabb(tr, mn, mx);
    bool inside = WorldLimits::InWorld(FromBt(mn)) && WorldLimits::InWorld(FromBt(mx));
    if (!inside) {
        if (e.inBroadphase) bt_->world.removeCollisionObject(&e.object);
        e.inBroadphase = false;
        // The flag limits the message to one for each time the collider leaves; it is cleared when
        // the collider is back inside.
        if (!e.outside)
            Log::Error("physics: the collider of \"" + e.collider->gameObject()->name +
                       "\" reaches outside the world (any coordinate beyond " +
                       std::to_string(static_cast<int>(WorldLimits::kMaxCoordinate)) +
                       "); it collides with nothing until it is back");
        e.outside = true;
        return;
    }
    e.outside = false;
    if (!e.inBroadphase) {
        // Filter groups are left wide open, since layers, triggers and own parts are sorted out by
        // the query callbacks.
        bt_->world.addCollisionObject(&e.object, btBroadphaseProxy::DefaultFilter,
                                      btBroadphaseProxy::AllFilter);
        e.inBroadphase = true;
    } else if ((mx - mn).length2() < btScalar(1e12)) {
        // What the collision world's own update does (the box grown by the contact threshold),
        // with the box just worked out.
        btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold, gContactBreakingThreshold);
        bt_->broadphase.setAabb(e.object.getBroadphaseHandle(), mn - grow, mx + grow, &bt_->dispatcher);
    } else {
        // Boxes with a diagonal of a million units or more are left to Bullet's own update.
        bt_->world.updateSingleAabb(&e.object);
    }
}

// The box around the fixed solid colliders with a margin, cut to the world's limits. Bodies,
// triggers and colliders outside the broadphase do not count; when none remain, the answer is the
// whole world.
Bounds PhysicsWorld::LevelBounds() {
    // Checks every collider's shape settings, not just this step's slice, so a size changed a
    // moment ago is already counted.
    SyncAll(true);
    Bounds b;
    bool any = false;
    for (auto& e : entries_) {
        if (e->body || !e->inBroadphase || e->trigger()) continue;
        btVector3 mn, mx;
        e->object.getCollisionShape()->getAabb(e->object.getWorldTransform(), mn, mx);
        Bounds one = Bounds::FromMinMax(FromBt(mn), FromBt(mx));
        if (any)
            b.Encapsulate(one);
        else
            b = one;
        any = true;
    }
    const float limit = WorldLimits::kMaxCoordinate;
    if (!any) return Bounds(Vector3{}, Vector3{2 * limit, 2 * limit, 2 * limit});
    Vector3 margin{WorldLimits::kLevelMargin, WorldLimits::kLevelMargin, WorldLimits::kLevelMargin};
    Vector3 mn = Vector3::Max(b.min() - margin, Vector3{-limit, -limit, -limit});
    Vector3 mx = Vector3::Min(b.max() + margin, Vector3{limit, limit, limit});
    return Bounds::FromMinMax(mn, mx);
}

// The flag keeps the list free of duplicates and stays set until FindContacts has used it.
void PhysicsWorld::MarkMoved(ColliderEntry& e) {
    if (e.moved) return;
    e.moved = true;
    moved_.push_back(&e);
}

// Tells whether a body's pairs must be the same as in the last search, so that the search can be
// skipped. It may answer false too often, which costs time, but a wrong true would miss a change.
bool PhysicsWorld::AtRest(const ColliderEntry& self, float threshold) const {
    if (allMoved_ || self.moved || !self.inBroadphase) return false;
    btVector3 mn, mx;
    self.object.getCollisionShape()->getAabb(self.object.getWorldTransform(), mn, mx);
    btVector3 grow(threshold, threshold, threshold);
    mn -= grow;
    mx += grow;
    for (const ColliderEntry* o : moved_) {
        // Parts of the same body never pair with it.
        if (!o->inBroadphase || o->collider->gameObject() == self.collider->gameObject() ||
            (self.rigidbody && o->rigidbody == self.rigidbody))
            continue;
        // Its broadphase box (its shape's box grown by Bullet's contact threshold): a moved
        // collider merely close to that counts as near, which only costs a search.
        const btBroadphaseProxy* h = o->object.getBroadphaseHandle();
        if (TestAabbAgainstAabb2(mn, mx, h->m_aabbMin, h->m_aabbMax)) return false;
    }
    // A partner that moved away from it is no longer in its box: its pair must be looked at.
    for (const auto& [key, p] : pairs_) {
        if (p.idA != self.id && p.idB != self.id) continue;
        // The partner is whichever side of the pair is not self. One that is unregistered or has
        // moved forces a new search.
        const ColliderEntry* other = (p.idA == self.id ? p.b : p.a)->entry_;
        if (!other || other->moved) return false;
    }
    return true;
}

// Brings one entry up to date and tells whether it had to be placed again. With checkShape false
// and an unmoved transform it returns before asking the collider for its shape.
bool PhysicsWorld::SyncEntry(ColliderEntry& e, bool checkShape) {
    Transform* t = e.transform;
    bool moved = t->version() != e.version;
    if (!moved && !checkShape) return false;
    ColliderShape now = e.collider->shape();
    bool reshaped = !(now == e.cached);
    if (!moved && !reshaped) return false;
    Vector3 scale = t->lossyScale();
    // Scale is built into the shape's dimensions, so a new scale needs a new shape, while a mere
    // move or turn just needs placing.
    if (reshaped || !(scale == e.cachedScale)) RebuildShape(e, scale);
    PlaceObject(e);
    return true;
}

// Lets a caller bring one collider up to date at once instead of waiting for a step; an
// unregistered one is ignored.
void PhysicsWorld::Sync(Collider* c) {
    if (c->entry_) SyncEntry(*c->entry_, true);
}

void PhysicsWorld::SyncAll(bool allShapes) {
    if (bodiesDirty_) RefreshBodies();
    // Moved transforms are picked up at once (their entries were told of the move), so are the
    // bodies' and new colliders' shape settings; changed shape settings (sizes, radii) of unmoved
    // colliders a slice at a time, every collider within kShapeCheckSlices steps.
    ++shapeSlice_;
    // Copies the cached shapes into watch_, where the slice check can compare them without
    // touching the entries. It runs before the check so that the comparison is fair, and again at
    // the end to take in what this pass rebuilt.
    auto seeShapes = [this] {
        if (reshapes_ == reshapesSeen_) return;  // rebuilt since watch_ was written
        for (size_t i = 0; i < entries_.size(); ++i)
            watch_[i].shape = entries_[i]->cached;
        reshapesSeen_ = reshapes_;
    };
    seeShapes();
    syncing_.clear();
    if (allShapes) {
        for (auto& e : entries_)
            syncing_.push_back(e.get());
    } else {
        syncing_.insert(syncing_.end(), touched_.begin(), touched_.end());
        syncing_.insert(syncing_.end(), bodyEntries_.begin(), bodyEntries_.end());
        syncing_.insert(syncing_.end(), fresh_.begin(), fresh_.end());
        size_t n = entries_.size();
        // The starting index goes down by one each time, and the outer remainder turns a full
        // count into 0. With 4 slices, say, the calls start at 3, 2, 1, 0 and then 3 again, and
        // each takes every fourth collider from there.
        size_t first = (kShapeCheckSlices - shapeSlice_ % kShapeCheckSlices) % kShapeCheckSlices;
        // The slice's colliders are seldom in the cache: all are asked for before the first is read.
        for (size_t i = first; i < n; i += kShapeCheckSlices)
            __builtin_prefetch(watch_[i].collider);
        for (size_t i = first; i < n; i += kShapeCheckSlices)
            if (!(watch_[i].collider->shape() == watch_[i].shape)) syncing_.push_back(entries_[i].get());
        // In the order of the entries (their ids grow with it), each once, as a full pass would.
        std::sort(syncing_.begin(), syncing_.end(),
                  [](const ColliderEntry* a, const ColliderEntry* b) { return a->id < b->id; });
        // An entry may be touched, fresh, a body and in the slice all at once. Sorting puts the
        // copies side by side, which unique needs in order to drop them.
        syncing_.erase(std::unique(syncing_.begin(), syncing_.end()), syncing_.end());
    }
    for (ColliderEntry* e : syncing_)
        SyncEntry(*e, true);
    for (ColliderEntry* e : touched_)
        e->touched = false;
    touched_.clear();
    for (ColliderEntry* e : fresh_)
        e->fresh = false;
    fresh_.clear();
    seeShapes();
    // Adding many colliders one after another can leave the tree unbalanced, so it is reworked
    // after more than 32 additions rather than on each one.
    if (additionsSinceOptimize_ > 32) {
        bt_->broadphase.optimize();
        additionsSinceOptimize_ = 0;
    }
}

// The lighter sync used before scene queries: bodies are brought up to date, while a fixed
// collider that moved since the last step is seen at the next full sync.
void PhysicsWorld::SyncBodies() {
    if (bodiesDirty_) RefreshBodies();
    for (ColliderEntry* e : bodyEntries_)
        SyncEntry(*e, true);
}

// The order matters: sweeps must meet colliders where they now stand, the search needs a valid
// body list, and listeners run last so that their changes cannot disturb the search.
void PhysicsWorld::Step(float dt) {
    ++stepCount_;
    SyncAll();
    for (size_t i = 0; i < rigidbodies_.size(); ++i)
        MoveDynamic(rigidbodies_[i], dt);
    if (bodiesDirty_) RefreshBodies();
    FindContacts();
    Dispatch();
}

// Moves one freely moving body: gravity, frozen axes, then a sweep that slides along what it
// meets. Kinematic, driven and inactive bodies are left where they are.
void PhysicsWorld::MoveDynamic(Rigidbody* rb, float dt) {
    if (rb->isKinematic || rb->driven() || !rb->isActiveAndEnabled()) return;
    Vector3 v = rb->velocity;
    // The velocity changes before it is used for the move. From rest with a step of 0.02 s it
    // becomes -0.1962, and the body drops by 0.003924 units in that same step.
    if (rb->useGravity) v.y -= kGravity * dt;
    const RigidbodyConstraints axes[3] = {RigidbodyConstraints::FreezePositionX,
                                          RigidbodyConstraints::FreezePositionY,
                                          RigidbodyConstraints::FreezePositionZ};
    // Done after gravity, so a body frozen along y does not gather falling speed.
    for (int i = 0; i < 3; ++i)
        if (rb->IsFrozen(axes[i])) v[i] = 0;
    Transform* t = rb->transform();
    // The first solid convex collider on the body's own object sweeps the way.
    ColliderEntry* shapeEntry = nullptr;
    for (Collider* c : rb->gameObject()->GetComponents<Collider>()) {
        ColliderEntry* e = c->entry_;
        if (e && e->inBroadphase && !e->trigger() && e->shape->isConvex()) {
            shapeEntry = e;
            break;
        }
    }
    Vector3 move = v * dt;
    Vector3 offset;
    if (shapeEntry) {
        // The sweep starts from the Bullet object's pose, which may be behind if something has
        // moved the transform since the sync at the start of the step.
        SyncEntry(*shapeEntry, true);
        // Positions here are those of the shape's centre, which can lie away from the transform.
        // So only the difference is carried back to the transform at the end.
        Vector3 start = FromBt(shapeEntry->object.getWorldTransform().getOrigin());
        Vector3 pos = start;
        // At most three straight pieces per step, enough to slide off a surface or two; motion
        // still left after the third is dropped.
        for (int iter = 0; iter < 3 && move.sqrMagnitude() > 1e-12f; ++iter) {
            SweepHit h = SweepShape(*bt_, static_cast<const btConvexShape*>(shapeEntry->shape.get()),
                                    shapeEntry, pos, pos + move);
            if (!h.hit) {
                pos += move;
                break;
            }
            float len = move.magnitude();
            // Stops 0.001 short of the surface so that the next sweep does not start in touch with
            // it. A move of 0.1 hitting at fraction 0.5 travels 0.049 and leaves 0.051 to slide.
            float travel = std::max(0.0f, h.fraction * len - 0.001f);
            pos += move * (travel / len);
            Vector3 rest = move * (1.0f - travel / len);
            // Takes out the part of the remaining motion that points into the surface: (0.03,
            // -0.04, 0) on a floor with normal (0, 1, 0) goes on as (0.03, 0, 0).
            move = rest - h.normal * Vector3::Dot(rest, h.normal);
            float into = Vector3::Dot(v, h.normal);
            // The speed into the surface is lost, so a body lands without bouncing and keeps its
            // speed along the surface. A velocity already pointing away is left alone.
            if (into < 0) v -= h.normal * into;
        }
        offset = pos - start;
    } else {
        // Without a solid convex collider on its own object there is nothing to sweep, so the body
        // moves the full way through whatever is there.
        offset = move;
    }
    rb->velocity = v;
    if (offset.sqrMagnitude() > 0) t->SetPosition(t->position() + offset);
    Vector3 w = rb->angularVelocity;
    const RigidbodyConstraints rot[3] = {RigidbodyConstraints::FreezeRotationX,
                                         RigidbodyConstraints::FreezeRotationY,
                                         RigidbodyConstraints::FreezeRotationZ};
    for (int i = 0; i < 3; ++i)
        if (rb->IsFrozen(rot[i])) w[i] = 0;
    rb->angularVelocity = w;
    float speed = w.magnitude();
    // The direction of w is the axis and its length the speed in radians per second, turned into
    // degrees here. Multiplying from the left turns the body about world axes. The turn is not
    // swept against other colliders.
    if (speed > 1e-6f) t->SetRotation(Quaternion::AngleAxis(speed * dt * kRad2Deg, w) * t->rotation());
}

// Searches around each body collider, updates the pair table and queues the events: pairs found
// for the first time enter, and pairs not seen this step end. Nothing is delivered here.
void PhysicsWorld::FindContacts() {
    // Who hears which contacts may have changed with the components: every body looks again.
    if (scene_ && scene_->componentsVersion() != componentsSeen_) {
        componentsSeen_ = scene_->componentsVersion();
        allMoved_ = true;
    }
    // Kept from step to step, so that a step allocates nothing.
    static thread_local std::vector<Event> enters;
    static thread_local std::vector<ContactCollector::Found> found;
    enters.clear();
    // How far to look around a collider: its own offset, room for the partner's offset, and the
    // exit slack. A plain collider looks 0.01 + 0.12 + 0.02 = 0.15 units.
    auto reach = [](const ColliderEntry& e) { return e.contactOffset() + 0.12f + kContactExitSlack; };
    // The parts of one rigid body lie close together: the broadphase is asked once for all of
    // them (nothing in the tree moves while the contacts are looked for).
    struct BodyPool {
        const Rigidbody* body;
        CandidatePool pool;
    };
    static thread_local std::vector<BodyPool> pools;
    size_t poolsUsed = 0;
    auto poolFor = [&](const ColliderEntry& self) -> const CandidatePool* {
        // A collider that is a body only through a controller has no parts to share a search with,
        // so it asks the broadphase itself.
        if (!self.rigidbody) return nullptr;
        for (size_t i = 0; i < poolsUsed; ++i)
            if (pools[i].body == self.rigidbody) return &pools[i].pool;
        btVector3 mn, mx;
        bool any = false;
        for (const ColliderEntry* e : bodyEntries_) {
            if (e->rigidbody != self.rigidbody || !e->inBroadphase) continue;
            btVector3 emn, emx;
            e->object.getCollisionShape()->getAabb(e->object.getWorldTransform(), emn, emx);
            // Each part's box is grown by that part's own reach, the same distance its query will
            // use, so the shared box covers every one of those queries.
            btScalar r = reach(*e);
            emn -= btVector3(r, r, r);
            emx += btVector3(r, r, r);
            if (any) {
                mn.setMin(emn);
                mx.setMax(emx);
            } else {
                mn = emn;
                mx = emx;
                any = true;
            }
        }
        // The pools are kept between steps to reuse their memory, and poolsUsed tells which belong
        // to this step. Adding one may move the others, so a returned pointer must not be held
        // beyond the next call.
        if (poolsUsed == pools.size()) pools.emplace_back();
        BodyPool& p = pools[poolsUsed++];
        p.body = self.rigidbody;
        p.pool.Fill(*bt_, mn, mx);
        return &p.pool;
    };
    for (size_t bi = 0; bi < bodyEntries_.size(); ++bi) {
        ColliderEntry* self = bodyEntries_[bi];
        if (!self->inBroadphase) continue;
        found.clear();
        ContactCollector cb(self, found);
        cb.m_closestDistanceThreshold = reach(*self);
        // Nothing near this collider changed, so its pairs are marked as seen without a search.
        // Unmarked, they would be taken as ended further down.
        if (AtRest(*self, cb.m_closestDistanceThreshold)) {
            for (auto& [key, p] : pairs_)
                if (p.idA == self->id || p.idB == self->id) p.seenStep = stepCount_;
            continue;
        }
        // Pairs that no component listens to are not looked at, so they do not enter the pair
        // table either.
        cb.heardOnly = true;
        cb.selfHears = HeardBy(*self);
        QueryContacts(*bt_, *self, cb, false, poolFor(*self));
        for (auto& f : found) {
            ColliderEntry* other = f.other;
            bool trigger = self->trigger() || other->trigger();
            std::uint64_t key = PairKey(self->id, other->id);
            auto it = pairs_.find(key);
            // If a collider has switched between trigger and solid since, the stored pair no
            // longer fits; it is judged as a new one and overwritten.
            bool known = it != pairs_.end() && it->second.trigger == trigger;
            float limit;
            if (trigger)
                limit = known ? kTriggerExitSlack : 0.0f;
            else
                limit = self->contactOffset() + other->contactOffset() + (known ? kContactExitSlack : 0.0f);
            // Starting and ending use different distances, so a pair hovering at the edge does not
            // flicker. A trigger pair starts at 0 and ends beyond 0.005; two plain solids start at
            // 0.02 and end beyond 0.04.
            if (f.distance > limit) continue;
            // A pair is stored with the lower id as a and its normal pointing from b to a,
            // whichever side found it.
            bool selfIsA = self->id < other->id;
            Vector3 normalBA = selfIsA ? f.normal : -f.normal;
            if (known) {
                // When both colliders are bodies, the second one's search ends up here with the
                // pair the first just stored, so just one enter is queued.
                it->second.seenStep = stepCount_;
                it->second.point = f.point;
                it->second.normal = normalBA;
                continue;
            }
            Pair p;
            p.a = selfIsA ? self->collider : other->collider;
            p.b = selfIsA ? other->collider : self->collider;
            p.idA = std::min(self->id, other->id);
            p.idB = std::max(self->id, other->id);
            p.trigger = trigger;
            p.seenStep = stepCount_;
            p.point = f.point;
            p.normal = normalBA;
            pairs_[key] = p;
            enters.push_back({trigger ? Event::Kind::TriggerEnter : Event::Kind::CollisionEnter, p.a, p.b,
                              p.idA, p.idB, p.point, p.normal});
        }
    }
    for (auto it = pairs_.begin(); it != pairs_.end();) {
        Pair& p = it->second;
        if (p.seenStep == stepCount_) {
            ++it;
            continue;
        }
        // Only triggers report an end, and only when their enter went out; the end of a solid
        // contact is silent.
        if (p.trigger && p.delivered)
            events_.push_back({Event::Kind::TriggerExit, p.a, p.b, p.idA, p.idB, p.point, p.normal});
        it = pairs_.erase(it);
    }
    // Exits stand before the enters of the same step, so a listener hears of the trigger it left
    // before the one it came into.
    events_.insert(events_.end(), enters.begin(), enters.end());
    // The moves have been taken into account, so the marks start afresh; whatever moves from here
    // on is looked at in the next search.
    for (ColliderEntry* e : moved_)
        e->moved = false;
    moved_.clear();
    allMoved_ = false;
}

void PhysicsWorld::Dispatch() {
    // A listener that causes another dispatch must not start a second walk over the same list; the
    // outer walk goes on instead.
    if (dispatching_) return;
    dispatching_ = true;
    // The size is read again on each pass and the event is copied out, because a listener may
    // change the list while it is being delivered.
    for (size_t i = 0; i < events_.size(); ++i) {
        Event ev = events_[i];
        if (ev.cancelled) continue;
        if (ev.kind != Event::Kind::TriggerExit) {
            // An enter whose pair has gone since it was queued is dropped. The pair is marked
            // before its listeners run, so if one of them removes the collider, Remove finds the
            // mark and sends the matching exit.
            auto it = pairs_.find(PairKey(ev.idA, ev.idB));
            if (it == pairs_.end()) continue;
            it->second.delivered = true;
        }
        Deliver(ev);
    }
    events_.clear();
    dispatching_ = false;
}

void PhysicsWorld::Deliver(const Event& ev) {
    switch (ev.kind) {
        case Event::Kind::TriggerEnter:
        case Event::Kind::TriggerExit: {
            bool enter = ev.kind == Event::Kind::TriggerEnter;
            // Each side is told about the other's collider, first the listeners of a and then
            // those of b.
            ForListeners(ev.a, [&](GameObject* go) { SendTrigger(go, *ev.b, enter); });
            ForListeners(ev.b, [&](GameObject* go) { SendTrigger(go, *ev.a, enter); });
            break;
        }
        case Event::Kind::CollisionEnter: {
            auto make = [&](Collider* other, Vector3 normal) {
                Collision c;
                c.collider = other;
                c.gameObject = other->gameObject();
                c.transform = other->transform();
                c.rigidbody = other->attachedRigidbody();
                c.point = ev.point;
                c.normal = normal;
                return c;
            };
            // The stored normal points from b to a. Each side is given the one that points towards
            // itself, so b gets it reversed.
            Collision forA = make(ev.b, ev.normal);
            Collision forB = make(ev.a, -ev.normal);
            ForListeners(ev.a, [&](GameObject* go) { SendCollision(go, forA); });
            ForListeners(ev.b, [&](GameObject* go) { SendCollision(go, forB); });
            break;
        }
    }
}

// Casts a ray against the colliders at their current positions as far as bodies go, and fills in
// the nearest hit. On a miss the hit is left as it was.
bool PhysicsWorld::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t mask, QueryTriggers triggers) {
    Vector3 dir = direction.normalized();
    // Written as a negated comparison so that a distance that is not a number is refused as well
    // as zero and negative ones.
    if (dir.sqrMagnitude() == 0 || !(maxDistance > 0) || !WorldLimits::InWorld(origin) ||
        !WorldLimits::Finite(dir))
        return false;
    SyncBodies();
    // An infinite distance is allowed and ends up as the longest ray. From here on len is the true
    // length, which turns the hit fraction into units: 0.25 of a 40 unit ray is 10.
    float len = std::min(maxDistance, kMaxRayLength);
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * len);
    RayCallback cb(from, mask, triggers);
    if (len <= kShortRay)
        ShortRayTest(*bt_, from, to, cb);
    else
        bt_->world.rayTest(from, to, cb);
    if (!cb.m_collisionObject) return false;
    ColliderEntry* e = EntryOf(cb.m_collisionObject);
    hit.collider = e->collider;
    hit.transform = e->collider->transform();
    hit.distance = cb.m_closestHitFraction * len;
    hit.point = origin + dir * hit.distance;
    hit.normal = FromBt(cb.normal).normalized();
    return true;
}

// Finds colliders within a radius in two stages: the broadphase gives those whose boxes meet the
// sphere's box, then the distance to each collider's bounds decides. The exact shape is not
// tested, so a sphere near the corner of a turned box's bounds can count as a hit.
std::vector<Collider*> PhysicsWorld::OverlapSphere(Vector3 center, float radius, std::uint32_t mask,
                                                   QueryTriggers triggers) {
    struct Callback final : btBroadphaseAabbCallback {
        std::vector<ColliderEntry*> hits;
        bool process(const btBroadphaseProxy* proxy) override {
            if (auto* e = EntryOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
                hits.push_back(e);
            return true;
        }
    };
    std::vector<Collider*> out;
    // The negated comparison also refuses a radius that is not a number. A radius of 0 is allowed
    // and asks which bounds hold the point.
    if (!(radius >= 0) || radius > WorldLimits::kMaxCoordinate || !WorldLimits::InWorld(center)) return out;
    SyncBodies();
    Callback cb;
    btVector3 r(radius, radius, radius);
    bt_->broadphase.aabbTest(ToBt(center) - r, ToBt(center) + r, cb);
    for (ColliderEntry* e : cb.hits) {
        if (!InLayerMask(*e, mask) || (triggers == QueryTriggers::Ignore && e->trigger())) continue;
        if (e->collider->bounds().SqrDistance(center) <= radius * radius) out.push_back(e->collider);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------

PhysicsModule::PhysicsModule(Engine& engine) : engine_(engine) {
    g_module = this;
}

PhysicsModule::~PhysicsModule() {
    // The worlds go while the module can still be found, and the pointer is cleared only if no
    // newer module has taken it over.
    worlds_.clear();
    if (g_module == this) g_module = nullptr;
}

PhysicsModule* PhysicsModule::Current() {
    return g_module;
}

// Makes the world on first use. A closed scene gets null, so a component that asks during
// unloading cannot bring the world back to life.
PhysicsWorld* PhysicsModule::WorldFor(Scene* s) {
    if (closed_.count(s)) return nullptr;
    auto& w = worlds_[s];
    if (!w) w = std::make_unique<PhysicsWorld>(s);
    return w.get();
}

// Unlike WorldFor this never makes a world, so merely looking does not create one for a scene
// without physics.
PhysicsWorld* PhysicsModule::Find(Scene* s) const {
    auto it = worlds_.find(s);
    return it == worlds_.end() ? nullptr : it->second.get();
}

void PhysicsModule::OnSceneUnloading(Scene& s) {
    // The scene's colliders leave with their world; no exits are raised for a scene going away.
    worlds_.erase(&s);
    // Remembered by address. OnSceneCreated takes the address out again, as a new scene may be
    // given the memory of an old one.
    closed_.insert(&s);
    accumulator_ = 0;
}

void PhysicsModule::OnSceneCreated(Scene& s) {
    closed_.erase(&s);
}

// Turns frames of uneven length into fixed steps and carries the remainder over. With frames one
// and a half steps long, the first runs one step and the next runs two.
void PhysicsModule::Physics(float dt) {
    accumulator_ += dt;
    int steps = 0;
    // A hair of tolerance keeps 1/60 s frames at exactly one step each.
    while (accumulator_ >= kFixedStep - 1e-6 && steps < kMaxStepsPerFrame) {
        accumulator_ -= kFixedStep;
        ++steps;
        // The active scene is looked up for each step, since a listener in the step before may
        // have changed it. Time is used up even when that scene has no world.
        if (PhysicsWorld* w = Find(&engine_.scenes().active())) w->Step(kFixedStep);
    }
    if (steps == kMaxStepsPerFrame) accumulator_ = 0;  // a long stall is dropped, not caught up
    // The tolerance can let a step start slightly early and leave a tiny negative rest, which is
    // set back to zero.
    if (accumulator_ < 0) accumulator_ = 0;
}

namespace {
// The static object below runs this at program start, so the module is known to the engine without
// being named anywhere else in this code.
struct Registrar {
    Registrar() {
        EngineModules::Register("physics", 110, [](Engine& e) { return std::make_unique<PhysicsModule>(e); });
    }
} g_registrar;
}  // namespace

}  // namespace nyx
