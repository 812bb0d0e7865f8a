/*
 * Draws a unit cube, filled and then outlined, under the object's own matrix, then a ray.
 */
#include "effects/DecalGizmo.h"

#include "platform/core/GameObject.h"
#include "platform/render/Gizmos.h"

namespace nyx {

NYX_REGISTER_COMPONENT(DecalGizmo);

void DecalGizmo::OnDrawGizmos() {
    if (!t) t = transform();
    Gizmos::SetMatrix(t->position(), t->rotation(), t->lossyScale());
    Gizmos::color = kFill;
    Gizmos::DrawCube(Vector3::zero(), Vector3::one());
    Gizmos::color = kWire;
    Gizmos::DrawWireCube(Vector3::zero(), Vector3::one());
    // The ray starts from the world position, so the object's matrix must be dropped first.
    Gizmos::ResetMatrix();
    Gizmos::color = kRay;
    Gizmos::DrawRay(t->position(), t->up());
}

}  // namespace nyx
