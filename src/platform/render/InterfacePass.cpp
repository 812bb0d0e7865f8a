/*
 * Draws the game's interface through a Dear ImGui context of its own, putting back the caller's
 * context after each step. Init joins the UI renderer to whichever OpenGL back end fits the
 * device, and Draw then builds a frame, adjusts its draw commands and hands them over. While a
 * frame is built, the texture resolver notes each image's size and filtering, which later decides
 * how that image is sampled. Init must come before Draw, and Release must run while the GL context
 * is still current.
 */
#include "platform/render/InterfacePass.h"

#include <epoxy/gl.h>
#include <imgui.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/ImGuiGlBackends.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiRenderer.h"

namespace nyx {

InterfacePass::InterfacePass(RenderDevice& device) : device_(device) {}
// Defined here because unique_ptr needs the complete UiRenderer to delete it, and the header only
// declares that class. GL objects are given back by Release, not by this destructor.
InterfacePass::~InterfacePass() = default;

void InterfacePass::Init() {
    ui_ = std::make_unique<UiRenderer>();
    // Until the back end has started there is no font texture to replace, so an earlier rebuild is
    // ignored.
    ui_->SetFontsRebuiltHandler([this] {
        if (!ready_) return;
        if (es_) {
            NyxImGuiGLES_DestroyFontsTexture();
            NyxImGuiGLES_CreateFontsTexture();
        } else {
            NyxImGuiGLCore_DestroyFontsTexture();
            NyxImGuiGLCore_CreateFontsTexture();
        }
    });
    // ImGui carries the GL name around as an opaque pointer. A null texture becomes the device's
    // white one, which is left out of sprites_ and so keeps its own sampling.
    ui_->SetTextureResolver([this](const Texture* t) -> void* {
        unsigned id = t ? device_.TextureId(t) : device_.white;
        if (t && id != device_.white) sprites_[id] = {t->width, t->height, t->smooth, t->repeat};
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(id));
    });
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui_->context());
    es_ = device_.gles;
    ready_ = es_ ? NyxImGuiGLES_Init("#version 300 es") : NyxImGuiGLCore_Init("#version 330 core");
    if (!ready_) Log::Error("renderer: the interface back end could not start");
    glGenSamplers(2, linearSampler_);
    // Index 0 clamps and index 1 repeats. A bound sampler overrides the texture's own parameters,
    // and GL_LINEAR as the minifying filter reads no mipmaps.
    for (int i = 0; i < 2; ++i) {
        GLint wrap = i ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glSamplerParameteri(linearSampler_[i], GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(linearSampler_[i], GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(linearSampler_[i], GL_TEXTURE_WRAP_S, wrap);
        glSamplerParameteri(linearSampler_[i], GL_TEXTURE_WRAP_T, wrap);
    }
    ImGui::SetCurrentContext(prev ? prev : ui_->context());
}

// The back end shuts down first, since it needs the context that ui_ provides. A second call does
// nothing, as everything is null or zero by then.
void InterfacePass::Release() {
    if (ui_ && ready_) {
        ImGuiContext* prev = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui_->context());
        if (es_)
            NyxImGuiGLES_Shutdown();
        else
            NyxImGuiGLCore_Shutdown();
        // If the interface's own context was current, none is left current, so no pointer to it
        // outlives ui_.
        ImGui::SetCurrentContext(prev == ui_->context() ? nullptr : prev);
    }
    if (linearSampler_[0]) glDeleteSamplers(2, linearSampler_);
    linearSampler_[0] = linearSampler_[1] = 0;
    sprites_.clear();
    ready_ = false;
    ui_.reset();
}

void InterfacePass::Draw(Scene& scene, int rw, int rh, int ww, int wh,
                         const std::vector<std::string>& lines) {
    if (!ui_ || !ready_) return;
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui_->context());
    // The back end makes its program and font texture on its first frame; a rebuilt atlas is
    // uploaded again (the handler) before any text is drawn with it.
    if (es_)
        NyxImGuiGLES_NewFrame();
    else
        NyxImGuiGLCore_NewFrame();
    // Cleared before BuildFrame, because the resolver fills it for the frame being built.
    sprites_.clear();
    ui_->BuildFrame(scene, rw, rh, Time::unscaledDeltaTime(), lines);
    ImGui::SetCurrentContext(ui_->context());
    ImDrawData* dd = ui_->drawData();
    if (dd && dd->Valid) {
        // Scales layout units to window pixels: a 1280 x 720 layout in a 1920 x 1080 window gives
        // 1.5 both ways. Neither rw nor rh may be zero.
        dd->FramebufferScale = ImVec2(static_cast<float>(ww) / static_cast<float>(rw),
                                      static_cast<float>(wh) / static_cast<float>(rh));
        // Counted before the sampler callbacks are added, so those don't show up as draw calls.
        for (int i = 0; i < dd->CmdListsCount; ++i)
            device_.stats.drawCalls += dd->CmdLists[i]->CmdBuffer.Size;
        SampleMagnifiedPlainly(*dd);
        if (es_)
            NyxImGuiGLES_RenderDrawData(dd);
        else
            NyxImGuiGLCore_RenderDrawData(dd);
    }
    // The font atlas's pixels are on the GPU now, and its glyphs are measured: neither the pixels
    // nor the font files read for them are needed until the atlas is made again with other sizes
    // (which reads the files anew).
    if (ImFontAtlas* atlas = ImGui::GetIO().Fonts; atlas && atlas->TexID && !atlas->Locked) {
        // Has to come before ClearTexData, which frees the pixels it uploads. On later frames
        // those pixels are gone and it returns at once.
        KeepFontsInOneChannel(*atlas);
        atlas->ClearTexData();
        atlas->ClearInputData();
    }
    ImGui::SetCurrentContext(prev ? prev : ui_->context());
}

