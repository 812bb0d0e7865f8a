/*
 * Makes textures from image files, generators or raw bytes, and lets the pixels of file-backed
 * ones be dropped and read again on demand. Two static initializers register the loader and the
 * built-in generators; the loader tries a generator first and then a PNG under the asset root.
 * `file_` names the file the pixels came from and `dropped_` says they can be fetched from it.
 * GetPixel and SetPixel go through EnsurePixels, so a dropped texture reloads at the first access.
 */
#include "platform/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>

#include <stb_image.h>  // the implementation lives in libstb

#include "platform/core/Log.h"

namespace nyx {

namespace {
bool ValidName(const std::string& name) {
    // Refuses an empty name, a leading slash and two dots in a row anywhere, even within a word as
    // in "a..b".
    return !name.empty() && name.front() != '/' && name.find("..") == std::string::npos;
}
unsigned char ToByte(float v) {
    // Clamps, then rounds to the nearest step: 0.5 gives 128 and 0.25 gives 64.
    return static_cast<unsigned char>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

std::map<std::string, Texture::Generator>& builtins() {
    // Made at the first call, so it exists for whichever static initializer asks first.
    static std::map<std::string, Texture::Generator> b;
    return b;
}

const bool kLoaderRegistered = [] {
    Assets::RegisterLoader(
        Texture::kKind, [](const std::string& name, std::string& error) -> std::shared_ptr<Asset> {
            if (auto it = builtins().find(name); it != builtins().end()) {
                auto t = it->second();
                if (t) return t;
                // A generator that yields nothing is an error; no file of the same name is tried.
                error = "the built-in texture " + name + " could not be made";
                return nullptr;
            }
            if (!ValidName(name)) {
                error = "\"" + name + "\" is not a texture name (expected a path such as \"textures/wood\")";
                return nullptr;
            }
            return Texture::LoadImageFile(Assets::Root() + "/" + name + ".png", error);
        });
    return true;
}();
/// "Builtin/Vignette": transparent in the middle, dark red toward the edges (the dread overlay).
std::shared_ptr<Texture> MakeVignette() {
    constexpr int kSize = 256;
    auto t = Texture::Solid("Builtin/Vignette", kSize, kSize, Color::clear());
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // Texel centres run from just above -1 to just below 1, which keeps the picture
            // symmetric.
            float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            // Divided by the half diagonal, so the corners come to about 1 and the middle of an
            // edge to about 0.7.
            float r = std::sqrt(dx * dx + dy * dy) / std::sqrt(2.0f);
            float a = std::clamp((r - 0.35f) / 0.65f, 0.0f, 1.0f);
            // Clear up to 0.35 of the way to a corner, then a smooth rise: the middle of an edge
            // has a of about 0.55 and an alpha of about 0.57.
            t->SetPixel(x, y, {0.25f, 0.0f, 0.02f, a * a * (3 - 2 * a)});
        }
    t->repeat = false;
    return t;
}

/// "Builtin/Circle": a white disc with a soft rim (joystick area and handle).
std::shared_ptr<Texture> MakeCircle() {
    constexpr int kSize = 128;
    auto t = Texture::Solid("Builtin/Circle", kSize, kSize, Color::clear());
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            float dx = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                  dy = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
            float r = std::sqrt(dx * dx + dy * dy);
            // The factor is 32 and the radius 64 texels, so alpha climbs from 0 at the rim to 1
            // two texels further in.
            t->SetPixel(x, y, {1, 1, 1, std::clamp((1 - r) * kSize * 0.25f, 0.0f, 1.0f)});
        }
    t->repeat = false;
    return t;
}

const bool kBuiltinsRegistered = [] {
    Texture::RegisterBuiltin("Builtin/Vignette", &MakeVignette);
    Texture::RegisterBuiltin("Builtin/Circle", &MakeCircle);
    return true;
}();
}  // namespace

