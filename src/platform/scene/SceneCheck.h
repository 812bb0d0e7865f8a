#pragma once
// `nyxmoor --check-scene FILE...`: loads each scene file in a headless engine and checks it. The
// engine checks what holds for every file: it loads, every component type and field in it is
// known, every "/path" names a node and every asset exists. What a particular game needs of its
// scenes (objects it finds by name or tag, wiring, reachability) it registers with
// NYX_SCENE_CHECK from its own folders; those checks get a SceneCheckContext.
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/scene/SceneFile.h"
#include "platform/scene/SceneGeometry.h"

namespace nyx {

struct SceneCheckResult {
    std::vector<std::string> problems;  // each names the file and what is wrong
    std::vector<std::string> notes;     // what could not be checked
    bool ok() const { return problems.empty(); }
};

/// What a check is given: the file's entries by node name, tag and component type, the colliders
/// it declares, and the running engine with the scene loaded (physics world, navigation mesh).
class SceneCheckContext {
public:
    using Node = SceneFileReport::Node;
    using Entry = SceneFileReport::Entry;

    SceneCheckContext(const SceneFileReport& report, std::string sceneDir, SceneCheckResult& out);

    const SceneFileReport& report() const { return r_; }
    const SceneGeometry& geometry() const { return geo_; }
    /// The folder that holds the file.
    const std::string& sceneDir() const { return dir_; }

    void Problem(const std::string& what);
    void Note(const std::string& what);

    std::vector<const Node*> Named(const std::string& name) const;
    std::vector<const Node*> Tagged(const std::string& tag) const;
    std::vector<std::pair<const Node*, const Entry*>> OfType(const std::string& type) const;
    static const Entry* EntryOf(const Node& n, const std::string& type);
    /// The node a reference string names: a "/path" or a unique name.
    const Node* Resolve(const std::string& ref) const;
    /// The live component an entry of type T on a node became, or null.
    template <class T>
    static T* Live(const Node& n) {
        GameObject* go = n.object.get();
        return go ? go->GetComponent<T>() : nullptr;
    }

    // ---- Requirements, each reported as a problem when it fails ------------------------------
    struct Need {
        const char* name;
        std::vector<const char*> types;  // entries the object must carry
        const char* tag = nullptr;       // the tag it must carry, if any
    };
    /// Exactly one object has the name; it carries the entries and the tag.
    const Node* RequireNamed(const Need& need);
    /// Objects carry the tag (exactly one when `single`), each with the entries.
    void RequireTagged(const char* tag, const std::vector<const char*>& types, bool single);
    void RequireEntries(const Node& n, const std::vector<const char*>& types);
    void RequireType(const char* type, size_t atLeast);
    /// Fields of an entry that must name something (not missing, empty or null).
    void RequireSet(const Node& n, const Entry& e, const std::vector<const char*>& fields);

    /// The floor under x, z, searching the file's colliders down from `fromY` for `depth` units.
    bool FloorAt(float x, float fromY, float z, float& floorY, float depth = 3.0f) const;

private:
    const SceneFileReport& r_;
    std::string dir_;
    SceneCheckResult& out_;
    SceneGeometry geo_;
    std::map<std::string, std::vector<const Node*>> byName_, byTag_;
    std::map<std::string, std::vector<std::pair<const Node*, const Entry*>>> byType_;
};

using SceneCheck = std::function<void(SceneCheckContext&)>;

/// Adds a check for the scene files whose name (without folder and extension) is `scene`.
void RegisterSceneCheck(const std::string& scene, SceneCheck check);

struct SceneCheckRegistrar {
    SceneCheckRegistrar(const char* scene, SceneCheck check) { RegisterSceneCheck(scene, std::move(check)); }
};
/// Registers a check from a source file: NYX_SCENE_CHECK("Level1", CheckPatrolRoute);
#define NYX_SCENE_CHECK(scene, fn) \
    static ::nyx::SceneCheckRegistrar NYX_CONCAT(nyx_scene_check_, __LINE__)(scene, fn)

/// Loads `path` as the active scene of the running engine and runs the engine's checks and those
/// registered for the file's name.
SceneCheckResult CheckSceneFile(const std::string& path);

}  // namespace nyx
