// What the session needs of the level scene: the objects it finds by name and tag, the wiring of
// GameMaster, the volumes, and floors that agree with what is drawn: wherever the player can
// stand, the volume around them shows the floor under their feet.
#include <cmath>
#include <map>
#include <set>

#include "platform/core/Layers.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneCheck.h"
#include "platform/ui/CanvasGroup.h"
#include "session/GameMaster.h"
#include "session/LevelSwitch.h"

namespace nyx {
namespace {

// Each requirement is stated on its own, so one missing object does not keep the later ones from
// being checked. An object that the session starts to look up by name or tag belongs in one of
// these lists.
void Objects(SceneCheckContext& ctx) {
    for (const char* tag : {"MainCamera", "Player", "UICanvas", "Progress", "ItemText", "FootStepSound",
                            "PlayerLight", "Joystick", "TouchPad"})
        ctx.RequireTagged(tag, {}, true);
    // These tags were already asked for above without components; here the same objects must also
    // carry the components named.
    ctx.RequireTagged("MainCamera", {"Camera", "GameMaster"}, true);
    ctx.RequireTagged("UICanvas", {"CanvasGroup"}, true);
    ctx.RequireTagged("Progress", {"ProgressBar", "CanvasGroup"}, true);
    ctx.RequireTagged("ItemText", {"Text", "RectTransform"}, true);
    ctx.RequireTagged("FootStepSound", {"AudioSource"}, true);
    for (const char* tag : {"flraycast", "Floor1Trigger", "Floor2Trigger", "StairsTrigger", "Stairs"})
        ctx.RequireTagged(tag, {}, false);

    std::vector<SceneCheckContext::Need> needs{
        {"Player", {"Player", "CharacterController", "VisionTarget", "InputHandler"}, "Player"},
        {"PlayerVision", {"BoxCollider"}},
        {"TouchPadAndCameraRotater", {"TouchMovement"}, "TouchPad"},
        {"Lockpick Padlock Rusted", {"BrasswickLockpickMaster", "Camera"}},
        {"LoadingCanvas", {"Canvas"}},
        {"LoadingCanvasTwo", {"Canvas"}},
        {"Menu", {"CanvasGroup"}},
        {"InventoryCanvas", {"CanvasGroup"}},
        {"ActionsCanvas", {"Canvas", "CanvasGroup"}},
        {"Joystick", {"Canvas", "JoystickMovement"}, "Joystick"},
        {"LockpickActionsCanvas", {"Canvas"}},
        {"GameOverCanvas", {"Canvas", "CanvasGroup"}},
        {"GameCompletedCanvas", {"Canvas", "CanvasGroup"}},
        {"GameSuccessTrigger", {"BoxCollider"}},
        {"Monster", {"BoxCollider"}},
        {"Ad", {}},
        {"SearchButton", {"SearchButton"}},
        {"MenuButton", {"MenuButton"}},
        {"ResumeButton", {"Button"}},
        {"SaveButton", {"Button"}},
        {"MainMenuButton", {"Button"}},
        {"ObjectiveButton", {"Button"}},
        {"LockTurnButton", {"LockPickTurnButton"}},
        {"LockCancelButton", {"LockPickCancelButton"}},
        {"LockRotateArea", {"LockPickRotate"}},
        {"FreezeButton", {"SkillButton"}},
        {"InvisibleButton", {"SkillButton"}},
        {"SilenceButton", {"SkillButton"}},
        {"RewardButton", {"RewardButton"}},
        {"QualityButton", {"QualityButton"}},
        {"LightSlider", {"Slider"}},
    };
    // Names are stored in pairs, the image at an even index and its count at the odd one after it:
    // InvImage1 is at 0, InventoryCount1 at 1, and InventoryCount5 at 9.
    std::vector<std::string> slots;
    for (int i = 1; i <= 5; ++i) {
        slots.push_back("InvImage" + std::to_string(i));
        slots.push_back("InventoryCount" + std::to_string(i));
    }
    // The character pointers are taken in a second loop, once the list has stopped growing. Taken
    // while it was being filled, they could be left dangling when the vector moved its strings.
    // The list must also outlive the RequireNamed calls below.
    for (size_t i = 0; i < slots.size(); i += 2) {
        needs.push_back({slots[i].c_str(), {"CanvasGroup", "RawImage"}});
        needs.push_back({slots[i + 1].c_str(), {"Text"}});
    }
    for (auto& n : needs)
        ctx.RequireNamed(n);
    // The layer is compared only when exactly one object has the name, as otherwise it is unclear
    // which one is meant. An entry without a live object is passed over too.
    auto heads = ctx.Named("Monster");
    if (heads.size() == 1 && heads.front()->object &&
        heads.front()->object->layer != Layers::NameToLayer("MonsterHead"))
        ctx.Problem("\"" + heads.front()->path + "\" must be on the layer \"MonsterHead\"");
}

/// The fields of GameMaster a level must set: the templates, sounds, controls and objects it drives.
const std::vector<const char*> kWiredFields = {"crowbarPrefab",
                                               "lokcPickPrefab",
                                               "keyPrefab",
                                               "dollPrefab",
                                               "blood",
                                               "HandFlashlight",
                                               "clip1",
                                               "clip2",
                                               "clip3",
                                               "sleepclip1",
                                               "sleepclip2",
                                               "sleepclip3",
                                               "sleepclip4",
                                               "siren",
                                               "whisper",
                                               "random",
                                               "randomSleep",
                                               "unlockSound",
                                               "itemPickUp",
                                               "lockpickBrokenSound",
                                               "lockpickDmgSound",
                                               "searchSound",
                                               "searchHardSound",
                                               "camEffect",
                                               "player",
                                               "objectiveCanvas",
                                               "endingAnimation",
                                               "itemHint",
                                               "itemHintCanvas",
                                               "playerTransform",
                                               "lockpickable",
                                               "gameOverCanvas",
                                               "gameCompletedCanvas",
                                               "savingCanvas",
                                               "monster",
                                               "monsterEvil",
                                               "gameEndingClip",
                                               "musicPlayer",
                                               "cameraTransform",
                                               "ps",
                                               "ps2",
                                               "skills",
                                               "playerVisionTarget",
                                               "floor1Objects",
                                               "floor2Objects",
                                               "movementController",
                                               "lockTurnButton",
                                               "lockCancelButton",
                                               "musics",
                                               "adManager"};

/// Templates are copied, never live: they sit under an inactive root, switched off.
void Templates(SceneCheckContext& ctx, const SceneCheckContext::Entry& gm) {
    // These are the four item templates among the wired fields; a new item template has to be
    // added here as well as to kWiredFields.
    for (const char* f : {"crowbarPrefab", "lokcPickPrefab", "keyPrefab", "dollPrefab"}) {
        auto it = gm.fields.find(f);
        // A field that is absent or is not a string reference is skipped here, because Wiring has
        // already put these names through RequireSet.
        if (it == gm.fields.end() || !it->is_string()) continue;
        const auto* t = ctx.Resolve(it->get<std::string>());
        if (!t || !t->object) continue;
        // The test is on the whole hierarchy, so a template whose own switch is on still passes as
        // long as some ancestor is inactive.
        if (t->object->activeInHierarchy())
            ctx.Problem(std::string("GameMaster.") + f + " \"" + t->path +
                        "\" must sit under an inactive root");
        ctx.RequireEntries(*t, {"Item", "BoxCollider", "Outline"});
        // The scene must say "enabled": false in so many words. An Outline that leaves the field
        // out is reported just like one that is switched on.
        if (const auto* o = SceneCheckContext::EntryOf(*t, "Outline"))
            if (!o->fields.contains("enabled") || o->fields["enabled"] != false)
                ctx.Problem("\"" + t->path + "\": its Outline must start switched off");
    }
}

// Works from the one object tagged MainCamera that carries GameMaster. With none or several there
// is no single GameMaster to examine, so the function returns; Objects asks for that tag and
// component itself.
void Wiring(SceneCheckContext& ctx) {
    auto cams = ctx.Tagged("MainCamera");
    if (cams.size() != 1) return;
    const auto* gm = SceneCheckContext::EntryOf(*cams.front(), "GameMaster");
    if (!gm) return;
    ctx.RequireSet(*cams.front(), *gm, kWiredFields);
    // Only the length of an existing array is judged here: two clips are reported, three pass. An
    // absent field is left to the RequireSet call above.
    if (auto m = gm->fields.find("musics"); m != gm->fields.end() && m->is_array() && m->size() < 3)
        ctx.Problem("GameMaster.musics needs at least three clips, has " + std::to_string(m->size()));
    Templates(ctx, *gm);
    // The music plays each clip once, so the playlist can move on.
    if (auto it = gm->fields.find("musicPlayer"); it != gm->fields.end() && it->is_string())
        if (const auto* n = ctx.Resolve(it->get<std::string>()))
            if (const auto* src = SceneCheckContext::EntryOf(*n, "AudioSource"))
                if (src->fields.value("loop", false)) ctx.Problem("the music source must not loop");
    // The monster sleeps when a game starts, and the post-processing is on only while it is awake.
    if (GameMaster* live = SceneCheckContext::Live<GameMaster>(*cams.front()))
        if (live->camEffect && live->camEffect->enabled())
            ctx.Problem(
                "GameMaster.camEffect must start switched off: the monster sleeps when a game starts");
}

void Volumes(SceneCheckContext& ctx) {
    const auto& boxes = ctx.geometry().boxes();
    // Covers every trigger box in the scene, not only the floor volumes, so a new trigger of any
    // kind has to be put on this layer.
    for (auto& b : boxes)
        if (b.trigger && b.layer != Layers::kIgnoreRaycast)
            ctx.Problem("trigger volume \"" + b.path + "\" must be on the layer \"Ignore Raycast\"");
    // One trigger box per tag is enough. A box with the right tag that is not a trigger does not
    // count.
    for (const char* tag : {"Floor1Trigger", "Floor2Trigger", "StairsTrigger"}) {
        int n = 0;
        for (auto& b : boxes)
            if (b.trigger && b.object->tag == tag) ++n;
        if (!n) ctx.Problem(std::string("no trigger volume tagged \"") + tag + "\"");
    }
    std::set<int> levels;
    for (auto& [n, e] : ctx.OfType("LevelSwitch")) {
        ctx.RequireSet(*n, *e, {"gm"});
        // A switch that does not write its level counts as level 1, so a scene whose switches all
        // omit the field is reported for lacking level 2.
        levels.insert(e->fields.value("level", 1));
    }
    // The set drops duplicates, so several volumes for one level are fine, but both numbers must
    // occur at least once.
    if (!levels.count(1) || !levels.count(2))
        ctx.Problem("needs LevelSwitch volumes for level 1 and level 2");
    ctx.RequireType("NoiseZone", 4);
    ctx.RequireType("InvisibleArea", 3);
    for (auto& [n, e] : ctx.OfType("InvisibleArea"))
        ctx.RequireSet(*n, *e, {"playerVisionTarget", "monsterEvil"});
}

// ---- Floors -----------------------------------------------------------------------------------

constexpr float kGridStep = 0.5f;      // world units between the columns searched for standing places
// Used in both directions: subtracted from the player's position to get the feet, and added to a
// floor point to get the height at which the volumes are tested.
constexpr float kBodyCentre = 0.6f;    // world units above the feet where the volumes are tested
// The ray is twice this long, so it searches from 0.3 above the place to 0.3 below it.
constexpr float kSurfaceProbe = 0.3f;  // world units above a standing place the floor ray starts

/// Which of the two floor lists hold an object: bit 0 the first, bit 1 the second.
int FloorsOf(const GameMaster& gm, const GameObject* go) {
    // The walk goes from the object up through all its parents, so listing a parent covers
    // everything beneath it. A floor tile whose grandparent is in floor1Objects gives 1; if
    // another ancestor is in floor2Objects as well, the result is 3, and an object under neither
    // list gives 0.
    int in = 0;
    for (const Transform* t = go->transform(); t; t = t->parent()) {
        for (auto& r : gm.floor1Objects)
            if (r.get() == t->gameObject()) in |= 1;
        for (auto& r : gm.floor2Objects)
            if (r.get() == t->gameObject()) in |= 2;
    }
    return in;
}

/// The floors the volumes around a point show: bit 0 level 1, bit 1 any other level.
int ShownAt(const std::vector<std::pair<const SceneBox*, int>>& switches, Vector3 p) {
    // The bits are laid out as in FloorsOf, so the two results can be compared directly. Inside
    // one level 1 volume the result is 1, inside a level 2 volume 2, where both overlap 3, and
    // outside all of them 0. Several volumes of the same level still give just that one bit.
    int shown = 0;
    for (auto& [box, level] : switches)
        if (box->Contains(p)) shown |= level == 1 ? 1 : 2;
    return shown;
}

/// Every place the player can stand (every point of the navigation mesh, on a grid) lies inside
/// the switch volume of the floor it stands on, and inside no volume of the other floor; the
/// player's start too. Ground that both floors draw (the stairwell) needs no volume.
void FloorsAgree(SceneCheckContext& ctx) {
    // The comparison reads the floor lists from the live GameMaster, so without exactly one main
    // camera holding one there is nothing to compare with.
    auto cams = ctx.Tagged("MainCamera");
    GameMaster* gm = cams.size() == 1 ? SceneCheckContext::Live<GameMaster>(*cams.front()) : nullptr;
    if (!gm) return;
    // The pairs point into the geometry's own list of boxes, so that list must stay unchanged for
    // as long as the lambda below is used.
    std::vector<std::pair<const SceneBox*, int>> switches;
    for (auto& b : ctx.geometry().boxes())
        if (b.trigger)
            if (auto* s = b.object->GetComponent<LevelSwitch>()) switches.push_back({&b, s->level});
    // With no switch volume, every place drawn by a single floor would be reported, so the walk is
    // not started.
    if (switches.empty()) return;

    // Returns false only when it has reported a problem; the grid walk counts those results
    // towards its limit. A place with no surface in reach of the ray returns true, since there is
    // no floor to compare.
    auto standing = [&](Vector3 feet, const std::string& what) {
        RaycastHit hit;
        // Triggers are ignored so that the ray ends on solid ground and not on the floor volumes
        // around the place.
        if (!Physics::Raycast(feet + Vector3{0, kSurfaceProbe, 0}, Vector3::down(), hit, 2 * kSurfaceProbe,
                              ~0u, QueryTriggers::Ignore) ||
            !hit.transform)
            return true;
        int drawnBy = FloorsOf(*gm, hit.transform->gameObject());
        if (drawnBy == 3) return true;  // drawn with either floor
        // The point tested is measured from the surface that was hit, not from the feet passed in.
        // A hit at height 3.0 is looked up at 3.6, about the middle of a standing body.
        int shown = ShownAt(switches, hit.point + Vector3{0, kBodyCentre, 0});
        // The surface belongs to neither list, so no switch volume could match it; this is
        // reported as a gap in the lists and not as a misplaced volume.
        if (drawnBy == 0) {
            ctx.Problem(what + " stands on \"" + hit.transform->gameObject()->name +
                        "\", which is in neither GameMaster.floor1Objects nor floor2Objects");
            return false;
        }
        // Only an exact match passes. Ground of floor 1, with drawnBy 1, fails with shown 0 for no
        // volume, with 2 for the wrong one, and with 3 where volumes of both floors overlap.
        if (shown == drawnBy) return true;
        char at[80];
        std::snprintf(at, sizeof at, " (%.2f, %.2f, %.2f)", hit.point.x, hit.point.y, hit.point.z);
        // Here drawnBy can only be 1 or 2, as 0 and 3 have returned above, so the number printed
        // is the real floor.
        ctx.Problem(what + at + " stands on floor " + std::to_string(drawnBy == 1 ? 1 : 2) + " but " +
                    (shown == 0 ? "lies in no LevelSwitch volume"
                                : "lies in a LevelSwitch volume of the other floor"));
        return false;
    };

    // The player's position is taken as the middle of the body, so the feet are 0.6 lower: a start
    // at height 1.6 is tested as standing at 1.0. This runs before the mesh test below, so the
    // start is examined even in a scene without a navigation mesh.
    for (auto* n : ctx.Named("Player"))
        if (n->object)
            standing(n->object->transform()->position() + Vector3{0, -kBodyCentre, 0}, "the player's start");

    if (!NavMesh::Exists()) return ctx.Note("no navigation mesh; the floors were not walked");
    // The columns of a grid over the floors' volumes and the switches; in each, every standing
    // place from the top down.
    Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    // Starts from an inside-out box, so the first volume accepted sets both corners and each later
    // one can only widen them.
    for (auto& b : ctx.geometry().boxes()) {
        const std::string& tag = b.object->tag;
        bool floorVolume = tag == "Floor1Trigger" || tag == "Floor2Trigger" || tag == "StairsTrigger";
        // Only triggers that carry a floor tag or a LevelSwitch widen the area, which keeps other
        // volumes from stretching the grid.
        if (!b.trigger || !(floorVolume || b.object->GetComponent<LevelSwitch>())) continue;
        // Adding and subtracting the half extents gives the true corners only while the boxes stay
        // aligned with the axes; a turned volume would need its corners worked out first.
        Vector3 e = b.halfExtents;  // the volumes are not turned
        lo = Vector3::Min(lo, b.center - e);
        hi = Vector3::Max(hi, b.center + e);
    }
    int reported = 0;
    constexpr int kMaxReported = 5;  // one bad region gives many points; the first few name it
    // The limit is tested in all three loops, so the walk stops at the fifth report and not at the
    // end of the column or row. With a step of 0.5, a side 10 units long gives 21 columns.
    for (float x = lo.x; x <= hi.x && reported < kMaxReported; x += kGridStep)
        for (float z = lo.z; z <= hi.z && reported < kMaxReported; z += kGridStep) {
            // The search starts one unit above the highest volume, so a surface level with its top
            // is still met from above.
            float y = hi.y + 1;
            RaycastHit hit;
            // The length shrinks as y falls, so each ray ends at the same height, one unit below
            // the lowest volume. With lo.y 0 and hi.y 6 the first ray starts at 7 and is 8 long;
            // after a hit at 3 the next starts at 2.95 and is 3.95 long.
            while (reported < kMaxReported && Physics::Raycast({x, y, z}, Vector3::down(), hit, y - lo.y + 1,
                                                               ~0u, QueryTriggers::Ignore)) {
                Vector3 p = hit.point;
                // The mesh is asked first, so a surface off the navigation mesh is never judged,
                // and the search goes on below it.
                if (NavMesh::IsOnMesh(p, 0.3f) && !standing(p, "a place on the navigation mesh")) ++reported;
                // Restarting slightly under the hit lets the next ray find the floor beneath.
                // Starting at the hit itself could meet the same surface again and never get
                // further down.
                y = p.y - 0.05f;
            }
        }
}

// The parts do not pass results to each other: each looks up what it needs and returns early by
// itself, so a failure in one does not hide what the others find. FloorsAgree comes last and casts
// the rays.
void CheckLevel(SceneCheckContext& ctx) {
    Objects(ctx);
    Wiring(ctx);
    Volumes(ctx);
    FloorsAgree(ctx);
}

}  // namespace

// The check is tied to the scene by this name, so a renamed level needs the name changed here too.
NYX_SCENE_CHECK("Level1", CheckLevel);

}  // namespace nyx
