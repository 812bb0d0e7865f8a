/*
 * Empties the four lists, refills them from the scene's active objects, and asks a per-class cache
 * which lists each component goes in. The cache outlives the walk, while the lists hold plain
 * pointers that are good only as long as the components exist.
 */
#include "platform/render/SceneContents.h"

#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"

namespace nyx {

std::uint8_t SceneContents::KindsOf(Component& c) {
    // typeid gives the object's own class even through a Component reference, so the casts run
    // once per class. A class of no kind is stored as 0 and not tested again.
    auto [it, fresh] = kinds_.try_emplace(&typeid(c), 0);
    if (fresh)
        it->second = static_cast<std::uint8_t>((dynamic_cast<MeshRenderer*>(&c) ? kMeshRenderer : 0) |
                                               (dynamic_cast<Outline*>(&c) ? kOutline : 0) |
                                               (dynamic_cast<ParticleSystem*>(&c) ? kParticles : 0) |
                                               (dynamic_cast<Camera*>(&c) ? kCamera : 0));
    return it->second;
}

void SceneContents::Take(const Scene& scene) {
    meshRenderers.clear();
    outlines.clear();
    particleSystems.clear();
    cameras.clear();
    for (const auto& go : scene.objects()) {
        if (go->destroyQueued() || !go->activeInHierarchy()) continue;
        for (const auto& c : go->components()) {
            const std::uint8_t k = KindsOf(*c);
            if (!k) continue;
            // The unchecked casts rest on the dynamic_casts that set these bits for the same
            // class.
            if (k & kMeshRenderer) meshRenderers.push_back(static_cast<MeshRenderer*>(c.get()));
            if (k & kOutline) outlines.push_back(static_cast<Outline*>(c.get()));
            if (k & kParticles) particleSystems.push_back(static_cast<ParticleSystem*>(c.get()));
            if (k & kCamera) cameras.push_back(static_cast<Camera*>(c.get()));
        }
    }
}

}  // namespace nyx
