/*
 * Merges opaque meshes that stand still into shared world-space buffers and draws the visible
 * parts of each with few calls. Update comes first in a frame: it rebuilds if dirty_ is set, then
 * refreshes the per-item flags that Draw reads and resets the count that Watch raises and
 * FinishWatching checks. Build makes two sets from the same geometry: batches by material for lit
 * drawing, and depth batches by room for drawing without materials. Depth items point into the lit
 * batches, so both sets are built and dropped together.
 */
#include "platform/render/StaticBatches.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Frustum.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialBinding.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RoomCulling.h"
#include "platform/render/SceneLighting.h"
#include "platform/render/ShadowPass.h"

namespace nyx {

namespace {
constexpr std::uint64_t kStillFrames = 120;  // a renderer that has not moved this long may be batched
constexpr size_t kRebatchAt = 8;             // ... once this many such renderers wait
constexpr float kBatchCell = 8;  // world units: geometry outside the rooms is merged per cell and material
}  // namespace

struct StaticBatches::Batch {
    std::shared_ptr<Material> materialRef;  // keeps the material alive while batched
    // Used for drawing. For the default material it is the only link, since materialRef then stays
    // empty.
    const Material* material = nullptr;
    GLuint vao = 0, vbo = 0, ibo = 0;
    struct Item {
        Ref<MeshRenderer> renderer;
        // The transform's version when its vertices were baked into world space; a different one
        // now means the baked copy is out of place.
        std::uint64_t version = 0;
        // A range of the batch's index buffer. Items lie back to back, so each starts where the
        // one before it ends, which DrawRuns relies on.
        GLuint first = 0, count = 0;
        Bounds bounds;
        // Stays set until the next Build, even if the renderer returns to its old place.
        bool moved = false;
        // This frame's (Update): drawn at all, on which layer, into the shadow map.
        bool live = false, casts = false;
        int layer = 0;
        RoomAnswer rooms;  // asked once per view

