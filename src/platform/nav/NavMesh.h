#pragma once
// The navigation mesh of the active scene: built from the scene's static colliders when the scene
// loads (Recast), searched with Detour. Static here means switched on, not a trigger, and on no
// moving body (no rigid body above it, not a character controller).
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

class Scene;

/// The agent the mesh is built for.
struct NavMeshBuildSettings {
    float agentRadius = 0.4f;  // units
    float agentHeight = 2.0f;  // units
    float agentClimb = 0.4f;   // highest step, units
    float agentSlope = 45.0f;  // steepest walkable slope, degrees
    float cellSize = 0.15f;    // horizontal voxel size, units
    float cellHeight = 0.1f;   // vertical voxel size, units
};

struct NavMeshHit {
    Vector3 position;  // the nearest point on the mesh
    float distance = 0;
    bool hit = false;
};

class NavMesh {
public:
    /// Rebuilds the active scene's mesh from its static colliders now. Returns false (with a
    /// warning) when there is nothing walkable.
    static bool Build(const NavMeshBuildSettings& settings = {});
    static bool Build(Scene& scene, const NavMeshBuildSettings& settings = {});
    /// True when the active scene has a mesh.
    static bool Exists();

    /// Nearest point on the mesh within `maxDistance` of `p`.
    static bool SamplePosition(Vector3 p, NavMeshHit& hit, float maxDistance);
    /// True when `p` lies on the mesh: a mesh point straight below or above it within
    /// `tolerance` vertically and 0.05 horizontally.
    static bool IsOnMesh(Vector3 p, float tolerance = 0.5f);
    /// Corners of the shortest path from `from` to `to`. Returns true when the path reaches `to`
    /// (false, with the corners of the partial path, when it stops short).
    static bool CalculatePath(Vector3 from, Vector3 to, std::vector<Vector3>& corners);
    /// Milliseconds the last build took.
    static double lastBuildMs();
};

}  // namespace nyx
