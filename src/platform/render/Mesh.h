#pragma once
// A triangle mesh: positions, normals, texture coordinates and indices, split into sub-meshes
// (one per material of the renderer that draws it). Scene files supply meshes through this type
// (the scene loader fills the arrays and adds the mesh to the asset cache); code can make the
// simple shapes below.
//
// Conventions: the world is left-handed (x right, y up, z forward); a triangle's front is the side
// from which its corners run clockwise (so a loader from a right-handed format that mirrors z must
// also swap two corners of every triangle). Texture coordinate (0, 0) is the lower left of a texture.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"
#include "platform/render/Uid.h"

namespace nyx {

class Mesh final : public Asset {
public:
    static constexpr const char* kKind = "Mesh";
    struct SubMesh {
        std::uint32_t indexStart = 0, indexCount = 0;
    };
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;  // one per position; RecalculateNormals() makes them when absent
    std::vector<Vector2> uvs;      // one per position, or empty
    std::vector<std::uint32_t> indices;
    std::vector<SubMesh> subMeshes;  // empty: one sub-mesh with every index
    // Skinning (all empty for a rigid mesh): per position up to four bones and their weights,
    // and per bone the matrix from the mesh's space at the bind pose to the bone's space
    // (column-major), as a skinned renderer's `bones` list orders them.
    std::vector<std::array<std::uint16_t, 4>> boneIndices;
    std::vector<std::array<float, 4>> boneWeights;
    std::vector<std::array<float, 16>> bindposes;
    unsigned version = 1;  // bump after changing the arrays

    std::uint64_t uid() const { return uid_.value(); }

    int subMeshCount() const { return subMeshes.empty() ? 1 : static_cast<int>(subMeshes.size()); }
    SubMesh subMesh(int i) const;
    Bounds bounds() const;
    void RecalculateNormals();
    bool skinned() const { return !boneIndices.empty(); }
    /// Checks indices, array lengths and sub-mesh ranges; false with `error` set.
    bool Validate(std::string& error) const;

    // Shapes, centred on the origin.
    static std::shared_ptr<Mesh> Box(Vector3 size);
    static std::shared_ptr<Mesh> Plane(float width, float depth);  // facing up
    static std::shared_ptr<Mesh> Sphere(float radius, int slices = 24, int stacks = 16);
    /// An open cone from the origin (apex) along +z to a circle of `radius` at `length`.
    static std::shared_ptr<Mesh> Cone(float radius, float length, int slices = 32);

private:
    Uid uid_;
};

}  // namespace nyx
