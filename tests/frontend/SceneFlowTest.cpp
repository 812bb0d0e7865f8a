// The main menu's panels and dialogs, continue only with a save file, and the way from the menu
// through the loading scene into the level.
#include <gtest/gtest.h>

#include "frontend/FrontendFixture.h"
#include "frontend/MenuController.h"
#include "frontend/VideoPlayer.h"
#include "platform/app/Console.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "player/Player.h"
#include "session/GameMaster.h"

namespace nyx {
namespace {

// Shown() lists names in this order, and the tests compare its whole string, so a second panel
// left open makes them fail as well.
constexpr const char* kPanels[] = {"MainPanel",      "OptionsPanel", "NewGameDialog",
                                   "LoadGameDialog", "NoSaveDialog", "LoadingPanel"};

class SceneFlow : public test::MenuScenes {
protected:
    void SetUp() override {
        test::MenuScenes::SetUp();
        LoadMenu();
        // One frame lets the menu's start run before a test presses anything.
        Frames(1);
        ASSERT_NE(FindObjectOfType<MenuController>(), nullptr);
    }
    /// The panels shown, in kPanels order.
    std::string Shown() {
        std::string s;
        for (const char* p : kPanels)
            if (Active(p)) s += std::string(s.empty() ? "" : " ") + p;
        return s;
    }
    /// Runs frames until the level's session has started (or a limit is hit).
    void RunIntoTheLevel() {
        // The limit turns a scene change that never comes into a failure instead of an endless
        // loop. If the level is already the active scene, no frame runs here at all.
        for (int i = 0; i < 120 && scene().name() != "Level1"; ++i)
            Frames(1);
        ASSERT_EQ(scene().name(), "Level1");
        // Gives the level's start-up sequence time to finish; gameStarted is checked after it.
        Frames(40);
        ASSERT_NE(GameMaster::Find(), nullptr);
        ASSERT_TRUE(GameMaster::Find()->player->gameStarted);
    }
};

TEST_F(SceneFlow, PanelsFollowTheButtons) {
    struct Step {
        const char* button;
        const char* shown;
    };
    // The steps come in pairs, one button that opens a panel and one that leads back, so each pair
    // starts from MainPanel.
    const Step steps[] = {
        {"NewGameButton", "NewGameDialog"},   {"NewGameNo", "MainPanel"},
        {"LoadGameButton", "LoadGameDialog"}, {"LoadGameNo", "MainPanel"},
        {"OptionsButton", "OptionsPanel"},    {"OptionsBack", "MainPanel"},
    };
    EXPECT_EQ(Shown(), "MainPanel");
    for (const Step& s : steps) {
        Click(s.button);
        EXPECT_EQ(Shown(), s.shown) << "after " << s.button;
    }
    auto* menu = FindObjectOfType<MenuController>();
    menu->MouseClick("Credits");  // not one of its four texts
    EXPECT_EQ(Shown(), "MainPanel");
    // Checked before the exit button is pressed, so that the quit request can be put down to that
    // button.
    EXPECT_FALSE(engine().quitRequested());
    Click("ExitButton");
    EXPECT_TRUE(engine().quitRequested());
}

TEST_F(SceneFlow, ContinueWithoutASaveShowsTheNoSaveDialogAndClosingItStoresTheSettings) {
    Click("OptionsButton");
    SliderNamed("VolumeSlider")->SetValue(0.8f);
    Click("OptionsBack");
    // Moved after the options panel was closed, so if 0.3 is found in the store later, closing the
    // dialog put it there.
    SliderNamed("SensSlider")->SetValue(0.3f);  // moved, not yet stored
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sens"), 0.5f);

    Click("LoadGameButton");
    Click("LoadGameYes");
    EXPECT_EQ(Shown(), "NoSaveDialog");
    EXPECT_FALSE(StaticVariables::loadGame);
    // A scene change takes effect in a following frame, so frames have to run before its absence
    // means anything.
    Frames(2);
    EXPECT_EQ(scene().name(), "MainMenu");

    Click("NoSaveOk");
    EXPECT_EQ(Shown(), "MainPanel");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("masterVolume"), 0.8f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("sens"), 0.3f);
    // This slider was not touched, so its default is stored unchanged.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("brightness"), 0.5f);
}

TEST_F(SceneFlow, ContinueWithASaveReachesTheLevelThroughTheLoadingScene) {
    // An empty object is enough: the menu asks for a save file, and the level still starts from
    // it.
    ASSERT_TRUE(Files::WriteTextAtomic(SavePath(), "{}"));
    Click("LoadGameButton");
    Click("LoadGameYes");
    EXPECT_TRUE(StaticVariables::loadGame);
    EXPECT_EQ(Shown(), "LoadGameDialog");  // nothing is hidden or shown first
    // The click just requests the scene; the switch happens in the next frame.
    Frames(1);
    EXPECT_EQ(scene().name(), "Loading");
    // The flag has to survive the loading scene, because the level's start is what uses it and
    // clears it.
    EXPECT_TRUE(StaticVariables::loadGame);
    // Taken before the loader's frame, so a rise can be put down to the loader and not to the
    // menu.
    int collections = engine().garbageCollections();
    Frames(1);  // the loader's first frame: unload, collect, then the level
    EXPECT_EQ(scene().name(), "Level1");
    EXPECT_GT(engine().garbageCollections(), collections);
    RunIntoTheLevel();
    EXPECT_FALSE(StaticVariables::loadGame);  // the level start cleared it after the restore
}

TEST_F(SceneFlow, NewGameLeavesTheSaveFileAndStartsAFreshSession) {
    // Recognisable content, so the comparison at the end notices a rewritten file as well as a
    // deleted one.
    ASSERT_TRUE(Files::WriteTextAtomic(SavePath(), "{\"keep\": true}"));
    Click("NewGameButton");
    Click("NewGameYes");
    // A new game brings up the loading panel at once, unlike continue, which leaves its dialog
    // standing.
    EXPECT_EQ(Shown(), "LoadingPanel");
    EXPECT_FALSE(StaticVariables::loadGame);
    RunIntoTheLevel();
    EXPECT_EQ(Files::ReadText(SavePath()).value_or(""), "{\"keep\": true}");
    EXPECT_FLOAT_EQ(GameMaster::Find()->objectiveCanvas->alpha, 1);  // a new session shows the objective
}

TEST_F(SceneFlow, ConsoleCommandsDoWhatTheButtonsDo) {
    // With no save the command reports the reason and also opens the same dialog the button would.
    CommandResult r = Console::Execute("continue");
    EXPECT_EQ(r.line, "no saved game");
    EXPECT_EQ(Shown(), "NoSaveDialog");
    Click("NoSaveOk");

    ASSERT_TRUE(Files::WriteTextAtomic(SavePath(), "{}"));
    r = Console::Execute("continue");
    // An empty line means the command went through.
    EXPECT_EQ(r.line, "");
    EXPECT_TRUE(StaticVariables::loadGame);
    RunIntoTheLevel();
    EXPECT_FALSE(StaticVariables::loadGame);

    // From the level the same way in: the loading scene, then a new session.
    r = Console::Execute("newgame");
    EXPECT_EQ(r.line, "");
    // This frame is needed before RunIntoTheLevel: until the loading scene is active the scene is
    // still called Level1, and the helper would take the old level for the new one.
    Frames(1);
    EXPECT_EQ(scene().name(), "Loading");
    RunIntoTheLevel();
    // The command takes no argument, so an extra word makes it malformed.
    EXPECT_EQ(Console::Execute("newgame now").status, CommandResult::Status::Malformed);
}

TEST_F(SceneFlow, IntroOverlayHidesTwoSecondsAfterPlaybackStarts) {
    auto* intro = FindObjectOfType<VideoPlayer>();
    ASSERT_NE(intro, nullptr);
    ASSERT_TRUE(intro->vp && intro->vp->isPlaying());
    EXPECT_TRUE(intro->rawImage->enabled());
    EXPECT_TRUE(intro->loading->activeSelf());
    // 1.9 s and then 2.1 s in all, one check on each side of the two-second mark.
    engine().RunSeconds(1.9f);
    EXPECT_TRUE(intro->loading->activeSelf());
    engine().RunSeconds(0.2f);
    EXPECT_FALSE(intro->loading->activeSelf());
    EXPECT_FALSE(intro->rawImage->enabled());
    EXPECT_EQ(scene().name(), "MainMenu");  // hiding the overlay changes no scene
}

TEST(IntroOverlay, StaysWhilePlaybackNeverStarts) {
    Engine engine(EngineOptions{}, std::make_unique<VirtualClock>(0));
    GameObject* go = engine.scenes().active().CreateGameObject("Intro");
    GameObject* cover = engine.scenes().active().CreateGameObject("Cover");
    go->AddComponent<RawImage>();
    auto* video = go->AddComponent<VideoSource>();
    // Stopped before the intro component is added, so that it never finds the video playing.
    video->Stop();
    auto* intro = go->AddComponent<VideoPlayer>();
    intro->loading = cover;
    // Well past two seconds, yet the cover stays: the delay runs from the start of playback, not
    // from the start of the scene.
    engine.RunSeconds(5);
    EXPECT_TRUE(cover->activeSelf());
    video->Play();
    // Once playback begins, the usual two seconds apply, however long the wait before it was.
    engine.RunSeconds(2.1f);
    EXPECT_FALSE(cover->activeSelf());
}

}  // namespace
}  // namespace nyx
