#include "platform/ui/UiRenderer.h"

#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

#include "platform/app/Console.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Slider.h"

namespace nyx {

namespace {
constexpr const char* kFontRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kFontBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kFontMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";
constexpr int kOverlayPixelSize = 16;
constexpr float kFrameCounterTop = 0.3f;  // of the screen height, from the top
constexpr float kConsoleHeight = 0.6f;    // the most of the screen height the console covers
constexpr size_t kMaxBakedFonts = 24;     // beyond this the least recently used sizes are dropped
constexpr int kEllipseSegments = 40;
constexpr float kMinCornerCut = 0.16f;  // of a side: smaller cuts (under 5 % of the area) do not pay

ImU32 ToU32(Color c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(std::clamp(c.r, 0.0f, 1.0f), std::clamp(c.g, 0.0f, 1.0f),
                                                 std::clamp(c.b, 0.0f, 1.0f), std::clamp(c.a, 0.0f, 1.0f)));
}

/// Collects the pixel sizes of the texts a frame will draw, before the atlas is locked.
class SizeCollector final : public UiPainter {
public:
    std::vector<std::pair<int, bool>> sizes;
    void FillRect(const UiRect&, Color, const Texture*, UiRect) override {}
    void FillEllipse(const UiRect&, Color, const Texture*) override {}
    void FillRoundRect(const UiRect&, Color, float) override {}
    void StrokeRect(const UiRect&, Color, float) override {}
    void DrawText(const UiRect&, const std::string&, float px, Color, int, bool bold, float) override {
        int p = std::clamp(static_cast<int>(std::lround(px)), UiRenderer::kMinPixelSize,
                           UiRenderer::kMaxPixelSize);
        sizes.emplace_back(p, bold);
    }
};
}  // namespace

struct UiRenderer::Fonts {
    struct Entry {
        ImFont* font = nullptr;
        std::uint64_t lastUsed = 0;
    };
    std::map<std::pair<int, bool>, Entry> baked;  // (pixel size, bold)
    ImFont* overlay = nullptr;
    std::uint64_t frame = 0;
    bool warnedMissing = false;

    ImFont* Get(int px, bool bold) {
        auto it = baked.find({px, bold});
        if (it == baked.end()) {
            // Nearest baked size (only before the next rebuild).
            int best = -1;
            ImFont* f = overlay;
            for (auto& [k, e] : baked)
                if (k.second == bold && (best < 0 || std::abs(k.first - px) < std::abs(best - px))) {
                    best = k.first;
                    f = e.font;
                }
            return f;
        }
        it->second.lastUsed = frame;
        return it->second.font;
    }
};

/// Draws on an ImGui draw list. The interface's rectangles have their origin at the lower left;
/// ImGui's at the upper left.
class ImGuiPainter final : public UiPainter {
public:
    ImGuiPainter(UiRenderer& r, ImDrawList* dl, float screenH) : r_(r), dl_(dl), h_(screenH) {}

    ImVec2 TopLeft(const UiRect& r) const { return {r.x, h_ - (r.y + r.h)}; }
    ImVec2 BottomRight(const UiRect& r) const { return {r.x + r.w, h_ - r.y}; }
    ImTextureID Id(const Texture* t) const {
        return r_.resolver_ ? static_cast<ImTextureID>(r_.resolver_(t)) : const_cast<Texture*>(t);
    }

