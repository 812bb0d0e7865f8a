#pragma once
// Static geometry merged into one buffer per material and room (the scene's visibility cells; cells
// of space outside them), drawn in as few calls as the enabled renderers allow, nearest first
// (by material over a depth pre-pass). The
// depth-only draws (the pre-pass, the shadow map) take a second merge that needs no material: the
// positions of a whole room in one buffer. A merged
// renderer that moves leaves its batch and is drawn one by one; renderers that have stood still for a while
// are merged when the batches are next rebuilt.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/render/RenderView.h"

namespace nyx {

class Frustum;
class Material;
class MeshRenderer;
class RenderDevice;
class RoomCulling;
class Scene;
class SceneLighting;

class StaticBatches {
public:
    /// The batches take the scene's rooms into `rooms` when they are built.
    StaticBatches(RenderDevice& device, RoomCulling& rooms);
    ~StaticBatches();

    /// Rebuilds the batches when asked to, and takes renderers that moved out of them.
    void Update(Scene& scene);
    /// Whether `r` is drawn from a batch this frame.
    bool Contains(const MeshRenderer* r) const { return batched_.count(r) != 0; }
    /// Notes an unmerged renderer; once enough of them stand still, the next frame merges them.
    void Watch(MeshRenderer& r);
    /// After every unmerged renderer was watched this frame.
    void FinishWatching();
    /// Draws the visible merged geometry of the `layers` (the lit program picked per batch by
    /// `lighting`).
    void Draw(const Frustum& frustum, SurfaceDraw mode, SceneLighting& lighting, std::uint32_t layers = ~0u);

    /// What the batches give the shadow map, as one number: it changes when they are rebuilt or a
    /// merged renderer is switched on or off or moves out.
    std::uint64_t CasterKey() const;
    /// Each batch's bounds and material, as the lit programs are chosen for them.
    void ForEachBatch(const std::function<void(const Bounds&, const Material*)>& f) const;
    /// Whether the view's depth is drawn already when the lit surfaces are (the pre-pass): then
    /// they need not be drawn nearest first.
    bool depthLaid = false;
    /// The batches are rebuilt before the next frame is drawn.
    void MarkDirty() { dirty_ = true; }
    /// Frees the batches' GPU buffers (the context closes, or a scene goes).
    void ReleaseGpu();
    /// Forgets everything of the scene (it is unloading).
    void Clear();
    /// Forgets destroyed renderers that waited to be merged.
    void ForgetDestroyed();

private:
    struct Batch;
    struct DepthBatch;
    void Build(Scene& scene);
    void DrawDepth(const Frustum& frustum, bool shadowPass, std::uint32_t layers);

    RenderDevice& device_;
    RoomCulling& rooms_;
    std::vector<std::unique_ptr<Batch>> batches_;
    std::vector<std::unique_ptr<DepthBatch>> depthBatches_;
    std::vector<std::pair<float, Batch*>> order_;  // this draw's batches, nearest first
    std::vector<std::pair<float, DepthBatch*>> depthOrder_;
    std::unordered_set<const MeshRenderer*> batched_;
    struct Still {
        Ref<MeshRenderer> renderer;
        std::uint64_t version = 0;
        std::uint64_t since = 0;
    };
    std::unordered_map<const MeshRenderer*, Still> still_;  // unbatched renderers, for re-batching
    std::size_t stillWaiting_ = 0;
    bool dirty_ = true;
    std::uint64_t builds_ = 0;
    std::uint64_t casterKey_ = 0;  // this frame's (Update)
};

}  // namespace nyx
