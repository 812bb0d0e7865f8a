#pragma once
// The interface over the finished picture: the scene's canvases and the frame counter (F3), laid
// out at the render resolution and drawn through Dear ImGui's OpenGL back end at the window's.
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ImDrawData;
struct ImFontAtlas;

namespace nyx {

class RenderDevice;
class Scene;
class UiRenderer;

class InterfacePass {
public:
    explicit InterfacePass(RenderDevice& device);
    ~InterfacePass();

    /// Starts the interface on the device's context (reported when its back end cannot start).
    void Init();
    void Release();
    UiRenderer* ui() const { return ui_.get(); }

    /// Draws the interface of `scene` laid out at `rw` x `rh` into the window (`ww` x `wh`), with
    /// `lines` of the frame counter at the top.
    void Draw(Scene& scene, int rw, int rh, int ww, int wh, const std::vector<std::string>& lines);

private:
    /// Gives the font atlas's texture its glyph coverage alone (one byte a texel instead of four)
    /// while the atlas still holds its pixels.
    void KeepFontsInOneChannel(ImFontAtlas& atlas);
    /// Images drawn at their texture's size or larger are sampled without choosing a mipmap level
    /// (the same pixels: a magnified texture shows its full-size level either way, for less work).
    void SampleMagnifiedPlainly(ImDrawData& data);

    struct Sprite {
        int width = 0, height = 0;
        bool smooth = false, repeat = false;
    };
    RenderDevice& device_;
    std::unordered_map<unsigned, Sprite> sprites_;  // this frame's textures, by GPU name
    unsigned linearSampler_[2] = {0, 0};            // clamped, repeated
    std::unique_ptr<UiRenderer> ui_;
    bool ready_ = false;
    bool es_ = false;  // which back end started
};

}  // namespace nyx
