#pragma once
// The look-at ray: what the player looks at is what the ray from the centre of the screen, at the
// camera's near plane, along the camera's forward direction, meets within 1.5 units. The hit goes
// to the hit collider's parent object (so a container's collider sits on a child of it), or to
// the collider's own object at the root.
#include "platform/physics/Physics.h"

namespace nyx {

class Camera;
class GameObject;

inline constexpr float kLookRayLength = 1.5f;  // world units, from the near plane

/// Casts the ray of `camera` along `forward` against what ray casts hit by default. Returns the
/// object the hit goes to, or null; `hit` holds the hit.
GameObject* LookAtTarget(const Camera& camera, Vector3 forward, RaycastHit& hit);

/// The same ray from a given start on the near plane: the object the hit goes to, or null.
GameObject* LookRayTarget(Vector3 origin, Vector3 forward, RaycastHit& hit);

}  // namespace nyx
