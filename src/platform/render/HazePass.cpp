/*
 * Sums a light beam's haze into a picture a quarter of the view's size per side. Sum first has
 * Ready build the program and the two textures, then copies the view's depth down, shades the
 * haze's pixels from it, and leaves the result bound for the lit programs. It must run once the
 * view's depth is complete and before the surfaces that read the haze are drawn. Both textures are
 * shared by views of all sizes, each using the lower left part it needs, so a result lasts only
 * until the next Sum. A failure to build is remembered, and Sum then returns false from there on.
 */
#include "platform/render/HazePass.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/BeamPass.h"
#include "platform/render/LitShader.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderShaders.h"
#include "platform/render/RenderView.h"
#include "platform/render/VolumetricLightBeam.h"

namespace nyx {

namespace {

// One pixel of the smaller picture: the surface behind it found from the depth copy and the haze
// in front of it summed. Where nothing was drawn (the cleared depth) no haze shows, as no surface
// adds it there.
const char* kSumHead = R"(
layout(location = 0) out vec4 fragColor;
uniform sampler2D uDepth;
uniform mat4 uInvViewProj;
uniform vec2 uTexel;  // 1 / the size of the view's smaller picture
uniform vec3 uCamPos;
)";
// The pixel's centre and its depth are mapped to -1..1 and taken back to the world through the
// inverse matrix. In a picture 480 wide, the first centre at 0.5 becomes 0.5 / 480 * 2 - 1, about
// -0.998. The squared distance is kept above zero so that a surface at the eye cannot cause a
// division by zero.
const char* kSumMain = R"(
void main() {
    float d = texelFetch(uDepth, ivec2(gl_FragCoord.xy), 0).r;
    if (d >= 1.0) {
        fragColor = vec4(0.0);
        return;
    }
    vec4 p = uInvViewProj * vec4(gl_FragCoord.xy * uTexel * 2.0 - 1.0, d * 2.0 - 1.0, 1.0);
    vec3 toEye = uCamPos - p.xyz / p.w;
    float eyeDist2 = max(dot(toEye, toEye), 1e-12);
    float invEyeDist = inversesqrt(eyeDist2);
    fragColor = vec4(BeamHaze(toEye * -invEyeDist, eyeDist2 * invEyeDist), 0.0);
}
)";

/// The inverse of a column-major 4x4 matrix (identity when it has none).
Mat4 Inverse(const Mat4& a) {
    // Worked in doubles, since the sums of triple products cancel heavily and floats would lose
    // digits that the rebuilt positions need. The entries hold the adjugate until they are divided
    // by the determinant.
    double m[16], inv[16];
    for (int i = 0; i < 16; ++i)
        m[i] = a.m[i];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] +
              m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    Mat4 r;
    // r is still the identity at this point, which is what a matrix without an inverse gets.
    if (std::fabs(det) < 1e-30) return r;
    for (int i = 0; i < 16; ++i)
        r.m[i] = static_cast<float>(inv[i] / det);
    return r;
}

int Smaller(int pixels) {
    // Rounds up so that a partial block at the edge still gets a pixel: 1080 gives 270, 1081 gives
    // 271.
    return (pixels + HazePass::kScale - 1) / HazePass::kScale;
}

}  // namespace