    void FillRect(const UiRect& r, Color c, const Texture* tex, UiRect uv) override {
        if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
        if (tex && r_.cutClearCorners && uv == UiRect{0, 0, 1, 1}) {
            const float cut =
                ClearCorner(r_.ShownRadiusOf(*tex), tex->width, tex->height, tex->smooth, r.w, r.h);
            if (cut > 0) {
                FillCutImage(r, c, tex, cut);
                return;
            }
        }
        if (tex) {
            // Textures keep their bottom row first: the top of the rectangle shows v = uv.y + uv.h.
            dl_->AddImage(Id(tex), TopLeft(r), BottomRight(r), ImVec2(uv.x, uv.y + uv.h),
                          ImVec2(uv.x + uv.w, uv.y), ToU32(c));
        } else {
            dl_->AddRectFilled(TopLeft(r), BottomRight(r), ToU32(c));
        }
    }
    /// The whole texture over `r` without the corners `cut` of each side in from them: an octagon
    /// in three bands (two triangles each).
    void FillCutImage(const UiRect& r, Color c, const Texture* tex, float cut) {
        const ImVec2 a = TopLeft(r), b = BottomRight(r);
        const ImU32 col = ToU32(c);
        // Corners as fractions of the rectangle from its top left; the texture's top is v = 1.
        const float t = cut, u = 1 - cut;
        const float at[8][2] = {{t, 0}, {u, 0}, {1, t}, {1, u}, {u, 1}, {t, 1}, {0, u}, {0, t}};
        dl_->PushTextureID(Id(tex));
        dl_->PrimReserve(18, 8);
        auto base = static_cast<ImDrawIdx>(dl_->_VtxCurrentIdx);
        for (const auto& f : at)
            dl_->PrimWriteVtx({a.x + (b.x - a.x) * f[0], a.y + (b.y - a.y) * f[1]}, {f[0], 1 - f[1]}, col);
        // Top band (0 1 2 7), middle (7 2 3 6), bottom (6 3 4 5).
        const int tris[6][3] = {{0, 1, 2}, {0, 2, 7}, {7, 2, 3}, {7, 3, 6}, {6, 3, 4}, {6, 4, 5}};
        for (const auto& tri : tris)
            for (int k : tri)
                dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + k));
        dl_->PopTextureID();
    }
    void FillEllipse(const UiRect& r, Color c, const Texture* tex) override {
        if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
        ImVec2 ctr{r.x + r.w * 0.5f, h_ - (r.y + r.h * 0.5f)};
        float rx = r.w * 0.5f, ry = r.h * 0.5f;
        ImU32 col = ToU32(c);
        if (!tex) {
            for (int i = 0; i < kEllipseSegments; ++i) {
                float a = 2 * kPi * static_cast<float>(i) / kEllipseSegments;
                dl_->PathLineTo({ctr.x + rx * std::cos(a), ctr.y + ry * std::sin(a)});
            }
            dl_->PathFillConvex(col);
            return;
        }
        dl_->PushTextureID(Id(tex));
        dl_->PrimReserve(kEllipseSegments * 3, kEllipseSegments + 1);
        auto base = static_cast<ImDrawIdx>(dl_->_VtxCurrentIdx);
        dl_->PrimWriteVtx(ctr, {0.5f, 0.5f}, col);
        for (int i = 0; i < kEllipseSegments; ++i) {
            float a = 2 * kPi * static_cast<float>(i) / kEllipseSegments;
            float cx = std::cos(a), cy = std::sin(a);
            dl_->PrimWriteVtx({ctr.x + rx * cx, ctr.y + ry * cy}, {0.5f + 0.5f * cx, 0.5f - 0.5f * cy}, col);
        }
        for (int i = 0; i < kEllipseSegments; ++i) {
            dl_->PrimWriteIdx(base);
            dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + i));
            dl_->PrimWriteIdx(static_cast<ImDrawIdx>(base + 1 + (i + 1) % kEllipseSegments));
        }
        dl_->PopTextureID();
    }
    void FillRoundRect(const UiRect& r, Color c, float radius) override {
        if (c.a <= 0 || r.w <= 0 || r.h <= 0) return;
        dl_->AddRectFilled(TopLeft(r), BottomRight(r), ToU32(c), std::min(radius, std::min(r.w, r.h) * 0.5f));
    }
    void StrokeRect(const UiRect& r, Color c, float thickness) override {
        if (c.a <= 0) return;
        dl_->AddRect(TopLeft(r), BottomRight(r), ToU32(c), 0, 0, thickness);
    }
    void DrawText(const UiRect& r, const std::string& text, float pixelSize, Color c, int alignment,
                  bool bold, float lineSpacing) override {
        if (c.a <= 0 || text.empty()) return;
        int px = std::clamp(static_cast<int>(std::lround(pixelSize)), UiRenderer::kMinPixelSize,
                            UiRenderer::kMaxPixelSize);
        ImFont* font = r_.fonts_->Get(px, bold);
        if (!font) return;
        float size = static_cast<float>(px);
        float scale = size / font->FontSize;
        float wrap = r.w > 0 ? r.w : FLT_MAX;
        // Paragraphs by newline, each wrapped at word boundaries to the rectangle's width.
        std::vector<std::pair<const char*, const char*>> lines;
        const char* s = text.c_str();
        const char* end = s + text.size();
        while (s <= end) {
            const char* nl = std::find(s, end, '\n');
            const char* p = s;
            if (p == nl) lines.emplace_back(p, p);
            while (p < nl) {
                const char* brk = font->CalcWordWrapPositionA(scale, p, nl, wrap);
                if (brk <= p) brk = p + 1;
                const char* e = brk;
                while (e > p && e[-1] == ' ')
                    --e;
                lines.emplace_back(p, e);
                p = brk;
                while (p < nl && *p == ' ')
                    ++p;
            }
            s = nl + 1;
        }
        float lineH = size * (lineSpacing > 0 ? lineSpacing : 1);
        float total = lineH * static_cast<float>(lines.size());
        int row = std::clamp(alignment, 0, 8) / 3, col = std::clamp(alignment, 0, 8) % 3;
        float top = h_ - (r.y + r.h);  // ImGui y of the rectangle's top
        float y = row == 0 ? top : row == 1 ? top + (r.h - total) * 0.5f : top + r.h - total;
        ImU32 u = ToU32(c);
        for (auto& [b, e] : lines) {
            float w = font->CalcTextSizeA(size, FLT_MAX, 0, b, e).x;
            float x = col == 0 ? r.x : col == 1 ? r.x + (r.w - w) * 0.5f : r.x + r.w - w;
            if (b != e) dl_->AddText(font, size, ImVec2(std::round(x), std::round(y)), u, b, e);
            y += lineH;
        }
    }

