/*
 * Draws outlines around highlighted objects and camera-facing particles over a rendered view.
 * Outlines take two passes per object, a stencil mask and then a widened hull. Particles of all
 * systems are gathered into one vertex buffer and drawn in one run per system. Both methods change
 * GL state directly and put back only part of it, so the order of passes around them matters.
 */
#include "platform/render/OverlayPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/render/MaterialBinding.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Outline.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderView.h"

namespace nyx {

namespace {
constexpr float kOutlineReferenceHeight = 1080;  // outline widths are given in pixels at this height
constexpr float kParticleFadeIn = 8;             // a particle reaches full strength at 1/8 of its life
}  // namespace

void OverlayPass::DrawOutlines(const std::vector<Outline*>& outlines, const RenderView& view) {
    const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
    bool any = false;
    for (Outline* o : outlines) {
        // Outlines that could not be seen are dropped before any GL state changes.
        if (!o->enabled() || o->outlineColor.a <= 0 || o->outlineWidth <= 0) continue;
        std::vector<MeshRenderer*> rs;
        for (MeshRenderer* r : o->gameObject()->GetComponentsInChildren<MeshRenderer>())
            if (Drawable(*r)) rs.push_back(r);
        if (rs.empty()) continue;
        // State is switched once, at the first outline that has something to draw. With the depth
        // test off, the line also shows through whatever stands in front of the object, and GL
        // writes no depth.
        if (!any) {
            glEnable(GL_STENCIL_TEST);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_CULL_FACE);
            any = true;
        }
        // Cleared for each outline, so one object's mask cannot cut into the line of another.
        glClear(GL_STENCIL_BUFFER_BIT);
        // The object's own silhouette is masked out ...
        glStencilFunc(GL_ALWAYS, 1, 0xFF);
        // The third operation applies, as no depth test can fail: each covered pixel becomes 1.
        // Colour writes are off, so the mask itself stays invisible.
        glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        GlProgram& mask = device_.depth;
        mask.Use();
        mask.SetMat4("uViewProj", view.viewProj.m);
        for (MeshRenderer* r : rs) {
            Mat4 model = ModelOf(*r->transform());
            GpuMesh* gm = device_.MeshFor(*r->mesh.ptr, true);
            mask.SetMat4("uModel", model.m);
            glBindVertexArray(gm->vao);
            glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
            device_.CountDrawCall(gm->indexCount / 3);
        }
        // ... and the hull pushed out around it is drawn where the mask is not.
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        // All renderers are masked before the first hull is drawn, so parts of one object get a
        // common line around them and none where they overlap. The stencil is only read from here
        // on.
        glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        GlProgram& hull = device_.outline;
        hull.Use();
        hull.SetMat4("uViewProj", view.viewProj.m);
        hull.Set("uViewport", Vector2{w, h});
        // Scaled by the view's height: a width of 3 stays 3 pixels at 1080 lines and becomes 6 at
        // 2160.
        hull.Set("uWidth", o->outlineWidth * h / kOutlineReferenceHeight);
        hull.Set("uColor", o->outlineColor);
        if (o->outlineColor.a < 1) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        for (MeshRenderer* r : rs) {
            Mat4 model = ModelOf(*r->transform());
            float nm[9];
            model.NormalMatrix(nm);
            GpuMesh* gm = device_.MeshFor(*r->mesh.ptr, true);
            hull.SetMat4("uModel", model.m);
            hull.SetMat3("uNormalMatrix", nm);
            glBindVertexArray(gm->vao);
            glDrawElements(GL_TRIANGLES, gm->indexCount, GL_UNSIGNED_INT, nullptr);
            device_.CountDrawCall(gm->indexCount / 3);
        }
        glDisable(GL_BLEND);
    }
    // Culling is left off; BindMaterial sets it again for each surface it binds.
    if (any) {
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_DEPTH_TEST);
        glBindVertexArray(0);
    }
}

// Only the blend function is set here. Whether blending is enabled, and the depth state, are as
// the caller left them, and DrawOutlines leaves blending off if it drew anything. Systems are
// drawn in list order, without sorting.
void OverlayPass::DrawParticles(const std::vector<ParticleSystem*>& systems, const RenderView& view) {
    struct PV {
        float p[3], uv[2], c[4];
    };
    std::vector<PV> verts;
    std::vector<std::pair<size_t, bool>> runs;  // vertex count per system, additive
    // The view's own axes span every quad, which keeps the particles facing the camera.
    Vector3 right = view.rotation * Vector3::right(), up = view.rotation * Vector3::up();
    for (ParticleSystem* ps : systems) {
        if (!ps->enabled() || ps->particles().empty()) continue;
        size_t start = verts.size();
        Color c = ps->startColor;
        for (const auto& p : ps->particles()) {
            float t = p.age / p.life;
            // Fades in, then out over the whole life: at t = 0.0625 the factor is 0.5 * 0.9375,
            // about 0.47; it peaks at 0.875 at t = 0.125 and is 0 at t = 1.
            float a = c.a * std::min(1.0f, t * kParticleFadeIn) * (1.0f - t);
            // `size` is half the quad's side, as it is added both ways from the centre.
            Vector3 rx = right * p.size, uy = up * p.size;
            Vector3 corners[4] = {p.position - rx - uy, p.position - rx + uy, p.position + rx + uy,
                                  p.position + rx - uy};
            float uvs[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
            // There is no index buffer, so two corners are written twice and a particle takes six
            // vertices.
            int order[6] = {0, 1, 2, 0, 2, 3};
            for (int k : order)
                verts.push_back(
                    {{corners[k].x, corners[k].y, corners[k].z}, {uvs[k][0], uvs[k][1]}, {c.r, c.g, c.b, a}});
        }
        runs.emplace_back(verts.size() - start, ps->additive);
    }
    if (verts.empty()) return;
    // Created at the first draw that has particles, so a GL context must be current by then.
    if (!particleVao_) {
        glGenVertexArrays(1, &particleVao_);
        glGenBuffers(1, &particleVbo_);
    }
    GlProgram& prog = device_.particle;
    prog.Use();
    prog.SetMat4("uViewProj", view.viewProj.m);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(PV)), verts.data(),
                 GL_STREAM_DRAW);
    glEnableVertexAttribArray(0);
    // Offsets follow PV: position at 0, texture coordinate after three floats at 12, colour after
    // five at 20. A change to PV must be repeated here.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(PV), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(PV), reinterpret_cast<void*>(12));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(PV), reinterpret_cast<void*>(20));
    size_t first = 0;
    // Runs lie end to end in the buffer: systems of 10 and 5 particles give 60 and 30 vertices,
    // the second starting at 60.
    for (auto& [n, additive] : runs) {
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(n));
        device_.CountDrawCall(static_cast<int>(n / 3));
        first += n;
    }
    glBindVertexArray(0);
}

// Needs the GL context that made the objects. Zeroing the names makes a second call harmless and
// lets DrawParticles create them anew.
void OverlayPass::Release() {
    if (particleVao_) glDeleteVertexArrays(1, &particleVao_);
    if (particleVbo_) glDeleteBuffers(1, &particleVbo_);
    particleVao_ = particleVbo_ = 0;
}

}  // namespace nyx