bool HazePass::Ready(const RenderView& view) {
    // OpenGL ES copies depth only at the same size.
    if (failed_ || device_.gles || view.width <= 0 || view.height <= 0) return false;
    if (!sum_.valid()) {
        std::string error;
        if (!sum_.Build(false, shaders::kFullscreenVertex,
                        std::string(kSumHead) + BeamHazeSource() + kSumMain, error)) {
            Log::Warning("renderer: the haze is summed by the lit programs (its own pass does not compile: " +
                         error + ")");
            // Set for the object's lifetime, so a program that does not compile is neither tried
            // nor logged again every frame.
            failed_ = true;
            Release();
            return false;
        }
    }
    const int w = Smaller(view.width), h = Smaller(view.height);
    // A smaller view reuses the textures as they are, so alternating view sizes do not reallocate
    // them every frame.
    if (w <= width_ && h <= height_) return true;
    // Grown to the largest view drawn (the lock's close-up is drawn at another size than the
    // main view every frame).
    width_ = std::max(w, width_);
    height_ = std::max(h, height_);
    // The names are made once; on later growth glTexImage2D gives the same textures new storage.
    if (!depth_) {
        glGenTextures(1, &depth_);
        glGenTextures(1, &haze_);
        glGenFramebuffers(1, &depthFbo_);
        glGenFramebuffers(1, &hazeFbo_);
    }
    auto setup = [](GLint filter) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // There is only one level, and saying so keeps the texture complete without mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    };
    // Work happens on the haze's own unit, so the texture bound to unit 0 is left alone.
    glActiveTexture(GL_TEXTURE0 + kUnit);
    glBindTexture(GL_TEXTURE_2D, depth_);
    // The window's depth format: a copy needs the same on both sides.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, width_, height_, 0, GL_DEPTH_STENCIL,
                 GL_UNSIGNED_INT_24_8, nullptr);
    setup(GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, haze_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Linear, so that the lit programs blend between the coarse pixels instead of showing blocks;
    // depth stays nearest because a mix of two depths would be a surface that does not exist.
    setup(GL_LINEAR);
    glActiveTexture(GL_TEXTURE0);
    GLint fbo = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, depthFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
    // This framebuffer has no colour image, and without these two calls it could count as
    // incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, hazeFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, haze_, 0);
    ok = ok && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(fbo));
    if (!ok) {
        Log::Warning(
            "renderer: the haze is summed by the lit programs (its smaller pictures cannot be made)");
        failed_ = true;
        Release();
    }
    return ok;
}

// Treats the haze as a cone from the light's position along its forward direction. Being static,
// it needs no textures and can be asked before Sum.
PixelRect HazePass::Reach(const RenderView& view, const VolumetricLightBeam& haze) {
    float half = 0, length = 0;
    BeamPass::HazeReach(haze, half, length);
    const Transform* t = haze.transform();
    return ConeOnScreen(view.viewProj, view.width, view.height, t->position(), t->forward(), half, length);
}

