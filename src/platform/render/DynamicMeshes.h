#pragma once
// Renderers drawn one by one: moving ones, ones made after the batches were built, and everything
// that is not opaque (transparent and additive surfaces).
#include <array>
#include <vector>

#include "platform/render/RenderView.h"

namespace nyx {

class Frustum;
class MeshRenderer;
class RenderDevice;
class Scene;
class SceneLighting;
class StaticBatches;

class DynamicMeshes {
public:
    explicit DynamicMeshes(RenderDevice& device) : device_(device) {}

    /// This frame's renderers that no batch draws (and the merged ones counted).
    void Collect(Scene& scene, StaticBatches& batches);
    /// Their opaque sub-meshes the frustum sees.
    void DrawOpaque(const Frustum& frustum, SurfaceDraw mode, SceneLighting& lighting);
    /// Their transparent and additive sub-meshes (blending on, depth writes off).
    void DrawTransparent(SceneLighting& lighting);

private:
    void DrawSubMesh(MeshRenderer& r, int subMesh, const Mat4& model, GlProgram& p, bool depthOnly);

    RenderDevice& device_;
    std::vector<MeshRenderer*> renderers_;
    std::vector<std::array<float, 16>> bones_;  // the skinned renderer being drawn
};

}  // namespace nyx
