#include "platform/render/InterfacePass.h"

#include <imgui.h>

#include <cstdint>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/render/ImGuiGlBackends.h"
#include "platform/render/RenderDevice.h"
#include "platform/ui/UiRenderer.h"

namespace nyx {

InterfacePass::InterfacePass(RenderDevice& device) : device_(device) {}
InterfacePass::~InterfacePass() = default;

void InterfacePass::Init() {
    ui_ = std::make_unique<UiRenderer>();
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
    ui_->SetTextureResolver([this](const Texture* t) -> void* {
        return reinterpret_cast<void*>(static_cast<std::intptr_t>(t ? device_.TextureId(t) : device_.white));
    });
    ImGuiContext* prev = ImGui::GetCurrentContext();
    ImGui::SetCurrentContext(ui_->context());
    es_ = device_.gles;
    ready_ = es_ ? NyxImGuiGLES_Init("#version 300 es") : NyxImGuiGLCore_Init("#version 330 core");
    if (!ready_) Log::Error("renderer: the interface back end could not start");
    ImGui::SetCurrentContext(prev ? prev : ui_->context());
}

void InterfacePass::Release() {
    if (ui_ && ready_) {
        ImGuiContext* prev = ImGui::GetCurrentContext();
        ImGui::SetCurrentContext(ui_->context());
        if (es_)
            NyxImGuiGLES_Shutdown();
        else
            NyxImGuiGLCore_Shutdown();
        ImGui::SetCurrentContext(prev == ui_->context() ? nullptr : prev);
    }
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
    ui_->BuildFrame(scene, rw, rh, Time::unscaledDeltaTime(), lines);
    ImGui::SetCurrentContext(ui_->context());
    ImDrawData* dd = ui_->drawData();
    if (dd && dd->Valid) {
        dd->FramebufferScale = ImVec2(static_cast<float>(ww) / static_cast<float>(rw),
                                      static_cast<float>(wh) / static_cast<float>(rh));
        for (int i = 0; i < dd->CmdListsCount; ++i)
            device_.stats.drawCalls += dd->CmdLists[i]->CmdBuffer.Size;
        if (es_)
            NyxImGuiGLES_RenderDrawData(dd);
        else
            NyxImGuiGLCore_RenderDrawData(dd);
    }
    // The font atlas's pixels are on the GPU now, and its glyphs are measured: neither the pixels
    // nor the font files read for them are needed until the atlas is made again with other sizes
    // (which reads the files anew).
    if (ImFontAtlas* atlas = ImGui::GetIO().Fonts; atlas && atlas->TexID && !atlas->Locked) {
        atlas->ClearTexData();
        atlas->ClearInputData();
    }
    ImGui::SetCurrentContext(prev ? prev : ui_->context());
}

}  // namespace nyx
