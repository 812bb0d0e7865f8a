#include "platform/render/RoomCulling.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/Frustum.h"
#include "platform/render/RenderView.h"

namespace nyx {

NYX_REGISTER_COMPONENT(VisibilityCell);
NYX_REGISTER_COMPONENT(VisibilityPortal);

namespace {
constexpr float kTouch = 0.25f;   // metres: a thing this close to a cell (in its walls) counts as in it
constexpr float kJoin = 0.02f;    // metres: a portal this close to a cell opens into it
constexpr float kEdge = 0.004f;   // of the screen's half width: rasterizing may reach this far
constexpr int kMaxSteps = 20000;  // portal steps of one view; past it nothing is left out

Bounds Grown(const Bounds& b, float by) {
    Bounds g = b;
    g.extents = g.extents + Vector3{by, by, by};
    return g;
}
}  // namespace

RoomCulling::Rect RoomCulling::Rect::Meet(const Rect& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void RoomCulling::Rect::Join(const Rect& o) {
    if (o.empty()) return;
    if (empty()) {
        *this = o;
        return;
    }
    x0 = std::min(x0, o.x0);
    y0 = std::min(y0, o.y0);
    x1 = std::max(x1, o.x1);
    y1 = std::max(y1, o.y1);
}

void RoomCulling::Clear() {
    ++view_;
    cells_.clear();
    portals_.clear();
    seen_.clear();
    onPath_.clear();
    active_ = false;
}

void RoomCulling::Collect(Scene& scene) {
    Clear();
    for (VisibilityCell* c : scene.FindObjectsOfType<VisibilityCell>())
        if (c->isActiveAndEnabled())
            cells_.push_back({TransformBounds(Bounds(c->center, c->size), ModelOf(*c->transform())), {}});
    for (VisibilityPortal* p : scene.FindObjectsOfType<VisibilityPortal>()) {
        if (!p->isActiveAndEnabled()) continue;
        Portal portal{TransformBounds(Bounds(p->center, p->size), ModelOf(*p->transform())), {}};
        for (size_t i = 0; i < cells_.size(); ++i)
            if (Grown(cells_[i].box, kJoin).Intersects(portal.box))
                portal.cells.push_back(static_cast<int>(i));
        if (portal.cells.size() < 2) continue;  // opens onto nothing the camera can stand in
        for (int c : portal.cells)
            cells_[static_cast<size_t>(c)].portals.push_back(static_cast<int>(portals_.size()));
        portals_.push_back(std::move(portal));
    }
    seen_.assign(cells_.size(), Rect{});
    onPath_.assign(cells_.size(), 0);
}

int RoomCulling::CellAt(Vector3 p) const {
    int best = -1;
    float volume = 0;
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (!cells_[i].box.Contains(p)) continue;
        Vector3 s = cells_[i].box.size();
        float v = s.x * s.y * s.z;
        if (best < 0 || v < volume) {
            best = static_cast<int>(i);
            volume = v;
        }
    }
    return best;
}

int RoomCulling::cellsSeen() const {
    if (!active_) return static_cast<int>(cells_.size());
    return static_cast<int>(
        std::count_if(seen_.begin(), seen_.end(), [](const Rect& r) { return !r.empty(); }));
}

RoomCulling::Rect RoomCulling::Project(const Bounds& b) const {
    Vector3 mn = b.min(), mx = b.max();
    Rect r{1e9f, 1e9f, -1e9f, -1e9f};
    for (int i = 0; i < 8; ++i) {
        Vector3 c{(i & 1) ? mx.x : mn.x, (i & 2) ? mx.y : mn.y, (i & 4) ? mx.z : mn.z};
        float clip[4];
        viewProj_.Transform4(c, clip);
        if (clip[3] <= 1e-5f) return Rect::Full();  // part of it lies at or behind the eye
        float x = clip[0] / clip[3], y = clip[1] / clip[3];
        r.x0 = std::min(r.x0, x);
        r.x1 = std::max(r.x1, x);
        r.y0 = std::min(r.y0, y);
        r.y1 = std::max(r.y1, y);
    }
    return Rect{r.x0 - kEdge, r.y0 - kEdge, r.x1 + kEdge, r.y1 + kEdge}.Meet(Rect::Full());
}

void RoomCulling::See(const RenderView& view) {
    ++view_;
    active_ = false;
    if (!enabled || cells_.empty() || !view.camera) return;
    viewProj_ = view.viewProj;
    std::fill(seen_.begin(), seen_.end(), Rect{});
    // The view starts on its near plane: at its corners, the middles of its sides and its centre.
    // Each must lie in a cell or a portal (else the near plane reaches into a wall, and what lies
    // behind it shows), and every cell one of them lies in (or opens onto) is seen whole.
    const Camera& cam = *view.camera;
    const float n = std::max(0.01f, cam.nearClipPlane);
    const float hh =
        cam.orthographic ? cam.orthographicSize : n * std::tan(cam.fieldOfView * 0.5f * kDeg2Rad);
    const float hw = hh * static_cast<float>(view.width) / static_cast<float>(std::max(1, view.height));
    const Vector3 fwd = view.rotation * Vector3{0, 0, 1}, right = view.rotation * Vector3{1, 0, 0},
                  up = view.rotation * Vector3{0, 1, 0};
    std::vector<char>& start = onPath_;  // borrowed until the walk
    std::fill(start.begin(), start.end(), 0);
    for (int i = 0; i < 10; ++i) {
        Vector3 p = view.position;
        if (i < 9)
            p = p + fwd * n + right * (hw * static_cast<float>(i % 3 - 1)) +
                up * (hh * static_cast<float>(i / 3 - 1));
        bool open = false;
        for (size_t c = 0; c < cells_.size(); ++c)
            if (Grown(cells_[c].box, 1e-3f).Contains(p)) start[c] = open = true;
        for (const Portal& portal : portals_)
            if (Grown(portal.box, 1e-3f).Contains(p)) {
                open = true;
                for (int c : portal.cells)
                    start[static_cast<size_t>(c)] = 1;
            }
        if (!open) return;
    }
    std::vector<int> starts;
    for (size_t c = 0; c < cells_.size(); ++c)
        if (start[c]) starts.push_back(static_cast<int>(c));
    std::fill(start.begin(), start.end(), 0);
    steps_ = 0;
    for (int c : starts)
        Visit(c, Rect::Full());
    active_ = !starts.empty() && steps_ <= kMaxSteps;
}

void RoomCulling::Visit(int cell, const Rect& through) {
    auto ci = static_cast<size_t>(cell);
    seen_[ci].Join(through);
    onPath_[ci] = 1;
    for (int pi : cells_[ci].portals) {
        if (++steps_ > kMaxSteps) break;
        const Portal& p = portals_[static_cast<size_t>(pi)];
        Rect r = Project(p.box).Meet(through);
        if (r.empty()) continue;
        for (int next : p.cells)
            if (!onPath_[static_cast<size_t>(next)]) Visit(next, r);
    }
    onPath_[ci] = 0;
}

bool RoomCulling::Sees(const Bounds& b) const {
    if (!active_) return true;
    bool projected = false;
    Rect r;
    for (size_t i = 0; i < cells_.size(); ++i) {
        if (seen_[i].empty()) continue;
        if (!Grown(cells_[i].box, kTouch).Intersects(b)) continue;
        if (!projected) {
            r = Project(b);
            projected = true;
        }
        if (r.Touches(seen_[i])) return true;
    }
    return false;
}

}  // namespace nyx
