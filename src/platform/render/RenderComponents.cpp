#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/PostProcessLayer.h"
#include "platform/render/VolumetricLightBeam.h"

namespace nyx {

NYX_REGISTER_COMPONENT(MeshRenderer);
NYX_REGISTER_COMPONENT(Outline);
NYX_REGISTER_COMPONENT(PostProcessLayer);
NYX_REGISTER_COMPONENT(VolumetricLightBeam);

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
    Bounds out;
    if (!mesh) return out;
    Bounds mb = mesh->bounds();
    Vector3 bmin = mb.min(), bmax = mb.max();
    const Transform* t = transform();
    bool first = true;
    for (int i = 0; i < 8; ++i) {
        Vector3 c{(i & 1) ? bmax.x : bmin.x, (i & 2) ? bmax.y : bmin.y, (i & 4) ? bmax.z : bmin.z};
        Vector3 w = t ? t->TransformPoint(c) : c;
        if (first) {
            out = Bounds(w, Vector3{});
            first = false;
        } else {
            out.Encapsulate(w);
        }
    }
    return out;
}

}  // namespace nyx
