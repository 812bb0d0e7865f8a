/*
 * Forwards navigation calls to the NavWorld of the active scene, or of a given one, and keeps no
 * state itself. Without a world the answers are false or 0. The two point tests add their own
 * distance checks, because the world searches with a box.
 */
#include "platform/nav/NavMesh.h"

#include <cmath>

#include "platform/core/Scene.h"
#include "platform/nav/NavWorld.h"

namespace nyx {

bool NavMesh::Build(const NavMeshBuildSettings& settings) {
    NavWorld* w = NavWorld::Active();
    return w && w->Build(settings);
}

bool NavMesh::Build(Scene& scene, const NavMeshBuildSettings& settings) {
    NavWorld* w = NavWorld::Of(&scene);
    return w && w->Build(settings);
}

bool NavMesh::Exists() {
    NavWorld* w = NavWorld::Active();
    return w && w->hasMesh();
}

bool NavMesh::SamplePosition(Vector3 p, NavMeshHit& hit, float maxDistance) {
    hit = {};
    NavWorld* w = NavWorld::Active();
    // Written as a negation so that a NaN distance is refused too.
    if (!w || !(maxDistance >= 0)) return false;
    Vector3 out;
    if (!w->Nearest(p, {maxDistance, maxDistance, maxDistance}, out)) return false;
    float d = Vector3::Distance(p, out);
    // The box reaches further than the sphere: with a limit of 1, a point 0.9 away in both x and z
    // is found but lies 1.27 off.
    if (d > maxDistance) return false;
    hit = {out, d, true};
    return true;
}

bool NavMesh::IsOnMesh(Vector3 p, float tolerance) {
    constexpr float kHorizontal = 0.05f;  // units
    NavWorld* w = NavWorld::Active();
    Vector3 out;
    if (!w || !w->Nearest(p, {kHorizontal, tolerance, kHorizontal}, out)) return false;
    float dx = out.x - p.x, dz = out.z - p.z;
    // Measured again because a polygon only has to overlap the search box; its nearest point may
    // lie outside.
    return std::sqrt(dx * dx + dz * dz) <= kHorizontal && std::fabs(out.y - p.y) <= tolerance;
}

bool NavMesh::CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners) {
    corners.clear();
    NavWorld* w = NavWorld::Active();
    return w && w->Path(from, to, corners);
}

double NavMesh::lastBuildMs() {
    NavWorld* w = NavWorld::Active();
    return w ? w->lastBuildMs() : 0.0;
}

}  // namespace nyx
