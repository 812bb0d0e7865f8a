/*
 * Chooses a view's lights, turns them into uniform values and picks, for each piece of geometry,
 * the lit program that matches the lights touching it. Gather ranks and trims the lights, Begin
 * then fills the per-light arrays, and Use binds programs and uploads what changed. One light
 * index is shared by chosen_, lights_, the value arrays and the mask bits, with spot lights at the
 * low indices. DrawSplit runs the caller's drawing over parts of the screen and steers Use through
 * leftOut_ and hazeLeftOut_. WarmUp makes the likely programs ahead of time.
 */
#include "platform/render/SceneLighting.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/BeamPass.h"
#include "platform/render/Camera.h"
#include "platform/render/HazePass.h"
#include "platform/render/Light.h"
#include "platform/render/LightCone.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialBinding.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderView.h"
#include "platform/render/StaticBatches.h"
#include "platform/render/Texture.h"
#include "platform/render/VolumetricLightBeam.h"

namespace nyx {

// Each light is scored by how far the camera stands outside its range, the list is cut to
// kMaxLights by that score, and only then is it regrouped for the programs. Cutting first means
// the shadow light is picked among the lights that are kept.
bool SceneLighting::Gather(Scene& scene, const RenderView& view) {
    struct L {
        Light* light;
        float score;
    };
    std::vector<L> lights;
    for (Light* l : scene.FindObjectsOfType<Light>()) {
        if (!l->enabled() || l->intensity <= 0) continue;
        Vector3 p = l->transform()->position();
        if (l->type != LightType::Directional) {
            Bounds reach = Bounds::FromMinMax(p - Vector3::one() * l->range, p + Vector3::one() * l->range);
            if (!view.frustum.Sees(reach)) continue;
        }
        // Negative means the camera is inside the range. A light 12 away with range 10 scores 2
        // and goes ahead of one 5 away with range 1, which scores 4. Directional lights get -1e9
        // and so come first.
        float d = l->type == LightType::Directional ? -1e9f : Vector3::Distance(p, view.position) - l->range;
        lights.push_back({l, d});
    }
    std::stable_sort(lights.begin(), lights.end(), [](const L& a, const L& b) { return a.score < b.score; });
    if (lights.size() > static_cast<size_t>(kMaxLights)) lights.resize(kMaxLights);
    device_.stats.lights = static_cast<int>(lights.size());
    shadowLight_ = nullptr;
    for (auto& l : lights)
        if (l.light->type == LightType::Spot && l.light->shadows != LightShadows::None) {
            shadowLight_ = l.light;
            break;
        }
    // The shadow light goes first, then the other spot lights: the programs look for them there.
    if (shadowLight_)
        std::stable_partition(lights.begin(), lights.end(),
                              [&](const L& l) { return l.light == shadowLight_; });
    // Both partitions are stable, so the spot lights and the rest each stay sorted by score.
    // Directional, spot A, point, spot B, with only B casting shadows, becomes B, A, directional,
    // point.
    std::stable_partition(lights.begin() + (shadowLight_ ? 1 : 0), lights.end(),
                          [](const L& l) { return l.light->type == LightType::Spot; });
    chosen_.clear();
    spots_ = 0;
    for (auto& l : lights) {
        chosen_.push_back(l.light);
        if (l.light->type == LightType::Spot) ++spots_;
    }
    haze_ = BeamPass::PickHaze(scene, view);
    hazeMap_ = nullptr;
    fog_ = RenderSettings::fog ? static_cast<int>(RenderSettings::fogMode) : 0;
    // The plainest program, which every draw falls back to, shows whether the view can be drawn.
    return device_.LitProgram(LitVariant{}) != nullptr;
}

// Works from the lights Gather chose, and forgets which programs were prepared, so that each gets
// this view's matrices, fog and ambient colour on its first Use.
void SceneLighting::Begin(const RenderView& view, const Mat4& shadowMatrix) {
    lights_.clear();
    std::fill(std::begin(pos_), std::end(pos_), 0.0f);
    std::fill(std::begin(color_), std::end(color_), 0.0f);
    std::fill(std::begin(spotDir_), std::end(spotDir_), 0.0f);
    std::fill(std::begin(spotParams_), std::end(spotParams_), 0.0f);
    prepared_.clear();
    current_ = nullptr;
    viewProj_ = view.viewProj;
    camPos_ = view.position;
    shadowMatrix_ = shadowLight_ ? shadowMatrix : Mat4{};
    for (size_t i = 0; i < chosen_.size(); ++i) {
        Light* l = chosen_[i];
        Vector3 p = l->transform()->position(), d = l->transform()->forward();
        // The floor keeps 1 / (range * range) finite below; a range of 10 gives 0.01 there.
        float range = std::max(0.01f, l->range);
        bool directional = l->type == LightType::Directional;
        lights_.push_back({l, directional,
                           l->type == LightType::Spot
                               ? LightReach::Spot(p, range, d, std::clamp(l->spotAngle, 1.0f, 179.0f) * 0.5f)
                               : LightReach::Point(p, range)});
        float* pos = &pos_[i * 4];
        float* col = &color_[i * 4];
        if (directional) {  // the direction toward the light, without falloff
            pos[0] = -d.x;
            pos[1] = -d.y;
            pos[2] = -d.z;
            pos[3] = 0;
            col[3] = 0;
        } else {
            pos[0] = p.x;
            pos[1] = p.y;
            pos[2] = p.z;
            pos[3] = 1;
            col[3] = 1.0f / (range * range);
        }
        col[0] = l->color.r * l->intensity;
        col[1] = l->color.g * l->intensity;
        col[2] = l->color.b * l->intensity;
        // The inner angle stays at least half a degree below the outer one, and as outer is at
        // least 1 the clamp's upper bound cannot fall under 0.
        float outer = std::clamp(l->spotAngle, 1.0f, 179.0f);
        float inner = std::clamp(l->innerSpotAngle, 0.0f, outer - 0.5f);
        spotDir_[i * 4 + 0] = d.x;
        spotDir_[i * 4 + 1] = d.y;
        spotDir_[i * 4 + 2] = d.z;
        spotDir_[i * 4 + 3] = std::cos(outer * 0.5f * kDeg2Rad);
        spotParams_[i * 4 + 0] = std::cos(inner * 0.5f * kDeg2Rad);
        // Scales the span between the outer and inner cosines to 1. Outer 60 and inner 30 degrees
        // give 1 / (0.966 - 0.866), about 10.
        spotParams_[i * 4 + 2] = 1.0f / std::max(spotParams_[i * 4 + 0] - spotDir_[i * 4 + 3], 1e-6f);
        spotParams_[i * 4 + 1] = l == shadowLight_ ? std::clamp(l->shadowStrength, 0.0f, 1.0f) : 0.0f;
    }
}

// The program must already be bound, because glUniform4f writes to the one in use. Values that
// differ from surface to surface are left to Use.
void SceneLighting::Prepare(GlProgram& p, bool shadow) {
    p.SetMat4("uViewProj", viewProj_.m);
    Color amb = RenderSettings::ambientLight;
    p.Set("uAmbient", Vector3{amb.r, amb.g, amb.b});
    p.Set("uCamPos", camPos_);
    p.Set("uTex", 0);
    p.Set("uShadowMap", 1);
    if (shadow) {
        p.SetMat4("uShadowMatrix", shadowMatrix_.m);
        p.Set("uShadowLightPos", shadowLight_->transform()->position());
    }
    if (hazeMap_) {
        p.Set("uHazeMap", HazePass::kUnit);
        const float* place = hazeMap_->place();
        glUniform4f(p.Loc("uHazePlace"), place[0], place[1], place[2], place[3]);
    } else if (haze_) {
        BeamPass::SetHaze(p, *haze_, camPos_);
    }
    float fogMode = 0;
    if (RenderSettings::fog) fogMode = static_cast<float>(static_cast<int>(RenderSettings::fogMode));
    glUniform4f(p.Loc("uFog"), fogMode, RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance);
    p.Set("uFogColor",
          Vector3{RenderSettings::fogColor.r, RenderSettings::fogColor.g, RenderSettings::fogColor.b});
}

// Builds the variant from the surface, the lights reaching the bounds and the view's haze and fog,
// then binds its program and sends the lights if they differ from its last set. WarmUp fills the
// same variant fields, so a field added here is needed there too.
GlProgram* SceneLighting::Use(const Bounds& where, const LitVariant& surface) {
    std::uint32_t mask = 0;
    LitVariant v = surface;
    v.lights = v.spots = 0;
    if (!surface.unlit)
        for (size_t i = 0; i < lights_.size(); ++i) {
            const auto& e = lights_[i];
            if ((e.everywhere || e.reach.Reaches(where)) && !((leftOut_ >> i) & 1u)) {
                mask |= 1u << i;
                ++v.lights;
                if (static_cast<int>(i) < spots_) ++v.spots;
            }
        }
    // The shadow light sits at index 0 whenever there is one, so bit 0 tells whether it reaches
    // this surface.
    v.shadow = shadowLight_ && (mask & 1u);
    v.beam = haze_ != nullptr && !hazeLeftOut_;
    v.hazeMap = hazeMap_ != nullptr;
    v.fog = fog_;
    GlProgram* p = device_.LitProgram(v);
    if (!p) {  // the plainest program draws what a richer one could not
        mask = 0;
        p = device_.LitProgram(LitVariant{});
    }
    auto it =
        std::find_if(prepared_.begin(), prepared_.end(), [&](const Prepared& e) { return e.program == p; });
    if (it == prepared_.end()) {
        // A mask of all ones stands for no lights sent yet, so the comparison below takes the
        // upload path even for a mask of 0.
        prepared_.push_back({p, ~0u});
        it = prepared_.end() - 1;
        p->Use();
        current_ = p;
        Prepare(*p, v.shadow);
    } else if (p != current_) {
        // current_ is also null after Interrupt, which makes this bind the program again without
        // repeating Prepare.
        p->Use();
        current_ = p;
    }
    if (mask != it->mask) {  // each program keeps the lights it was last given
        it->mask = mask;
        float pos[kMaxLights * 4], col[kMaxLights * 4], dir[kMaxLights * 4], par[kMaxLights * 4];
        int k = 0, spots = 0;
        // Packs the chosen lights without gaps, in index order so that the spots stay in front.
        // With two spots and a point light and mask 5 (bits 0 and 2), slots 0 and 1 receive lights
        // 0 and 2, and one spot is counted.
        for (size_t i = 0; i < lights_.size(); ++i) {
            if (!(mask & (1u << i))) continue;
            std::memcpy(&pos[k * 4], &pos_[i * 4], 16);
            std::memcpy(&col[k * 4], &color_[i * 4], 16);
            std::memcpy(&dir[k * 4], &spotDir_[i * 4], 16);
            std::memcpy(&par[k * 4], &spotParams_[i * 4], 16);
            if (static_cast<int>(i) < spots_) ++spots;
            ++k;
        }
        if (k > 0) {
            glUniform4fv(p->Loc("uLightPos"), k, pos);
            glUniform4fv(p->Loc("uLightColor"), k, col);
        }
        if (spots > 0) {
            glUniform4fv(p->Loc("uSpotDir"), spots, dir);
            glUniform4fv(p->Loc("uSpotParams"), spots, par);
        }
    }
    return p;
}

// Draws in one go or, when the cones cover little enough of the screen, as separate rectangles
// with and without them. The callback has to get its programs from Use while it runs, since the
// left-out flags hold only during a part.
void SceneLighting::DrawSplit(const RenderView& view, const Frustum& seen, bool split,
                              const std::function<void(const Frustum&)>& draw) {
    // Where the first spot light (the one at the head of the lights) and the haze can show.
    PixelRect cone;
    std::uint32_t coneLights = 0;
    const bool cones = split && view.camera && !view.camera->orthographic;  // perspective views only
    if (cones && spots_ > 0 && !lights_.empty()) {
        const Light& l = *lights_[0].light;
        // Angle and range get the same limits as in Begin, so the rectangle matches the cone the
        // programs are given.
        cone = ConeOnScreen(view.viewProj, view.width, view.height, l.transform()->position(),
                            l.transform()->forward(), std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f,
                            std::max(0.01f, l.range));
        coneLights = 1;
    }
    if (cones && haze_) {
        float half = 0, length = 0;
        BeamPass::HazeReach(*haze_, half, length);
        cone = cone.Union(ConeOnScreen(view.viewProj, view.width, view.height, haze_->transform()->position(),
                                       haze_->transform()->forward(), half, length));
    }
    const long all = static_cast<long>(view.width) * view.height;
    // Whole numbers are enough here: in a 1280 x 720 view the split is given up once the rectangle
    // exceeds 737280 of the 921600 pixels.
    if (!cones || (!coneLights && !haze_) || cone.Area() * 10 > all * kSplitBelowTenths) {
        device_.stats.litParts += 1;
        draw(seen);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    auto part = [&](const PixelRect& r, bool without) {
        if (r.Empty()) return;
        ++device_.stats.litParts;
        leftOut_ = without ? coneLights : 0;
        hazeLeftOut_ = without;
        glScissor(view.x + r.x0, view.y + r.y0, r.x1 - r.x0, r.y1 - r.y0);
        // The narrower frustum lets the callback cull to this rectangle. The rooms and the eye do
        // not follow from the matrix and rectangle, so they are copied from the full one.
        Frustum f = FrustumOfRect(view.viewProj, view.width, view.height, r);
        f.rooms = seen.rooms;
        f.eye = seen.eye;
        f.hasEye = seen.hasEye;
        draw(f);
    };
    if (cone.Empty()) {
        part({0, 0, view.width, view.height}, true);
    } else {
        // The five rectangles tile the view without overlap. A cone at x 400 to 900 and y 200 to
        // 600 in 1280 x 720 leaves bands of 1280 x 200 and 1280 x 120, and sides of 400 x 400 and
        // 380 x 400. Empty ones are skipped.
        part(cone, false);
        part({0, 0, view.width, cone.y0}, true);
        part({0, cone.y1, view.width, view.height}, true);
        part({0, cone.y0, cone.x0, cone.y1}, true);
        part({cone.x1, cone.y0, view.width, cone.y1}, true);
    }
    // Reset so that later calls to Use outside a split get every light and the haze again.
    leftOut_ = 0;
    hazeLeftOut_ = false;
    glDisable(GL_SCISSOR_TEST);
}

// Collects the kinds of opaque surface with the most lights that may reach each, then draws one
// triangle per mode, light count and texture kind. It reads haze_, hazeMap_ and fog_, so Gather
// and UseHazeMap come before it.
int SceneLighting::WarmUp(Scene& scene, const StaticBatches& batches) {
    const auto start = std::chrono::steady_clock::now();
    // Lights that stay where they are reach the surfaces their range touches; those carried by the
    // camera, and one of those not shown yet (an effect that appears later: they seldom come
    // together), may reach any. What is not readied here is made on first use.
    const Camera* cam = Camera::main();
    std::vector<Bounds> fixed;
    int anywhere = 0, later = 0;
    const Light* spot = nullptr;  // the flashlight: in the programs of its cone's part of the screen
    for (Light* l : scene.FindObjectsOfType<Light>(true)) {
        // Only the first spot light found is treated as the flashlight; further ones fall through
        // and are counted like other lights.
        if (l->type == LightType::Spot && !spot) {
            spot = l;
        } else if (!l->gameObject()->activeInHierarchy()) {
            later = 1;
        } else if (l->type == LightType::Directional ||
                   (cam && l->transform()->IsChildOf(cam->transform()))) {
            ++anywhere;
        } else {
            fixed.emplace_back(l->transform()->position(), Vector3::one() * std::max(0.01f, l->range) * 2.0f);
        }
    }
    anywhere += later;
    // The driver builds its code for a program and the kind of texture bound (its filtering, its
    // edges, whether its sides are powers of two): one material of each.
    auto textureKind = [](const Material* m) {
        const Texture* t = m->mainTexture.get();
        if (!t) return 0;
        auto pot = [](int v) { return v > 0 && (v & (v - 1)) == 0; };
        // A smooth repeating 256 x 256 texture gives 1 + 2 + 4 + 8 + 16 = 31, a plain 100 x 64 one
        // gives 1 + 16 = 17, and 0 is left for no texture.
        return 1 + (t->repeat ? 2 : 0) + (t->smooth ? 4 : 0) + (pot(t->width) ? 8 : 0) +
               (pot(t->height) ? 16 : 0);
    };
    struct Kind {
        LitVariant surface;
        std::vector<std::pair<int, const Material*>> materials;  // one of each kind of texture
        const Mesh* mesh = nullptr;                              // drawn with (skinned when the surface is)
        int reach = 0;
    };
    std::vector<Kind> kinds;
    const Mesh* still = nullptr;  // any mesh that is not skinned
    auto add = [&](const Bounds& where, const Material* m, bool skinned, const Mesh* mesh) {
        if (!m || m->blend != Material::Blend::Opaque || m->shader) return;
        LitVariant v = SurfaceOf(m, nullptr);
        v.skinned = skinned;
        int reach = anywhere;
        for (const Bounds& b : fixed)
            if (b.Intersects(where)) ++reach;
        auto k = std::find_if(kinds.begin(), kinds.end(),
                              [&](const Kind& e) { return e.surface.Key() == v.Key(); });
        if (k == kinds.end()) k = kinds.insert(kinds.end(), Kind{v, {}, mesh, 0});
        if (!k->mesh) k->mesh = mesh;
        // Keeps the highest count over the kind's surfaces: with anywhere at 1, one surface
        // touched by 2 fixed lights and another by none, reach is 3.
        k->reach = std::max(k->reach, reach);
        if (std::none_of(k->materials.begin(), k->materials.end(),
                         [&](const auto& e) { return e.first == textureKind(m); }))
            k->materials.emplace_back(textureKind(m), m);
    };
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>(true)) {
        if (!r->mesh || r->mesh->positions.empty() || r->mesh->indices.size() < 3) continue;
        const bool skinned = r->skinned() && r->mesh->skinned();
        // Taken before the batch test, so that a scene whose plain meshes are all batched still
        // has one to draw the batches' kinds with, which arrive without a mesh.
        if (!skinned && !still) still = r->mesh.ptr.get();
        if (batches.Contains(r)) continue;  // drawn with its batch
        const Bounds wb = r->worldBounds();
        for (int s = 0; s < r->mesh->subMeshCount(); ++s)
            add(wb, MaterialAt(*r, s), skinned, r->mesh.ptr.get());
    }
    batches.ForEachBatch([&](const Bounds& b, const Material* m) { add(b, m, false, nullptr); });

    // Each kind with each number of lights, in the cone's part (the flashlight, its shadow and
    // haze), where only the haze reaches, and away from both.
    struct Mode {
        bool spot, beam;
    };
    std::vector<Mode> modes{{false, false}};
    if (haze_) modes.push_back({false, true});
    if (spot) modes.push_back({true, haze_ != nullptr});
    int readied = 0;
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, 0, 0);  // nothing is drawn
    for (const Kind& k : kinds) {
        const Mesh* mesh = k.mesh ? k.mesh : still;
        if (!mesh) continue;
        GpuMesh* g = device_.MeshFor(*mesh, false);
        glBindVertexArray(g->vao);
        for (const Mode& mode : modes) {
            // The flashlight takes one of the kMaxLights places. With a reach of 3 and room for
            // it, n runs from 0 to 3, which means 1 to 4 lights in the flashlight's mode.
            const int most = k.surface.unlit ? 0 : std::min(k.reach, kMaxLights - (mode.spot ? 1 : 0));
            for (int n = 0; n <= most; ++n) {
                LitVariant v = k.surface;
                v.lights = n + (mode.spot ? 1 : 0);
                v.spots = mode.spot ? 1 : 0;
                v.shadow = mode.spot && spot->shadows != LightShadows::None;
                v.beam = mode.beam;
                v.hazeMap = hazeMap_ != nullptr;
                v.fog = fog_;
                // Asked before LitProgram, which makes the program and would change the answer.
                const bool held = device_.HasLitProgram(v);
                GlProgram* p = device_.LitProgram(v);
                if (!p) continue;
                p->Use();
                for (const auto& e : k.materials) {
                    BindMaterial(device_, e.second, p);
                    glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, nullptr);
                }
                // Not drawn with yet: kept as the driver's copy until it is (made again from
                // that, not compiled).
                if (!held) device_.PutAwayLitProgram(v);
                ++readied;
            }
        }
    }
    glDisable(GL_SCISSOR_TEST);
    glBindVertexArray(0);
    // The programs above were bound without going through Use, so current_ no longer says what is
    // bound.
    Interrupt();
    // Waits for the driver, so the time logged includes the work still queued.
    glFinish();
    char line[128];
    std::snprintf(line, sizeof line, "renderer: %d lit programs readied in %.0f ms (%d of them put away)",
                  readied,
                  std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
                  device_.litProgramsPutAway());
    Log::Info(line);
    return readied;
}

}  // namespace nyx
