#include "platform/scene/SceneCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <system_error>

#include <unistd.h>

#include "platform/app/AppTools.h"
#include "platform/core/Asset.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMesh.h"
#include "platform/physics/Physics.h"
#include "platform/scene/SceneAssets.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneGeometry.h"
#include "platform/storage/Files.h"

namespace nyx {

const std::vector<ItemPlacePosition>& ItemPlacePositions() {
    static const std::vector<ItemPlacePosition> places{
        {28, {-5.295f, 1.674f, 25}},
        {29, {2.7f, 1.0062f, 25.07f}},
        {30, {0.475f, 0.8830507f, 28.87884f}},
        {31, {0.943f, 1.4358f, 26.509f}},
        {32, {-13.749f, 0.585f, 26.272f}},
        {33, {-14.935f, 0.864f, 23.271f}},
        {34, {-17.28f, 0.588f, 23.41986f}},
        {35, {-16.59118f, 0.872f, 29.06333f}},
        {36, {-6.725f, 0.59f, 24.327f}},
        {37, {-19.782f, -6.19f, 4.731515f}},
        {38, {-16.603f, -6.18f, 3.143f}},
        {39, {-13.583f, -6.41f, 6.117f}},
        {40, {-5.422f, -6.5f, -6.055555f}},
        {41, {-0.982f, -6.22f, 8.965f}},
        {42, {-0.0244806f, -5.574f, 11.26786f}},
        {43, {-14.88904f, -6.18f, 13.463f}},
        {44, {-22.72767f, -6.221f, 26.69618f}},
        {45, {-23.225f, -6, 21.622f}},
        {46, {-4.827f, -6.172f, 33.775f}},
        {47, {22.253f, -5.99f, 7.637f}},
        {48, {13.087f, -6.129f, 15.716f}},
        {49, {13.19247f, -5.5757f, 20.29017f}},
        {50, {17.555f, -6.4032f, 12.66725f}},
        {51, {9.067517f, -5.576f, 23.97116f}},
        {52, {7.248351f, -6.1319f, 27.70123f}},
        {53, {8.75f, -6.192f, 29.612f}},
    };
    return places;
}

namespace {

using json = nlohmann::json;

constexpr float kPlaceTolerance = 0.05f;   // world units: an item rests within 5 cm of its place
constexpr float kReachFromFront = 1.2f;    // world units: the player stands this close to a container
constexpr float kLookRayLength = 1.5f;     // world units, from the near plane of the main camera
constexpr float kCameraAboveBody = 1.05f;  // world units: the camera sits this far above the body
constexpr int kContainerCount = 27;
constexpr int kPatrolPointCount = 37;
constexpr int kMinPatrolPointsPerFloor = 10;
constexpr float kFloorSplitY = -3.0f;  // below: the ground floor; above: the upper floor

std::string Fmt(Vector3 v) {
    char b[96];
    std::snprintf(b, sizeof b, "(%.3f, %.3f, %.3f)", v.x, v.y, v.z);
    return b;
}

/// Read access to the report by name, tag and entry type.
class Content {
public:
    explicit Content(const SceneFileReport& r) : r_(r) {
        for (auto& n : r.nodes) {
            if (const GameObject* go = n.object.get()) {
                byName_[go->name].push_back(&n);
                byTag_[go->tag].push_back(&n);
            }
            for (auto& e : n.entries)
                byType_[e.type].push_back({&n, &e});
        }
    }
    const SceneFileReport& report() const { return r_; }
    std::vector<const SceneFileReport::Node*> Named(const std::string& name) const {
        return Get(byName_, name);
    }
    std::vector<const SceneFileReport::Node*> Tagged(const std::string& tag) const {
        return Get(byTag_, tag);
    }
    std::vector<std::pair<const SceneFileReport::Node*, const SceneFileReport::Entry*>> OfType(
        const std::string& type) const {
        auto it = byType_.find(type);
        return it == byType_.end() ? decltype(it->second){} : it->second;
    }
    static const SceneFileReport::Entry* EntryOf(const SceneFileReport::Node& n, const std::string& type) {
        for (auto& e : n.entries)
            if (e.type == type) return &e;
        return nullptr;
    }
    /// The node a reference string names: a "/path" or a unique name.
    const SceneFileReport::Node* Resolve(const std::string& ref) const {
        if (ref.empty()) return nullptr;
        if (ref.front() == '/') return r_.FindNode(ref);
        auto v = Named(ref);
        return v.size() == 1 ? v.front() : nullptr;
    }

private:
    template <class M>
    static std::vector<const SceneFileReport::Node*> Get(const M& m, const std::string& k) {
        auto it = m.find(k);
        return it == m.end() ? std::vector<const SceneFileReport::Node*>{} : it->second;
    }
    const SceneFileReport& r_;
    std::map<std::string, std::vector<const SceneFileReport::Node*>> byName_, byTag_;
    std::map<std::string, std::vector<std::pair<const SceneFileReport::Node*, const SceneFileReport::Entry*>>>
        byType_;
};

class Checker {
public:
    Checker(const Content& c, std::string file, SceneCheckResult& out)
        : c_(c), file_(std::move(file)), out_(out), geo_(c.report()) {}

