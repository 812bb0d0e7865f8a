/*
 * Builds a scene's navigation mesh from its static colliders and moves the agents over it.
 * NavModule owns one NavWorld per scene, builds it when the scene loads and steps the active
 * scene's world from Physics. A build collects triangles, hashes them with the settings, then
 * takes a matching baked file or runs Recast; Adopt turns the resulting data into mesh, query and
 * crowd, which exist together or not at all. A rebuild destroys the crowd, so agents are unplaced
 * before it and placed again afterwards. Heights inside Detour lie lift_ above the surface, and
 * agent transforms are corrected for that.
 */
#include "platform/nav/NavWorld.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavBake.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/WorldLimits.h"

namespace nyx {

namespace {

constexpr int kMaxAgents = 64;
// Also sizes the path buffers on the stack, 512 * 3 floats for the corners.
constexpr int kMaxPathPolys = 512;
constexpr int kMaxNodes = 4096;
constexpr double kMaxGridSide = 4000;        // cells along x or z of the build grid
// Tighter than the side limit for square levels: 2000 x 2000 cells is the most, or 300 x 300 units
// with cells of 0.15.
constexpr double kMaxGridCells = 4000000;    // cells of the grid: about 100 MB of build memory
constexpr float kMinTriangleArea2 = 1e-12f;  // squared doubled area below which a triangle is a line
// Detour's default filter passes only polygons with some flag set, so one left at 0 cannot be
// walked on.
constexpr unsigned short kWalkFlag = 1;
constexpr float kArrivalDistance = 0.05f;        // an agent this close to its destination has arrived, units
const Vector3 kPlaceExtents{2.0f, 2.0f, 2.0f};   // search box half sizes for putting agents on the mesh
const Vector3 kTargetExtents{2.0f, 4.0f, 2.0f};  // and for destinations

// The module that the static lookups go through; set by its constructor and cleared by its
// destructor.
NavModule* g_nav = nullptr;

/// Triangles gathered from the colliders, in world space.
struct Soup {
    // Flat arrays as Recast takes them: three floats per vertex, and three vertex indices per
    // triangle.
    std::vector<float> verts;
    std::vector<int> tris;

    int Add(Vector3 v) {
        verts.push_back(v.x);
        verts.push_back(v.y);
        verts.push_back(v.z);
        return static_cast<int>(verts.size() / 3) - 1;
    }
    /// A triangle wound so that its normal points along `outward` (Recast takes the walkable side
    /// from the winding).
    void Tri(int a, int b, int c, Vector3 outward) {
        Vector3 va = V(a), vb = V(b), vc = V(c);
        // Swapping two corners reverses the normal. Callers may therefore pass the corners in
        // either turning direction.
        if (Vector3::Dot(Vector3::Cross(vb - va, vc - va), outward) < 0) std::swap(b, c);
        tris.push_back(a);
        tris.push_back(b);
        tris.push_back(c);
    }
    Vector3 V(int i) const { return {verts[3 * i], verts[3 * i + 1], verts[3 * i + 2]}; }

    /// Removes the triangles without area or with a vertex outside the world; returns how many.
    size_t DropDegenerate() {
        // Compacts in place: `kept` does not run ahead of `t`, so no triangle is overwritten
        // before it has been read.
        size_t kept = 0, n = tris.size() / 3;
        for (size_t t = 0; t < n; ++t) {
            Vector3 a = V(tris[3 * t]), b = V(tris[3 * t + 1]), c = V(tris[3 * t + 2]);
            if (!WorldLimits::InWorld(a) || !WorldLimits::InWorld(b) || !WorldLimits::InWorld(c)) continue;
            // The negated comparison also drops a triangle whose area comes out as NaN.
            if (!(Vector3::Cross(b - a, c - a).sqrMagnitude() > kMinTriangleArea2)) continue;
            for (int k = 0; k < 3; ++k)
                tris[3 * kept + k] = tris[3 * t + k];
            ++kept;
        }
        // Only indices are removed. The vertices stay, so the remaining indices still point at the
        // right ones.
        tris.resize(3 * kept);
        return n - kept;
    }

