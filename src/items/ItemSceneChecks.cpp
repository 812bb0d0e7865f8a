// What the items need of the level scene: containers 1..27 once each, item places that rest on a
// surface, and every container and every item place (with each item type, in the orientations the
// placement draws) in reach of the look-at ray from some place the player can stand on.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "items/Container.h"
#include "items/Item.h"
#include "items/ItemPlace.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/scene/SceneCheck.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "session/GameMaster.h"
#include "session/LookAt.h"

namespace nyx {
namespace {

constexpr int kContainerCount = 27;
constexpr float kPlaceTolerance = 0.05f;  // world units: an item rests within 5 cm of its place

std::string Fmt(Vector3 v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return b;
}

// ---- The player's view ------------------------------------------------------------------------

/// The player as the game builds them: the eye above the feet (the controller's resting body plus
/// the camera's height above it), the pitch limits of the look control, and the scene's own
/// camera, which the search moves to every pose it tries.
struct Viewer {
    Camera* camera = nullptr;
    float eyeAboveFeet = 0;
    float lowestPitch = 0, highestPitch = 0;  // degrees, Euler x: looking up is negative
    float reach = 0;                          // world units from the eye to the ray's far end

    /// The object the look-at ray gives its hit to from `eye`, aimed at `aim` as far as the pitch
    /// limits let the player turn.
    GameObject* LookFrom(Vector3 eye, Vector3 aim) const {
        Vector3 d = aim - eye;
        float flat = std::sqrt(d.x * d.x + d.z * d.z);
        float yaw = std::atan2(d.x, d.z) * kRad2Deg;
        float pitch = std::clamp(std::atan2(-d.y, flat) * kRad2Deg, lowestPitch, highestPitch);
        Transform* t = camera->transform();
        t->SetPosition(eye);
        t->SetRotation(Quaternion::Euler(pitch, yaw, 0));
        RaycastHit hit;
        return LookAtTarget(*camera, t->forward(), hit);
    }
};

bool MakeViewer(SceneCheckContext& ctx, Viewer& v) {
    auto cams = ctx.Tagged("MainCamera");
    auto players = ctx.Named("Player");
    auto pads = ctx.Named("TouchPadAndCameraRotater");
    if (cams.size() != 1 || players.size() != 1 || pads.size() != 1) return false;
    v.camera = SceneCheckContext::Live<Camera>(*cams.front());
    auto* body = SceneCheckContext::Live<CharacterController>(*players.front());
    auto* look = SceneCheckContext::Live<TouchMovement>(*pads.front());
    if (!v.camera || !body || !look) return false;
    // At rest the controller's capsule stands on the floor, kept skinWidth above it.
    v.eyeAboveFeet = body->height * 0.5f - body->center.y + body->skinWidth + Player::kEyeHeight;
    // The look control's limits are absolute once it has been created.
    v.lowestPitch = look->clampXRotation && !look->disableXRotation ? look->minXRotation : -89;
    v.highestPitch = look->clampXRotation && !look->disableXRotation ? look->maxXRotation : 89;
    v.reach = v.camera->nearClipPlane + kLookRayLength;
    return true;
}

/// Points to aim at on a box: its centre, the middle and corners of its top, the middles of its
/// sides.
void AimsOnBox(Vector3 centre, Quaternion rotation, Vector3 half, std::vector<Vector3>& out) {
    Vector3 ax = rotation * Vector3::right(), ay = rotation * Vector3::up(),
            az = rotation * Vector3::forward();
    out.push_back(centre);
    Vector3 top = centre + ay * (half.y * 0.9f);
    out.push_back(top);
    for (float sx : {-0.7f, 0.7f})
        for (float sz : {-0.7f, 0.7f})
            out.push_back(top + ax * (half.x * sx) + az * (half.z * sz));
    for (float s : {-0.95f, 0.95f}) {
        out.push_back(centre + ax * (half.x * s));
        out.push_back(centre + az * (half.z * s));
    }
}

/// Some standing place on the navigation mesh from which the look-at ray reaches `target`, aimed
/// at one of `aims`. Candidates lie on rings around the aims' middle out to the ray's reach.
bool FindStandingPlace(const Viewer& v, const GameObject* target, const std::vector<Vector3>& aims,
                       Vector3& found) {
    Vector3 mid;
    for (Vector3 a : aims)
        mid += a;
    mid = mid / static_cast<float>(aims.size());
    constexpr float kRingStep = 0.15f;    // world units between rings
    constexpr int kDirections = 24;       // candidates per ring
    constexpr float kOnColumn = 0.1f;     // world units: the mesh point must lie on the candidate's column
    constexpr float kFloorsBelow = 2.5f;  // world units: how far below the target the floor may lie
    for (float r = kRingStep; r <= v.reach; r += kRingStep)
        for (int k = 0; k < kDirections; ++k) {
            float a = static_cast<float>(k) * 2 * kPi / kDirections;
            Vector3 column{mid.x + std::cos(a) * r, mid.y - kFloorsBelow * 0.5f, mid.z + std::sin(a) * r};
            NavMeshHit nh;
            if (!NavMesh::SamplePosition(column, nh, kFloorsBelow * 0.5f + 0.5f)) continue;
            Vector3 p = nh.position;
            if (std::hypot(p.x - column.x, p.z - column.z) > kOnColumn) continue;
            RaycastHit floor;
            if (!Physics::Raycast(p + Vector3{0, 0.5f, 0}, Vector3::down(), floor, 1.0f, ~0u,
                                  QueryTriggers::Ignore))
                continue;
            Vector3 eye = floor.point + Vector3{0, v.eyeAboveFeet, 0};
            for (Vector3 aim : aims)
                if (v.LookFrom(eye, aim) == target) {
                    found = floor.point;
                    return true;
                }
        }
    return false;
}

// ---- Containers -------------------------------------------------------------------------------

void Containers(SceneCheckContext& ctx, const Viewer* viewer) {
    std::map<int, std::vector<const SceneCheckContext::Node*>> ids;
    for (auto& [n, e] : ctx.OfType("Container")) {
        auto it = e->fields.find("containerId");
        if (it == e->fields.end() || !it->is_number_integer()) {
            ctx.Problem("\"" + n->path + "\": Container.containerId must be set");
            continue;
        }
        ids[it->get<int>()].push_back(n);
    }
    for (auto& [id, v] : ids) {
        if (id < 1 || id > kContainerCount)
            ctx.Problem("container id " + std::to_string(id) + " is outside 1..27");
        if (v.size() > 1)
            ctx.Problem("container id " + std::to_string(id) + " is used " + std::to_string(v.size()) +
                        " times");
    }
    for (int id = 1; id <= kContainerCount; ++id)
        if (!ids.count(id)) ctx.Problem("no container with id " + std::to_string(id));

    for (auto& [id, nodes] : ids)
        for (auto* n : nodes) {
            const GameObject* go = n->object.get();
            if (!go) continue;
            std::string what = "container " + std::to_string(id) + " (\"" + n->path + "\")";
            if (!SceneCheckContext::EntryOf(*n, "Outline")) ctx.Problem(what + " needs an Outline");
            // The boxes whose hit the look-at ray gives to this container.
            std::vector<Vector3> aims;
            for (auto& b : ctx.geometry().boxes()) {
                if (b.trigger) continue;
                const Transform* p = b.object->transform()->parent();
                if ((p ? p->gameObject() : b.object) == go)
                    AimsOnBox(b.center, b.rotation, b.halfExtents, aims);
            }
            if (aims.empty()) {
                ctx.Problem(what +
                            " has no collider the look-at ray gives to it (a collider on a child, or on "
                            "itself at the "
                            "root)");
                continue;
            }
            Vector3 at;
            if (viewer && !FindStandingPlace(*viewer, go, aims, at))
                ctx.Problem(what + " cannot be looked at from any place on the navigation mesh");
        }
}

// ---- Item places ------------------------------------------------------------------------------

/// The aims on the colliders of a spawned item.
std::vector<Vector3> AimsOnItem(GameObject& item) {
    std::vector<Vector3> aims;
    for (auto* box : item.GetComponentsInChildren<BoxCollider>()) {
        Transform* t = box->transform();
        Vector3 s = t->lossyScale();
        Vector3 half{std::fabs(box->size.x * s.x) * 0.5f, std::fabs(box->size.y * s.y) * 0.5f,
                     std::fabs(box->size.z * s.z) * 0.5f};
        AimsOnBox(t->TransformPoint(box->center), t->rotation(), half, aims);
    }
    return aims;
}

void Places(SceneCheckContext& ctx, const Viewer* viewer) {
    const SceneGeometry& geo = ctx.geometry();
    std::vector<ItemPlace> places;
    for (auto& p : MakeItemPlaces())
        if (p.type == PlaceType::Position) places.push_back(p);
    for (auto& p : places) {
        Vector3 from = p.position + Vector3{0, 0.1f, 0};
        std::string what = "item place " + std::to_string(p.placeId) + " at " + Fmt(p.position);
        if (auto in = geo.SolidsAt(from); !in.empty()) {
            ctx.Problem(what + " is inside \"" + in.front()->path + "\"");
            continue;
        }
        SceneRayHit hit;
        if (!geo.Raycast(from, Vector3::down(), 2.0f, hit, ~0u, false)) {
            ctx.Problem(what + " has no surface below it");
            continue;
        }
        float gap = p.position.y - hit.point.y;
        if (std::fabs(gap) > kPlaceTolerance) {
            char b[64];
            std::snprintf(b, sizeof b, "%.3f", gap);
            ctx.Problem(what + ": the surface below (\"" + hit.box->path + "\") is " + b +
                        " away, not within 5 cm");
            continue;
        }
        // The same ray in the physics world, as an item dropped there would meet it.
        RaycastHit ph;
        if (!Physics::Raycast(from, Vector3::down(), ph, 0.1f + kPlaceTolerance, ~0u, QueryTriggers::Ignore))
            ctx.Problem(what + ": the physics world has no surface within 5 cm below it");
    }

    if (!viewer) return;
    auto cams = ctx.Tagged("MainCamera");
    GameMaster* gm = cams.size() == 1 ? SceneCheckContext::Live<GameMaster>(*cams.front()) : nullptr;
    if (!gm) return;
    for (ItemType type : {ItemType::Key, ItemType::Crowbar, ItemType::Lockpick, ItemType::Doll}) {
        GameObject* tmpl = nullptr;
        switch (type) {
            case ItemType::Key:
                tmpl = gm->keyPrefab.get();
                break;
            case ItemType::Crowbar:
                tmpl = gm->crowbarPrefab.get();
                break;
            case ItemType::Lockpick:
                tmpl = gm->lokcPickPrefab.get();
                break;
            case ItemType::Doll:
                tmpl = gm->dollPrefab.get();
                break;
        }
        if (!tmpl) continue;
        // One copy of the template, put on every place in the first, middle and last drawn yaw.
        GameObject* item = Instantiate(*tmpl, kParkingPosition, Quaternion::identity());
        PlacedYaws yaws = PlacedItemYaws(type);
        for (auto& p : places)
            for (int yaw : {yaws.first, (yaws.first + yaws.last) / 2, yaws.last}) {
                Vector3 euler = PlacedItemOrientation(type, yaw);
                item->transform()->SetPositionAndRotation(p.position, Quaternion::Euler(euler));
                Physics::SyncTransforms();
                std::vector<Vector3> aims = AimsOnItem(*item);
                Vector3 at;
                if (!aims.empty() && FindStandingPlace(*viewer, item, aims, at)) continue;
                ctx.Problem("item place " + std::to_string(p.placeId) + " at " + Fmt(p.position) + ": a " +
                            ItemTypeName(type) + " lying there at " + Fmt(euler) +
                            " cannot be looked at from any place on the navigation mesh");
                break;  // one orientation is enough to name the place
            }
        item->transform()->SetPosition(kParkingPosition);
        Physics::SyncTransforms();
    }
}

void CheckItems(SceneCheckContext& ctx) {
    Viewer viewer;
    bool canLook = MakeViewer(ctx, viewer);
    if (!canLook) ctx.Note("no player, camera and look control; nothing was looked at");
    if (canLook && !NavMesh::Exists()) {
        ctx.Note("no navigation mesh; nothing was looked at");
        canLook = false;
    }
    Containers(ctx, canLook ? &viewer : nullptr);
    Places(ctx, canLook ? &viewer : nullptr);
}

}  // namespace

NYX_SCENE_CHECK("Level1", CheckItems);

}  // namespace nyx