    void Problem(const std::string& what) { out_.problems.push_back(file_ + ": " + what); }

    // ---- General ---------------------------------------------------------------------------
    void References() {
        for (auto& n : c_.report().nodes)
            for (auto& e : n.entries)
                Walk(n, e, e.fields, e.type);
    }

    // ---- Objects the game finds by name or tag ----------------------------------------------
    struct Need {
        const char* name;
        std::vector<const char*> types;  // entries the object must carry
        const char* tag = nullptr;       // the tag it must carry, if any
    };
    const SceneFileReport::Node* RequireNamed(const Need& need) {
        auto v = c_.Named(need.name);
        if (v.empty()) {
            Problem(std::string("no object named \"") + need.name + "\"");
            return nullptr;
        }
        if (v.size() > 1) {
            Problem(std::string("\"") + need.name + "\" names " + std::to_string(v.size()) +
                    " objects; the game finds it by name");
            return nullptr;
        }
        RequireEntries(*v.front(), need.types);
        if (need.tag && v.front()->object && v.front()->object->tag != need.tag)
            Problem("\"" + v.front()->path + "\" must be tagged \"" + need.tag + "\"");
        return v.front();
    }
    void RequireTagged(const char* tag, std::vector<const char*> types, bool single) {
        auto v = c_.Tagged(tag);
        if (v.empty()) return Problem(std::string("no object tagged \"") + tag + "\"");
        if (single && v.size() > 1)
            Problem(std::string("\"") + tag + "\" tags " + std::to_string(v.size()) +
                    " objects; the game expects one");
        for (auto* n : v)
            RequireEntries(*n, types);
    }
    void RequireEntries(const SceneFileReport::Node& n, const std::vector<const char*>& types) {
        for (const char* t : types)
            if (!Content::EntryOf(n, t)) Problem("\"" + n.path + "\" needs a " + t);
    }
    void RequireType(const char* type, size_t atLeast) {
        size_t n = c_.OfType(type).size();
        if (n < atLeast)
            Problem("needs at least " + std::to_string(atLeast) + " " + type + (atLeast > 1 ? "s" : "") +
                    ", has " + std::to_string(n));
    }

    /// Fields of an entry that must name something.
    void RequireSet(const SceneFileReport::Node& n, const SceneFileReport::Entry& e,
                    const std::vector<const char*>& fields) {
        for (const char* f : fields) {
            auto it = e.fields.find(f);
            bool set = it != e.fields.end() && !it->is_null() &&
                       !(it->is_string() && it->get<std::string>().empty()) &&
                       !(it->is_array() && it->empty());
            if (!set) Problem("\"" + n.path + "\": " + e.type + "." + f + " must be set");
        }
    }

