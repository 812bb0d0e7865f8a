#pragma once
// A picture the renderer draws into: the source and destination of image effects
// (OnRenderImage). Graphics::Blit copies one into another through a material's shader pass.
#include <cstdint>
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

class Material;

class RenderTexture {
public:
    RenderTexture(int width, int height) : width_(width), height_(height) {}
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    /// GPU names (0 without a GPU).
    unsigned colorTexture() const { return color_; }
    unsigned framebuffer() const { return fbo_; }
    /// Makes the GPU storage (a colour texture, and depth when asked); false without a context.
    bool Create(bool depth);
    /// Reads the pixels back (RGBA, bottom row first).
    std::vector<unsigned char> ReadPixels() const;

private:
    int width_, height_;
    unsigned fbo_ = 0, color_ = 0, depth_ = 0;
};

class Graphics {
public:
    /// Copies `source` into `dest` through `material`'s shader pass `pass` (a plain copy without a
    /// material); `dest` null draws to the screen.
    static void Blit(RenderTexture& source, RenderTexture* dest, Material* material = nullptr, int pass = 0);
    /// Draw calls made since the frame began (the frame counter shows them).
    static int drawCalls();
};

}  // namespace nyx
