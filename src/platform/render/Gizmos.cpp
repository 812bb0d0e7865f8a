/*
 * Records gizmo shapes in one process-wide list, which grows until it is cleared.
 */
#include "platform/render/Gizmos.h"

namespace nyx {

namespace {
struct State {
    Vector3 position{}, scale{1, 1, 1};
    Quaternion rotation{};
    std::vector<Gizmos::Shape> drawn;
};
State& S() {
    static State s;
    return s;
}
void Add(Gizmos::Kind k, Vector3 a, Vector3 b) {
    auto& s = S();
    // Colour and matrix are copied into the shape, so changing them later affects only shapes
    // added afterwards.
    s.drawn.push_back({k, a, b, Gizmos::color, s.position, s.rotation, s.scale});
}
}  // namespace

void Gizmos::SetMatrix(Vector3 p, Quaternion r, Vector3 sc) {
    S().position = p;
    S().rotation = r;
    S().scale = sc;
}
void Gizmos::ResetMatrix() {
    SetMatrix({}, Quaternion::identity(), {1, 1, 1});
}
void Gizmos::DrawCube(Vector3 c, Vector3 size) {
    Add(Kind::Cube, c, size);
}
void Gizmos::DrawWireCube(Vector3 c, Vector3 size) {
    Add(Kind::WireCube, c, size);
}
void Gizmos::DrawRay(Vector3 from, Vector3 dir) {
    Add(Kind::Ray, from, dir);
}
const std::vector<Gizmos::Shape>& Gizmos::drawn() {
    return S().drawn;
}
void Gizmos::Clear() {
    // Only the shapes go; the matrix and colour carry over to the next ones drawn.
    S().drawn.clear();
}

}  // namespace nyx