void InterfacePass::KeepFontsInOneChannel(ImFontAtlas& atlas) {
    // The back end uploads the atlas as white pixels with the glyphs' coverage for alpha; the
    // coverage alone, read back as (1, 1, 1, coverage), samples the same for a quarter of the
    // driver's memory.
    if (!atlas.TexPixelsAlpha8 || atlas.TexPixelsUseColors || atlas.TexWidth <= 0 || atlas.TexHeight <= 0)
        return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(reinterpret_cast<std::intptr_t>(atlas.TexID)));
    // Rows are tightly packed single bytes. With the default alignment of 4, a 510 texel wide row
    // would be read as 512 bytes and the glyphs would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Storage is replaced under the same GL name, so TexID stays valid in draw commands already
    // built.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, atlas.TexWidth, atlas.TexHeight, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.TexPixelsAlpha8);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
}

// Rebuilds each command list with callbacks between the draws that switch the sampler on unit 0.
// It reads FramebufferScale, so that must be set first.
void InterfacePass::SampleMagnifiedPlainly(ImDrawData& data) {
    if (!linearSampler_[0]) return;
    // Captures nothing, so it converts to ImGui's plain function pointer; the sampler's name
    // travels in UserCallbackData.
    auto bind = [](const ImDrawList*, const ImDrawCmd* cmd) {
        glBindSampler(0, static_cast<GLuint>(reinterpret_cast<std::uintptr_t>(cmd->UserCallbackData)));
    };
    for (int l = 0; l < data.CmdListsCount; ++l) {
        ImDrawList& list = *data.CmdLists[l];
        ImVector<ImDrawCmd> cmds;
        // The sampler unit 0 will have at this point of playback. Zero means the texture's own
        // parameters apply, and repeated requests for the same sampler add no command.
        GLuint bound = 0;
        auto use = [&](GLuint sampler) {
            if (sampler == bound) return;
            ImDrawCmd c;
            c.UserCallback = bind;
            c.UserCallbackData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(sampler));
            cmds.push_back(c);
            bound = sampler;
        };
        for (const ImDrawCmd& cmd : list.CmdBuffer) {
            GLuint want = 0;
            auto it =
                cmd.UserCallback
                    ? sprites_.end()
                    : sprites_.find(static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(cmd.TextureId)));
            // Textures without smoothing are left alone, since linear filtering would blur them.
            if (it != sprites_.end() && it->second.smooth && cmd.ElemCount > 0) {
                // The rectangle on the screen and in the texture that this draw covers.
                float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
                float u0 = FLT_MAX, v0 = FLT_MAX, u1 = -FLT_MAX, v1 = -FLT_MAX;
                for (unsigned k = 0; k < cmd.ElemCount; ++k) {
                    const ImDrawVert& v = list.VtxBuffer[list.IdxBuffer[cmd.IdxOffset + k] + cmd.VtxOffset];
                    x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
                    y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
                    u0 = std::min(u0, v.uv.x), u1 = std::max(u1, v.uv.x);
                    v0 = std::min(v0, v.uv.y), v1 = std::max(v1, v.uv.y);
                }
                const Sprite& s = it->second;
                float texelsX = (u1 - u0) * static_cast<float>(s.width),
                      texelsY = (v1 - v0) * static_cast<float>(s.height);
                float pixelsX = (x1 - x0) * data.FramebufferScale.x,
                      pixelsY = (y1 - y0) * data.FramebufferScale.y;
                // With a scale of 1.5, a 64 texel wide image drawn 100 units wide covers 150
                // pixels and qualifies; at 40 units it covers 60 and keeps its own filtering. Both
                // axes must pass.
                if (pixelsX >= texelsX && pixelsY >= texelsY) want = linearSampler_[s.repeat ? 1 : 0];
            }
            if (!cmd.UserCallback) use(want);
            cmds.push_back(cmd);
            // No sampler in use has this value, so the next draw sets its binding again, even to
            // 0.
            if (cmd.UserCallback) bound = ~0u;  // another callback may have reset the binding
        }
        // Leaves unit 0 without a sampler, which the next list's starting value of bound relies
        // on.
        use(0);
        list.CmdBuffer.swap(cmds);
    }
}

}  // namespace nyx
