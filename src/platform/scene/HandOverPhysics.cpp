// Scene-file meshes that a node's extras ask to collide with become triangle colliders.
#include "platform/physics/MeshCollider.h"
#include "platform/scene/SceneAssets.h"

namespace nyx {

bool HandOverMeshCollider(Component& collider, std::shared_ptr<const SceneMesh> mesh) {
    auto* mc = dynamic_cast<MeshCollider*>(&collider);
    if (!mc || !mesh) return false;
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    for (const auto& p : mesh->primitives) {
        int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), p.positions.begin(), p.positions.end());
        for (auto i : p.indices)
            indices.push_back(base + static_cast<int>(i));
    }
    mc->SetTriangles(std::move(vertices), std::move(indices));
    return true;
}

}  // namespace nyx