        /// Whether it is drawn this frame and the frustum (and the rooms it asks) sees it.
        bool SeenBy(const Frustum& frustum) { return live && frustum.Sees(bounds, rooms); }
    };
    std::vector<Item> items;
    Bounds bounds;  // of every item
    RoomAnswer rooms;
};

/// The positions of one room's (or cell's) merged geometry, for the draws that write depth alone; its
/// items are those of the material batches, in their order, so a room whose renderers all show is one
/// draw. Double-sided surfaces are kept apart (they are drawn without face culling).
struct StaticBatches::DepthBatch {
    GLuint vao = 0, vbo = 0, ibo = 0;
    bool doubleSided = false;
    struct Item {
        // Points into a Batch's `items`, so that vector must not grow, shrink or be replaced while
        // this batch exists.
        Batch::Item* source;  // whether it shows, and where
        GLuint first = 0, count = 0;
    };
    std::vector<Item> items;
    Bounds bounds;
    RoomAnswer rooms;
};

StaticBatches::StaticBatches(RenderDevice& device, RoomCulling& rooms) : device_(device), rooms_(rooms) {}
// Defined here because Batch and DepthBatch are complete types only in this file. It makes no GL
// calls; the buffers are freed by ReleaseGpu.
StaticBatches::~StaticBatches() = default;

void StaticBatches::ReleaseGpu() {
    // Without a ready device no GL call is made and only the records are dropped. Contains then
    // answers false for every renderer until the next Build.
    if (device_.ready()) {
        for (auto& b : batches_) {
            glDeleteVertexArrays(1, &b->vao);
            GLuint bufs[2] = {b->vbo, b->ibo};
            glDeleteBuffers(2, bufs);
        }
        for (auto& d : depthBatches_) {
            glDeleteVertexArrays(1, &d->vao);
            GLuint bufs[2] = {d->vbo, d->ibo};
            glDeleteBuffers(2, bufs);
        }
    }
    depthBatches_.clear();
    batches_.clear();
    batched_.clear();
}

void StaticBatches::Clear() {
    ReleaseGpu();
    rooms_.Clear();
    still_.clear();
    dirty_ = true;
}

void StaticBatches::ForgetDestroyed() {
    // Erasing gives back the next valid iterator, so the loop goes on from there without a step of
    // its own.
    for (auto it = still_.begin(); it != still_.end();)
        it = it->second.renderer.get() ? std::next(it) : still_.erase(it);
}

void StaticBatches::Update(Scene& scene) {
    if (dirty_) Build(scene);
    // Starting from the build count makes the key differ after a rebuild even when the items'
    // flags come out the same.
    std::uint64_t key = ShadowPass::Mix(0, builds_);
    for (auto& b : batches_)
        for (auto& it : b->items) {
            // Null once the renderer is destroyed; the item then stays in the buffer but is not
            // live, so its range is skipped.
            MeshRenderer* r = it.renderer.get();
            // A renderer given its own material values is drawn on its own from now on.
            if (!it.moved && r && (r->transform()->version() != it.version || r->HasPropertyBlock())) {
                it.moved = true;
                // From now on Contains answers false, so the renderer can be drawn on its own and
                // watched again.
                batched_.erase(r);
            }
            it.live = r && !it.moved && r->isActiveAndEnabled() && r->mesh;
            it.casts = it.live && r->castShadows;
            it.layer = it.live ? r->gameObject()->layer : 0;
            // Mixed in for items that cast and those that do not, so the key depends on which item
            // changed and not just on how many cast.
            key = ShadowPass::Mix(key, it.casts ? 1 : 2);
        }
    casterKey_ = key;
    // Watch counts afresh each frame, so Update has to run before the frame's first Watch.
    stillWaiting_ = 0;
}

void StaticBatches::Watch(MeshRenderer& r) {
    auto& s = still_[&r];
    std::uint64_t v = r.transform()->version();
    // A new entry or a moved renderer restarts the clock. The pointer is compared too, because a
    // new renderer may sit at the address of a destroyed one.
    if (s.renderer.get() != &r || s.version != v) s = {&r, v, device_.frame};
    // A renderer last seen to move at frame 100 counts from frame 220 on, once in each frame it is
    // watched.
    if (device_.frame - s.since >= kStillFrames) ++stillWaiting_;
}

void StaticBatches::FinishWatching() {
    if (stillWaiting_ >= kRebatchAt) dirty_ = true;  // next frame merges them
}

std::uint64_t StaticBatches::CasterKey() const {
    return casterKey_;
}

void StaticBatches::ForEachBatch(const std::function<void(const Bounds&, const Material*)>& f) const {
    for (const auto& b : batches_)
        f(b->bounds, b->material);
}

void StaticBatches::Build(Scene& scene) {
    ++builds_;
    ReleaseGpu();
    // The watch starts over: renderers that are not merged now must stand still for the full time
    // before they count again.
    still_.clear();
    // Must come before the loop below, which asks rooms_ for the room of each mesh.
    rooms_.Collect(scene);
    struct Pending {
        std::shared_ptr<Material> ref;
        const Material* mat;
        std::vector<Vertex> verts;
        std::vector<std::uint32_t> idx;
        std::vector<Batch::Item> items;
    };
    // Ordered by material first, then room, then cell. batches_ takes over this order, so batches
    // of one material are neighbours when Draw does not sort them by distance.
    std::map<std::tuple<std::uint64_t, int, long, long, long>, Pending> groups;
    for (MeshRenderer* r : scene.FindObjectsOfType<MeshRenderer>()) {
        // Baked vertices cannot follow bones or a renderer's own material values, so such
        // renderers are left out.
        if (!r->mesh || r->mesh->positions.empty() || r->skinned() || r->HasPropertyBlock()) continue;
        const Mesh& mesh = *r->mesh.ptr;
        if (!device_.MeshValid(mesh)) continue;
        Mat4 model = ModelOf(*r->transform());
        float nm[9];
        model.NormalMatrix(nm);
        bool any = false;
        for (int s = 0; s < mesh.subMeshCount(); ++s) {
            const Material* mat = MaterialAt(*r, s);
            // Only opaque surfaces without a shader of their own are merged; the other sub-meshes
            // are passed over.
            if (!mat || mat->blend != Material::Blend::Opaque || mat->shader) continue;
            any = true;
            // One batch per material and room (or cell of space), so lights and culling can pick
            // batches.
            Vector3 c = model.TransformPoint(mesh.bounds().center);
            int room = rooms_.CellAt(c);
            auto cell = [&](float v) {
                // Inside a room the cell is 0 on each axis, so the room alone separates the
                // groups. Outside, floor keeps cells equally wide around zero: 10 falls in cell 1,
                // 3 in cell 0 and -3 in cell -1.
                return room >= 0 ? 0 : static_cast<long>(std::floor(v / kBatchCell));
            };
            Pending& p =
                groups[{mat == &DefaultMaterial() ? 0 : mat->uid(), room, cell(c.x), cell(c.y), cell(c.z)}];
            p.mat = mat;
            if (mat != &DefaultMaterial() && !p.ref) p.ref = r->materials[static_cast<size_t>(s)].ptr;
            Mesh::SubMesh sm = mesh.subMesh(s);
            // Where this sub-mesh's vertices begin in the merged buffer, since its new indices
            // count from there.
            auto base = static_cast<std::uint32_t>(p.verts.size());
            // Only the vertices this sub-mesh uses are copied.
            std::unordered_map<std::uint32_t, std::uint32_t> remap;
            Batch::Item item;
            item.renderer = r;
            item.version = r->transform()->version();
            item.first = static_cast<GLuint>(p.idx.size());
            bool first = true;
            for (std::uint32_t k = sm.indexStart; k < sm.indexStart + sm.indexCount; ++k) {
                std::uint32_t src = mesh.indices[k];
                // The next free index is offered each time but kept only for a vertex not met
                // before. With base 100, the indices 7, 9, 7 become 100, 101, 100. One vertex is
                // pushed per fresh entry, which keeps the numbers and `verts` in step.
                auto [it, fresh] = remap.emplace(src, base + static_cast<std::uint32_t>(remap.size()));
                if (fresh) {
                    Vector3 w = model.TransformPoint(mesh.positions[src]);
                    // A mesh without enough normals gets one that points up, and without enough
                    // texture coordinates the default pair.
                    Vector3 n = src < mesh.normals.size() ? mesh.normals[src] : Vector3{0, 1, 0};
                    // The normal matrix is stored by columns, so a row is every third entry.
                    // Normalizing removes the length that scaling brings in.
                    Vector3 wn = Vector3{nm[0] * n.x + nm[3] * n.y + nm[6] * n.z,
                                         nm[1] * n.x + nm[4] * n.y + nm[7] * n.z,
                                         nm[2] * n.x + nm[5] * n.y + nm[8] * n.z}
                                     .normalized();
                    Vector2 uv = src < mesh.uvs.size() ? mesh.uvs[src] : Vector2{};
                    p.verts.push_back({{w.x, w.y, w.z}, {wn.x, wn.y, wn.z}, {uv.x, uv.y}});
                    if (first) {
                        // The box starts at the first vertex and grows only by vertices the
                        // sub-mesh uses, so it is the tight world box of this item.
                        item.bounds = Bounds(w, Vector3{});
                        first = false;
                    } else {
                        item.bounds.Encapsulate(w);
                    }
                }
                p.idx.push_back(it->second);
            }
            item.count = static_cast<GLuint>(p.idx.size()) - item.first;
            p.items.push_back(item);
        }
        if (any) batched_.insert(r);
    }
    struct PendingDepth {
        std::vector<float> positions;
        std::vector<std::uint32_t> idx;
        std::vector<DepthBatch::Item> items;
    };
    std::map<std::tuple<int, long, long, long, bool>, PendingDepth> depthGroups;
    for (auto& [k, p] : groups) {
        if (p.items.empty()) continue;
        auto b = std::make_unique<Batch>();
        b->materialRef = p.ref;
        b->material = p.mat;
        b->items = std::move(p.items);
        b->bounds = b->items.front().bounds;
        for (auto& it : b->items)
            b->bounds.Encapsulate(it.bounds);
        glGenVertexArrays(1, &b->vao);
        glGenBuffers(1, &b->vbo);
        glGenBuffers(1, &b->ibo);
        glBindVertexArray(b->vao);
        glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.verts.size() * sizeof(Vertex)),
                     p.verts.data(), GL_STATIC_DRAW);
        SetupVertexLayout();
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(p.idx.size() * 4), p.idx.data(),
                     GL_STATIC_DRAW);
        // The index buffer's binding belongs to the vertex array, so the array is unbound first
        // and the buffer stays attached to it.
        glBindVertexArray(0);
        // The same positions, for the depth-only merge of the batch's room (or cell).
        PendingDepth& d =
            depthGroups[{std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k), p.mat->doubleSided}];
        // Three floats make a position, so this is the number of vertices already there and the
        // shift for this batch's indices.
        auto base = static_cast<std::uint32_t>(d.positions.size() / 3);
        for (const Vertex& v : p.verts)
            d.positions.insert(d.positions.end(), v.p, v.p + 3);
        // Walks b->items, not the emptied p.items, because the addresses stored here must last.
        // Moving the unique_ptr into batches_ below leaves the items where they are.
        for (Batch::Item& it : b->items) {
            d.items.push_back({&it, static_cast<GLuint>(d.idx.size()), it.count});
            for (GLuint i = it.first; i < it.first + it.count; ++i)
                d.idx.push_back(p.idx[i] + base);
        }
        batches_.push_back(std::move(b));
    }
    for (auto& [k, d] : depthGroups) {
        auto b = std::make_unique<DepthBatch>();
        b->doubleSided = std::get<4>(k);
        b->items = std::move(d.items);
        // Each depth group was made for a batch with at least one item, so front() exists.
        b->bounds = b->items.front().source->bounds;
        for (auto& it : b->items)
            b->bounds.Encapsulate(it.source->bounds);
        glGenVertexArrays(1, &b->vao);
        glGenBuffers(1, &b->vbo);
        glGenBuffers(1, &b->ibo);
        glBindVertexArray(b->vao);
        glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.positions.size() * sizeof(float)),
                     d.positions.data(), GL_STATIC_DRAW);
        // Positions alone, tightly packed, as attribute 0.
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b->ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.idx.size() * 4), d.idx.data(),
                     GL_STATIC_DRAW);
        glBindVertexArray(0);
        depthBatches_.push_back(std::move(b));
    }
    dirty_ = false;
}

