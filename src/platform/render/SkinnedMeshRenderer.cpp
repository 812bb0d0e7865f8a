/*
 * Computes the matrices that bend a mesh to its bones, and a world box around the bent skin. Both
 * walk the bones in the order of the mesh's bind poses and tolerate bones that are gone. The box
 * is a cheap estimate: bone positions widened by reach_, which the first call measures and later
 * calls reuse.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cstring>

#include "platform/render/GlProgram.h"

namespace nyx {

NYX_REGISTER_COMPONENT(SkinnedMeshRenderer);

void SkinnedMeshRenderer::SkinMatrices(std::vector<std::array<float, 16>>& out) const {
    out.clear();
    if (!mesh) return;
    const auto& binds = mesh->bindposes;
    // One matrix per bind pose, whatever the length of `bones`; a bone past its end counts as
    // missing.
    out.resize(binds.size());
    const Transform* own = transform();
    for (size_t i = 0; i < binds.size(); ++i) {
        Mat4 bind;
        std::memcpy(bind.m, binds[i].data(), sizeof bind.m);
        const Transform* bone = i < bones.size() && bones[i] ? bones[i].get() : nullptr;
        Mat4 world;
        if (bone) {
            world = Mat4::TRS(bone->position(), bone->rotation(), bone->lossyScale()) * bind;
        } else {
            // A missing bone leaves its part of the skin where it was made, on the renderer's object.
            world = Mat4::TRS(own->position(), own->rotation(), own->lossyScale());
        }
        std::memcpy(out[i].data(), world.m, sizeof world.m);
    }
}

Bounds SkinnedMeshRenderer::worldBounds() const {
    if (!mesh || !mesh->skinned()) return MeshRenderer::worldBounds();
    // The negative start value means not measured yet.
    if (reach_ < 0) {
        // How far the skin reaches from the bones that move it, measured once at the bind pose.
        reach_ = 0;
        for (size_t v = 0; v < mesh->positions.size(); ++v) {
            const auto& idx = mesh->boneIndices[v];
            const auto& w = mesh->boneWeights[v];
            // Only the bone with the largest weight counts for a vertex; on a tie it is the first.
            int main = static_cast<int>(std::max_element(w.begin(), w.end()) - w.begin());
            std::uint16_t b = idx[static_cast<size_t>(main)];
            if (b >= mesh->bindposes.size()) continue;
            Mat4 bind;
            std::memcpy(bind.m, mesh->bindposes[b].data(), sizeof bind.m);
            // The bind pose takes the vertex into the bone's own space, so the length of the
            // result is its distance from the bone.
            reach_ = std::max(reach_, bind.TransformPoint(mesh->positions[v]).magnitude());
        }
    }
    Bounds out;
    bool first = true;
    for (const auto& b : bones) {
        if (!b) continue;
        Vector3 p = b->position();
        if (first) {
            out = Bounds(p, Vector3{});
            first = false;
        } else {
            out.Encapsulate(p);
        }
    }
    // No bone is left to measure from, so the plain mesh box stands in.
    if (first) return MeshRenderer::worldBounds();
    out.extents += Vector3{reach_, reach_, reach_};
    return out;
}

}  // namespace nyx
