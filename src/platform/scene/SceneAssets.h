#pragma once
// Geometry, materials and keyframed clips read from scene files, in engine coordinates, and the
// functions that hand them to the rendering, physics and animation modules.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace nyx {

/// A material of a scene file (glTF metallic-roughness, base colour only).
struct SceneMaterial {
    std::string name;
    Color baseColor{1, 1, 1, 1};
    std::string baseColorTexture;  // asset name, e.g. "textures/wood"; empty for none
    float roughness = 1;
    float metallic = 0;
    Color emissive{0, 0, 0, 1};
};

/// One glTF mesh: the vertices of its triangle lists one after the other, and per list its range
/// of indices and its material. Indices count from the mesh's first vertex. Positions and normals
/// are in the node's local engine space; triangles wind clockwise seen from the front, the
/// engine's way.
struct SceneMesh {
    struct Primitive {
        std::uint32_t firstIndex = 0, indexCount = 0;
        std::shared_ptr<const SceneMaterial> material;
    };
    std::string name;
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one per position; empty when a list has none
    std::vector<Vector2> uvs;      // one per position; empty when a list has none
    std::vector<std::uint32_t> indices;
    // Skinned meshes (empty when no list has joints): bones of each vertex and their weights; the
    // vertices of a list without joints follow bone 0.
    std::vector<std::array<std::uint16_t, 4>> joints;
    std::vector<std::array<float, 4>> weights;
    std::vector<Primitive> primitives;
    /// Local bounds of all positions.
    Vector3 boundsMin, boundsMax;
};

/// A skin of a scene file: the bones a skinned mesh follows and, per bone, the matrix from the
/// mesh's space at the bind pose to the bone's space (column-major, engine coordinates).
struct SceneSkin {
    std::vector<GameObject*> bones;
    std::vector<std::array<float, 16>> bindposes;
};

/// A keyframed clip (glTF animation): channels that move nodes of the scene.
struct SceneClip {
    enum class Path { Translation, Rotation, Scale };
    struct Channel {
        Ref<GameObject> target;
        std::string targetPath;  // "/Root/Child" in the scene file
        Path path = Path::Translation;
        bool step = false;  // step interpolation; otherwise linear (slerp for rotations)
        std::vector<float> times;
        std::vector<Vector3> vectors;       // translation or scale keys
        std::vector<Quaternion> rotations;  // rotation keys
    };
    std::string name;  // the glTF animation's name, e.g. "monster/walk"
    float length = 0;  // seconds
    std::vector<Channel> channels;
};

/// A clip read from a scene file, kept in the asset cache under kind "SceneClip" and its name.
class SceneClipAsset final : public Asset {
public:
    static constexpr const char* kKind = "SceneClip";
    std::shared_ptr<const SceneClip> clip;
};

// ---- Hand-over points (HandOver.cpp) ------------------------------------------------------------
// Each is the single place where scene data becomes a module's own component or asset.

/// A node with a glTF mesh: gives `go` a MeshRenderer with the mesh and its materials.
void HandOverMesh(GameObject& go, std::shared_ptr<const SceneMesh> mesh);
/// The same for the last user of `mesh`: its arrays move to the renderer's mesh, leaving it empty.
void HandOverMesh(GameObject& go, SceneMesh&& mesh);
/// The same for a mesh bent by the bones of `skin` (a SkinnedMeshRenderer).
void HandOverSkinnedMesh(GameObject& go, std::shared_ptr<const SceneMesh> mesh, const SceneSkin& skin);
/// A node whose extras ask for {"type": "MeshCollider"} and carries a glTF mesh: gives the
/// created collider `collider` that mesh. Returns false when the collider cannot take it.
bool HandOverMeshCollider(Component& collider, std::shared_ptr<const SceneMesh> mesh);
/// Makes the asset that clip-playing components reference by the clip's name; it is added to the
/// asset cache before component fields are set.
void HandOverClip(std::shared_ptr<const SceneClip> clip);

}  // namespace nyx
