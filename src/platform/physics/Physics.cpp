/*
 * Forwards the static scene queries to the active physics world, which does the work. Without an
 * active world a ray reports no hit, an overlap returns an empty list and a sync does nothing.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace nyx {

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t mask) {
    return Raycast(origin, direction, hit, maxDistance, mask, QueryTriggers::Collide);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t mask, QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsWorld::Active();
    // With no active world `hit` keeps whatever the caller had in it, so read it only after true.
    return w && w->Raycast(origin, direction, hit, maxDistance, mask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vector3 center, float radius, std::uint32_t mask) {
    PhysicsWorld* w = PhysicsWorld::Active();
    return w ? w->OverlapSphere(center, radius, mask, QueryTriggers::Collide) : std::vector<Collider*>{};
}

void Physics::SyncTransforms() {
    if (PhysicsWorld* w = PhysicsWorld::Active()) w->SyncAll(true);
}

}  // namespace nyx
