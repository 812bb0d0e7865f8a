/*
 * Draws renderers one at a time when no static batch holds them. Collect runs first in a frame and
 * stores each renderer's matrix and world bounds; CasterKey and the two draw methods then work
 * from that list, so its raw pointers must stay valid until the next Collect. Both draw methods
 * filter by layer, frustum and material and end in DrawSubMesh, which uploads the matrices and
 * issues the call. Materials with a shader of their own are skipped in both.
 */
#include "platform/render/DynamicMeshes.h"

#include <epoxy/gl.h>

#include <algorithm>

#include "platform/core/Transform.h"
#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialBinding.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/ShadowPass.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/StaticBatches.h"

namespace nyx {

void DynamicMeshes::Collect(const std::vector<MeshRenderer*>& renderers, StaticBatches& batches) {
    renderers_.clear();
    for (MeshRenderer* r : renderers) {
        if (batches.Contains(r)) {
            if (r->isActiveAndEnabled()) ++device_.stats.batchedRenderers;
            continue;
        }
        // Every unbatched renderer is reported to the batches, even one that turns out not to be
        // drawable below, and FinishWatching closes the round after the loop.
        batches.Watch(*r);
        if (!Drawable(*r) || !device_.MeshValid(*r->mesh.ptr)) continue;
        Entry e{r, ModelOf(*r->transform()), {}, {}};
        // A skinned renderer supplies its own world bounds, since its pose can carry vertices
        // outside the mesh's own box; the rest transform the cached local box.
        e.bounds = r->skinned() ? r->worldBounds() : TransformBounds(LocalBounds(*r->mesh.ptr), e.model);
        renderers_.push_back(e);
    }
    device_.stats.dynamicRenderers = static_cast<int>(renderers_.size());
    batches.FinishWatching();
}

const Bounds& DynamicMeshes::LocalBounds(const Mesh& m) {
    // Entries are keyed by mesh id and not removed one by one, so the whole map is dropped once it
    // passes 4096 and refills on demand. A returned reference therefore lasts only until a later
    // call clears the map.
    if (localBounds_.size() > 4096) localBounds_.clear();
    Local& l = localBounds_[m.uid()];
    if (l.version != m.version) l = {m.version, m.bounds()};
    return l.bounds;
}

// Chains the state of each visible caster into one number, starting from 0, which is also the
// result when there are no casters. Anything new that alters a caster's shadow must be mixed in
// here, or the key will not change with it.
std::uint64_t DynamicMeshes::CasterKey(const Frustum& light) const {
    std::uint64_t key = 0;
    for (const Entry& e : renderers_) {
        const MeshRenderer* r = e.r;
        // One that leaves the light's view changes the key too: it is no longer in it.
        if (!r->castShadows || !light.Sees(e.bounds)) continue;
        key = ShadowPass::Mix(key, reinterpret_cast<std::uintptr_t>(r));
        key = ShadowPass::Mix(key, r->transform()->version());
        key = ShadowPass::Mix(key, r->mesh->uid() * 31 + r->mesh->version);
        // Only whether it dissolves counts, not how far, because DrawOpaque leaves a dissolving
        // surface out of the shadow map altogether.
        key = ShadowPass::Mix(key, CutoutOf(*r) > 0 ? 1 : 0);
        for (const auto& m : r->materials) {
            const Material* mat = m.get();
            key = ShadowPass::Mix(key, reinterpret_cast<std::uintptr_t>(mat));
            if (mat)
                key =
                    ShadowPass::Mix(key, static_cast<std::uint64_t>(mat->blend) * 2 + (mat->shader ? 1 : 0));
        }
        // Bones can move while the renderer's own transform stays put, so their versions are mixed
        // in separately.
        if (Skinned(*r))
            for (const auto& bone : static_cast<const SkinnedMeshRenderer*>(r)->bones)
                key = ShadowPass::Mix(key, bone.get() ? bone->version() : 0);
    }
    return key;
}

bool DynamicMeshes::Skinned(const MeshRenderer& r) {
    return r.skinned() && r.mesh->skinned();
}

LitVariant DynamicMeshes::SurfaceOf(const MeshRenderer& r, const Material* m) {
    // The qualifier is needed: inside the class the member of the same name hides the free
    // function.
    LitVariant v = nyx::SurfaceOf(m, BlockOf(r));
    v.skinned = Skinned(r);
    return v;
}

// Expects `p` to be bound already, since the bone upload goes to the current program. Depth-only
// programs get neither the normal matrix nor the shadow flag.
void DynamicMeshes::DrawSubMesh(MeshRenderer& r, int subMesh, const Mat4& model, GlProgram& p,
                                bool depthOnly) {
    GpuMesh* g = device_.MeshFor(*r.mesh.ptr, false);
    Mesh::SubMesh sm = r.mesh->subMesh(subMesh);
    if (sm.indexCount == 0) return;
    if (Skinned(r)) {
        // The bones' matrices take the vertices from the bind pose straight to the world.
        static_cast<SkinnedMeshRenderer&>(r).SkinMatrices(bones_);
        // At most kMaxBones matrices are uploaded; with no bones the count is 0 and the pointer
        // null.
        glUniformMatrix4fv(
            p.Loc("uBones"),
            static_cast<GLsizei>(std::min<size_t>(bones_.size(), SkinnedMeshRenderer::kMaxBones)), GL_FALSE,
            bones_.empty() ? nullptr : bones_[0].data());
    } else {
        p.SetMat4("uModel", model.m);
    }
    if (!depthOnly) {
        float nm[9];
        model.NormalMatrix(nm);
        p.SetMat3("uNormalMatrix", nm);
        p.Set("uReceiveShadows", r.receiveShadows ? 1.0f : 0.0f);
    }
    glBindVertexArray(g->vao);
    // The last argument is a byte offset into the index buffer, 4 bytes an index: an indexStart of
    // 300 becomes 1200.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(sm.indexStart) * 4));
    device_.CountDrawCall(static_cast<int>(sm.indexCount / 3));
}

// For the depth and shadow modes the caller must have bound the plain depth program, because it is
// never bound here before an unskinned mesh. Lit mode asks the lighting for a program per sub-mesh
// instead.
void DynamicMeshes::DrawOpaque(const Frustum& frustum, SurfaceDraw mode, SceneLighting& lighting,
                               std::uint32_t layers) {
    const bool depthOnly = mode != SurfaceDraw::Lit, shadowPass = mode == SurfaceDraw::Shadow;
    for (Entry& e : renderers_) {
        MeshRenderer* r = e.r;
        if (shadowPass && !r->castShadows) continue;
        if (!((layers >> r->gameObject()->layer) & 1u)) continue;
        // A dissolving surface would cover what shows through its holes in depth and shadow.
        if (depthOnly && CutoutOf(*r) > 0) continue;
        const Mat4& model = e.model;
        const Bounds& wb = e.bounds;
        if (!frustum.Sees(wb, e.rooms)) continue;
        const MaterialPropertyBlock* block = BlockOf(*r);
        const bool skinned = Skinned(*r);
        // Skinned vertices take programs of their own; the depth program is the one left bound.
        if (depthOnly && skinned) device_.depthSkinned.Use();
        for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
            const Material* m = MaterialAt(*r, s);
            if (!m || m->blend != Material::Blend::Opaque || m->shader) continue;
            GlProgram& p = depthOnly ? (skinned ? device_.depthSkinned : device_.depth)
                                     : *lighting.Use(wb, SurfaceOf(*r, m));
            BindMaterial(device_, m, depthOnly ? nullptr : &p, block);
            // Both sides of a caster's triangles go into the shadow map.
            if (shadowPass) glDisable(GL_CULL_FACE);
            DrawSubMesh(*r, s, model, p, depthOnly);
        }
        // Puts the plain depth program back for the next unskinned renderer.
        if (depthOnly && skinned) device_.depth.Use();
    }
}