    // ---- The level --------------------------------------------------------------------------
    void Level() {
        for (const char* tag : {"MainCamera", "Player", "UICanvas", "Progress", "ItemText", "FootStepSound",
                                "PlayerLight", "Joystick", "TouchPad"})
            RequireTagged(tag, {}, true);
        RequireTagged("MainCamera", {"Camera", "GameMaster"}, true);
        RequireTagged("UICanvas", {"CanvasGroup"}, true);
        RequireTagged("Progress", {"ProgressBar", "CanvasGroup"}, true);
        RequireTagged("ItemText", {"Text", "RectTransform"}, true);
        RequireTagged("FootStepSound", {"AudioSource"}, true);
        for (const char* tag : {"flraycast", "Floor1Trigger", "Floor2Trigger", "StairsTrigger", "Stairs"})
            RequireTagged(tag, {}, false);

        std::vector<Need> needs{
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
        for (int i = 1; i <= 5; ++i) {
            names_.push_back("InvImage" + std::to_string(i));
            names_.push_back("InventoryCount" + std::to_string(i));
        }
        for (size_t i = 0; i < names_.size(); i += 2) {
            needs.push_back({names_[i].c_str(), {"CanvasGroup", "RawImage"}});
            needs.push_back({names_[i + 1].c_str(), {"Text"}});
        }
        for (auto& n : needs)
            RequireNamed(n);
        if (auto* head = c_.Named("Monster").size() == 1 ? c_.Named("Monster").front() : nullptr)
            if (head->object && head->object->layer != Layers::NameToLayer("MonsterHead"))
                Problem("\"" + head->path + "\" must be on the layer \"MonsterHead\"");

        GameMasterWiring();
        Monster();
        Volumes();
        Containers();
        Places();
        PatrolPoints();
    }

    void GameMasterWiring() {
        auto cams = c_.Tagged("MainCamera");
        if (cams.size() != 1) return;
        const auto* gm = Content::EntryOf(*cams.front(), "GameMaster");
        if (!gm) return;
        RequireSet(*cams.front(), *gm,
                   {"crowbarPrefab",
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
                    "adManager"});
        if (auto m = gm->fields.find("musics"); m != gm->fields.end() && m->is_array() && m->size() < 3)
            Problem("GameMaster.musics needs at least three clips, has " + std::to_string(m->size()));
        // Templates are copied, never live: they sit under an inactive root.
        for (const char* f : {"crowbarPrefab", "lokcPickPrefab", "keyPrefab", "dollPrefab"}) {
            auto it = gm->fields.find(f);
            if (it == gm->fields.end() || !it->is_string()) continue;
            const auto* t = c_.Resolve(it->get<std::string>());
            if (!t || !t->object) continue;
            if (t->object->activeInHierarchy())
                Problem(std::string("GameMaster.") + f + " \"" + t->path +
                        "\" must sit under an inactive root");
            RequireEntries(*t, {"Item", "BoxCollider", "Outline"});
            if (const auto* o = Content::EntryOf(*t, "Outline"))
                if (!o->fields.contains("enabled") || o->fields["enabled"] != false)
                    Problem("\"" + t->path + "\": its Outline must start switched off");
        }
        // The music plays each clip once, so the playlist can move on.
        if (auto it = gm->fields.find("musicPlayer"); it != gm->fields.end() && it->is_string())
            if (const auto* n = c_.Resolve(it->get<std::string>()))
                if (const auto* src = Content::EntryOf(*n, "AudioSource"))
                    if (src->fields.value("loop", false)) Problem("the music source must not loop");
    }

    void Monster() {
        auto evil = c_.OfType("Evil");
        if (evil.size() != 1) return Problem("needs exactly one Evil, has " + std::to_string(evil.size()));
        const auto& n = *evil.front().first;
        RequireEntries(n, {"Animation", "AudioSource", "Rigidbody", "CapsuleCollider", "NavMeshAgent",
                           "PerceptionAgent", "PerceptionVision"});
        if (const auto* anim = Content::EntryOf(n, "Animation")) {
            auto it = anim->fields.find("clips");
            size_t count = it != anim->fields.end() && it->is_array() ? it->size() : 0;
            if (count != 6)
                Problem("the monster's Animation needs six clips (walk, run, wait, die, attack, scream)");
        }
    }

    void Volumes() {
        for (auto& b : geo_.boxes())
            if (b.trigger && b.layer != Layers::kIgnoreRaycast)
                Problem("trigger volume \"" + b.path + "\" must be on the layer \"Ignore Raycast\"");
        auto triggerTagged = [&](const char* tag) {
            int n = 0;
            for (auto& b : geo_.boxes())
                if (b.trigger && b.object->tag == tag) ++n;
            if (!n) Problem(std::string("no trigger volume tagged \"") + tag + "\"");
        };
        for (const char* tag : {"Floor1Trigger", "Floor2Trigger", "StairsTrigger"})
            triggerTagged(tag);
        std::set<int> levels;
        for (auto& [n, e] : c_.OfType("LevelSwitch")) {
            RequireSet(*n, *e, {"gm"});
            levels.insert(e->fields.value("level", 1));
        }
        if (!levels.count(1) || !levels.count(2))
            Problem("needs LevelSwitch volumes for level 1 and level 2");
        RequireType("NoiseZone", 4);
        RequireType("InvisibleArea", 3);
        for (auto& [n, e] : c_.OfType("InvisibleArea"))
            RequireSet(*n, *e, {"playerVisionTarget", "monsterEvil"});
    }

    // Containers: ids 1..27 once each, each where the look-at ray finds it from in front of it.
    void Containers() {
        std::map<int, std::vector<const SceneFileReport::Node*>> ids;
        for (auto& [n, e] : c_.OfType("Container")) {
            auto it = e->fields.find("containerId");
            if (it == e->fields.end() || !it->is_number_integer()) {
                Problem("\"" + n->path + "\": Container.containerId must be set");
                continue;
            }
            ids[it->get<int>()].push_back(n);
        }
        for (auto& [id, v] : ids) {
            if (id < 1 || id > kContainerCount)
                Problem("container id " + std::to_string(id) + " is outside 1..27");
            if (v.size() > 1)
                Problem("container id " + std::to_string(id) + " is used " + std::to_string(v.size()) +
                        " times");
        }
        for (int id = 1; id <= kContainerCount; ++id)
            if (!ids.count(id)) Problem("no container with id " + std::to_string(id));
        for (auto& [id, v] : ids)
            for (auto* n : v)
                Reachable(id, *n);
    }

    /// The boxes whose hit the look-at ray gives to this object.
    std::vector<const SceneBox*> LookTargets(const GameObject* go) const {
        std::vector<const SceneBox*> out;
        for (auto& b : geo_.boxes()) {
            if (b.trigger) continue;
            const Transform* p = b.object->transform()->parent();
            const GameObject* target = p ? p->gameObject() : b.object;
            if (target == go) out.push_back(&b);
        }
        return out;
    }

    float EyeAboveFloor() const {
        for (auto* n : c_.Named("Player"))
            if (const auto* cc = Content::EntryOf(*n, "CharacterController")) {
                float h = cc->fields.value("height", 2.0f);
                float cy = 0;
                if (auto it = cc->fields.find("center");
                    it != cc->fields.end() && it->is_array() && it->size() == 3)
                    cy = (*it)[1].get<float>();
                return kCameraAboveBody - cy + h * 0.5f;
            }
        return 1.65f;
    }
    float Reach() const {
        for (auto* n : c_.Tagged("MainCamera"))
            if (const auto* cam = Content::EntryOf(*n, "Camera"))
                return kLookRayLength + cam->fields.value("nearClipPlane", 0.3f);
        return kLookRayLength + 0.3f;
    }
    /// The player's body fits at `floor` (feet) around x, z.
    bool BodyFits(Vector3 feet) const {
        constexpr float kRadius = 0.3f;
        for (float h : {0.2f, 0.7f, 1.2f})
            for (int k = 0; k <= 8; ++k) {
                float a = static_cast<float>(k) * kPi / 4;
                float r = k == 8 ? 0 : kRadius;
                if (!geo_.SolidsAt(feet + Vector3{std::cos(a) * r, h, std::sin(a) * r}).empty()) return false;
            }
        return true;
    }
    /// The floor under x, z, searching down from `fromY`.
    bool FloorAt(float x, float fromY, float z, float& floorY) const {
        SceneRayHit hit;
        if (!geo_.Raycast({x, fromY, z}, Vector3::down(), 3.0f, hit, ~0u, false) || hit.distance <= 0)
            return false;
        floorY = hit.point.y;
        return true;
    }

    void Reachable(int id, const SceneFileReport::Node& n) {
        const GameObject* go = n.object.get();
        if (!go) return;
        auto targets = LookTargets(go);
        std::string what = "container " + std::to_string(id) + " (\"" + n.path + "\")";
        if (targets.empty()) {
            Problem(what +
                    " has no collider the look-at ray gives to it (a collider on a child, or on itself at "
                    "the root)");
            return;
        }
        if (!Content::EntryOf(n, "Outline")) Problem(what + " needs an Outline");
        const SceneBox& main = **std::max_element(targets.begin(), targets.end(), [](auto* a, auto* b) {
            return a->halfExtents.x * a->halfExtents.y * a->halfExtents.z <
                   b->halfExtents.x * b->halfExtents.y * b->halfExtents.z;
        });
        Vector3 f = go->transform()->forward();
        f.y = 0;
        f = f.normalized();
        Vector3 side{f.z, 0, -f.x};
        auto support = [&](Vector3 d) {
            float s = 0;
            for (int a = 0; a < 3; ++a) {
                Vector3 axis = main.rotation * (a == 0   ? Vector3::right()
                                                : a == 1 ? Vector3::up()
                                                         : Vector3::forward());
                s += std::fabs(Vector3::Dot(axis, d)) * main.halfExtents[a];
            }
            return s;
        };
        Vector3 front = main.center + f * support(f);
        float bottom = main.center.y - support(Vector3::up());
        float top = main.center.y + support(Vector3::up());
        float eye = EyeAboveFloor(), reach = Reach();
        std::vector<Vector3> aims{main.center,
                                  {front.x, (bottom + top) * 0.5f, front.z},
                                  {main.center.x, top - 0.02f, main.center.z},
                                  {front.x - f.x * 0.05f, top - 0.02f, front.z - f.z * 0.05f}};
        for (float d = 0.4f; d <= kReachFromFront + 1e-4f; d += 0.1f)
            for (float lateral : {0.0f, -0.3f, 0.3f}) {
                Vector3 s = front + f * d + side * lateral;
                float floorY;
                if (!FloorAt(s.x, bottom + 1.0f, s.z, floorY) || std::fabs(floorY - bottom) > 0.6f) continue;
                if (!BodyFits({s.x, floorY, s.z})) continue;
                Vector3 e{s.x, floorY + eye, s.z};
                for (Vector3 a : aims) {
                    // The game's own ray: the physics world, default mask, triggers included.
                    RaycastHit hit;
                    if (!Physics::Raycast(e, (a - e).normalized(), hit, reach) || !hit.transform) continue;
                    Transform* parent = hit.transform->parent();
                    if ((parent ? parent->gameObject() : hit.transform->gameObject()) == go) return;
                }
            }
        Problem(what + " cannot be looked at by a player standing within 1.2 m of its front");
    }

    void Places() {
        for (auto& p : ItemPlacePositions()) {
            Vector3 from = p.position + Vector3{0, 0.1f, 0};
            std::string what = "item place " + std::to_string(p.placeId) + " at " + Fmt(p.position);
            if (auto in = geo_.SolidsAt(from); !in.empty()) {
                Problem(what + " is inside \"" + in.front()->path + "\"");
                continue;
            }
            SceneRayHit hit;
            if (!geo_.Raycast(from, Vector3::down(), 2.0f, hit, ~0u, false)) {
                Problem(what + " has no surface below it");
                continue;
            }
            float gap = p.position.y - hit.point.y;
            if (std::fabs(gap) > kPlaceTolerance) {
                char b[64];
                std::snprintf(b, sizeof b, "%.3f", gap);
                Problem(what + ": the surface below (\"" + hit.box->path + "\") is " + b +
                        " away, not within 5 cm");
                continue;
            }
            // The same ray in the physics world, as an item dropped there would meet it.
            RaycastHit ph;
            if (!Physics::Raycast(from, Vector3::down(), ph, 0.1f + kPlaceTolerance, ~0u,
                                  QueryTriggers::Ignore))
                Problem(what + ": the physics world has no surface within 5 cm below it");
        }
    }

    void PatrolPoints() {
        int perFloor[2] = {0, 0};
        std::map<int, Vector3> points;
        std::vector<const SceneBox*> floorVolumes[2], stairs;
        for (auto& b : geo_.boxes()) {
            if (b.trigger && b.object->tag == "StairsTrigger") stairs.push_back(&b);
            if (b.trigger && b.object->tag == "Floor1Trigger") floorVolumes[0].push_back(&b);
            if (b.trigger && b.object->tag == "Floor2Trigger") floorVolumes[1].push_back(&b);
        }
        for (int i = 0; i < kPatrolPointCount; ++i) {
            auto v = c_.Named("PatrolPoint " + std::to_string(i));
            if (v.size() != 1) {
                Problem(v.empty() ? "no \"PatrolPoint " + std::to_string(i) + "\""
                                  : "\"PatrolPoint " + std::to_string(i) + "\" names several objects");
                continue;
            }
            const GameObject* go = v.front()->object.get();
            if (!go) continue;
            Vector3 p = go->transform()->position();
            points[i] = p;
            std::string what = "\"PatrolPoint " + std::to_string(i) + "\" at " + Fmt(p);
            float floorY;
            if (!FloorAt(p.x, p.y + 0.5f, p.z, floorY) || floorY < p.y - 1.0f) {
                Problem(what + " has no floor under it");
                continue;
            }
            if (!BodyFits({p.x, floorY, p.z})) Problem(what + " is inside furniture or a wall");
            bool onStairs = false;
            for (auto* b : stairs)
                onStairs = onStairs || b->Contains({p.x, floorY + 0.5f, p.z});
            if (onStairs) continue;  // between the floors: the stairs volumes cover it
            int floor = p.y < kFloorSplitY ? 0 : 1;
            ++perFloor[floor];
            bool covered = false;
            for (auto* b : floorVolumes[floor])
                covered = covered || b->Contains({p.x, floorY + 0.5f, p.z});
            if (!covered)
                Problem(what + " lies outside every Floor" + std::to_string(floor + 1) + "Trigger volume");
        }
        Route(points);
        for (int f = 0; f < 2; ++f)
            if (perFloor[f] < kMinPatrolPointsPerFloor)
                Problem("floor " + std::to_string(f + 1) + " has " + std::to_string(perFloor[f]) +
                        " patrol points; it needs at least 10");
    }

    /// The monster walks the points in order, and from the last back to the first.
    void Route(const std::map<int, Vector3>& points) {
        if (!NavMesh::Exists()) {
            out_.notes.push_back(file_ + ": no navigation mesh; the patrol route was not walked");
            return;
        }
        for (auto& [i, p] : points)
            if (!NavMesh::IsOnMesh(p, 0.5f))
                Problem("\"PatrolPoint " + std::to_string(i) + "\" at " + Fmt(p) +
                        " is off the navigation mesh");
        for (auto& [i, p] : points) {
            int j = (i + 1) % kPatrolPointCount;
            auto next = points.find(j);
            if (next == points.end()) continue;
            std::vector<Vector3> corners;
            if (!NavMesh::CalculatePath(p, next->second, corners))
                Problem("the monster cannot walk from \"PatrolPoint " + std::to_string(i) +
                        "\" to \"PatrolPoint " + std::to_string(j) + "\"" +
                        (corners.empty() ? "" : " (stops at " + Fmt(corners.back()) + ")"));
        }
    }

    // ---- Main menu and loading scene ----------------------------------------------------------
    void MainMenu(const std::string& sceneDir) {
        for (const char* name :
             {"NewGameButton", "LoadGameButton", "OptionsButton", "ExitButton", "NewGameYes", "NewGameNo",
              "LoadGameYes", "LoadGameNo", "NoSaveOk", "OptionsBack"})
            RequireNamed({name, {"Button"}});
        for (const char* name : {"VolumeSlider", "SensSlider", "BrightnessSlider"})
            RequireNamed({name, {"Slider"}});
        auto menus = c_.OfType("MenuController");
        if (menus.size() != 1) return Problem("needs exactly one MenuController");
        auto [n, e] = menus.front();
        RequireEntries(*n, {"AudioSource"});
        RequireSet(*n, *e,
                   {"_newGameButtonLevel", "menuDefaultCanvas", "soundMenu", "confirmationMenu", "loading",
                    "noSaveDialog", "newGameDialog", "loadGameDialog", "sensText", "senSlider", "volumeText",
                    "volumeSlider", "brightnessText", "brightnessSlider"});
        std::string next = e->fields.value("_newGameButtonLevel", "");
        if (!next.empty() && !Files::Exists(sceneDir + "/" + next + ".gltf"))
            Problem("MenuController._newGameButtonLevel names \"" + next +
                    "\", which has no scene file beside this one");
        RequireType("Init_LoadPreferences", 1);
        RequireType("VideoPlayer", 1);
    }
    void Loading() { RequireType("Loading", 1); }

private:
    /// Every "/path" string must name a node; every asset name must name a file or a clip.
    void Walk(const SceneFileReport::Node& n, const SceneFileReport::Entry& e, const json& j,
              const std::string& field) {
        if (j.is_object()) {
            for (auto& [k, v] : j.items()) {
                std::string f = field == e.type ? e.type + "." + k : field;
                if (k == "target" && v.is_string() && !c_.Resolve(v.get<std::string>()))
                    Problem("\"" + n.path + "\": " + f + " names no single node: \"" + v.get<std::string>() +
                            "\"");
                else
                    Walk(n, e, v, f);
            }
        } else if (j.is_array()) {
            for (auto& v : j)
                Walk(n, e, v, field);
        } else if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if (!s.empty() && s.front() == '/' && !c_.report().FindNode(s))
                Problem("\"" + n.path + "\": " + field + " names no node: \"" + s + "\"");
            if (!AssetExists(s))
                Problem("\"" + n.path + "\": " + field + " names a missing asset: \"" + s + "\"");
        }
    }
    static bool AssetExists(const std::string& s) {
        static const std::map<std::string, std::string> kExt{{"sounds/", ".ogg"}, {"textures/", ".png"}};
        for (auto& [prefix, ext] : kExt)
            if (s.rfind(prefix, 0) == 0) return Files::Exists(Assets::Root() + "/" + s + ext);
        if (s.rfind("clips/", 0) == 0) {
            std::string err;
            return Assets::Load(SceneClipAsset::kKind, s, err) != nullptr;
        }
        return true;
    }

