/*
 * Draws the points of the path animator on the same object as line segments, short direction rays
 * and wire cubes, setting the shared gizmo colour before each group.
 */
#include "effects/CameraPathVisual.h"

#include "platform/animation/CameraPathAnimator.h"
#include "platform/core/GameObject.h"
#include "platform/render/Gizmos.h"

namespace nyx {

NYX_REGISTER_COMPONENT(CameraPathVisual);

void CameraPathVisual::OnDrawGizmos() {
    const CameraPathAnimator* path = GetComponent<CameraPathAnimator>();
    if (!path) return;
    // The points are drawn untransformed, so a matrix left by an earlier gizmo has to be cleared.
    Gizmos::ResetMatrix();
    const auto& pts = path->points;
    Gizmos::color = path->isPlaying() ? pathColor : inactivePathColor;
    for (size_t i = 1; i < pts.size(); ++i)
        Gizmos::DrawRay(pts[i - 1], pts[i] - pts[i - 1]);
    Gizmos::color = frustrumColor;
    // Stops at the shorter list: a point without a rotation gets no ray.
    for (size_t i = 0; i < pts.size() && i < path->rotations.size(); ++i)
        Gizmos::DrawRay(pts[i], Quaternion::Euler(path->rotations[i]) * Vector3::forward() * kViewLength);
    Gizmos::color = handleColor;
    for (const Vector3& p : pts)
        Gizmos::DrawWireCube(p, Vector3::one() * kHandleSize);
}

}  // namespace nyx
