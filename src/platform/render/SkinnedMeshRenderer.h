#pragma once
// Draws a mesh bent by bones: each vertex follows up to four bones of `bones` by its weights, from
// the pose the mesh was made in (the mesh's bind poses). The monster's body is one. The bones are
// ordinary objects of the scene, moved by clips like any other.
#include <array>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshRenderer.h"

namespace nyx {

class SkinnedMeshRenderer : public MeshRenderer {
    NYX_COMPONENT(SkinnedMeshRenderer)
public:
    std::vector<Ref<Transform>> bones;  // in the order of the mesh's bind poses
    template <class V>
    void fields(V& v) {
        MeshRenderer::fields(v);
        v("bones", bones);
    }
    /// Most bones one renderer can have (the vertex shader's matrix array).
    static constexpr int kMaxBones = 32;

    bool skinned() const override { return true; }
    /// The bones' world positions, widened by how far the skin reaches from its bones.
    Bounds worldBounds() const override;
    /// Per bone, the matrix from the mesh's bind space to the world now (column-major): the bone's
    /// world matrix times its bind pose. A bone that no longer exists keeps its bind pose under
    /// the renderer's own object.
    void SkinMatrices(std::vector<std::array<float, 16>>& out) const;

private:
    mutable float reach_ = -1;  // metres from a bone to the farthest vertex it moves
};

}  // namespace nyx