private:
    UiRenderer& r_;
    ImDrawList* dl_;
    float h_;
};

UiRenderer::UiRenderer() : fonts_(std::make_unique<Fonts>()) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ctx_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(ctx_);  // a new context is made current only when none is
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    io.MousePos = ImVec2(-FLT_MAX, -FLT_MAX);
    EnsureFonts({});
    if (previous) ImGui::SetCurrentContext(previous);
}

UiRenderer::~UiRenderer() {
    if (ctx_) ImGui::DestroyContext(ctx_);
}

void UiRenderer::EnsureFonts(const std::vector<std::pair<int, bool>>& wanted) {
    auto& f = *fonts_;
    bool missing = f.overlay == nullptr;
    for (auto& w : wanted)
        if (!f.baked.count(w)) missing = true;
    if (!missing) return;

    std::map<std::pair<int, bool>, std::uint64_t> keep;
    for (auto& [k, e] : f.baked)
        keep[k] = e.lastUsed;
    for (auto& w : wanted)
        keep[w] = f.frame;
    if (keep.size() > kMaxBakedFonts) {
        std::vector<std::pair<std::uint64_t, std::pair<int, bool>>> byUse;
        for (auto& [k, used] : keep)
            byUse.push_back({used, k});
        std::sort(byUse.begin(), byUse.end(), std::greater<>());
        keep.clear();
        for (size_t i = 0; i < kMaxBakedFonts; ++i)
            keep[byUse[i].second] = byUse[i].first;
    }

    ImFontAtlas* atlas = ImGui::GetIO().Fonts;
    atlas->Clear();
    f.baked.clear();
    static const ImWchar kRanges[] = {0x0020, 0x00FF, 0x2010, 0x2027,
                                      0};  // Latin-1, dashes, quotes, ellipsis
    auto add = [&](const char* path, int px) -> ImFont* {
        ImFontConfig cfg;
        cfg.OversampleH = 1;
        cfg.OversampleV = 1;
        cfg.PixelSnapH = true;
        cfg.SizePixels = static_cast<float>(px);
        if (std::filesystem::exists(path))
            return atlas->AddFontFromFileTTF(path, static_cast<float>(px), &cfg, kRanges);
        if (!f.warnedMissing)
            Log::Warning(std::string("font ") + path + " is missing (install fonts-dejavu-core)");
        f.warnedMissing = true;
        return atlas->AddFontDefault(&cfg);
    };
    f.overlay = add(kFontMono, kOverlayPixelSize);
    for (auto& [k, used] : keep)
        f.baked[k] = {add(k.second ? kFontBold : kFontRegular, k.first), used};
    atlas->Build();
    if (onFontsRebuilt_) onFontsRebuilt_();
}

