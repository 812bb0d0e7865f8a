#pragma once
// The physics world of one scene (Bullet collision world), and the engine module that owns the
// worlds and steps them at a fixed 1/60 s. Colliders join the world of their scene while switched
// on; each collider's entry watches its transform, so a step looks only at the moved ones.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/physics/Bounds.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"

namespace nyx {

class Collider;
class GameObject;
class Rigidbody;
class Scene;
struct ColliderEntry;
struct BulletState;

class PhysicsWorld {
public:
    explicit PhysicsWorld(Scene* scene);
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the scene `go` belongs to, made on first use; null without an engine.
    static PhysicsWorld* Of(const GameObject* go);
    /// The world of the active scene; null without an engine.
    static PhysicsWorld* Active();

    /// One fixed step: picks up moved transforms, moves dynamic bodies, raises trigger and
    /// collision callbacks.
    void Step(float dt);
    /// Picks up moved transforms of every collider now; with `allShapes` also every changed shape
    /// setting (the fixed step spreads those checks over a few steps).
    void SyncAll(bool allShapes = false);
    /// Picks up moved transforms of moving bodies (before queries).
    void SyncBodies();

    bool Raycast(Vector3 origin, Vector3 direction, RaycastHit& hit, float maxDistance, std::uint32_t mask,
                 QueryTriggers triggers);
    std::vector<Collider*> OverlapSphere(Vector3 center, float radius, std::uint32_t mask,
                                         QueryTriggers triggers);

    /// The level's extent: the bounds of the static colliders grown by WorldLimits::kLevelMargin,
    /// within the world's limits (the whole world when the scene has no static colliders).
    /// Positions from outside (console, save file) must lie in it.
    Bounds LevelBounds();

    int colliderCount() const { return static_cast<int>(entries_.size()); }
    Scene* scene() const { return scene_; }

    // Called by the components.
    void Add(Collider* c);
    /// Takes a collider out; with `notify` its open trigger pairs get their exit callbacks.
    void Remove(Collider* c, bool notify = true);
    void AddBody(Rigidbody* rb);
    void RemoveBody(Rigidbody* rb);
    /// A rigid body or controller was switched on or off: which colliders are bodies is re-read.
    void BodiesChanged() { bodiesDirty_ = true; }
    /// Syncs one collider now (after a controller moved its object).
    void Sync(Collider* c);

    BulletState& bullet() { return *bt_; }

private:
    friend struct ColliderEntry;
    struct Pair {
        Collider* a = nullptr;  // lower id first
        Collider* b = nullptr;
        std::uint32_t idA = 0, idB = 0;
        bool trigger = false;
        bool delivered = false;      // the enter callback went out
        std::uint64_t seenStep = 0;  // last step the pair was found touching
        Vector3 point, normal;       // normal from b towards a
    };
    struct Event {
        enum class Kind { TriggerEnter, TriggerExit, CollisionEnter };
        Kind kind;
        Collider* a;
        Collider* b;
        std::uint32_t idA, idB;
        Vector3 point, normal;
        bool cancelled = false;
    };
    void RefreshBodies();
    bool SyncEntry(ColliderEntry& e, bool checkShape);
    void RebuildShape(ColliderEntry& e, Vector3 scale);
    void PlaceObject(ColliderEntry& e);
    void MoveDynamic(Rigidbody* rb, float dt);
    void FindContacts();
    /// True when nothing near `self` has changed since its last contact search, so its pairs
    /// stand as they are.
    bool AtRest(const ColliderEntry& self, float threshold) const;
    void MarkMoved(ColliderEntry& e);
    void Dispatch();
    void Deliver(const Event& ev);

    Scene* scene_;
    std::unique_ptr<BulletState> bt_;
    std::vector<std::unique_ptr<ColliderEntry>> entries_;
    /// Beside each entry (same index): its collider and the shape settings last seen, so that the
    /// slice-by-slice check for changed settings reads one small record and the collider.
    struct Watch {
        const Collider* collider;
        ColliderShape shape;
    };
    std::vector<Watch> watch_;
    std::vector<ColliderEntry*> touched_;  // entries whose transform moved since the last SyncAll
    std::vector<ColliderEntry*> fresh_;    // entries added since the last SyncAll
    std::vector<ColliderEntry*> syncing_;  // SyncAll's list of the entries it looks at, kept for its room
    std::uint64_t reshapes_ = 0, reshapesSeen_ = 0;  // shapes rebuilt, and as far as watch_ knows
    std::vector<ColliderEntry*> bodyEntries_;
    std::vector<Rigidbody*> rigidbodies_;
    std::map<std::uint64_t, Pair> pairs_;
    std::vector<Event> events_;
    std::vector<ColliderEntry*> moved_;  // entries with `moved` set, for the contact search
    bool allMoved_ = true;               // the bodies were re-read: every body searches again
    std::uint64_t componentsSeen_ = 0;   // the scene's components version at the last search
    std::uint32_t nextId_ = 1;
    std::uint64_t stepCount_ = 0;
    static constexpr std::size_t kShapeCheckSlices = 8;
    std::size_t shapeSlice_ = 0;
    int additionsSinceOptimize_ = 0;
    bool bodiesDirty_ = true;
    bool dispatching_ = false;
};

/// Owns one physics world per scene and steps the active one.
class PhysicsModule final : public EngineModule {
public:
    static constexpr float kFixedStep = 1.0f / 60.0f;  // seconds
    static constexpr int kMaxStepsPerFrame = 8;

    explicit PhysicsModule(Engine& engine);
    ~PhysicsModule() override;
    const char* name() const override { return "physics"; }
    void OnSceneCreated(Scene& s) override;
    void OnSceneUnloading(Scene& s) override;
    void Physics(float dt) override;

    PhysicsWorld* WorldFor(Scene* s);
    PhysicsWorld* Find(Scene* s) const;
    static PhysicsModule* Current();

private:
    Engine& engine_;
    std::map<Scene*, std::unique_ptr<PhysicsWorld>> worlds_;
    std::set<Scene*> closed_;  // scenes on their way out: no new world for them
    double accumulator_ = 0;
};

}  // namespace nyx
