// The points where scene-file data becomes the components and assets of other engine modules.
// Until a renderer exists, meshes are kept as they were read.
#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/physics/MeshCollider.h"
#include "platform/scene/SceneAssets.h"

namespace nyx {

void HandOverMesh(GameObject& go, std::shared_ptr<const SceneMesh> mesh) {
    go.AddComponent<SceneMeshHolder>()->mesh = std::move(mesh);
}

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

void HandOverClip(std::shared_ptr<const SceneClip> clip) {
    // The clip players' own clip, its curves bound to the nodes the file animates.
    auto played = AnimationClip::Make(clip->name, clip->length);
    for (const auto& ch : clip->channels) {
        TransformCurve c;
        c.path = ch.targetPath;
        c.bound = true;
        c.target = ch.target;
        c.property = ch.path == SceneClip::Path::Rotation ? TransformCurve::Property::Rotation
                     : ch.path == SceneClip::Path::Scale  ? TransformCurve::Property::Scale
                                                          : TransformCurve::Property::Position;
        c.step = ch.step;
        c.times = ch.times;
        c.values = ch.vectors;
        c.rotations = ch.rotations;
        played->curves.push_back(std::move(c));
    }
    Assets::Add(AnimationClip::kKind, played);

    auto a = std::make_shared<SceneClipAsset>();
    a->name = clip->name;
    a->clip = std::move(clip);
    Assets::Add(SceneClipAsset::kKind, a);
}

}  // namespace nyx
