#pragma once
// The flashlight's haze summed apart from the lit surfaces, at a lower resolution. The glow of the
// air between the eye and the surface changes slowly across the screen, so after the depth
// pre-pass it is summed once for each block of kScale x kScale pixels of the beam's cone (the
// surface's distance read from a smaller copy of the view's depth); the lit programs of the
// cone's part then read it with bilinear filtering instead of summing it per pixel. Where the
// depth cannot be copied at another size (OpenGL ES 3.0) or there is no pre-pass, the lit
// programs sum it themselves.
#include "platform/render/GlProgram.h"
#include "platform/render/LightCone.h"

namespace nyx {

class RenderDevice;
class VolumetricLightBeam;
struct RenderView;

class HazePass {
public:
    static constexpr int kScale = 4;  // pixels per side summed as one
    static constexpr int kUnit = 2;   // the texture unit the lit programs read the haze from

    explicit HazePass(RenderDevice& device) : device_(device) {}
    ~HazePass() { Release(); }
    HazePass(const HazePass&) = delete;
    HazePass& operator=(const HazePass&) = delete;

    /// The pixels of `view` where the haze can show.
    static PixelRect Reach(const RenderView& view, const VolumetricLightBeam& haze);
    /// Sums the haze of the view, whose depth is complete, into the haze map and binds it to
    /// texture unit kUnit (black away from the haze's pixels); false when it cannot be summed
    /// apart here. The GL state it changes is put back.
    bool Sum(const RenderView& view, const VolumetricLightBeam& haze);
    /// For the lit programs: the view's lower left corner, and the haze map's texture
    /// coordinates per pixel (as `Sum` last left them).
    const float* place() const { return place_; }
    void Release();

private:
    bool Ready(const RenderView& view);

    RenderDevice& device_;
    GlProgram sum_;
    bool failed_ = false;  // the program or the pictures cannot be made on this context
    unsigned depth_ = 0, depthFbo_ = 0, haze_ = 0, hazeFbo_ = 0;
    int width_ = 0, height_ = 0;  // of the smaller pictures (the largest view's so far)
    float place_[4] = {};
};

}  // namespace nyx
