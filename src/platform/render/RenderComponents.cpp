/*
 * Registers four render components and gives MeshRenderer its own material on demand and its
 * bounds in the world.
 */
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/PostProcessLayer.h"
#include "platform/render/RenderView.h"
#include "platform/render/VolumetricLightBeam.h"

namespace nyx {

NYX_REGISTER_COMPONENT(MeshRenderer);
NYX_REGISTER_COMPONENT(Outline);
NYX_REGISTER_COMPONENT(PostProcessLayer);
NYX_REGISTER_COMPONENT(VolumetricLightBeam);

// The first call replaces the first entry with a private copy, so changing the result does not
// alter other renderers that share the asset. Later calls return that same copy; the other entries
// stay shared.
Material* MeshRenderer::material() {
    if (materials.empty()) {
        materials.emplace_back(std::make_shared<Material>());
        ownsMaterial_ = true;
    } else if (!ownsMaterial_) {
        auto copy = std::make_shared<Material>(materials.front().get() ? *materials.front().ptr : Material{});
        copy->name = materials.front().get() ? materials.front()->name + " (Instance)" : "Instance";
        materials.front() = AssetRef<Material>(copy);
        ownsMaterial_ = true;
    }
    return materials.front().get();
}

Bounds MeshRenderer::worldBounds() const {
    // Without a mesh the bounds are a default Bounds, so callers need no null check.
    if (!mesh) return Bounds{};
    const Transform* t = transform();
    return t ? TransformBounds(mesh->bounds(), ModelOf(*t)) : mesh->bounds();
}

}  // namespace nyx
