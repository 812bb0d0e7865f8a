// What the front end needs of the main menu and the loading scene.
#include "platform/scene/SceneCheck.h"
#include "platform/storage/Files.h"

namespace nyx {
namespace {

// Objects are looked up by exact name, so renaming a button or slider in the scene needs the same
// change here.
void CheckMainMenu(SceneCheckContext& ctx) {
    for (const char* name : {"NewGameButton", "LoadGameButton", "OptionsButton", "ExitButton", "NewGameYes",
                             "NewGameNo", "LoadGameYes", "LoadGameNo", "NoSaveOk", "OptionsBack"})
        ctx.RequireNamed({name, {"Button"}});
    for (const char* name : {"VolumeSlider", "SensSlider", "BrightnessSlider"})
        ctx.RequireNamed({name, {"Slider"}});
    auto menus = ctx.OfType("MenuController");
    // The list must hold one entry before front() is taken, since front() on an empty vector is
    // undefined. With none or several the check ends here, and the tests below it do not run.
    if (menus.size() != 1) return ctx.Problem("needs exactly one MenuController");
    auto [n, e] = menus.front();
    ctx.RequireEntries(*n, {"AudioSource"});
    ctx.RequireSet(*n, *e,
                   {"_newGameButtonLevel", "menuDefaultCanvas", "soundMenu", "confirmationMenu", "loading",
                    "noSaveDialog", "newGameDialog", "loadGameDialog", "sensText", "senSlider", "volumeText",
                    "volumeSlider", "brightnessText", "brightnessSlider"});
    // A missing or empty field becomes "" and skips the file test. Otherwise a name such as
    // "Level" must exist as "Level.gltf" in the directory of the scene being checked.
    std::string next = e->fields.value("_newGameButtonLevel", "");
    if (!next.empty() && !Files::Exists(ctx.sceneDir() + "/" + next + ".gltf"))
        ctx.Problem("MenuController._newGameButtonLevel names \"" + next +
                    "\", which has no scene file beside this one");
    ctx.RequireType("Init_LoadPreferences", 1);
    ctx.RequireType("VideoPlayer", 1);
}

void CheckLoading(SceneCheckContext& ctx) {
    ctx.RequireType("Loading", 1);
}

}  // namespace

NYX_SCENE_CHECK("MainMenu", CheckMainMenu);
NYX_SCENE_CHECK("Loading", CheckLoading);

}  // namespace nyx