// Draws in the order Collect stored, without sorting by distance. The visibility test waits for
// the first blended sub-mesh, so wholly opaque renderers never pay for it.
void DynamicMeshes::DrawTransparent(const Frustum& frustum, SceneLighting& lighting, std::uint32_t layers) {
    for (Entry& e : renderers_) {
        MeshRenderer* r = e.r;
        if (!((layers >> r->gameObject()->layer) & 1u)) continue;
        const Bounds& wb = e.bounds;
        int asked = -1;  // whether the frustum sees it, asked only of renderers with something to blend
        for (int s = 0; s < r->mesh->subMeshCount(); ++s) {
            const Material* m = MaterialAt(*r, s);
            if (!m || m->blend == Material::Blend::Opaque || m->shader) continue;
            if (asked < 0) asked = frustum.Sees(wb, e.rooms) ? 1 : 0;
            if (!asked) break;
            GlProgram& p = *lighting.Use(wb, SurfaceOf(*r, m));
            // Set for every sub-mesh, since neighbours on one mesh may blend differently.
            if (m->blend == Material::Blend::Additive)
                glBlendFunc(GL_SRC_ALPHA, GL_ONE);
            else
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            BindMaterial(device_, m, &p, BlockOf(*r));
            // Both sides are drawn, so the back of a see-through surface shows too.
            glDisable(GL_CULL_FACE);
            DrawSubMesh(*r, s, e.model, p, false);
        }
    }
}

}  // namespace nyx