std::vector<int> UiRenderer::bakedSizes() const {
    std::set<int> s;
    for (auto& [k, e] : fonts_->baked)
        s.insert(k.first);
    return {s.begin(), s.end()};
}

void UiRenderer::BuildFrame(const Scene& scene, int w, int h, float dt,
                            const std::vector<std::string>& overlayLines) {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ctx_);
    ++fonts_->frame;
    std::vector<UiNode> nodes = UiLayout::Build(scene, w, h);

    // Pass 1: which text sizes the frame needs, so the atlas holds each before it is locked.
    SizeCollector sizes;
    for (auto& n : nodes) {
        if (n.alpha <= 0) continue;
        for (auto& c : n.go->components())
            if (auto* g = dynamic_cast<Graphic*>(c.get()); g && g->enabled())
                g->Draw(sizes, n.rect, n.alpha, n.scale);
    }
    EnsureFonts(sizes.sizes);

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(std::max(w, 1)), static_cast<float>(std::max(h, 1)));
    io.DeltaTime = dt > 0 ? dt : 1.0f / 60.0f;
    ImGui::NewFrame();

    // Pass 2: the canvases, bottom first. An element whose groups' alpha is 0 draws nothing.
    ImGuiPainter painter(*this, ImGui::GetBackgroundDrawList(), io.DisplaySize.y);
    elementsDrawn_ = 0;
    for (auto& n : nodes) {
        if (n.alpha <= 0) continue;
        for (auto& c : n.go->components()) {
            if (!c->enabled()) continue;
            if (auto* g = dynamic_cast<Graphic*>(c.get())) {
                g->Draw(painter, n.rect, n.alpha, n.scale);
                ++elementsDrawn_;
            } else if (auto* s = dynamic_cast<Slider*>(c.get())) {
                s->DrawDefault(painter, n.rect, n.alpha, n.scale);
                ++elementsDrawn_;
            }
        }
    }

    // Overlays: the frame counter and the console.
    ImDrawList* fg = ImGui::GetForegroundDrawList();
    ImFont* mono = fonts_->overlay;
    float lh = static_cast<float>(kOverlayPixelSize) + 2;
    auto box = [&](float x, float y, const std::vector<std::string>& lines, float width) {
        if (lines.empty()) return;
        fg->AddRectFilled({x, y}, {x + width, y + lh * static_cast<float>(lines.size()) + 8},
                          IM_COL32(0, 0, 0, 170));
        for (size_t i = 0; i < lines.size(); ++i)
            fg->AddText(mono, static_cast<float>(kOverlayPixelSize),
                        {x + 6, y + 4 + lh * static_cast<float>(i)}, IM_COL32(235, 235, 235, 255),
                        lines[i].c_str());
    };
    // The frame counter on the left edge, below the inventory bar and above the joystick.
    box(8, io.DisplaySize.y * kFrameCounterTop, overlayLines, 360);
    if (Console::overlayOpen()) {
        // Lines wrap at the screen's width (a `state` line is long); the box shows the last ones
        // that fit in the lower part of the screen, or earlier ones while scrolled back.
        float advance = mono->CalcTextSizeA(static_cast<float>(kOverlayPixelSize), FLT_MAX, 0, "M").x;
        size_t perLine =
            static_cast<size_t>(std::max(8.0f, (io.DisplaySize.x - 12) / std::max(advance, 1.0f)));
        std::vector<std::string> lines;
        auto add = [&](const std::string& line) {
            if (line.empty()) lines.emplace_back();
            for (size_t at = 0; at < line.size(); at += perLine)
                lines.push_back(line.substr(at, perLine));
        };
        for (const std::string& h : Console::History())
            add(h);
        std::vector<std::string> input;
        std::swap(lines, input);
        add("> " + Console::overlayLine() + "_");
        std::swap(lines, input);  // lines: the history; input: the line being typed
        size_t room = static_cast<size_t>(std::max(2.0f, io.DisplaySize.y * kConsoleHeight / lh));
        size_t shown = std::min(room > input.size() ? room - input.size() : 1, lines.size());
        size_t back =
            std::min(static_cast<size_t>(std::max(0, Console::overlayScroll())), lines.size() - shown);
        Console::SetOverlayScroll(static_cast<int>(back));  // no scrolling past the first line
        lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(lines.size() - back), lines.end());
        lines.erase(lines.begin(), lines.end() - static_cast<std::ptrdiff_t>(shown));
        lines.insert(lines.end(), input.begin(), input.end());
        box(0, io.DisplaySize.y - lh * static_cast<float>(lines.size()) - 8, lines, io.DisplaySize.x);
    }
    ImGui::Render();
    if (previous && previous != ctx_) ImGui::SetCurrentContext(previous);
}

