/*
 * Runs full-screen passes over a rendered picture, reading one target and writing the other so
 * that no pass samples what it is drawing into. Apply drives the chain; an image effect called
 * from it draws by coming back through Blit, and `written_` tells Apply whether that happened.
 * Blit compiles a material's shader pass on first use and keeps the program, or the error, until
 * Release. EnsureTargets must have made the two targets before Apply needs one.
 */
#include "platform/render/PostPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/BloodOverlay.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/Material.h"
#include "platform/render/PostProcessLayer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

namespace nyx {

namespace {
constexpr int kEffectTextureUnits = 8;  // texture units an image effect's material may fill
}  // namespace

PostPass::PostPass(RenderDevice& device) : device_(device) {}
PostPass::~PostPass() = default;

// Follows the same conditions as Apply: if a new kind of pass is added there, it must be added
// here too, or a camera with nothing else to run may skip it.
bool PostPass::Needed(Camera& cam) {
    if (BloodOverlay::amount() > 0) return true;
    for (auto& c : cam.gameObject()->components()) {
        if (!c->enabled()) continue;
        if (c->IsImageEffect() || dynamic_cast<PostProcessLayer*>(c.get())) return true;
    }
    return false;
}

void PostPass::EnsureTargets(int w, int h) {
    // Checking `tempA_` is enough, because both targets are made and dropped together.
    if (tempA_ && tempA_->width() == w && tempA_->height() == h) return;
    tempA_ = std::make_unique<RenderTexture>(w, h);
    tempB_ = std::make_unique<RenderTexture>(w, h);
    tempA_->Create(false);
    tempB_->Create(false);
}

RenderTexture* PostPass::Apply(Camera& cam, RenderTexture* src, bool intoWindow) {
    // Gives `tempA_` for a `src` that is neither target, so the scene's own picture can start the
    // chain and is not drawn over.
    auto other = [&](RenderTexture* s) { return s == tempA_.get() ? tempB_.get() : tempA_.get(); };
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    // Every pass covers the whole picture, so depth, blending and culling have no part in it.
    glDepthMask(GL_FALSE);
    // Into `to`, or the window (of `from`'s size) when null.
    auto pass = [&](GlProgram& p, RenderTexture* from, RenderTexture* to) {
        RenderTexture& size = to ? *to : *from;
        glBindFramebuffer(GL_FRAMEBUFFER, to ? to->framebuffer() : 0);
        glViewport(0, 0, size.width(), size.height());
        p.Use();
        p.Set("_MainTex", 0);
        p.Set("uRes", Vector2{static_cast<float>(size.width()), static_cast<float>(size.height())});
        p.Set("uTime", Time::unscaledTime());
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, from->colorTexture());
        device_.Fullscreen();
    };
    GameObject* go = cam.gameObject();
    // Image effects of the camera's object, in component order.
    std::vector<Component*> effects;
    for (auto& c : go->components())
        if (c->IsImageEffect() && c->enabled()) effects.push_back(c.get());
    float amount = BloodOverlay::amount();
    if (auto* pp = go->GetComponent<PostProcessLayer>(); pp && pp->enabled()) {
        // Blood has to come last, so it can join this pass only when no image effect follows.
        const bool withBlood = amount > 0 && effects.empty();
        // The window may be the destination only when no effect still has to read the result. If
        // blood is due as well, it is already part of this pass.
        RenderTexture* dst = effects.empty() && intoWindow ? nullptr : other(src);
        GlProgram& post = withBlood ? device_.postBlood : device_.post;
        post.Use();
        post.Set("uVignette", std::clamp(pp->vignette, 0.0f, 1.0f));
        post.Set("uGrain", std::clamp(pp->grain, 0.0f, 1.0f));
        post.Set("uChroma", std::clamp(pp->chromaticAberration, 0.0f, 1.0f));
        post.Set("uDesat", std::clamp(pp->desaturation, 0.0f, 1.0f));
        if (withBlood) post.Set("uAmount", amount);
        pass(post, src, dst);
        // Zero keeps the separate blood pass below from applying it a second time.
        if (withBlood) amount = 0;
        src = dst;
    }
    // One that draws nothing into its destination (it switched itself off) leaves the picture as
    // it was.
    for (Component* c : effects) {
        // Asked again because an earlier effect in this loop may have switched this one off.
        if (!c->enabled()) continue;
        RenderTexture* dst = other(src);
        // Cleared first, so that only a Blit made during this call can count as having written
        // `dst`.
        written_ = nullptr;
        c->OnRenderImage(*src, *dst);
        if (written_ == dst) src = dst;
        // An effect may have changed the GL state, and the next pass relies on these being off.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_BLEND);
        glDisable(GL_CULL_FACE);
    }
    // `src` is null here when the layer's pass has already drawn into the window.
    if (src && amount > 0) {
        RenderTexture* dst = intoWindow ? nullptr : other(src);
        GlProgram& blood = device_.blood;
        blood.Use();
        blood.Set("uAmount", amount);
        pass(blood, src, dst);
        src = dst;
    }
    // Has to be restored, since glClear leaves the depth buffer alone while its mask is off.
    glDepthMask(GL_TRUE);
    // With `intoWindow`, a non-null result means the picture is still in a target and the caller
    // has to bring it to the window, as when an image effect was the last to draw.
    return src;
}

