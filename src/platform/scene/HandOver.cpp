// Scene-file meshes become mesh renderers, clips go to the asset cache as the clip players' own
// clips. (Mesh colliders are in HandOverPhysics.cpp: the physics and render headers each define a
// Bounds.)
#include <map>

#include "platform/animation/AnimationClip.h"
#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/scene/SceneAssets.h"

namespace nyx {

namespace {

/// One engine material per scene material, shared by every renderer of the file that uses it.
std::shared_ptr<Material> MaterialFor(const std::shared_ptr<const SceneMaterial>& m) {
    static std::map<std::weak_ptr<const SceneMaterial>, std::shared_ptr<Material>, std::owner_less<>> made;
    for (auto it = made.begin(); it != made.end();)
        it = it->first.expired() ? made.erase(it) : std::next(it);
    if (!m) return nullptr;
    if (auto it = made.find(m); it != made.end()) return it->second;
    auto out = std::make_shared<Material>();
    out->name = m->name;
    out->color = m->baseColor;
    out->emission = m->emissive;
    out->smoothness = 1.0f - m->roughness;
    if (m->baseColor.a < 1) out->blend = Material::Blend::Transparent;
    if (!m->baseColorTexture.empty())
        if (auto t = Assets::Load<Texture>(m->baseColorTexture)) out->mainTexture = AssetRef<Texture>(t);
    made[m] = out;
    return out;
}

/// Fills the renderer's mesh and materials from the file's mesh (its arrays move over). A skinned
/// mesh's vertices without joints follow the first bone.
std::shared_ptr<Mesh> FillRenderer(MeshRenderer* renderer, SceneMesh mesh, bool skinned) {
    auto out = std::make_shared<Mesh>();
    out->name = std::move(mesh.name);
    out->positions = std::move(mesh.positions);
    out->normals = std::move(mesh.normals);
    out->uvs = std::move(mesh.uvs);
    out->indices = std::move(mesh.indices);
    if (skinned && !mesh.joints.empty()) {
        out->boneIndices = std::move(mesh.joints);
        out->boneWeights = std::move(mesh.weights);
    } else if (skinned) {
        out->boneIndices.assign(out->positions.size(), {0, 0, 0, 0});
        out->boneWeights.assign(out->positions.size(), {1, 0, 0, 0});
    }
    out->subMeshes.reserve(mesh.primitives.size());
    renderer->materials.reserve(renderer->materials.size() + mesh.primitives.size());
    for (const auto& p : mesh.primitives) {
        out->subMeshes.push_back({p.firstIndex, p.indexCount});
        renderer->materials.push_back(AssetRef<Material>(MaterialFor(p.material)));
    }
    if (out->normals.size() != out->positions.size()) out->RecalculateNormals();
    renderer->mesh = AssetRef<Mesh>(out);
    return out;
}
}  // namespace

void HandOverMesh(GameObject& go, std::shared_ptr<const SceneMesh> mesh) {
    FillRenderer(go.AddComponent<MeshRenderer>(), *mesh, false);
}

void HandOverMesh(GameObject& go, SceneMesh&& mesh) {
    FillRenderer(go.AddComponent<MeshRenderer>(), std::move(mesh), false);
}

void HandOverSkinnedMesh(GameObject& go, std::shared_ptr<const SceneMesh> mesh, const SceneSkin& skin) {
    auto* renderer = go.AddComponent<SkinnedMeshRenderer>();
    auto out = FillRenderer(renderer, *mesh, true);
    out->bindposes = skin.bindposes;
    for (GameObject* b : skin.bones)
        renderer->bones.push_back(b->transform());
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
