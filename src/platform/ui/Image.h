#pragma once
// Images of the interface: `Image` (a sprite texture or a plain shape, e.g. the joystick's area
// and handle) and `RawImage` (any texture, e.g. the inventory icons). Without a texture both draw
// their colour.
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"

namespace nyx {

class Image : public Graphic {
    NYX_COMPONENT(Image)
public:
    enum class Shape { Rectangle = 0, Ellipse = 1, RoundedRectangle = 2 };
    AssetRef<Texture> sprite;
    Shape shape = Shape::Rectangle;
    float cornerRadius = 16;  // canvas units, for RoundedRectangle
    template <class V>
    void fields(V& v) {
        Graphic::fields(v);
        v("sprite", sprite);
        v("shape", shape);
        v("cornerRadius", cornerRadius);
    }
    void Draw(UiPainter& p, const UiRect& r, float alpha, float scale) override;
};

class RawImage : public Graphic {
    NYX_COMPONENT(RawImage)
public:
    AssetRef<Texture> texture;
    UiRect uvRect{0, 0, 1, 1};
    template <class V>
    void fields(V& v) {
        Graphic::fields(v);
        v("texture", texture);
    }
    void Draw(UiPainter& p, const UiRect& r, float alpha, float scale) override;
};

}  // namespace nyx