float ShownRadius(const Texture& t) {
    const int w = t.width, h = t.height;
    if (w <= 0 || h <= 0 || t.pixels.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) return 1;
    float most = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (t.pixels[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 +
                         3]) {
                const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(w) - 0.5f,
                            dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(h) - 0.5f;
                most = std::max(most, dx * dx + dy * dy);
            }
    return std::sqrt(most);
}

float ClearCorner(float shownRadius, int texW, int texH, bool smooth, float pixelsW, float pixelsH) {
    if (texW <= 0 || texH <= 0 || pixelsW <= 0 || pixelsH <= 0) return 0;
    const float tw = static_cast<float>(texW), th = static_cast<float>(texH);
    // The coarsest mipmap level sampled: a smooth texture drawn smaller than it is blends two levels
    // around its scale (taken generously: drivers estimate it).
    int level = 0;
    const float scale = std::log2(std::max(tw / pixelsW, th / pixelsH));
    if (smooth && scale > -0.01f) {
        auto halves = [](int v) { return (v & (v - 1)) == 0; };  // its levels halve evenly
        if (!halves(texW) || !halves(texH)) return 0;
        level = static_cast<int>(std::floor(std::max(scale, 0.0f) + 0.25f)) + 1;
        if (level > 12) return 0;
    }
    // A texel of that level holding a shown texel lies at most half its block further out, and the
    // filter reaches a texel of the level around the point sampled.
    const float s = static_cast<float>(1 << level);
    const float reach =
        shownRadius + std::hypot(s / tw, s / th) + std::hypot((s - 1) / (2 * tw), (s - 1) / (2 * th));
    // Beyond a line at 45 degrees `reach` from the middle, every point is further than that.
    const float cut = 1 - reach * std::sqrt(2.0f);
    return cut >= kMinCornerCut ? cut : 0.0f;
}

float UiRenderer::ShownRadiusOf(const Texture& t) {
    Shown& s = shown_[t.uid()];
    if (s.version != t.version) {
        const bool dropped = t.pixelsDropped();
        s = {t.version, t.EnsurePixels() ? ShownRadius(t) : 1.0f};
        if (dropped) t.DropPixels();  // as the renderer left it
    }
    return s.radius;
}

ImDrawData* UiRenderer::drawData() const {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ctx_);
    ImDrawData* d = ImGui::GetDrawData();
    if (previous && previous != ctx_) ImGui::SetCurrentContext(previous);
    return d;
}

int UiRenderer::canvasVertexCount() const {
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ctx_);
    int n = ImGui::GetBackgroundDrawList()->VtxBuffer.Size;
    if (previous && previous != ctx_) ImGui::SetCurrentContext(previous);
    return n;
}

}  // namespace nyx
