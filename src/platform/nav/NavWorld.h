#pragma once
// The navigation state of one scene (mesh, query, crowd) and the engine module that builds it when
// a scene loads and moves the scene's agents each frame.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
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

    /// Builds the mesh from the scene's static colliders, or takes the one baked with the scene
    /// file (scenes/NAME.nav) when it was made from the same geometry and settings.
    bool Build(const NavMeshBuildSettings& settings);
    bool hasMesh() const { return mesh_ != nullptr; }
    /// Milliseconds the last build (or load of the baked mesh) took.
    double lastBuildMs() const { return buildMs_; }
    /// True when the mesh came from the baked file.
    bool fromBake() const { return fromBake_; }
    /// Writes the mesh with the hash of the geometry it was made from (the bake tool).
    bool SaveBaked(const std::string& path, std::string& error) const;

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
    /// Takes Detour mesh data (dtAlloc'ed; freed here on failure) with its query and crowd.
    bool Adopt(unsigned char* data, int dataSize, const NavMeshBuildSettings& settings);
    /// Takes the mesh baked with the scene file when it was made from the geometry hashed.
    bool AdoptBaked(const NavMeshBuildSettings& settings);

    Scene* scene_;
    NavMeshBuildSettings settings_;
    std::unique_ptr<dtNavMesh, void (*)(dtNavMesh*)> mesh_;
    std::unique_ptr<dtNavMeshQuery, void (*)(dtNavMeshQuery*)> query_;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> crowd_;
    std::unique_ptr<dtQueryFilter> filter_;
    std::vector<NavMeshAgent*> agents_;
    double buildMs_ = 0;
    std::uint64_t hash_ = 0;  // of the geometry the mesh was made from
    bool fromBake_ = false;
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