bool HazePass::Sum(const RenderView& view, const VolumetricLightBeam& haze) {
    if (!Ready(view)) return false;
    const int w = Smaller(view.width), h = Smaller(view.height);
    place_[0] = static_cast<float>(view.x);
    place_[1] = static_cast<float>(view.y);
    // Texture coordinate per view pixel, scaled by the share of the texture in use. A view 1920
    // wide with w = 480 in a texture 480 wide gives 1 / 1920; if the texture has grown to 960 it
    // is 1 / 3840, and the view covers only the left half.
    place_[2] = static_cast<float>(w) / (static_cast<float>(view.width) * static_cast<float>(width_));
    place_[3] = static_cast<float>(h) / (static_cast<float>(view.height) * static_cast<float>(height_));
    // The smaller picture's pixels that the view's pixels in the haze's reach filter from.
    const PixelRect r = Reach(view, haze);
    // One pixel more on each side, because bilinear filtering reads neighbours. With x0 = 100 and
    // x1 = 201 the range is 24 up to but not including 52, cut to the picture's edges.
    const PixelRect s = r.Empty() ? PixelRect{}
                                  : PixelRect{std::max(0, r.x0 / kScale - 1), std::max(0, r.y0 / kScale - 1),
                                              std::min(w, Smaller(r.x1) + 1), std::min(h, Smaller(r.y1) + 1)};

    const GLboolean depthTest = glIsEnabled(GL_DEPTH_TEST), blend = glIsEnabled(GL_BLEND),
                    cull = glIsEnabled(GL_CULL_FACE), scissor = glIsEnabled(GL_SCISSOR_TEST),
                    stencil = glIsEnabled(GL_STENCIL_TEST);
    GLint depthMask = 0;
    glGetIntegerv(GL_DEPTH_WRITEMASK, &depthMask);
    GLfloat clear[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);

    // Black where the lit programs may look and no haze is summed.
    glBindFramebuffer(GL_FRAMEBUFFER, hazeFbo_);
    // Clearing obeys the scissor, so only the part this view uses is wiped. It happens even when
    // the haze is off screen, as the lit programs may still read the map and would otherwise find
    // an earlier view's haze.
    glScissor(0, 0, w, h);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!s.Empty()) {
        // The depth behind the haze's pixels, copied at the smaller size.
        glDepthMask(GL_TRUE);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, view.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, depthFbo_);
        glScissor(s.x0, s.y0, s.x1 - s.x0, s.y1 - s.y0);
        // The rectangles cover the whole view so the scaling stays the same, while the scissor
        // limits what is written to the haze's pixels. Depth can only be copied with GL_NEAREST.
        glBlitFramebuffer(view.x, view.y, view.x + view.width, view.y + view.height, 0, 0, w, h,
                          GL_DEPTH_BUFFER_BIT, GL_NEAREST);
        // The haze summed per pixel of the smaller picture.
        glBindFramebuffer(GL_FRAMEBUFFER, hazeFbo_);
        // The scissor set for the copy still holds, so the full-screen draw shades just the pixels
        // whose depth was copied.
        glViewport(0, 0, w, h);
        sum_.Use();
        Mat4 inv = Inverse(view.viewProj);
        sum_.SetMat4("uInvViewProj", inv.m);
        sum_.Set("uTexel", Vector2{1.0f / static_cast<float>(w), 1.0f / static_cast<float>(h)});
        sum_.Set("uCamPos", view.position);
        sum_.Set("uDepth", kUnit);
        BeamPass::SetHaze(sum_, haze, view.position);
        glActiveTexture(GL_TEXTURE0 + kUnit);
        // The depth takes the unit while the haze texture is being drawn into, which also keeps
        // that texture from being read and written at once.
        glBindTexture(GL_TEXTURE_2D, depth_);
        device_.Fullscreen();
    }
    // Left bound for the lit programs.
    glActiveTexture(GL_TEXTURE0 + kUnit);
    // Replaces the depth on the same unit; skipping this would have the lit programs read depth as
    // haze.
    glBindTexture(GL_TEXTURE_2D, haze_);
    glActiveTexture(GL_TEXTURE0);

    // Framebuffer and viewport are taken from the view and not from saved state, so the caller is
    // expected to go on drawing this view.
    glBindFramebuffer(GL_FRAMEBUFFER, view.framebuffer);
    glViewport(view.x, view.y, view.width, view.height);
    if (depthTest) glEnable(GL_DEPTH_TEST);
    if (blend) glEnable(GL_BLEND);
    if (cull) glEnable(GL_CULL_FACE);
    if (stencil) glEnable(GL_STENCIL_TEST);
    // The scissor test was switched on above while the others were switched off, so it is the one
    // undone by disabling.
    if (!scissor) glDisable(GL_SCISSOR_TEST);
    glDepthMask(static_cast<GLboolean>(depthMask));
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
    return true;
}

void HazePass::Release() {
    sum_.Release();
    if (depthFbo_) glDeleteFramebuffers(1, &depthFbo_);
    if (hazeFbo_) glDeleteFramebuffers(1, &hazeFbo_);
    if (depth_) glDeleteTextures(1, &depth_);
    if (haze_) glDeleteTextures(1, &haze_);
    // Zeroed names and sizes make a second call harmless and let Ready build everything anew.
    // failed_ is kept, so after a failure nothing is rebuilt.
    depth_ = haze_ = depthFbo_ = hazeFbo_ = 0;
    width_ = height_ = 0;
}

}  // namespace nyx
