#include "platform/render/SceneLighting.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/BeamPass.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderView.h"

namespace nyx {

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
    if (shadowLight_)  // the shadow light goes first: the programs look for it there
        std::stable_partition(lights.begin(), lights.end(),
                              [&](const L& l) { return l.light == shadowLight_; });
    chosen_.clear();
    for (auto& l : lights)
        chosen_.push_back(l.light);
    haze_ = BeamPass::PickHaze(scene, view);
    return device_.LitProgram(static_cast<int>(chosen_.size()), shadowLight_ != nullptr, haze_ != nullptr);
}

void SceneLighting::Begin(const RenderView& view, const Mat4& shadowMatrix) {
    lights_.clear();
    std::fill(std::begin(posRange_), std::end(posRange_), 0.0f);
    std::fill(std::begin(color_), std::end(color_), 0.0f);
    std::fill(std::begin(dirCos_), std::end(dirCos_), 0.0f);
    std::fill(std::begin(params_), std::end(params_), 0.0f);
    prepared_.clear();
    current_ = nullptr;
    currentMask_ = ~0u;
    viewProj_ = view.viewProj;
    camPos_ = view.position;
    shadowMatrix_ = shadowLight_ ? shadowMatrix : Mat4{};
    for (size_t i = 0; i < chosen_.size(); ++i) {
        Light* l = chosen_[i];
        Vector3 p = l->transform()->position(), d = l->transform()->forward();
        Vector3 r = Vector3::one() * std::max(0.01f, l->range);
        lights_.push_back({l, Bounds(p, r * 2.0f), l->type == LightType::Directional});
        posRange_[i * 4 + 0] = p.x;
        posRange_[i * 4 + 1] = p.y;
        posRange_[i * 4 + 2] = p.z;
        posRange_[i * 4 + 3] = std::max(0.01f, l->range);
        color_[i * 4 + 0] = l->color.r * l->intensity;
        color_[i * 4 + 1] = l->color.g * l->intensity;
        color_[i * 4 + 2] = l->color.b * l->intensity;
        color_[i * 4 + 3] = static_cast<float>(static_cast<int>(l->type));
        dirCos_[i * 4 + 0] = d.x;
        dirCos_[i * 4 + 1] = d.y;
        dirCos_[i * 4 + 2] = d.z;
        float outer = std::clamp(l->spotAngle, 1.0f, 179.0f);
        float inner = std::clamp(l->innerSpotAngle, 0.0f, outer - 0.5f);
        dirCos_[i * 4 + 3] = std::cos(outer * 0.5f * kDeg2Rad);
        params_[i * 4 + 0] = std::cos(inner * 0.5f * kDeg2Rad);
        params_[i * 4 + 1] = l == shadowLight_ ? 1.0f : 0.0f;
        params_[i * 4 + 2] = std::clamp(l->shadowStrength, 0.0f, 1.0f);
    }
}

void SceneLighting::Prepare(GlProgram& p, bool shadow) {
    p.SetMat4("uViewProj", viewProj_.m);
    Color amb = RenderSettings::ambientLight;
    p.Set("uAmbient", Vector3{amb.r, amb.g, amb.b});
    p.Set("uCamPos", camPos_);
    p.Set("uTex", 0);
    p.Set("uShadowMap", 1);
    if (shadow) p.SetMat4("uShadowMatrix", shadowMatrix_.m);
    if (haze_) BeamPass::SetHaze(p, *haze_);
    float fogMode = 0;
    if (RenderSettings::fog) fogMode = static_cast<float>(static_cast<int>(RenderSettings::fogMode));
    glUniform4f(p.Loc("uFog"), fogMode, RenderSettings::fogDensity, RenderSettings::fogStartDistance,
                RenderSettings::fogEndDistance);
    p.Set("uFogColor",
          Vector3{RenderSettings::fogColor.r, RenderSettings::fogColor.g, RenderSettings::fogColor.b});
}

GlProgram* SceneLighting::Use(const Bounds& where) {
    std::uint32_t mask = 0;
    int n = 0;
    for (size_t i = 0; i < lights_.size(); ++i) {
        const auto& e = lights_[i];
        if (e.everywhere || e.reach.Intersects(where)) {
            mask |= 1u << i;
            ++n;
        }
    }
    bool shadow = shadowLight_ && (mask & 1u);
    GlProgram* p = device_.LitProgram(n, shadow, haze_ != nullptr);
    if (!p) p = device_.LitProgram(0, false, false);
    if (p != current_) {
        p->Use();
        current_ = p;
        currentMask_ = ~0u;
        if (std::find(prepared_.begin(), prepared_.end(), p) == prepared_.end()) {
            prepared_.push_back(p);
            Prepare(*p, shadow);
        }
    }
    if (mask != currentMask_) {
        currentMask_ = mask;
        float pr[kMaxLights * 4], co[kMaxLights * 4], dc[kMaxLights * 4], pa[kMaxLights * 4];
        int k = 0;
        for (size_t i = 0; i < lights_.size(); ++i) {
            if (!(mask & (1u << i))) continue;
            std::memcpy(&pr[k * 4], &posRange_[i * 4], 16);
            std::memcpy(&co[k * 4], &color_[i * 4], 16);
            std::memcpy(&dc[k * 4], &dirCos_[i * 4], 16);
            std::memcpy(&pa[k * 4], &params_[i * 4], 16);
            ++k;
        }
        if (k > 0) {
            glUniform4fv(p->Loc("uLightPosRange"), k, pr);
            glUniform4fv(p->Loc("uLightColor"), k, co);
            glUniform4fv(p->Loc("uLightDirCos"), k, dc);
            glUniform4fv(p->Loc("uLightParams"), k, pa);
        }
    }
    program_ = p;
    return p;
}

}  // namespace nyx
