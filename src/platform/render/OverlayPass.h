#pragma once
// What is drawn over the lit scene inside it: outlines around highlighted objects (after the
// opaque surfaces, through the stencil buffer) and particles as camera-facing sprites (among the
// transparent things).
namespace nyx {

class RenderDevice;
class Scene;
struct RenderView;

class OverlayPass {
public:
    explicit OverlayPass(RenderDevice& device) : device_(device) {}

    void DrawOutlines(Scene& scene, const RenderView& view);
    void DrawParticles(Scene& scene, const RenderView& view);
    void Release();

private:
    RenderDevice& device_;
    unsigned particleVao_ = 0, particleVbo_ = 0;
};

}  // namespace nyx
