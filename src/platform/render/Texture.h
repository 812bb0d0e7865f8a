#pragma once
// A 2-D texture: RGBA pixels, bottom row first (texture coordinate (0, 0) is the lower left
// corner). Textures load by name from the game's data: "textures/wood" is <assets>/textures/wood.png.
// The renderer uploads the pixels when it first draws the texture and again after `version` changes.
// A texture read from a file lets go of its pixels once the renderer holds its own copy and reads the
// file again when they are asked for (`EnsurePixels`, GetPixel, SetPixel, another upload); code that
// reads or writes `pixels` of such a texture directly calls `EnsurePixels` first.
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
    mutable std::vector<unsigned char> pixels;  // width * height * 4 bytes, RGBA (see EnsurePixels)
    bool repeat = true;                         // wrap (true) or clamp at the edges
    bool smooth = true;                         // bilinear filtering with mipmaps, else nearest
    unsigned version = 1;                       // bump after changing `pixels`

    /// Unique per texture object (the renderer keys its GPU copies by it).
    std::uint64_t uid() const { return uid_.value(); }

    Color GetPixel(int x, int y) const;
    /// Changes one pixel; a texture read from a file keeps its pixels from then on.
    void SetPixel(int x, int y, Color c);

    /// `pixels` holds the picture (read again from its file if they had been let go); false when
    /// that file can no longer be read.
    bool EnsurePixels() const;
    /// Lets go of the pixels when they can be read again from the file they came from, unchanged
    /// (the renderer calls it once it has uploaded them).
    void DropPixels() const;
    bool pixelsDropped() const { return dropped_; }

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
    bool HasAllPixels() const;
    mutable std::string file_;  // where the pixels were read from, while they are as read
    mutable bool dropped_ = false;
};

}  // namespace nyx
