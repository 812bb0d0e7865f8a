#pragma once
// Renderers drawn one by one: moving ones, ones made after the batches were built, and everything
// that is not opaque (transparent and additive surfaces).
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/physics/Bounds.h"
#include "platform/render/Frustum.h"
#include "platform/render/LitShader.h"
#include "platform/render/RenderView.h"

namespace nyx {

class Frustum;
class Material;
class Mesh;
class MeshRenderer;
class RenderDevice;
class SceneLighting;
class StaticBatches;

class DynamicMeshes {
public:
    explicit DynamicMeshes(RenderDevice& device) : device_(device) {}

    /// This frame's renderers (the scene's, `SceneContents`) that no batch draws (and the merged
    /// ones counted).
    void Collect(const std::vector<MeshRenderer*>& renderers, StaticBatches& batches);
    /// Their opaque sub-meshes of the `layers` that the frustum sees.
    void DrawOpaque(const Frustum& frustum, SurfaceDraw mode, SceneLighting& lighting,
                    std::uint32_t layers = ~0u);
    /// What they give the shadow map seen through `light`, as one number: it changes when a caster
    /// there moves, bends, comes, goes or changes its mesh or materials.
    std::uint64_t CasterKey(const Frustum& light) const;
    /// Their transparent and additive sub-meshes of the `layers` that the frustum sees (blending
    /// on, depth writes off).
    void DrawTransparent(const Frustum& frustum, SceneLighting& lighting, std::uint32_t layers = ~0u);

private:
    /// Its vertices follow bones (a skinned renderer with a skinned mesh).
    static bool Skinned(const MeshRenderer& r);
    /// What drawing material `m` on `r` asks of the lit program.
    static LitVariant SurfaceOf(const MeshRenderer& r, const Material* m);
    void DrawSubMesh(MeshRenderer& r, int subMesh, const Mat4& model, GlProgram& p, bool depthOnly);
    /// The mesh's own bounds, worked out once per version of it.
    const Bounds& LocalBounds(const Mesh& m);

    /// One renderer of this frame: where it stands and what it covers (they do not change while
    /// a frame is drawn).
    struct Entry {
        MeshRenderer* r;
        Mat4 model;
        Bounds bounds;  // in the world
        RoomAnswer rooms;
    };
    RenderDevice& device_;
    std::vector<Entry> renderers_;
    struct Local {
        unsigned version = 0;
        Bounds bounds;
    };
    std::unordered_map<std::uint64_t, Local> localBounds_;  // by mesh
    std::vector<std::array<float, 16>> bones_;              // the skinned renderer being drawn
};

}  // namespace nyx
