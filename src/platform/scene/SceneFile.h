#pragma once
// Scene files: glTF 2.0 scenes whose nodes become GameObjects.
//
// A node's `extras` carry what glTF lacks:
//   {"tag": "Player", "layer": "Ignore Raycast", "active": false,
//    "components": [{"type": "BoxCollider", "size": [1, 2, 1], "isTrigger": true}, ...]}
// Component fields are set by their design names through the component's field visitor:
// numbers, bools, strings, [x, y] / [x, y, z] / [r, g, b, a], enumerations as integers,
// references as node names or "/Root/Child" paths, lists of those, assets by name
// ("sounds/siren"), scene events as [{"target": "Node", "method": "Operation"}]. An entry may
// also say "enabled": false. A field whose name the entry itself uses ("type", "enabled") goes
// under "fields": {"type": 2}. References are resolved once every node exists.
//
// Coordinates: glTF is right-handed, the engine left-handed (+z forward). Node poses, meshes
// and keyframes are mirrored along z on the way in, so the file opens the right way round in
// any glTF viewer; values inside `extras` are engine values and are taken as they are.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/Ref.h"

namespace nyx {

class Scene;

/// What a scene file held besides the objects themselves: every component entry as written,
/// also those whose type the engine does not know yet. The checker and the state line read it.
struct SceneFileReport {
    struct Entry {
        std::string type;
        nlohmann::json fields;  // the entry as written (without "type")
        bool created = false;   // false: the type is not known and the entry was skipped
    };
    struct Node {
        Ref<GameObject> object;
        std::string path;  // "/Root/Child"
        std::vector<Entry> entries;
    };
    std::string file;
    std::vector<Node> nodes;
    std::vector<std::string> warnings;
    /// Component types the engine does not know, and fields their component does not have, each
    /// as "Birds (1x, at node \"/Managers/Birds\")"; both also make a warning line.
    std::vector<std::string> unknownTypes, unknownFields;

    const Node* FindNode(const std::string& path) const;
};

/// Builds the objects of the glTF file at `path` into `scene` (which should be loading, see
/// Scene::BeginLoad). Returns false with `error` naming file, node and field when the file is
/// missing, damaged or inconsistent; the scene must then be thrown away. Unknown component types
/// and fields are skipped with one warning each kind (the checker lists them); a scene loaded by
/// name to be played is refused instead when it holds any. Only regular files of up to 64 MB are
/// read; values nested deeper than 64 levels, node trees deeper than 64 levels, and positions,
/// scales or collider sizes beyond WorldLimits are errors.
bool LoadSceneFile(Scene& scene, const std::string& path, std::string& error,
                   SceneFileReport* report = nullptr);

/// The same for a scene file's bytes (a ".glb" file's when `binary`), named `name` in messages;
/// buffers in files of their own are looked for in `baseDir`.
bool LoadSceneData(Scene& scene, const std::string& name, std::string_view bytes, bool binary,
                   const std::string& baseDir, std::string& error, SceneFileReport* report = nullptr);

/// The report of the scene file the active scene was loaded from, or null (a code-built scene).
const SceneFileReport* ActiveSceneReport();

}  // namespace nyx
