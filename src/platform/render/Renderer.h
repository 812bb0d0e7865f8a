#pragma once
// Renderer: the part of an object that draws it (a mesh, particles, a line). Its enabled flag
// decides whether it is drawn; the object, its colliders and its logic stay active either way,
// which is what lets the game hide a whole floor without stopping anything on it.
#include "platform/core/Component.h"

namespace nyx {

class Renderer : public Component {
public:
    Renderer() = default;
    Renderer(const Renderer&) = default;
    ~Renderer() override = default;

    /// True when the renderer would be drawn this frame: switched on, on an active object.
    bool isVisible() const { return isActiveAndEnabled(); }
};

}  // namespace nyx
