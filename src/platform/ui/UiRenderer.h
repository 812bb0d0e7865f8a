#pragma once
// Draws the interface into Dear ImGui draw lists: every canvas of the scene (on the background
// list, in drawing order) and the engine's overlays (the console and the frame counter, on the
// foreground list). It needs no GPU: the renderer hands the finished lists to the OpenGL back end,
// and tests read them directly.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/ui/UiLayout.h"

struct ImDrawData;
struct ImGuiContext;

namespace nyx {

class Scene;
class Texture;

class UiRenderer {
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    /// Lays out and draws the scene's interface for a w x h screen; `overlayLines` are drawn in a
    /// box at the top left (the frame counter), the console when it is open.
    void BuildFrame(const Scene& scene, int w, int h, float dt,
                    const std::vector<std::string>& overlayLines = {});
    /// The lists of the last frame (valid until the next BuildFrame).
    ImDrawData* drawData() const;

    /// Turns a texture into the id the draw lists carry (the renderer gives OpenGL names).
    void SetTextureResolver(std::function<void*(const Texture*)> fn) { resolver_ = std::move(fn); }
    /// Called (with this renderer's ImGui context current) whenever the font atlas was rebuilt,
    /// before anything is drawn with it: the GPU copy must be made again there.
    void SetFontsRebuiltHandler(std::function<void()> fn) { onFontsRebuilt_ = std::move(fn); }
    ImGuiContext* context() const { return ctx_; }

    // What the last frame drew, for tests and the frame counter.
    int elementsDrawn() const { return elementsDrawn_; }
    int canvasVertexCount() const;
    /// The pixel sizes baked in the font atlas.
    std::vector<int> bakedSizes() const;

    static constexpr int kMinPixelSize = 6, kMaxPixelSize = 160;

    /// Images whose texture is clear in its corners (a round button) are drawn without those
    /// corners (the same picture, fewer pixels blended); off: as whole rectangles.
    bool cutClearCorners = true;

private:
    friend class ImGuiPainter;
    struct Fonts;
    void EnsureFonts(const std::vector<std::pair<int, bool>>& wanted);
    /// `ShownRadius` of the texture, worked out once per version of it.
    float ShownRadiusOf(const Texture& t);

    ImGuiContext* ctx_ = nullptr;
    std::unique_ptr<Fonts> fonts_;
    std::function<void*(const Texture*)> resolver_;
    std::function<void()> onFontsRebuilt_;
    int elementsDrawn_ = 0;
    struct Shown {
        unsigned version = 0;
        float radius = 1;
    };
    std::unordered_map<std::uint64_t, Shown> shown_;  // by texture
};

/// How far from the middle of a texture its pixels that are not clear reach, each side counted as
/// 1 (a disc filling it: 0.5; anything reaching a corner: about 0.71). A texture without its
/// pixels: 1.
float ShownRadius(const Texture& t);
/// How much of each side of an image (a fraction) can be cut off at each corner by a line at 45
/// degrees, leaving nothing out that can show: its texture's shown part reaches `shownRadius`
/// from the middle (`ShownRadius`), it is `texW` x `texH` texels sampled smoothly (mipmaps) or
/// not, drawn over at least `pixelsW` x `pixelsH` pixels. 0 when nothing can be cut.
float ClearCorner(float shownRadius, int texW, int texH, bool smooth, float pixelsW, float pixelsH);

}  // namespace nyx