namespace {
/// Draws runs of consecutive shown items of one merged buffer: `first`/`count` per item.
template <class Items, class Shows>
void DrawRuns(RenderDevice& device, Items& items, Shows shows) {
    GLuint runStart = 0, runCount = 0;
    auto flush = [&] {
        if (!runCount) return;
        glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(runCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(static_cast<std::uintptr_t>(runStart) * 4));
        device.CountDrawCall(static_cast<int>(runCount / 3));
        ++device.stats.batchRuns;
        runCount = 0;
    };
    for (auto& it : items) {
        if (!shows(it)) {
            flush();
            continue;
        }
        if (runCount && runStart + runCount == it.first) {
            runCount += it.count;
        } else {
            // The run before must be drawn before its start is overwritten; with no run open this
            // does nothing.
            flush();
            runStart = it.first;
            runCount = it.count;
        }
    }
    // The last run has no hidden item after it to end it.
    flush();
}
}  // namespace

void StaticBatches::DrawDepth(const Frustum& frustum, bool shadowPass, std::uint32_t layers) {
    static const Mat4 identity;
    depthOrder_.clear();
    for (auto& b : depthBatches_)
        if (frustum.Sees(b->bounds, b->rooms))
            depthOrder_.emplace_back(frustum.hasEye ? b->bounds.SqrDistance(frustum.eye) : 0.0f, b.get());
    if (frustum.hasEye)
        std::stable_sort(depthOrder_.begin(), depthOrder_.end(),
                         [](const auto& a, const auto& c) { return a.first < c.first; });
    GlProgram& p = device_.depth;
    // The vertices are in world space already, so the model matrix is the identity.
    p.SetMat4("uModel", identity.m);
    for (auto& [distance, b] : depthOrder_) {
        // The shadow map takes both sides of every surface; the view's depth does so only for
        // double-sided ones.
        if (b->doubleSided || shadowPass)
            glDisable(GL_CULL_FACE);
        else
            glEnable(GL_CULL_FACE);
        glBindVertexArray(b->vao);
        DrawRuns(device_, b->items, [&](const DepthBatch::Item& item) {
            Batch::Item& it = *item.source;
            // Bit n of `layers` stands for layer n, so a mask of 8 draws layer 3 alone. The source
            // item's flags are those of this frame's Update.
            return ((layers >> it.layer) & 1u) && (!shadowPass || it.casts) && it.SeenBy(frustum);
        });
    }
}