void Texture::RegisterBuiltin(const std::string& name, Generator g) {
    // A later registration under the same name replaces the earlier one.
    builtins()[name] = g;
}

Color Texture::GetPixel(int x, int y) const {
    // EnsurePixels comes before the size check, since dropped pixels must be read back before they
    // can be counted. Outside the image, or without pixels, the answer is clear.
    if (x < 0 || y < 0 || x >= width || y >= height || !EnsurePixels() || !HasAllPixels())
        return Color::clear();
    const unsigned char* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

void Texture::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height || !EnsurePixels() || !HasAllPixels()) return;
    // With no file to go back to, DropPixels leaves this texture alone and the change is not lost.
    // The pixels were fetched above, while the name was still there.
    file_.clear();  // no longer what the file holds
    unsigned char* p =
        &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    p[0] = ToByte(c.r);
    p[1] = ToByte(c.g);
    p[2] = ToByte(c.b);
    p[3] = ToByte(c.a);
}

std::shared_ptr<Texture> Texture::Solid(const std::string& name, int w, int h, Color c) {
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = ToByte(c.r);
        px[i + 1] = ToByte(c.g);
        px[i + 2] = ToByte(c.b);
        px[i + 3] = ToByte(c.a);
    }
    return FromPixels(name, w, h, std::move(px));
}

std::shared_ptr<Texture> Texture::FromPixels(const std::string& name, int w, int h,
                                             std::vector<unsigned char> rgba) {
    auto t = std::make_shared<Texture>();
    t->name = name;
    t->width = std::max(w, 0);
    t->height = std::max(h, 0);
    // Makes the buffer fit the size exactly: surplus bytes are cut and absent ones become 255,
    // opaque white.
    rgba.resize(static_cast<size_t>(t->width) * static_cast<size_t>(t->height) * 4, 255);
    t->pixels = std::move(rgba);
    return t;
}

namespace {
/// The pixels of an image file, bottom row first; empty when it cannot be read.
std::vector<unsigned char> ReadRgba(const std::string& path, int& w, int& h) {
    int n = 0;
    // Asks for four channels whatever the file has, so each texel is four bytes.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) return {};
    std::vector<unsigned char> px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    size_t row = static_cast<size_t>(w) * 4;
    for (int y = 0; y < h; ++y)
        std::memcpy(&px[static_cast<size_t>(h - 1 - y) * row], data + static_cast<size_t>(y) * row, row);
    stbi_image_free(data);
    return px;
}
}  // namespace

std::shared_ptr<Texture> Texture::LoadImageFile(const std::string& path, std::string& error) {
    int w = 0, h = 0;
    std::vector<unsigned char> px = ReadRgba(path, w, h);
    if (px.empty()) {
        const char* why = stbi_failure_reason();
        error = "image " + path + " cannot be read (" + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    auto t = FromPixels("", w, h, std::move(px));
    // Set only here, so only textures loaded from a file can drop their pixels.
    t->file_ = path;
    return t;
}

bool Texture::HasAllPixels() const {
    return width > 0 && height > 0 &&
           pixels.size() >= static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

bool Texture::EnsurePixels() const {
    if (!dropped_) return true;
    int w = 0, h = 0;
    std::vector<unsigned char> px = ReadRgba(file_, w, h);
    // The file may have changed since; a different size would no longer fit the texture's width
    // and height.
    if (w != width || h != height || px.empty()) {
        Log::Warning("texture " + file_ + " cannot be read again; it is drawn white");
        // Later calls return true with no pixels in place, which is why callers also ask
        // HasAllPixels.
        dropped_ = false;  // asked once: from now on it has no pixels
        file_.clear();
        return false;
    }
    pixels = std::move(px);
    dropped_ = false;
    return true;
}

void Texture::DropPixels() const {
    // Needs a file to read from again and pixels to give up; otherwise nothing changes.
    if (file_.empty() || dropped_ || pixels.empty()) return;
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<unsigned char>().swap(pixels);
    dropped_ = true;
}

}  // namespace nyx
