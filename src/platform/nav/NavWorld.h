#pragma once
// The navigation state of one scene (mesh, query, crowd) and the engine module that builds it when
// a scene loads and moves the scene's agents each frame.
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/nav/NavMesh.h"

class dtNavMesh;
class dtNavMeshQuery;
class dtCrowd;
class dtQueryFilter;

namespace nyx {

class NavMeshAgent;

class NavWorld {
public:
    explicit NavWorld(Scene* scene);
    ~NavWorld();
    NavWorld(const NavWorld&) = delete;
    NavWorld& operator=(const NavWorld&) = delete;

    static NavWorld* Of(Scene* s);
    static NavWorld* Active();

    bool Build(const NavMeshBuildSettings& settings);
    bool hasMesh() const { return mesh_ != nullptr; }
    double lastBuildMs() const { return buildMs_; }

    /// Moves the agents by `dt` seconds.
    void Update(float dt);

    bool Nearest(Vector3 p, Vector3 extents, Vector3& out, unsigned int* ref = nullptr) const;
    bool Path(Vector3 from, Vector3 to, std::vector<Vector3>& corners) const;

    // Called by the agents.
    void AddAgent(NavMeshAgent* a);
    void RemoveAgent(NavMeshAgent* a);
    bool Place(NavMeshAgent* a, Vector3 p);
    bool RequestTarget(NavMeshAgent* a, Vector3 target);
    void ResetTarget(NavMeshAgent* a);
    float Remaining(const NavMeshAgent* a) const;
    dtCrowd* crowd() const { return crowd_.get(); }

private:
    bool NearestOnMesh(Vector3 p, Vector3 extents, Vector3& out, unsigned int* ref = nullptr) const;
    void Unplace(NavMeshAgent* a);
    void SyncParams(NavMeshAgent* a);

    Scene* scene_;
    NavMeshBuildSettings settings_;
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh_;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd_;
    std::unique_ptr<dtQueryFilter> filter_;
    std::vector<NavMeshAgent*> agents_;
    double buildMs_ = 0;
    float lift_ = 0;  // how far the mesh lies above the walkable surfaces, units
};

class NavModule final : public EngineModule {
public:
    explicit NavModule(Engine& engine);
    ~NavModule() override;
    const char* name() const override { return "navigation"; }
    void OnSceneCreated(Scene& s) override;
    void OnSceneLoaded(Scene& s) override;
    void OnSceneUnloading(Scene& s) override;
    void Physics(float dt) override;

    NavWorld* WorldFor(Scene* s);
    static NavModule* Current();

private:
    Engine& engine_;
    std::map<Scene*, std::unique_ptr<NavWorld>> worlds_;
    std::set<Scene*> closed_;
};

}  // namespace nyx