void PostPass::Blit(RenderTexture& source, RenderTexture* dest, Material* material, int pass) {
    if (!device_.ready()) return;
    // The plain copy stands in when there is no material or shader, or when the pass does not
    // exist or does not compile, so the picture still gets through.
    GlProgram* prog = &device_.copy;
    if (material && material->shader) {
        const Shader& s = *material->shader.ptr;
        auto key = std::make_pair(s.uid(), pass);
        auto it = effects_.find(key);
        // A pass that failed to compile is not tried again on each Blit; its error stays in
        // `effectErrors_`.
        if (it == effects_.end() && !effectErrors_.count(key)) {
            std::string err;
            CompileEffectPass(s, pass, err);
            it = effects_.find(key);
        }
        if (it != effects_.end()) prog = it->second.get();
    }
    glBindFramebuffer(GL_FRAMEBUFFER, dest ? dest->framebuffer() : 0);
    if (dest)
        glViewport(0, 0, dest->width(), dest->height());
    else
        glViewport(0, 0, Screen::windowWidth(), Screen::windowHeight());
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    prog->Use();
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.colorTexture());
    prog->Set("_MainTex", 0);
    if (prog != &device_.copy) {
        prog->Set("_Time", Time::time());
        // Holds one texel's size and then the picture's size: a 1280x720 source gives (1/1280,
        // 1/720, 1280, 720).
        glUniform4f(prog->Loc("_MainTex_TexelSize"), 1.0f / static_cast<float>(source.width()),
                    1.0f / static_cast<float>(source.height()), static_cast<float>(source.width()),
                    static_cast<float>(source.height()));
        for (auto& [n, v] : material->floats())
            prog->Set(n.c_str(), v);
        for (auto& [n, c] : material->colors())
            prog->Set(n.c_str(), c);
        prog->Set("_Color", material->color);
        // Unit 0 holds the source, so the material's textures take units 1 to 7 and any beyond
        // those are left out.
        int unit = 1;
        for (auto& [n, t] : material->textures()) {
            // The unit is chosen before TextureId runs, because an upload there binds its texture
            // to the active unit and would otherwise replace the source on unit 0.
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, device_.TextureId(t.get()));
            prog->Set(n.c_str(), unit);
            if (++unit >= kEffectTextureUnits) break;
        }
        glActiveTexture(GL_TEXTURE0);
    }
    device_.Fullscreen();
    written_ = dest;
}

// Returns true without compiling while there is no device, so true does not prove that a program
// exists. A pass number out of range is reported but not remembered; a compile error is remembered
// and given again on later calls.
bool PostPass::CompileEffectPass(const Shader& shader, int pass, std::string& error) {
    if (!device_.ready()) return true;
    if (pass < 0 || pass >= shader.passCount()) {
        error = "there is no pass " + std::to_string(pass);
        return false;
    }
    auto key = std::make_pair(shader.uid(), pass);
    if (effects_.count(key)) return true;
    if (auto e = effectErrors_.find(key); e != effectErrors_.end()) {
        error = e->second;
        return false;
    }
    // Declares what Blit sets for each effect, so a pass's own source must not declare these names
    // again.
    std::string fs =
        std::string(
            "in vec2 vUV;\nlayout(location = 0) out vec4 fragColor;\nuniform sampler2D _MainTex;\n"
            "uniform float _Time;\nuniform vec4 _MainTex_TexelSize;\n") +
        shader.passes[static_cast<size_t>(pass)];
    auto p = std::make_unique<GlProgram>();
    if (!p->Build(device_.gles, shaders::kFullscreenVertex, fs, error)) {
        effectErrors_[key] = error;
        return false;
    }
    effects_[key] = std::move(p);
    return true;
}

void PostPass::Release() {
    tempA_.reset();
    tempB_.reset();
    effects_.clear();
    // Forgetting the errors too lets every pass be tried afresh on the next device.
    effectErrors_.clear();
    written_ = nullptr;
}

}  // namespace nyx
