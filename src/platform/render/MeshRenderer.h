#pragma once
// Draws a mesh on its object with one material per sub-mesh. `enabled` switches the drawing (the
// floor culling switches whole floors this way). Renderers that do not move are batched together.
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialPropertyBlock.h"
#include "platform/render/Mesh.h"

namespace nyx {

class MeshRenderer : public Component {
    NYX_COMPONENT(MeshRenderer)
public:
    AssetRef<Mesh> mesh;
    std::vector<AssetRef<Material>> materials;
    bool castShadows = true;
    bool receiveShadows = true;
    template <class V>
    void fields(V& v) {
        v("mesh", mesh);
        v("materials", materials);
        v("castShadows", castShadows);
        v("receiveShadows", receiveShadows);
    }
    /// The first material, shared with every renderer that uses it.
    Material* sharedMaterial() const { return materials.empty() ? nullptr : materials.front().get(); }
    /// The first material as this renderer's own copy (made on first use), so changing it changes
    /// only this renderer.
    Material* material();
    /// The mesh's bounds in world space.
    virtual Bounds worldBounds() const;
    /// A skinned renderer's mesh bends with its bones every frame: it is never merged with others.
    virtual bool skinned() const { return false; }

    /// This renderer's own material values, drawn over its shared material (an empty block:
    /// the material as it is). Setting a block copies it.
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    /// Copies this renderer's block into `out` (empty when none was set).
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    const MaterialPropertyBlock& propertyBlock() const { return block_; }
    bool HasPropertyBlock() const { return !block_.isEmpty(); }

private:
    bool ownsMaterial_ = false;
    MaterialPropertyBlock block_;
};

}  // namespace nyx
