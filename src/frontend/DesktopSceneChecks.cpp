// What the desktop player's keys, panels, captions and the intro clip need of the shipped scenes.
#include "frontend/KeyBindings.h"
#include "platform/scene/SceneCheck.h"
#include "platform/services/VideoDecoder.h"

namespace nyx {
namespace {

/// Every clip a video player names is beside the scenes' folder and can be opened.
void CheckClips(SceneCheckContext& ctx) {
    // A player without a url and one with an empty url read the same here and give one problem
    // each. The loop then goes on to the next player, so a single run reports each bad clip.
    for (auto [n, e] : ctx.OfType("VideoSource")) {
        std::string url = e->fields.value("url", "");
        if (url.empty()) {
            ctx.Problem(n->path + ": VideoSource.url names no clip");
            continue;
        }
        VideoDecoder d;
        std::string error;
        // The url is taken from the parent of the scenes' folder: with sceneDir "data/scenes" and
        // url "intro.mp4" the decoder opens "data/scenes/../intro.mp4".
        if (!d.Open(ctx.sceneDir() + "/../" + url, error))
            ctx.Problem(n->path + ": the clip \"" + url + "\" cannot be played (" + error + ")");
    }
}

void CheckMenu(SceneCheckContext& ctx) {
    CheckClips(ctx);
    auto menus = ctx.OfType("ControlsMenu");
    // Leaving here keeps front() from being called on an empty list. The clips were checked before
    // it, so their problems are reported even without a menu.
    if (menus.size() != 1) return ctx.Problem("needs exactly one ControlsMenu");
    auto [n, e] = menus.front();
    ctx.RequireSet(*n, *e,
                   {"panel", "optionsPanel", "invertLookLabel", "hideTouchControlsLabel", "vibrationLabel",
                    "captionsLabel", "mouseSpeedSlider", "sizeSlider", "opacitySlider"});
    auto labels = e->fields.find("keyLabels");
    // The order of the tests matters: the iterator may be read only once it is known not to be the
    // end.
    if (labels == e->fields.end() || !labels->is_array() || labels->size() != KeyBindings::kCount)
        ctx.Problem(n->path + ": ControlsMenu.keyLabels needs one label for each of the " +
                    std::to_string(KeyBindings::kCount) + " actions");
    ctx.RequireType("DialogKeys", 1);
}

void CheckLevel(SceneCheckContext& ctx) {
    auto controls = ctx.OfType("DesktopControls");
    if (controls.size() != 1) return ctx.Problem("needs exactly one DesktopControls");
    auto [n, e] = controls.front();
    ctx.RequireSet(*n, *e,
                   {"searchButton", "freezeButton", "invisibleButton", "silenceButton", "summonButton", "menu"});
    // In a scene without Captions this loop reports nothing; the count is left to RequireType
    // below.
    for (auto [cn, ce] : ctx.OfType("Captions"))
        ctx.RequireSet(*cn, *ce, {"captionText"});
    ctx.RequireType("Captions", 1);
}

}  // namespace

NYX_SCENE_CHECK("MainMenu", CheckMenu);
NYX_SCENE_CHECK("Level1", CheckLevel);

}  // namespace nyx
