#pragma once
// Gizmos: shapes a scene editor draws for components (OnDrawGizmos). The engine has no editor, so
// nothing calls them in the running game; a caller that does can read what was drawn.
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

class Gizmos {
public:
    enum class Kind { Cube, WireCube, Ray };
    struct Shape {
        Kind kind;
        Vector3 a, b;  // centre and size, or origin and direction
        Color color;
        Vector3 position;  // the drawing matrix: translation, rotation, scale
        Quaternion rotation;
        Vector3 scale;
    };
    static inline Color color{1, 1, 1, 1};
    static void SetMatrix(Vector3 position, Quaternion rotation, Vector3 scale);
    static void ResetMatrix();
    static void DrawCube(Vector3 center, Vector3 size);
    static void DrawWireCube(Vector3 center, Vector3 size);
    static void DrawRay(Vector3 from, Vector3 direction);
    /// What was drawn since the last Clear.
    static const std::vector<Shape>& drawn();
    static void Clear();
};

}  // namespace nyx
