/*
 * Draws the depth of shadow casters from a spot light into a texture, and skips the drawing while
 * nothing it depends on has changed. Render first has EnsureTarget make or resize the texture,
 * which clears valid_, then compares the new matrix and casters key with those of the last
 * drawing. Drawn or skipped, it returns the world-to-texture matrix. Bind puts the texture on unit
 * 1, and after Release the next Render makes a new one.
 */
#include "platform/render/ShadowPass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Transform.h"
#include "platform/render/Frustum.h"
#include "platform/render/Light.h"

namespace nyx {

namespace {
constexpr int kMinSize = 128, kMaxSize = 4096;        // texels a side
constexpr float kConeMargin = 4;                      // degrees around the light's cone
constexpr float kNear = 0.05f;                        // world units
constexpr float kSlopeBias = 2.0f, kUnitBias = 4.0f;  // against shadow acne
}  // namespace

void ShadowPass::EnsureTarget(int size) {
    if (fbo_ && size_ == size) return;
    if (!texture_) glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // A lookup returns the result of a comparison, not the depth itself: lit where the tested
    // depth is at most the stored one.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!fbo_) glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    // The framebuffer has a depth attachment and no colour, so colour drawing and reading are both
    // turned off.
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    size_ = size;
    // The new storage holds no drawn depth, so the next test in Render must not take it for an
    // up-to-date map.
    valid_ = false;
}

Mat4 ShadowPass::ViewProj(const Light& light) {
    const Transform* lt = light.transform();
    Mat4 lview = Mat4::View(lt->position(), lt->rotation());
    // A spotAngle of 60 gives 64. The clamp stays below 180, where a perspective matrix breaks
    // down, and the far plane stays beyond kNear even for a range of 0.
    Mat4 lproj = Mat4::Perspective(std::clamp(light.spotAngle + kConeMargin, 5.0f, 170.0f), 1, kNear,
                                   std::max(0.1f, light.range));
    return lproj * lview;
}

Mat4 ShadowPass::Render(const Light& light, int size, std::uint64_t casters, const DrawCasters& drawCasters) {
    size = std::clamp(size, kMinSize, kMaxSize);
    EnsureTarget(size);
    Mat4 lvp = ViewProj(light);
    Mat4 bias;  // clip space -1..1 to texture space 0..1
    // Halves and shifts each axis: -1 becomes 0 and 1 becomes 1. The entries not set here must be
    // those of an identity matrix.
    bias.m[0] = bias.m[5] = bias.m[10] = 0.5f;
    bias.m[12] = bias.m[13] = bias.m[14] = 0.5f;
    // Has to follow EnsureTarget, which may clear valid_. The matrices are compared byte for byte,
    // so the smallest move of the light redraws the map.
    drew_ = !valid_ || casters != lastCasters_ || std::memcmp(lvp.m, lastViewProj_.m, sizeof lvp.m) != 0;
    if (!drew_) return bias * lvp;
    // From here the map's framebuffer and viewport stay set after the return; the colour mask and
    // polygon offset are put back.
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glViewport(0, 0, size, size);
    glClear(GL_DEPTH_BUFFER_BIT);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(kSlopeBias, kUnitBias);
    drawCasters(lvp, Frustum(lvp));
    glDisable(GL_POLYGON_OFFSET_FILL);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    valid_ = true;
    lastViewProj_ = lvp;
    lastCasters_ = casters;
    return bias * lvp;
}

void ShadowPass::Bind(bool shadowLight) const {
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowLight ? texture_ : 0);
    // Later texture binds expect unit 0 to be the active one.
    glActiveTexture(GL_TEXTURE0);
}

void ShadowPass::Release() {
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (texture_) glDeleteTextures(1, &texture_);
    fbo_ = texture_ = 0;
    size_ = 0;
    valid_ = false;
}

}  // namespace nyx