    const Content& c_;
    std::string file_;
    SceneCheckResult& out_;
    SceneGeometry geo_;
    std::vector<std::string> names_;
};

constexpr const char* kCheckSceneName = "scene check";

}  // namespace

SceneCheckResult CheckSceneFile(const std::string& path) {
    SceneCheckResult out;
    namespace fs = std::filesystem;
    fs::path p(path);
    std::string stem = p.stem().string();
    std::string dir = p.parent_path().empty() ? "." : p.parent_path().string();
    // Assets are named from the asset root: the folder that holds scenes/.
    if (p.parent_path().filename() == "scenes")
        Assets::SetRoot(fs::absolute(p).parent_path().parent_path().string());

    auto report = std::make_shared<SceneFileReport>();
    SceneManager::RegisterBuilder(kCheckSceneName, [path, report](Scene& s, std::string& err) {
        return LoadSceneFile(s, path, err, report.get());
    });
    std::string error;
    Engine& engine = Engine::Get();
    bool loaded = engine.scenes().LoadNow(kCheckSceneName, error);
    SceneManager::RegisterBuilder(kCheckSceneName, [](Scene&, std::string& err) {
        err = "no scene file is being checked";
        return false;
    });
    for (auto& w : report->warnings) {
        // A material whose image is missing still loads; the picture would be wrong.
        if (w.find("image file not found") != std::string::npos)
            out.problems.push_back(w);
        else
            out.notes.push_back(w);
    }
    if (!loaded) {
        std::string line;
        for (char ch : error + "\n") {
            if (ch == '\n') {
                if (!line.empty()) out.problems.push_back(line);
                line.clear();
            } else {
                line += ch;
            }
        }
        return out;
    }
    Content content(*report);
    Checker check(content, report->file, out);
    check.References();
    if (stem == "Level1") check.Level();
    if (stem == "MainMenu") check.MainMenu(dir);
    if (stem == "Loading") check.Loading();
    return out;
}

namespace {

int CheckSceneTool(const std::vector<std::string>& files) {
    if (files.empty()) {
        std::fprintf(stderr, "usage: nyxmoor --check-scene FILE...\n");
        return 2;
    }
    Log::SetEcho(false);  // the loader's messages come back in the result
    int problems = 0;
    for (auto& f : files) {
        namespace fs = std::filesystem;
        std::string dir = (fs::temp_directory_path() / ("nyx-check-" + std::to_string(::getpid()))).string();
        SceneCheckResult r;
        {
            EngineOptions o;
            o.headless = true;
            o.dataDir = dir;
            Engine engine(o, std::make_unique<VirtualClock>(0));
            r = CheckSceneFile(f);
        }
        std::error_code ec;
        fs::remove_all(dir, ec);
        for (auto& n : r.notes)
            std::fprintf(stderr, "note: %s\n", n.c_str());
        for (auto& p : r.problems)
            std::printf("%s\n", p.c_str());
        problems += static_cast<int>(r.problems.size());
    }
    if (problems) return 1;
    std::printf("ok\n");
    return 0;
}

}  // namespace

NYX_APP_TOOL("--check-scene", "FILE...   check scene files against what the game needs", CheckSceneTool);

}  // namespace nyx
