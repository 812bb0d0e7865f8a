// The points where scene-file data becomes the components and assets of other engine modules.
// Until a renderer, a mesh collider and a clip player exist, the data is kept as it was read.
#include "platform/core/GameObject.h"
#include "platform/scene/SceneAssets.h"

namespace nyx {

void HandOverMesh(GameObject& go, std::shared_ptr<const SceneMesh> mesh) {
    go.AddComponent<SceneMeshHolder>()->mesh = std::move(mesh);
}

bool HandOverMeshCollider(Component&, std::shared_ptr<const SceneMesh>) {
    return false;
}

void HandOverClip(std::shared_ptr<const SceneClip> clip) {
    auto a = std::make_shared<SceneClipAsset>();
    a->name = clip->name;
    a->clip = std::move(clip);
    Assets::Add(SceneClipAsset::kKind, a);
}

}  // namespace nyx