    void Box(Vector3 center, Quaternion rot, Vector3 half) {
        int base = static_cast<int>(verts.size() / 3);
        for (int i = 0; i < 8; ++i) {
            // The bits of the corner number pick the signs of x, y and z: corner 5 (binary 101) is
            // (+x, -y, +z).
            Vector3 l{(i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y, (i & 4) ? half.z : -half.z};
            Add(center + rot * l);
        }
        // Faces by the bit that is fixed: axis a, side s.
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                int bit = 1 << axis;
                // The other two axes' bits walk round the face. For the top (axis 1, side 1) fixed
                // is 2, o1 is 4 and o2 is 1, which gives corners 2, 6, 7, 3; the two triangles
                // share the diagonal from 2 to 7.
                int o1 = 1 << ((axis + 1) % 3), o2 = 1 << ((axis + 2) % 3);
                int fixed = side ? bit : 0;
                int q[4] = {fixed, fixed | o1, fixed | o1 | o2, fixed | o2};
                Vector3 n;
                n[axis] = side ? 1.0f : -1.0f;
                Vector3 out = rot * n;
                Tri(base + q[0], base + q[1], base + q[2], out);
                Tri(base + q[0], base + q[2], base + q[3], out);
            }
    }
};

bool IsStatic(Collider* c) {
    if (!c->isActiveAndEnabled() || c->isTrigger) return false;
    // Tested by type because a character controller is a collider that moves without a rigid body.
    if (dynamic_cast<CharacterController*>(c)) return false;
    // Movers are not part of the mesh: bodies, and agents' own colliders.
    return c->attachedRigidbody() == nullptr &&
           c->gameObject()->GetComponentInParent<NavMeshAgent>() == nullptr;
}

void Gather(Soup& soup, Collider* c) {
    Transform* t = c->transform();
    ColliderShape s = c->shape();
    Vector3 scale = t->lossyScale();
    Vector3 absScale{std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)};
    Quaternion rot = t->rotation();
    // The centre takes the signed scale, so a mirrored object keeps its offset on the mirrored
    // side; the sizes below use absolute values.
    Vector3 center = t->position() + rot * Vector3::Scale(scale, s.center);
    switch (s.kind) {
        case ColliderShape::Kind::Box: {
            Vector3 h = Vector3::Scale(s.size, absScale) * 0.5f;
            soup.Box(center, rot, {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)});
            break;
        }
        case ColliderShape::Kind::Sphere: {
            // Round shapes stand in as their boxes: good enough for obstacles.
            float r = std::fabs(s.radius) * std::max({absScale.x, absScale.y, absScale.z});
            // The largest scale wins: radius 0.5 under scale (1, 2, 1) gives a cube with sides of
            // 2. A sphere's box needs no rotation.
            soup.Box(center, Quaternion::identity(), {r, r, r});
            break;
        }
        case ColliderShape::Kind::Capsule: {
            int axis = std::clamp(s.direction, 0, 2);
            // The radius follows the larger scale of the two axes across the capsule, whichever
            // way it points.
            float r = std::fabs(s.radius) * std::max(absScale[(axis + 1) % 3], absScale[(axis + 2) % 3]);
            Vector3 h{r, r, r};
            // The half length is held at the radius or above, as a capsule is at least a sphere.
            // Radius 0.5 and height 2 along y, unscaled, give half sizes (0.5, 1, 0.5).
            h[axis] = std::max(std::fabs(s.height) * absScale[axis] * 0.5f, r);
            soup.Box(center, rot, h);
            break;
        }
        case ColliderShape::Kind::Mesh: {
            if (!s.mesh || !s.mesh->Valid()) break;
            // The mesh counts its vertices from 0, so its indices are shifted by the number
            // already in the soup; this must be read before adding.
            int base = static_cast<int>(soup.verts.size() / 3);
            for (const Vector3& v : s.mesh->vertices)
                soup.Add(t->TransformPoint(v));
            // Pushed directly instead of through Tri: a general mesh has no known outward
            // direction, so its own winding decides which side can be walked on.
            for (int i : s.mesh->indices)
                soup.tris.push_back(base + i);
            break;
        }
    }
}

const float* F(const Vector3& v) {
    // Relies on x, y and z lying next to each other as floats. The pointer is good only as long as
    // the vector lives.
    return &v.x;
}

/// What the mesh is made from: the static geometry, the agent settings and the way it is built.
std::uint64_t GeometryHash(const Soup& soup, const NavMeshBuildSettings& st) {
    constexpr std::uint32_t kBuildRecipe = 1;  // raise when the Recast parameters below change
    NavHash h;
    h.Add(&kBuildRecipe, sizeof kBuildRecipe);
    // Listed by hand, so a new build setting has to be added here or baked files made with another
    // value of it would still match.
    const float settings[] = {st.agentRadius, st.agentHeight, st.agentClimb,
                              st.agentSlope,  st.cellSize,    st.cellHeight};
    h.Add(settings, sizeof settings);
    // The hash depends on order as well as content: the same colliders gathered in another
    // sequence lead to a rebuild.
    h.Add(soup.verts.data(), soup.verts.size() * sizeof(float));
    h.Add(soup.tris.data(), soup.tris.size() * sizeof(int));
    return h.value;
}

std::string Subject(const std::string& scene) {
    return "navigation mesh of scene \"" + scene + "\"";
}

