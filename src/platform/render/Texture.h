#pragma once
// A 2-D texture: RGBA pixels, bottom row first (texture coordinate (0, 0) is the lower left
// corner). Textures load by name from the game's data: "textures/wood" is <assets>/textures/wood.png.
// The renderer uploads the pixels when it first draws the texture and again after `version` changes.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Math.h"
#include "platform/render/Uid.h"

namespace nyx {

class Texture final : public Asset {
public:
    static constexpr const char* kKind = "Texture2D";
    int width = 0, height = 0;
    std::vector<unsigned char> pixels;  // width * height * 4 bytes, RGBA
    bool repeat = true;                 // wrap (true) or clamp at the edges
    bool smooth = true;                 // bilinear filtering with mipmaps, else nearest
    unsigned version = 1;               // bump after changing `pixels`

    /// Unique per texture object (the renderer keys its GPU copies by it).
    std::uint64_t uid() const { return uid_.value(); }

    Color GetPixel(int x, int y) const;
    void SetPixel(int x, int y, Color c);

    /// A texture of one colour (w x h).
    static std::shared_ptr<Texture> Solid(const std::string& name, int w, int h, Color c);
    static std::shared_ptr<Texture> FromPixels(const std::string& name, int w, int h,
                                               std::vector<unsigned char> rgba);
    /// Reads a PNG (or JPEG, TGA, BMP) file; null with `error` set when it cannot.
    static std::shared_ptr<Texture> LoadImageFile(const std::string& path, std::string& error);

    /// Textures the engine makes itself, found by name before any file: "GlitchNoiseTex",
    /// "Builtin/Vignette" (clear middle, dark red edges) and "Builtin/Circle" (a soft white disc).
    using Generator = std::shared_ptr<Texture> (*)();
    static void RegisterBuiltin(const std::string& name, Generator g);

private:
    Uid uid_;
};

}  // namespace nyx
