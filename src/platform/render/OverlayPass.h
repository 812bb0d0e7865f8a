#pragma once
// What is drawn over the lit scene inside it: outlines around highlighted objects (after the
// opaque surfaces, through the stencil buffer) and particles as camera-facing sprites (among the
// transparent things).
#include <vector>

namespace nyx {

class Outline;
class ParticleSystem;
class RenderDevice;
struct RenderView;

class OverlayPass {
public:
    explicit OverlayPass(RenderDevice& device) : device_(device) {}

    /// The scene's outlines and particle systems (`SceneContents`), enabled or not.
    void DrawOutlines(const std::vector<Outline*>& outlines, const RenderView& view);
    void DrawParticles(const std::vector<ParticleSystem*>& systems, const RenderView& view);
    void Release();

private:
    RenderDevice& device_;
    unsigned particleVao_ = 0, particleVbo_ = 0;
};

}  // namespace nyx
