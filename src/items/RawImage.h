#pragma once
// An interface element that shows a texture (the inventory bar's icons).
#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

/// A picture by name; the renderer uploads its pixels when it draws it.
class Texture final : public Asset {
public:
    static constexpr const char* kKind = "Texture";
    int width = 0, height = 0;
};

class RawImage : public Component {
    NYX_COMPONENT(RawImage)
public:
    AssetRef<Texture> texture;
    Color color{1, 1, 1, 1};
    template <class V>
    void fields(V& v) {
        v("texture", texture);
        v("color", color);
    }
};

}  // namespace nyx
