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

/// Fills the renderer's mesh and materials from the file's mesh. A skinned mesh's primitives
/// without joints follow the first bone.
std::shared_ptr<Mesh> FillRenderer(MeshRenderer* renderer, const SceneMesh* mesh, bool skinned) {
    auto out = std::make_shared<Mesh>();
    out->name = mesh->name;
    bool uvs = true;
    for (const auto& p : mesh->primitives)
        uvs = uvs && p.uvs.size() == p.positions.size();
    bool normals = true;
    for (const auto& p : mesh->primitives)
        normals = normals && p.normals.size() == p.positions.size();
    for (const auto& p : mesh->primitives) {
        auto base = static_cast<std::uint32_t>(out->positions.size());
        Mesh::SubMesh sub;
        sub.indexStart = static_cast<std::uint32_t>(out->indices.size());
        sub.indexCount = static_cast<std::uint32_t>(p.indices.size());
        out->positions.insert(out->positions.end(), p.positions.begin(), p.positions.end());
        if (normals) out->normals.insert(out->normals.end(), p.normals.begin(), p.normals.end());
        if (uvs) out->uvs.insert(out->uvs.end(), p.uvs.begin(), p.uvs.end());
        for (auto i : p.indices)
            out->indices.push_back(base + i);
        if (skinned && p.joints.size() == p.positions.size()) {
            out->boneIndices.insert(out->boneIndices.end(), p.joints.begin(), p.joints.end());
            out->boneWeights.insert(out->boneWeights.end(), p.weights.begin(), p.weights.end());
        } else if (skinned) {
            out->boneIndices.insert(out->boneIndices.end(), p.positions.size(), {0, 0, 0, 0});
            out->boneWeights.insert(out->boneWeights.end(), p.positions.size(), {1, 0, 0, 0});
        }
        out->subMeshes.push_back(sub);
        renderer->materials.push_back(AssetRef<Material>(MaterialFor(p.material)));
    }
    if (!normals) out->RecalculateNormals();
    renderer->mesh = AssetRef<Mesh>(out);
    return out;
}
}  // namespace

void HandOverMesh(GameObject& go, std::shared_ptr<const SceneMesh> mesh) {
    FillRenderer(go.AddComponent<MeshRenderer>(), mesh.get(), false);
}

void HandOverSkinnedMesh(GameObject& go, std::shared_ptr<const SceneMesh> mesh, const SceneSkin& skin) {
    auto* renderer = go.AddComponent<SkinnedMeshRenderer>();
    auto out = FillRenderer(renderer, mesh.get(), true);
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