void StaticBatches::Draw(const Frustum& frustum, SurfaceDraw mode, SceneLighting& lighting,
                         std::uint32_t layers) {
    // Depth and shadow draws take the other set of buffers and need neither materials nor
    // `lighting`.
    if (mode != SurfaceDraw::Lit) {
        DrawDepth(frustum, mode == SurfaceDraw::Shadow, layers);
        return;
    }
    static const Mat4 identity;
    const float nmIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Nearest batches first, so the depth test turns away what they hide; over the view's depth
    // drawn already, in the batches' own order (by material: the lit programs' values change
    // seldom).
    order_.clear();
    for (auto& b : batches_)
        if (frustum.Sees(b->bounds, b->rooms))
            order_.emplace_back(frustum.hasEye ? b->bounds.SqrDistance(frustum.eye) : 0.0f, b.get());
    if (frustum.hasEye && !depthLaid)
        std::stable_sort(order_.begin(), order_.end(),
                         [](const auto& a, const auto& c) { return a.first < c.first; });
    // Consecutive visible renderers of a batch are one draw call.
    for (auto& [distance, b] : order_) {
        // The program is chosen from the batch's bounds and surface, and comes first because the
        // material and matrices below are set on it.
        GlProgram& p = *lighting.Use(b->bounds, SurfaceOf(b->material));
        BindMaterial(device_, b->material, &p);
        p.SetMat4("uModel", identity.m);
        p.SetMat3("uNormalMatrix", nmIdentity);
        p.Set("uReceiveShadows", 1.0f);
        glBindVertexArray(b->vao);
        DrawRuns(device_, b->items,
                 [&](Batch::Item& it) { return ((layers >> it.layer) & 1u) && it.SeenBy(frustum); });
    }
}

}  // namespace nyx
