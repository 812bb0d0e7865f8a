/*
 * Makes, reads back and frees an off-screen picture: a colour texture, a depth and stencil buffer
 * when asked, and the framebuffer that joins them. The constructor only stores the size, so Create
 * must succeed before anything can be drawn into it. The Graphics calls pass on to the current
 * renderer; without one, Blit does nothing and the draw count is 0.
 */
#include "platform/render/RenderTexture.h"

#include <epoxy/gl.h>

#include "platform/render/Renderer.h"

namespace nyx {

RenderTexture::~RenderTexture() {
    // Freed with the renderer's context current (the renderer owns every render texture it draws).
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (color_) glDeleteTextures(1, &color_);
    if (depth_) glDeleteRenderbuffers(1, &depth_);
}

// Expects a fresh object, since the new names replace the stored ones; for another size,
// Renderer::EnsureTargets makes another object.
bool RenderTexture::Create(bool depth) {
    Renderer* r = Renderer::current();
    if (!r || !r->ready() || width_ <= 0 || height_ <= 0) return false;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter wants mipmaps, which this texture has none of; without this
    // line it would count as incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glGenFramebuffers(1, &fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    if (depth) {
        glGenRenderbuffers(1, &depth_);
        glBindRenderbuffer(GL_RENDERBUFFER, depth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width_, height_);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    }
    bool ok = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // Success or failure, the window's framebuffer is bound again.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

std::vector<unsigned char> RenderTexture::ReadPixels() const {
    // Zero-filled, and returned like that when there is no framebuffer; a 4 x 2 picture gives 32
    // bytes.
    std::vector<unsigned char> px(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    if (!fbo_) return px;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return px;
}

void Graphics::Blit(RenderTexture& source, RenderTexture* dest, Material* material, int pass) {
    if (Renderer* r = Renderer::current()) r->Blit(source, dest, material, pass);
}

int Graphics::drawCalls() {
    Renderer* r = Renderer::current();
    return r ? r->stats().drawCalls : 0;
}

}  // namespace nyx
