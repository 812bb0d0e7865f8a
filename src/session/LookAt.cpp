/*
 * LookAtTarget only works out where the ray starts; the cast and the choice of object are left to
 * LookRayTarget, so both give the same answer for the same start.
 */
#include "session/LookAt.h"

#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"

namespace nyx {

GameObject* LookAtTarget(const Camera& camera, Vector3 forward, RaycastHit& hit) {
    Vector3 origin =
        camera.ScreenToWorldPoint({Screen::width() / 2.0f, Screen::height() / 2.0f, camera.nearClipPlane});
    return LookRayTarget(origin, forward, hit);
}

GameObject* LookRayTarget(Vector3 origin, Vector3 forward, RaycastHit& hit) {
    // Cleared first, so a caller that reuses its struct does not carry an earlier hit into this
    // cast.
    hit = RaycastHit{};
    if (!Physics::Raycast(origin, forward, hit, kLookRayLength) || !hit.transform) return nullptr;
    // Climbs one level only: a collider two levels below the root yields the object in between.
    Transform* target = hit.transform->parent() ? hit.transform->parent() : hit.transform;
    return target->gameObject();
}

}  // namespace nyx
