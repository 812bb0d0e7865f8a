#pragma once
// What a view can see of a building made of rooms: the scene gives its open space as cells
// (`VisibilityCell`, a box each, a room) and the openings between them as portals
// (`VisibilityPortal`, a box each, a door gap: it joins the cells it touches). From the cell the
// camera stands in, the view is followed through the portals it sees, each narrowing the part of
// the screen it can go on through; a cell is seen through the union of what reached it.
//
// A thing is drawn when its box touches a seen cell within that cell's part of the screen. Every
// line of sight from the camera runs through cells and leaves one only through a portal (the rest
// of a cell's side is wall), and every point on it lands on the same spot of the screen, so what
// is left out cannot be seen. A thing outside every cell is left out while the camera stands in
// a cell; with the camera outside every cell (or a scene without cells) nothing is left out.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/Bounds.h"
#include "platform/render/GlProgram.h"

namespace nyx {

class Scene;
struct RenderView;

/// A box of open space the camera can stand in (a room), `size` along the object's axes around
/// `center`.
class VisibilityCell : public Component {
    NYX_COMPONENT(VisibilityCell)
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    template <class V>
    void fields(V& v) {
        v("center", center);
        v("size", size);
    }
};

/// An opening (a door gap) between the cells its box touches.
class VisibilityPortal : public Component {
    NYX_COMPONENT(VisibilityPortal)
public:
    Vector3 center;
    Vector3 size{1, 1, 1};
    template <class V>
    void fields(V& v) {
        v("center", center);
        v("size", size);
    }
};

class RoomCulling {
public:
    /// Takes the scene's cells and portals (when it is loaded, or its batches are rebuilt).
    void Collect(Scene& scene);
    /// Forgets them (the scene goes).
    void Clear();

    /// Works out what `view` sees; until the next call, `Sees` answers for it.
    void See(const RenderView& view);
    /// Numbers the answers: it changes with every `See`, `Collect` and `Clear` (for keeping
    /// answers of one view).
    std::uint64_t view() const { return view_; }
    /// False only when nothing of the world box `b` can be seen in the view.
    bool Sees(const Bounds& b) const;
    /// The view's camera stands in a cell: things are left out.
    bool active() const { return active_; }
    /// Cells the view sees (all of them when not active).
    int cellsSeen() const;
    std::size_t cellCount() const { return cells_.size(); }
    /// The index of the smallest cell holding `p`, or -1.
    int CellAt(Vector3 p) const;

    bool enabled = true;  // off: nothing is left out (to compare pictures)

private:
    struct Rect {
        float x0 = 1, y0 = 1, x1 = -1, y1 = -1;  // empty when x0 > x1
        bool empty() const { return x0 > x1 || y0 > y1; }
        static Rect Full() { return {-1, -1, 1, 1}; }
        Rect Meet(const Rect& o) const;
        void Join(const Rect& o);
        bool Touches(const Rect& o) const { return !(o.x0 > x1 || o.x1 < x0 || o.y0 > y1 || o.y1 < y0); }
    };
    struct Cell {
        Bounds box;
        std::vector<int> portals;
    };
    struct Portal {
        Bounds box;
        std::vector<int> cells;
    };
    /// Where the box lands on the screen (the whole screen when part of it lies behind the eye).
    Rect Project(const Bounds& b) const;
    void Visit(int cell, const Rect& through);

    std::vector<Cell> cells_;
    std::vector<Portal> portals_;
    std::vector<Rect> seen_;    // per cell, this view
    std::vector<char> onPath_;  // the cells on the way to the one being visited
    Mat4 viewProj_;
    bool active_ = false;
    int steps_ = 0;  // portal steps of this view's walk
    std::uint64_t view_ = 1;
};

}  // namespace nyx
