// What the monster needs of the level scene: one monster with its parts and six clips, and a
// patrol route of 37 points that stand free on the floors, inside the floor volumes, on the
// navigation mesh, each point reachable from the one before it.
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/nav/NavMesh.h"
#include "platform/scene/SceneCheck.h"

namespace nyx {
namespace {

// Has to stay equal to Evil::waypointCount, which sets the length of the route the game builds.
constexpr int kPatrolPointCount = 37;
constexpr int kMinPatrolPointsPerFloor = 10;
// A height of exactly -3 counts as the upper floor.
constexpr float kFloorSplitY = -3.0f;  // below: the ground floor; above: the upper floor

std::string Fmt(Vector3 v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return b;
}

void Monster(SceneCheckContext& ctx) {
    auto evil = ctx.OfType("Evil");
    // With none or several there is no single object to inspect, so the checks of parts and clips
    // are skipped.
    if (evil.size() != 1) return ctx.Problem("needs exactly one Evil, has " + std::to_string(evil.size()));
    const auto& n = *evil.front().first;
    ctx.RequireEntries(n, {"Animation", "AudioSource", "Rigidbody", "CapsuleCollider", "NavMeshAgent",
                           "PerceptionAgent", "PerceptionVision"});
    if (const auto* anim = SceneCheckContext::EntryOf(n, "Animation")) {
        auto it = anim->fields.find("clips");
        // A missing or malformed clip list counts as zero clips and is reported like a wrong
        // number.
        size_t count = it != anim->fields.end() && it->is_array() ? it->size() : 0;
        // Evil uses its State numbers, 0 to 5, as positions in this list, so a missing clip leaves
        // a state without animation.
        if (count != 6)
            ctx.Problem("the monster's Animation needs six clips (walk, run, wait, die, attack, scream)");
    }
}

/// A body of the monster's width fits at `feet` (nothing solid at three heights around it).
bool BodyFits(const SceneGeometry& geo, Vector3 feet) {
    constexpr float kRadius = 0.3f;
    // Each height gets nine probes: eight on a circle in 45 degree steps and, at k = 8, one in the
    // centre, 27 in all. For k = 1 the probe lies about 0.21 units out on both x and z.
    for (float h : {0.2f, 0.7f, 1.2f})
        for (int k = 0; k <= 8; ++k) {
            float a = static_cast<float>(k) * kPi / 4;
            float r = k == 8 ? 0 : kRadius;
            if (!geo.SolidsAt(feet + Vector3{std::cos(a) * r, h, std::sin(a) * r}).empty()) return false;
        }
    return true;
}

/// The monster walks the points in order, and from the last back to the first.
void Route(SceneCheckContext& ctx, const std::map<int, Vector3>& points) {
    // Without a mesh this is only a note, not a problem, and the rest of the monster's checks
    // still count.
    if (!NavMesh::Exists()) return ctx.Note("no navigation mesh; the patrol route was not walked");
    for (auto& [i, p] : points)
        if (!NavMesh::IsOnMesh(p, 0.5f))
            ctx.Problem("\"PatrolPoint " + std::to_string(i) + "\" at " + Fmt(p) +
                        " is off the navigation mesh");
    for (auto& [i, p] : points) {
        // Wraps the route: after point 36 comes (36 + 1) % 37 = 0.
        int j = (i + 1) % kPatrolPointCount;
        auto next = points.find(j);
        // PatrolPoints has already reported the missing point, so it is not reported twice.
        if (next == points.end()) continue;
        std::vector<Vector3> corners;
        // When the path fails, the last corner, if there is one, tells the level builder how far
        // the walk gets.
        if (!NavMesh::CalculatePath(p, next->second, corners))
            ctx.Problem("the monster cannot walk from \"PatrolPoint " + std::to_string(i) +
                        "\" to \"PatrolPoint " + std::to_string(j) + "\"" +
                        (corners.empty() ? "" : " (stops at " + Fmt(corners.back()) + ")"));
    }
}

// Sorts the trigger volumes by tag, tests each point on its own, then checks the whole route and
// the number of points per floor.
void PatrolPoints(SceneCheckContext& ctx) {
    int perFloor[2] = {0, 0};
    std::map<int, Vector3> points;
    std::vector<const SceneBox*> floorVolumes[2], stairs;
    for (auto& b : ctx.geometry().boxes()) {
        if (b.trigger && b.object->tag == "StairsTrigger") stairs.push_back(&b);
        if (b.trigger && b.object->tag == "Floor1Trigger") floorVolumes[0].push_back(&b);
        if (b.trigger && b.object->tag == "Floor2Trigger") floorVolumes[1].push_back(&b);
    }
    for (int i = 0; i < kPatrolPointCount; ++i) {
        auto v = ctx.Named("PatrolPoint " + std::to_string(i));
        // The game looks points up by name, so a duplicate would leave it unclear which one is
        // used.
        if (v.size() != 1) {
            ctx.Problem(v.empty() ? "no \"PatrolPoint " + std::to_string(i) + "\""
                                  : "\"PatrolPoint " + std::to_string(i) + "\" names several objects");
            continue;
        }
        const GameObject* go = v.front()->object.get();
        if (!go) continue;
        Vector3 p = go->transform()->position();
        // Stored before the floor tests, so a point that fails them is still part of the route
        // check.
        points[i] = p;
        std::string what = "\"PatrolPoint " + std::to_string(i) + "\" at " + Fmt(p);
        float floorY;
        // The search starts half a unit above the point, and the floor may lie at most one unit
        // below it. For a point at height 0, a floor at -0.8 passes and one at -1.2 does not.
        if (!ctx.FloorAt(p.x, p.y + 0.5f, p.z, floorY) || floorY < p.y - 1.0f) {
            ctx.Problem(what + " has no floor under it");
            continue;
        }
        if (!BodyFits(ctx.geometry(), {p.x, floorY, p.z}))
            ctx.Problem(what + " is inside furniture or a wall");
        // Volumes are tested half a unit above the floor, so one whose lower face lies level with
        // the floor still contains the point.
        bool onStairs = false;
        for (auto* b : stairs)
            onStairs = onStairs || b->Contains({p.x, floorY + 0.5f, p.z});
        // Such points also count for neither floor's minimum.
        if (onStairs) continue;  // between the floors: the stairs volumes cover it
        int floor = p.y < kFloorSplitY ? 0 : 1;
        // Counted before the volume test, so an uncovered point gives one problem and does not
        // also lower the floor's total.
        ++perFloor[floor];
        bool covered = false;
        for (auto* b : floorVolumes[floor])
            covered = covered || b->Contains({p.x, floorY + 0.5f, p.z});
        // The monster's floor flags come from these volumes; at an uncovered point its sound rule
        // would not know the floor.
        if (!covered)
            ctx.Problem(what + " lies outside every Floor" + std::to_string(floor + 1) + "Trigger volume");
    }
    Route(ctx, points);
    for (int f = 0; f < 2; ++f)
        if (perFloor[f] < kMinPatrolPointsPerFloor)
            ctx.Problem("floor " + std::to_string(f + 1) + " has " + std::to_string(perFloor[f]) +
                        " patrol points; it needs at least 10");
}

void CheckMonster(SceneCheckContext& ctx) {
    Monster(ctx);
    PatrolPoints(ctx);
}

}  // namespace

// Ties the check to the scene named "Level1".
NYX_SCENE_CHECK("Level1", CheckMonster);

}  // namespace nyx