/// Recast's settings for these agents, and the bounds of the triangles kept (left-out vertices
/// stay in the list, unused).
rcConfig RecastConfig(const Soup& soup, const NavMeshBuildSettings& st) {
    rcConfig cfg{};
    cfg.cs = st.cellSize;
    cfg.ch = st.cellHeight;
    cfg.walkableSlopeAngle = st.agentSlope;
    // Rounding goes against the agent: clearance and radius up, climb down. The defaults give 20
    // cells of height, 4 of climb and 3 of radius (0.4 / 0.15 = 2.67).
    cfg.walkableHeight = static_cast<int>(std::ceil(st.agentHeight / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(st.agentClimb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(st.agentRadius / cfg.cs));
    // A length of 12 units expressed in cells, 80 of them at the default cell size.
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Areas in cells: at 0.15 units a cell, 64 cells are 1.44 square units and 400 are 9. Smaller
    // isolated regions are dropped, and regions below the second figure are merged into neighbours
    // where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = 6;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = 1.0f * cfg.ch;
    // The bounds start from a vertex that is in use, so left-out vertices far away cannot widen
    // the grid. This needs at least one triangle, which GatherGeometry ensures.
    rcVcopy(cfg.bmin, &soup.verts[3 * static_cast<size_t>(soup.tris[0])]);
    rcVcopy(cfg.bmax, cfg.bmin);
    for (int i : soup.tris) {
        rcVmin(cfg.bmin, &soup.verts[3 * static_cast<size_t>(i)]);
        rcVmax(cfg.bmax, &soup.verts[3 * static_cast<size_t>(i)]);
    }
    return cfg;
}

/// Recast allocates its grid from the bounds alone: a level too wide is refused, not built.
bool FitsTheGrid(rcConfig& cfg, const std::string& scene) {
    // Counted in double, because an enormous level would overflow the integer sizes that Recast
    // computes.
    const double columns = std::ceil((cfg.bmax[0] - cfg.bmin[0]) / cfg.cs),
                 rows = std::ceil((cfg.bmax[2] - cfg.bmin[2]) / cfg.cs);
    // The product matters as well as the sides: 500 x 300 units at 0.15 make 3334 x 2000 cells,
    // within both sides but over 4 million. The negated tests also refuse NaN cell sizes.
    if (!(cfg.cs > 0) || !(cfg.ch > 0) || columns > kMaxGridSide || rows > kMaxGridSide ||
        columns * rows > kMaxGridCells) {
        char size[96];
        std::snprintf(size, sizeof size, "%.0f x %.0f units", double(cfg.bmax[0] - cfg.bmin[0]),
                      double(cfg.bmax[2] - cfg.bmin[2]));
        Log::Error(Subject(scene) + " not built: the level is too large to navigate (" + size + ", " +
                   std::to_string(static_cast<long long>(columns * rows)) + " cells of " +
                   std::to_string(static_cast<long long>(kMaxGridCells)) + " at most)");
        return false;
    }
    // Fills in the width and height that the height field is created with, so it has to come
    // before BuildPolygons.
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    // A grid without a column or a row (every static collider in one thin slab) would have Recast
    // write outside its height field.
    if (cfg.width < 1 || cfg.height < 1) {
        Log::Warning(Subject(scene) + " not built: the static colliders are thinner than one cell of " +
                     std::to_string(cfg.cs) + " units across");
        return false;
    }
    return true;
}

/// Recast's polygon mesh and its detail mesh, the two halves a navigation mesh is packed from.
struct RecastMesh {
    std::unique_ptr<rcPolyMesh, void (*)(rcPolyMesh*)> poly{nullptr, rcFreePolyMesh};
    std::unique_ptr<rcPolyMeshDetail, void (*)(rcPolyMeshDetail*)> detail{nullptr, rcFreePolyMeshDetail};
};

/// The walkable spans of the triangles, with the low obstacles, ledges and low ceilings filtered.
/// Each step below returns the name of the step that failed, or nullptr.
const char* Rasterise(rcContext& ctx, const Soup& soup, const rcConfig& cfg, rcHeightfield& solid) {
    int nv = static_cast<int>(soup.verts.size() / 3), nt = static_cast<int>(soup.tris.size() / 3);
    if (!rcCreateHeightfield(&ctx, solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return "the height field";
    // Triangles start as area 0, not walkable; the call below marks those no steeper than the
    // slope limit.
    std::vector<unsigned char> areas(static_cast<size_t>(nt), 0);
    rcMarkWalkableTriangles(&ctx, cfg.walkableSlopeAngle, soup.verts.data(), nv, soup.tris.data(), nt,
                            areas.data());
    if (!rcRasterizeTriangles(&ctx, soup.verts.data(), nv, soup.tris.data(), areas.data(), nt, solid,
                              cfg.walkableClimb))
        return "rasterising";
    // This filter can make spans walkable again, while the two after it only take walkability
    // away, so it has to run first.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, solid);
    return nullptr;
}

/// The walkable area, shrunk by the agent's radius and cut into regions.
const char* Partition(rcContext& ctx, const rcConfig& cfg, rcHeightfield& solid, rcCompactHeightfield& chf) {
    if (!rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, solid, chf))
        return "compacting";
    // Shrinking by the radius lets the crowd treat an agent as a point: wherever its centre may be
    // on the mesh, its body keeps clear of the walls.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, chf)) return "eroding";
    // The region step grows its regions from this distance field and cannot run without it.
    if (!rcBuildDistanceField(&ctx, chf)) return "the distance field";
    if (!rcBuildRegions(&ctx, chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return "regions";
    return nullptr;
}

/// The regions' outlines, turned into polygons and their detail mesh.
const char* Polygonise(rcContext& ctx, const rcConfig& cfg, rcCompactHeightfield& chf, RecastMesh& out) {
    std::unique_ptr<rcContourSet, void (*)(rcContourSet*)> cset(rcAllocContourSet(), rcFreeContourSet);
    if (!rcBuildContours(&ctx, chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset)) return "contours";
    out.poly.reset(rcAllocPolyMesh());
    if (!rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *out.poly)) return "polygons";
    out.detail.reset(rcAllocPolyMeshDetail());
    if (!rcBuildPolyMeshDetail(&ctx, *out.poly, chf, cfg.detailSampleDist, cfg.detailSampleMaxError,
                               *out.detail))
        return "the detail mesh";
    return nullptr;
}

/// Recast's steps from triangles to polygons; the name of the step that failed, or nullptr.
const char* BuildPolygons(const Soup& soup, const rcConfig& cfg, RecastMesh& out) {
    // False turns off Recast's own logging and timers; failures are reported through the returned
    // step names.
    rcContext ctx(false);
    std::unique_ptr<rcHeightfield, void (*)(rcHeightfield*)> solid(rcAllocHeightfield(), rcFreeHeightField);
    if (const char* failed = Rasterise(ctx, soup, cfg, *solid)) return failed;
    std::unique_ptr<rcCompactHeightfield, void (*)(rcCompactHeightfield*)> chf(rcAllocCompactHeightfield(),
                                                                               rcFreeCompactHeightfield);
    if (const char* failed = Partition(ctx, cfg, *solid, *chf)) return failed;
    // The compact field holds what the later steps need, so the large height field is freed before
    // they allocate.
    solid.reset();
    return Polygonise(ctx, cfg, *chf, out);
}

/// Packs the polygons into Detour's tile data (allocated by Detour; the caller owns it).
bool Pack(const RecastMesh& mesh, const rcConfig& cfg, const NavMeshBuildSettings& st, unsigned char*& data,
          int& dataSize) {
    const rcPolyMesh& pm = *mesh.poly;
    const rcPolyMeshDetail& dm = *mesh.detail;
    dtNavMeshCreateParams p{};
    p.verts = pm.verts;
    p.vertCount = pm.nverts;
    p.polys = pm.polys;
    p.polyAreas = pm.areas;
    p.polyFlags = pm.flags;
    p.polyCount = pm.npolys;
    p.nvp = pm.nvp;
    p.detailMeshes = dm.meshes;
    p.detailVerts = dm.verts;
    p.detailVertsCount = dm.nverts;
    p.detailTris = dm.tris;
    p.detailTriCount = dm.ntris;
    // Given in world units, unlike the cell counts in the Recast config.
    p.walkableHeight = st.agentHeight;
    p.walkableRadius = st.agentRadius;
    p.walkableClimb = st.agentClimb;
    rcVcopy(p.bmin, pm.bmin);
    rcVcopy(p.bmax, pm.bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    return dtCreateNavMeshData(&p, &data, &dataSize);
}

/// The static colliders' triangles, without those Recast cannot take.
bool GatherGeometry(Scene& scene, Soup& soup) {
    for (Collider* c : scene.FindObjectsOfType<Collider>())
        if (IsStatic(c)) Gather(soup, c);
    if (soup.tris.empty()) {
        Log::Warning(Subject(scene.name()) + " not built: it has no static colliders");
        return false;
    }
    // Recast faults on triangles without area (a node scaled to 0) and on numbers that are not.
    if (size_t dropped = soup.DropDegenerate())
        Log::Warning(Subject(scene.name()) + ": " + std::to_string(dropped) +
                     " collider triangle(s) without area or with a vertex outside the world are left out");
    if (soup.tris.empty()) {
        Log::Warning(Subject(scene.name()) + " not built: no collider has any area");
        return false;
    }
    return true;
}

/// The tile data of a mesh built from the triangles (allocated by Detour; the caller owns it).
bool BuildTileData(const Soup& soup, const NavMeshBuildSettings& st, const std::string& scene,
                   unsigned char*& data, int& dataSize) {
    // Logs the failed step and returns false, so a caller can leave with one statement.
    auto fail = [&](const char* step) {
        Log::Error(Subject(scene) + " not built: " + step + " failed");
        return false;
    };
    rcConfig cfg = RecastConfig(soup, st);
    if (!FitsTheGrid(cfg, scene)) return false;
    RecastMesh mesh;
    if (const char* failed = BuildPolygons(soup, cfg, mesh)) return fail(failed);
    // Not a failure of Recast: steep or cramped geometry can leave no polygon, which is why this
    // is a warning.
    if (mesh.poly->npolys == 0) {
        Log::Warning(Subject(scene) + " is empty: nothing is walkable for the agent");
        return false;
    }
    // Vertex indices in the mesh are 16 bits wide, with 0xffff reserved.
    if (mesh.poly->nverts >= 0xffff) return fail("a mesh this large (over 65535 vertices)");
    // Recast leaves the flags at 0, which the query filter would reject, so without this loop no
    // path could be found.
    for (int i = 0; i < mesh.poly->npolys; ++i)
        mesh.poly->flags[i] = mesh.poly->areas[i] == RC_WALKABLE_AREA ? kWalkFlag : 0;
    if (!Pack(mesh, cfg, st, data, dataSize)) return fail("packing the mesh");
    return true;
}

}  // namespace

NavWorld::NavWorld(Scene* scene)
    : scene_(scene),
      mesh_(nullptr, dtFreeNavMesh),
      query_(nullptr, dtFreeNavMeshQuery),
      crowd_(nullptr, dtFreeCrowd),
      filter_(std::make_unique<dtQueryFilter>()) {}

NavWorld::~NavWorld() {
    // Agents may outlive the world; clearing their links keeps their later calls and their
    // destructors away from it.
    for (NavMeshAgent* a : agents_) {
        a->world_ = nullptr;
        a->crowdIndex_ = -1;
    }
}

NavWorld* NavWorld::Of(Scene* s) {
    return g_nav && s ? g_nav->WorldFor(s) : nullptr;
}

// Null without a running engine or navigation module, and for a scene that is being unloaded.
NavWorld* NavWorld::Active() {
    Engine* e = Engine::Current();
    return e ? Of(&e->scenes().active()) : nullptr;
}

bool NavWorld::Build(const NavMeshBuildSettings& st) {
    auto t0 = std::chrono::steady_clock::now();
    settings_ = st;
    // Crowd indices mean nothing in another crowd, so the agents give theirs up while the old one
    // still exists.
    for (NavMeshAgent* a : agents_)
        Unplace(a);
    // Crowd and query both point into the mesh, so they are released before it.
    crowd_.reset();
    query_.reset();
    mesh_.reset();
    fromBake_ = false;

    Soup soup;
    // After a failure the world stays without a mesh, and its agents remain listed but unplaced
    // until a later build succeeds.
    if (!GatherGeometry(*scene_, soup)) return false;
    // Kept in the world because SaveBaked writes it beside the mesh data.
    hash_ = GeometryHash(soup, st);
    if (AdoptBaked(st)) {
        fromBake_ = true;
    } else {
        unsigned char* data = nullptr;
        int dataSize = 0;
        if (!BuildTileData(soup, st, scene_->name(), data, dataSize)) return false;
        if (!Adopt(data, dataSize, st)) {
            Log::Error(Subject(scene_->name()) + " not built: loading the mesh failed");
            return false;
        }
    }
    // Covers gathering, hashing and either loading or building, but not placing the agents. A
    // failed build leaves the earlier time.
    buildMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (NavMeshAgent* a : agents_)
        Place(a, a->transform()->position());
    return true;
}

bool NavWorld::AdoptBaked(const NavMeshBuildSettings& st) {
    // The mesh baked with the scene file, when it was made from this very geometry.
    std::vector<unsigned char> baked;
    if (!ReadBakedMesh(BakedPath(scene_->name()), hash_, baked)) return false;
    // Copied into Detour's allocator because the mesh later frees its tile data with dtFree; the
    // vector's own memory cannot be handed over.
    auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(baked.size()), DT_ALLOC_PERM));
    if (data) {
        std::memcpy(data, baked.data(), baked.size());
        if (Adopt(data, static_cast<int>(baked.size()), st)) return true;
    }
    // Reached also when Adopt fails, which has by then disposed of the copy.
    Log::Info(Subject(scene_->name()) + ": the baked mesh does not load; building it");
    return false;
}

bool NavWorld::Adopt(unsigned char* data, int dataSize, const NavMeshBuildSettings& st) {
    mesh_.reset(dtAllocNavMesh());
    // Takes over `data` whatever the outcome: on success the mesh frees it through
    // DT_TILE_FREE_DATA, on failure it is freed here. Callers must not free it again.
    if (!mesh_ || dtStatusFailed(mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);
        mesh_.reset();
        return false;
    }
    query_.reset(dtAllocNavMeshQuery());
    crowd_.reset(dtAllocCrowd());
    // If either fails, all three are released, so a non-null crowd_ implies a usable mesh and
    // query. The crowd's largest agent radius is at least 2 units, which leaves room for agents
    // wider than the build settings.
    if (dtStatusFailed(query_->init(mesh_.get(), kMaxNodes)) ||
        !crowd_->init(kMaxAgents, std::max(2.0f, st.agentRadius * 2), mesh_.get())) {
        crowd_.reset();
        query_.reset();
        mesh_.reset();
        return false;
    }
    // Medium-quality avoidance (29 velocity samples): ample for a few agents in a house.
    dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
    // Set 0 is changed because Place gives agents obstacleAvoidanceType 0.
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 2;
    crowd_->setObstacleAvoidanceParams(0, &avoid);
    // Mesh heights sit about one cell above the surfaces they stand for; agents and queries get
    // the surface.
    lift_ = st.cellHeight;
    return true;
}

bool NavWorld::SaveBaked(const std::string& path, std::string& error) const {
    const dtNavMesh* m = mesh_.get();
    // The mesh is made from a single piece of tile data, so tile 0 is the whole of it.
    const dtMeshTile* tile = m && m->getMaxTiles() > 0 ? m->getTile(0) : nullptr;
    if (!tile || !tile->header || !tile->data || tile->dataSize <= 0) {
        error = "scene \"" + scene_->name() + "\" has no navigation mesh";
        return false;
    }
    return WriteBakedMesh(path, hash_, tile->data, static_cast<std::size_t>(tile->dataSize), error);
}

bool NavWorld::NearestOnMesh(Vector3 p, Vector3 extents, Vector3& out, unsigned int* refOut) const {
    if (!query_) return false;
    dtPolyRef ref = 0;
    float pt[3];
    // The question is raised to mesh height first, so the search box is centred where the mesh
    // lies for that surface.
    Vector3 q = p + Vector3{0, lift_, 0};
    // Detour reports success even when the box holds no polygon; a reference of 0 is what tells.
    if (dtStatusFailed(query_->findNearestPoly(F(q), F(extents), filter_.get(), &ref, pt)) || !ref)
        return false;
    out = {pt[0], pt[1], pt[2]};
    if (refOut) *refOut = ref;
    return true;
}

bool NavWorld::Nearest(Vector3 p, Vector3 extents, Vector3& out, unsigned int* refOut) const {
    if (!NearestOnMesh(p, extents, out, refOut)) return false;
    out.y -= lift_;
    return true;
}

bool NavWorld::Path(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const {
    corners.clear();
    Vector3 a, b;
    dtPolyRef ra = 0, rb = 0;
    // The destination box is taller, 4 units up and down against 2, so a target well above the
    // floor still finds it.
    if (!NearestOnMesh(from, kPlaceExtents, a, &ra) || !NearestOnMesh(to, kTargetExtents, b, &rb))
        return false;
    dtPolyRef path[kMaxPathPolys];
    int n = 0;
    dtStatus st = query_->findPath(ra, rb, F(a), F(b), filter_.get(), path, &n, kMaxPathPolys);
    if (dtStatusFailed(st) || n == 0) return false;
    // A partial search ends at the polygon closest to the goal, so the last polygon is compared
    // with the target's as well.
    bool complete = !(st & DT_PARTIAL_RESULT) && path[n - 1] == rb;
    float straight[kMaxPathPolys * 3];
    int ns = 0;
    // Reduces the chain of polygons to its turning points, start and end included. For a partial
    // path the end is pulled onto the last polygon.
    query_->findStraightPath(F(a), F(b), path, n, straight, nullptr, nullptr, &ns, kMaxPathPolys);
    for (int i = 0; i < ns; ++i)
        corners.push_back({straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]});
    return complete;
}

void NavWorld::AddAgent(NavMeshAgent* a) {
    // An agent belongs to one world at a time, so joining again is ignored and cannot list it
    // twice.
    if (a->world_) return;
    a->world_ = this;
    agents_.push_back(a);
    // Without a mesh the agent is only listed; Build places it once there is one.
    if (crowd_) Place(a, a->transform()->position());
}

void NavWorld::RemoveAgent(NavMeshAgent* a) {
    if (a->world_ != this) return;
    Unplace(a);
    a->world_ = nullptr;
    agents_.erase(std::remove(agents_.begin(), agents_.end(), a), agents_.end());
}

void NavWorld::Unplace(NavMeshAgent* a) {
    // Does nothing for an agent without a slot, so it can be called repeatedly.
    if (a->crowdIndex_ >= 0 && crowd_) crowd_->removeAgent(a->crowdIndex_);
    a->crowdIndex_ = -1;
}

bool NavWorld::Place(NavMeshAgent* a, Vector3 p) {
    if (!crowd_) return false;
    Vector3 onMesh;
    // The search starts at the agent's foot, its pivot less the base offset.
    if (!NearestOnMesh(p - Vector3{0, a->baseOffset, 0}, kPlaceExtents, onMesh)) {
        // Logged once until a placement succeeds; otherwise each new attempt to set a destination
        // would repeat it.
        if (!a->warnedOffMesh_)
            Log::Warning("NavMeshAgent on \"" + a->gameObject()->name +
                         "\" is not close enough to the navigation mesh");
        a->warnedOffMesh_ = true;
        Unplace(a);
        return false;
    }
    // The old slot is given back first, so moving an agent does not need a second slot in a crowd
    // that is full.
    Unplace(a);
    dtCrowdAgentParams params{};
    params.radius = a->radius;
    params.height = a->height;
    params.maxAcceleration = a->acceleration;
    params.maxSpeed = std::max(a->speed, 0.0f);
    // Both ranges grow with the radius: 0.4 gives 4.8 units for neighbours and 12 for
    // straightening the path. SyncParams repeats these factors, so change them together.
    params.collisionQueryRange = a->radius * 12.0f;
    params.pathOptimizationRange = a->radius * 30.0f;
    params.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                         DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    params.obstacleAvoidanceType = 0;
    params.separationWeight = 2.0f;
    a->crowdIndex_ = crowd_->addAgent(F(onMesh), &params);
    if (a->crowdIndex_ < 0) {
        Log::Warning("NavMeshAgent on \"" + a->gameObject()->name + "\": the crowd is full");
        return false;
    }
    // What the crowd now has; SyncParams compares against it to skip needless updates.
    a->appliedSpeed_ = params.maxSpeed;
    a->appliedAcceleration_ = a->acceleration;
    a->appliedRadius_ = a->radius;
    a->appliedHeight_ = a->height;
    a->warnedOffMesh_ = false;
    Transform* t = a->transform();
    // From mesh height to surface, then up to the pivot: with the mesh at 0.1, a lift of 0.1 and
    // an offset of 1, the object ends at height 1.
    t->SetPosition(onMesh + Vector3{0, a->baseOffset - lift_, 0});
    // Read after the agent's own write, so Update does not take that write for a move by other
    // code.
    a->placedVersion_ = t->version();
    return true;
}

bool NavWorld::RequestTarget(NavMeshAgent* a, Vector3 target) {
    // An agent that was off the mesh gets another try from where it stands now.
    if (a->crowdIndex_ < 0 && !Place(a, a->transform()->position())) return false;
    Vector3 onMesh;
    dtPolyRef ref = 0;
    if (!NearestOnMesh(target, kTargetExtents, onMesh, &ref)) return false;
    // Stored at surface height for comparison with transforms, while the crowd below receives the
    // point at mesh height.
    a->destination_ = onMesh - Vector3{0, lift_, 0};
    a->hasDestination_ = true;
    crowd_->requestMoveTarget(a->crowdIndex_, ref, F(onMesh));
    return true;
}

void NavWorld::ResetTarget(NavMeshAgent* a) {
    a->hasDestination_ = false;
    if (a->crowdIndex_ >= 0) crowd_->resetMoveTarget(a->crowdIndex_);
}

float NavWorld::Remaining(const NavMeshAgent* a) const {
    if (!a->hasDestination_ || a->crowdIndex_ < 0) return 0;
    const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
    Vector3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
    // While the path is still being worked out, the straight distance stands in for its length.
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->corridor.getPathCount() == 0)
        return Vector3::Distance(pos, a->destination_);
    float straight[kMaxPathPolys * 3];
    int ns = 0;
    // Run afresh over the whole corridor, because the crowd itself keeps only the next few
    // corners.
    query_->findStraightPath(ag->npos, ag->corridor.getTarget(), ag->corridor.getPath(),
                             ag->corridor.getPathCount(), straight, nullptr, nullptr, &ns, kMaxPathPolys);
    float d = 0;
    Vector3 prev = pos;
    for (int i = 0; i < ns; ++i) {
        Vector3 c{straight[3 * i], straight[3 * i + 1], straight[3 * i + 2]};
        d += Vector3::Distance(prev, c);
        prev = c;
    }
    return d;
}

void NavWorld::SyncParams(NavMeshAgent* a) {
    float speed = a->isStopped ? 0.0f : std::max(a->speed, 0.0f);
    // Braking ahead of a stopping distance, so the agent comes to rest there instead of sliding on.
    if (a->hasDestination_ && a->stoppingDistance > 0 && speed > 0 && a->acceleration > 0) {
        const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
        Vector3 pos{ag->npos[0], ag->npos[1], ag->npos[2]};
        // The distance needed to stop, v * v / (2 * a): speed 3.5 and acceleration 8 give about
        // 0.77 units.
        float brake = speed * speed / (2 * a->acceleration);
        // A cheap test first: a path is not shorter than the straight line, so its full length is
        // worked out only when the agent is near enough to brake.
        if (Vector3::Distance(pos, a->destination_) < a->stoppingDistance + brake + 0.5f) {
            float rest = std::max(Remaining(a) - a->stoppingDistance, 0.0f);
            // The speed from which the agent can still stop in the rest of the way: 0.25 units at
            // acceleration 8 give sqrt(4) + 0.1 = 2.1. The extra 0.1 keeps it from creeping ever
            // more slowly towards the end.
            speed = std::min(speed, std::sqrt(2 * a->acceleration * rest) + 0.1f);
        }
    }
    if (speed == a->appliedSpeed_ && a->acceleration == a->appliedAcceleration_ &&
        a->radius == a->appliedRadius_ && a->height == a->appliedHeight_)
        return;
    // Starts from the agent's current parameters so that the flags and the separation weight set
    // by Place survive.
    dtCrowdAgentParams params = crowd_->getAgent(a->crowdIndex_)->params;
    params.maxSpeed = speed;
    params.maxAcceleration = a->acceleration;
    params.radius = a->radius;
    params.height = a->height;
    params.collisionQueryRange = a->radius * 12.0f;
    params.pathOptimizationRange = a->radius * 30.0f;
    crowd_->updateAgentParameters(a->crowdIndex_, &params);
    a->appliedSpeed_ = speed;
    a->appliedAcceleration_ = a->acceleration;
    a->appliedRadius_ = a->radius;
    a->appliedHeight_ = a->height;
}

void NavWorld::Update(float dt) {
    if (!crowd_ || agents_.empty() || dt <= 0) return;
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        if (a->crowdIndex_ < 0) continue;
        Transform* t = a->transform();
        // The version is a cheap first test; positions are compared only when something wrote to
        // the transform.
        if (t->version() != a->placedVersion_) {
            // Moved by code: the agent goes there and carries on to its destination. Turning the
            // object is no move.
            const float* np = crowd_->getAgent(a->crowdIndex_)->npos;
            Vector3 placed{np[0], np[1] + a->baseOffset - lift_, np[2]};
            // A squared distance, so moves of up to 0.001 units count as none.
            if ((t->position() - placed).sqrMagnitude() > 1e-6f) {
                // Placing makes a new crowd agent without a target, so the destination has to be
                // asked for again.
                if (Place(a, t->position()) && a->hasDestination_) RequestTarget(a, a->destination_);
                if (a->crowdIndex_ < 0) continue;
            }
            // Accepts a mere turn as seen, so it is not examined again next frame.
            a->placedVersion_ = t->version();
        }
        SyncParams(a);
        if (a->speed <= 0) {
            // No speed: standing still at once, not coasting to a stop.
            dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
            // Cleared before the step so that leftover speed cannot carry the agent along when
            // others keep the crowd running.
            dtVset(ag->vel, 0, 0, 0);
            dtVset(ag->nvel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
        }
    }
    // Agents without speed stand where they are: the crowd has nothing to work out for them.
    bool anyMoving = false;
    // Uses the applied speed, which SyncParams has just brought up to date, so stopped agents
    // count as standing too.
    for (NavMeshAgent* a : agents_)
        anyMoving = anyMoving || (a->crowdIndex_ >= 0 && a->appliedSpeed_ > 0);
    if (anyMoving) crowd_->update(dt, nullptr);
    for (size_t i = 0; i < agents_.size(); ++i) {
        NavMeshAgent* a = agents_[i];
        if (a->crowdIndex_ < 0) continue;
        dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
        if (a->speed <= 0) {
            // No speed: standing still at once, not coasting to a stop.
            dtVset(ag->vel, 0, 0, 0);
            // Cleared once more because the crowd step may have written new velocities, for
            // example to separate neighbours.
            dtVset(ag->nvel, 0, 0, 0);
            dtVset(ag->dvel, 0, 0, 0);
        }
        Transform* t = a->transform();
        Vector3 pos{ag->npos[0], ag->npos[1] + a->baseOffset - lift_, ag->npos[2]};
        // The vertical part is left out so that the object turns about its upright axis only, even
        // on a slope.
        Vector3 v{ag->vel[0], 0, ag->vel[2]};
        // Squared, so the agent keeps its facing below 0.1 units per second, where the direction
        // is mostly noise.
        if (a->updateRotation && v.sqrMagnitude() > 0.01f) {
            Quaternion want = Quaternion::LookRotation(v.normalized());
            Quaternion have = t->rotation();
            float angle = Quaternion::Angle(have, want);
            // At 120 degrees per second and a step of 0.02 s this is 2.4 degrees. When the rest of
            // the turn is smaller, the target is taken directly, which also avoids dividing by an
            // angle of 0.
            float step = a->angularSpeed * dt;
            t->SetPositionAndRotation(pos,
                                      angle <= step ? want : Quaternion::Slerp(have, want, step / angle));
        } else {
            t->SetPosition(pos);
        }
        a->placedVersion_ = t->version();
        // With no stopping distance set, 0.05 units still count as arrived, as the agent may not
        // land exactly on the point.
        float arrive = std::max(a->stoppingDistance, kArrivalDistance);
        // Both measures must agree: near in a straight line, and near along the path, so a target
        // just behind a wall does not count as reached. The costlier path length is tested last. A
        // stopped agent keeps its destination.
        if (a->hasDestination_ && !a->isStopped && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
            Vector3::Distance(pos - Vector3{0, a->baseOffset, 0}, a->destination_) <= arrive + 0.01f &&
            Remaining(a) <= arrive) {
            a->hasDestination_ = false;
            crowd_->resetMoveTarget(a->crowdIndex_);
        }
    }
}

// ---------------------------------------------------------------------------------------------

NavModule::NavModule(Engine& engine) : engine_(engine) {
    g_nav = this;
}

NavModule::~NavModule() {
    worlds_.clear();
    // Cleared only if it still points here, so a module created later is not unhooked.
    if (g_nav == this) g_nav = nullptr;
}

NavModule* NavModule::Current() {
    return g_nav;
}

NavWorld* NavModule::WorldFor(Scene* s) {
    // Refuses a scene that is on its way out; otherwise an agent enabled or a query made during
    // unloading would create a world for it again.
    if (closed_.count(s)) return nullptr;
    auto& w = worlds_[s];
    if (!w) w = std::make_unique<NavWorld>(s);
    return w.get();
}

void NavModule::OnSceneCreated(Scene& s) {
    // A new scene may get the address of one that is gone, so the mark must be lifted.
    closed_.erase(&s);
}

void NavModule::OnSceneLoaded(Scene& s) {
    // The first static collider found is enough to start a build. A scene without one is left
    // alone, which spares it the warning that Build would log.
    for (Collider* c : s.FindObjectsOfType<Collider>())
        if (IsStatic(c)) {
            WorldFor(&s)->Build({});
            return;
        }
}

void NavModule::OnSceneUnloading(Scene& s) {
    // Destroying the world also detaches its agents, before the scene takes their objects down.
    worlds_.erase(&s);
    closed_.insert(&s);
}

void NavModule::Physics(float dt) {
    // Looked up with find instead of WorldFor, so stepping does not create worlds for scenes
    // without navigation.
    auto it = worlds_.find(&engine_.scenes().active());
    if (it != worlds_.end()) it->second->Update(dt);
}

namespace {
// Its constructor runs during static initialisation, which registers the module without a call
// from elsewhere.
struct Registrar {
    Registrar() {
        EngineModules::Register("navigation", 100, [](Engine& e) { return std::make_unique<NavModule>(e); });
    }
} g_registrar;
}  // namespace

}  // namespace nyx
