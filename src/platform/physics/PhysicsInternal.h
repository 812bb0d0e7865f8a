#pragma once
// Bullet-side state of the physics world; included by the physics sources only.
#include <btBulletCollisionCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Transform.h"
#include "platform/physics/Collider.h"

namespace nyx {

class PhysicsWorld;
class Rigidbody;
class CharacterController;

inline btVector3 ToBt(Vector3 v) {
    return {v.x, v.y, v.z};
}
inline Vector3 FromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(Quaternion q) {
    return {q.x, q.y, q.z, q.w};
}

/// One collider in the world; it watches its transform, so that a step looks only at moved ones.
struct ColliderEntry final : TransformWatcher {
    Collider* collider = nullptr;
    Transform* transform = nullptr;  // the collider's, cached
    PhysicsWorld* world = nullptr;
    CharacterController* controller = nullptr;  // when the collider is one
    std::uint32_t id = 0;
    btCollisionObject object;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionShape> innerShape;  // the unscaled mesh under a scaled mesh shape
    std::unique_ptr<btTriangleIndexVertexArray> meshArray;
    std::shared_ptr<const CollisionMesh> meshData;  // kept alive while the mesh shape uses it
    ColliderShape cached;
    Vector3 cachedScale;
    std::uint64_t version = 0;  // transform version last placed
    bool inBroadphase = false;
    bool outside = false;  // left out of the broadphase: its box reaches outside the world
    bool fresh = true;     // added since the last step: its shape settings are read at the next one
    bool body = false;     // on an object with a rigid body (or below one) or a controller
    Rigidbody* rigidbody = nullptr;
    std::size_t bodyIndex = 0;
    bool moved = false;              // placed, reshaped or added since the last contact search
    bool touched = false;            // its transform moved since the last SyncAll (in the world's list)
    std::uint8_t hears = 0;          // Component::kHears* of the objects told about its contacts
    std::uint64_t hearsVersion = 0;  // the scene's components version `hears` was read at (0: never)

    void TransformMoved() override;
    bool trigger() const { return collider->isTrigger; }
    /// Gap within which two solids count as touching: the controller keeps its skin width away.
    float contactOffset() const;
};

inline ColliderEntry* EntryOf(const btCollisionObject* o) {
    return static_cast<ColliderEntry*>(o->getUserPointer());
}

/// Pools for a house's worth of touching pairs (Bullet's default of 4096 each holds megabytes
/// from the start); more are taken from the heap when a pool runs out.
inline btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

struct BulletState {
    btDefaultCollisionConfiguration config{SmallPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btCollisionWorld world{&dispatcher, &broadphase, &config};
};

/// The broadphase's answer for one box, kept so that the queries of one short stretch in which no
/// collider moves (the sweeps of a controller's move, the contacts of one body's parts) ask the
/// tree once. A query inside the box gets exactly what the tree would give it, in the same order:
/// the objects whose tree entry overlaps the query. A query reaching outside asks the tree.
struct CandidatePool {
    btVector3 min{0, 0, 0}, max{0, 0, 0};
    std::vector<btCollisionObject*> objects;  // in the tree's order
    bool ready = false;

    void Fill(BulletState& bt, const btVector3& mn, const btVector3& mx);
    void Clear() {
        ready = false;
        objects.clear();
    }
    /// Calls f(proxy) for each broadphase entry overlapping [mn, mx], in the tree's order.
    template <class F>
    void ForEach(BulletState& bt, const btVector3& mn, const btVector3& mx, F&& f) const;
};

/// Rays up to this long are tested by ShortRayTest, longer ones by Bullet's own walk along the ray.
constexpr float kShortRay = 4.0f;  // units
/// Bullet's ray test (btCollisionWorld::rayTest) for a short ray, for less: the same results to
/// `cb`, in the same order.
void ShortRayTest(BulletState& bt, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb);

/// Nearest solid hit of a capsule swept from `from` to `to` (centres), ignoring `self` (and other
/// colliders of the same object) and triggers.
struct SweepHit {
    bool hit = false;
    float fraction = 1;
    Vector3 normal;
    Vector3 point;
    ColliderEntry* other = nullptr;
};
SweepHit SweepShape(BulletState& bt, const btConvexShape* shape, const ColliderEntry* self, Vector3 from,
                    Vector3 to, const CandidatePool* pool = nullptr);

/// Nearest solid hit of a ray, ignoring `self` (and other colliders of its object) and triggers.
bool RaySolid(BulletState& bt, const ColliderEntry* self, Vector3 from, Vector3 to, Vector3& point,
              Vector3& normal);

/// Penetrations of `self` (as placed now) into solids: each with the direction that pushes `self`
/// out and the depth.
struct Penetration {
    Vector3 normal;
    float depth;
    ColliderEntry* other;
};
std::vector<Penetration> FindPenetrations(BulletState& bt, ColliderEntry& self,
                                          const CandidatePool* pool = nullptr);

template <class F>
void CandidatePool::ForEach(BulletState& bt, const btVector3& mn, const btVector3& mx, F&& f) const {
    const btDbvtVolume box = btDbvtVolume::FromMM(mn, mx);
    if (ready && min.x() <= mn.x() && min.y() <= mn.y() && min.z() <= mn.z() && max.x() >= mx.x() &&
        max.y() >= mx.y() && max.z() >= mx.z()) {
        // The tree reports an entry when its volume overlaps the box; the volumes of the nodes
        // above it hold it, so the same test on the entry alone gives the same entries.
        for (btCollisionObject* o : objects) {
            auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
            if (Intersect(proxy->leaf->volume, box)) f(static_cast<const btBroadphaseProxy*>(proxy));
        }
        return;
    }
    struct Adapter final : btBroadphaseAabbCallback {
        F& f;
        explicit Adapter(F& fn) : f(fn) {}
        bool process(const btBroadphaseProxy* proxy) override {
            f(proxy);
            return true;
        }
    } adapter(f);
    bt.broadphase.aabbTest(mn, mx, adapter);
}

}  // namespace nyx
