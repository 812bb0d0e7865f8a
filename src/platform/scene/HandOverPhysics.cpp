// Scene-file meshes that a node's extras ask to collide with become triangle colliders.
#include "platform/physics/MeshCollider.h"
#include "platform/scene/SceneAssets.h"

namespace nyx {

bool HandOverMeshCollider(Component& collider, std::shared_ptr<const SceneMesh> mesh) {
    auto* mc = dynamic_cast<MeshCollider*>(&collider);
    if (!mc || !mesh) return false;
    std::vector<int> indices(mesh->indices.begin(), mesh->indices.end());
    mc->SetTriangles(mesh->positions, std::move(indices));
    return true;
}

}  // namespace nyx
