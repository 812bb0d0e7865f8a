// Stored settings: defaults on a first launch, the sliders, apply and reset, the number format,
// the level's light slider, sensitivity and quality button.
#include <gtest/gtest.h>

#include "frontend/FrontendFixture.h"
#include "frontend/Init_LoadPreferences.h"
#include "frontend/MenuController.h"
#include "frontend/QualityButton.h"
#include "frontend/Settings.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/render/RenderSettings.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/Prefs.h"
#include "player/TouchMovement.h"
#include "session/GameMaster.h"

namespace nyx {
namespace {

TEST(SettingsFormat, OneDigitAfterThePointHalvesAwayFromZero) {
    struct Case {
        float v;
        const char* text;
    };
    // 0.25f is stored exactly, so it is a true half and goes up to 0.3, where rounding halves to
    // even would give 0.2. 0.35f is really 0.34999999 and goes down; 0.05f lies a little above
    // 0.05 and goes up.
    for (Case c :
         {Case{0.5f, "0.5"}, Case{0.0f, "0.0"}, Case{1.0f, "1.0"}, Case{0.25f, "0.3"}, Case{0.35f, "0.3"},
          Case{0.05f, "0.1"}, Case{0.96f, "1.0"}, Case{0.04f, "0.0"}, Case{12.34f, "12.3"}})
        EXPECT_EQ(Settings::Format(c.v), c.text) << c.v;
}

TEST(SettingsAmbient, LightSliderLevels) {
    struct Case {
        float v;
        // On a scale of 255: the light slider turns level 50 into 50/255 for each colour part.
        int level;
    };
    // 0.9f and 0.7f sit just below their double thresholds; 0.5f is compared as a float.
    for (Case c :
         {Case{1.0f, 55}, Case{0.9f, 50}, Case{0.8f, 50}, Case{0.7f, 40}, Case{0.6f, 40}, Case{0.5f, 25},
          Case{0.45f, 15}, Case{0.3f, 10}, Case{0.2f, 5}, Case{0.19f, 0}, Case{0.0f, 0}})
        EXPECT_EQ(Settings::AmbientLevel(c.v), c.level) << c.v;
}

class StoredSettings : public test::EngineTest {};

TEST_F(StoredSettings, AbsentKeysGiveTheDefaultAndDamagedValuesAreBroughtIntoRange) {
    // The second argument is what an absent key yields; each setting carries its own default for
    // that.
    EXPECT_FLOAT_EQ(Settings::Read(Settings::kMasterVolume, Settings::kMasterVolume.absent), 0.5f);
    EXPECT_FLOAT_EQ(Settings::Read(Settings::kSens, Settings::kSens.absent), 0.5f);
    EXPECT_FLOAT_EQ(Settings::Read(Settings::kBrightness, Settings::kBrightness.absent), 0.5f);
    EXPECT_EQ(Settings::Read(Settings::kQuality, Settings::kQuality.absent), 1);
    Log::ClearHistory();
    PlayerPrefs::SetFloat("masterVolume", 7.0f);  // a hand-edited file
    PlayerPrefs::SetFloat("sens", -1.0f);
    // An integer entry is read as a float too, so 1 becomes 1.0 instead of falling back to the
    // default.
    PlayerPrefs::SetInt("brightness", 1);  // stored as a whole number
    // Values outside 0 to 1 go to the nearer end, 7 to 1 and -1 to 0, and the log names the key in
    // both cases.
    EXPECT_FLOAT_EQ(Settings::Read(Settings::kMasterVolume, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(Settings::Read(Settings::kSens, 0.5f), 0.0f);
    EXPECT_FLOAT_EQ(Settings::Read(Settings::kBrightness, 0.5f), 1.0f);
    EXPECT_TRUE(Log::Contains("\"masterVolume\""));
    EXPECT_TRUE(Log::Contains("\"sens\""));
}

// The shipped main menu.
class MenuSettings : public test::MenuScenes {};

TEST_F(MenuSettings, FirstLaunchStoresTheDefaultsBeforeTheMenuShows) {
    Log::ClearHistory();
    // No frame runs after this, so the defaults have to be stored during the load itself.
    LoadMenu();
    EXPECT_TRUE(Log::Contains("Loading player prefs test"));
    for (const char* key : {"masterVolume", "sens", "brightness"}) {
        // GetFloat alone could not tell a stored 0.5 from a fallback; HasKey shows that the value
        // was written.
        ASSERT_TRUE(PlayerPrefs::HasKey(key)) << key;
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(key), 0.5f) << key;
    }
    // The quality choice is left alone here. It stays absent until the quality button stores it.
    EXPECT_FALSE(PlayerPrefs::HasKey("qualitysetting"));
}

TEST_F(MenuSettings, StoredValuesReachTheSlidersTextsAndTheHeardVolume) {
    // Stored before the menu loads, because the load is when the values are read.
    PlayerPrefs::SetFloat("masterVolume", 0.8f);
    PlayerPrefs::SetFloat("sens", 0.25f);
    PlayerPrefs::SetFloat("brightness", 0.7f);
    LoadMenu();
    Frames(1);
    auto* m = FindObjectOfType<MenuController>();
    EXPECT_FLOAT_EQ(m->Volume, 0.8f);
    EXPECT_FLOAT_EQ(m->volumeSlider->value, 0.8f);
    EXPECT_EQ(m->volumeText->text, "0.8");
    EXPECT_FLOAT_EQ(m->senSlider->value, 0.25f);
    // The text is rounded, the slider is not: it keeps 0.25 while the label says 0.3.
    EXPECT_EQ(m->sensText->text, "0.3");
    EXPECT_FLOAT_EQ(m->brightnessSlider->value, 0.7f);
    EXPECT_EQ(m->brightnessText->text, "0.7");
    EXPECT_FLOAT_EQ(AudioSource::ListenerVolume(), 0.8f);
}

TEST_F(MenuSettings, SlidersActAtOnceButStoreOnlyWhenApplied) {
    LoadMenu();
    Frames(1);
    auto* m = FindObjectOfType<MenuController>();
    SliderNamed("VolumeSlider")->SetValue(0.2f);
    SliderNamed("BrightnessSlider")->SetValue(0.9f);
    // The volume is heard as soon as the slider moves, while the stored value further down is
    // still the old one.
    EXPECT_FLOAT_EQ(AudioSource::ListenerVolume(), 0.2f);
    EXPECT_EQ(m->volumeText->text, "0.2");
    EXPECT_EQ(m->brightnessText->text, "0.9");
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("masterVolume"), 0.5f);
    // Leaving without applying (the application quits) loses the new values.
    {
        // A second Prefs object reads the file afresh, so it shows what is on disk and not what
        // the running menu holds.
        Prefs reread(dataDir() + "/prefs.json");
        EXPECT_FLOAT_EQ(reread.GetFloat("masterVolume"), 0.5f);
        EXPECT_FLOAT_EQ(reread.GetFloat("brightness"), 0.5f);
    }
    // Going back is what applies the settings: both new values reach the file.
    m->GoBackToMainMenu();
    Prefs reread(dataDir() + "/prefs.json");
    EXPECT_FLOAT_EQ(reread.GetFloat("masterVolume"), 0.2f);
    EXPECT_FLOAT_EQ(reread.GetFloat("brightness"), 0.9f);
}

TEST_F(MenuSettings, ResetRestoresAndStoresTheDefaults) {
    // All three differ from 0.5, so a setting that the reset missed would show.
    PlayerPrefs::SetFloat("masterVolume", 0.9f);
    PlayerPrefs::SetFloat("sens", 0.1f);
    PlayerPrefs::SetFloat("brightness", 0.2f);
    LoadMenu();
    Frames(1);
    Click("OptionsButton");
    Click("OptionsReset");
    auto* m = FindObjectOfType<MenuController>();
    for (Slider* s : {m->volumeSlider.get(), m->senSlider.get(), m->brightnessSlider.get()})
        EXPECT_FLOAT_EQ(s->value, 0.5f);
    for (Text* t : {m->volumeText.get(), m->sensText.get(), m->brightnessText.get()})
        EXPECT_EQ(t->text, "0.5");
    // The reset stores the defaults by itself; no apply or back step comes between.
    for (const char* key : {"masterVolume", "sens", "brightness"})
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(key), 0.5f) << key;
}

// A menu built in code, for what the shipped one does not show: no brightness slider, canUse off.
class SmallMenu : public test::EngineTest {
protected:
    // Both components and their references are put together before EndLoad, so the loader
    // component already finds its menu when the load ends. Without brightness the menu's
    // brightnessSlider stays null, which is the case the first test needs.
    MenuController* Build(bool brightness, bool canUse) {
        Scene& s = scene();
        s.BeginLoad();
        GameObject* go = s.CreateGameObject("Menu");
        auto* m = go->AddComponent<MenuController>();
        m->volumeSlider = s.CreateGameObject("Volume")->AddComponent<Slider>();
        m->volumeText = s.CreateGameObject("VolumeText")->AddComponent<Text>();
        m->senSlider = s.CreateGameObject("Sens")->AddComponent<Slider>();
        m->sensText = s.CreateGameObject("SensText")->AddComponent<Text>();
        if (brightness) m->brightnessSlider = s.CreateGameObject("Brightness")->AddComponent<Slider>();
        auto* init = go->AddComponent<Init_LoadPreferences>();
        init->canUse = canUse;
        init->menuController = m;
        init->volumeSlider = m->volumeSlider;
        init->volumeText = m->volumeText;
        s.EndLoad();
        return m;
    }
};

TEST_F(SmallMenu, WithoutABrightnessSliderNoBrightnessIsStored) {
    Build(false, true);
    // Checked before any frame has run, so these two keys come from the loader component and not
    // from the menu's start.
    EXPECT_TRUE(PlayerPrefs::HasKey("masterVolume"));
    EXPECT_TRUE(PlayerPrefs::HasKey("sens"));
    EXPECT_FALSE(PlayerPrefs::HasKey("brightness"));
    Frames(1);
    EXPECT_FALSE(PlayerPrefs::HasKey("brightness"));  // the menu's start applies the volume only
}

TEST_F(SmallMenu, WithCanUseOffOnlyTheMenusStartStoresTheVolume) {
    Build(true, false);
    // With canUse off the load stores nothing. The frame that follows runs the menu's start, which
    // writes the volume and leaves the other two keys absent.
    EXPECT_FALSE(PlayerPrefs::HasKey("masterVolume"));
    Frames(1);
    EXPECT_TRUE(PlayerPrefs::HasKey("masterVolume"));
    EXPECT_FALSE(PlayerPrefs::HasKey("sens"));
    EXPECT_FALSE(PlayerPrefs::HasKey("brightness"));
}

// The level's settings controls, on the code-built room.
class LevelSettings : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        // The static session state is cleared before the room loads, so the level cannot start
        // from what another test left.
        StaticVariables::Reset();
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("SessionRoom", error)) << error;
        gm = GameMaster::Find();
        ASSERT_NE(gm, nullptr);
    }
    void TearDown() override {
        StaticVariables::Reset();
        // The light slider test changes the ambient light, which is static and would otherwise
        // carry over into later tests.
        RenderSettings::Reset();
        test::EngineTest::TearDown();
    }
    GameMaster* gm = nullptr;
};

TEST_F(LevelSettings, SensitivitySetsTheLookSpeed) {
    Frames(1);
    ASSERT_NE(gm->rotationController.get(), nullptr);
    EXPECT_FLOAT_EQ(gm->rotationController->cameraRotationSpeed, 4.0f);  // 0.5 x 8 with nothing stored
    gm->UpdateSens();
    EXPECT_FLOAT_EQ(gm->rotationController->cameraRotationSpeed, 4.0f);
    PlayerPrefs::SetFloat("sens", 0.25f);
    // Called by name, the way a control's event reaches it. The method reads the stored value
    // again, and 0.25 x 8 gives a look speed of 2.
    EXPECT_TRUE(gm->CallMethod("UpdateSens"));
    EXPECT_FLOAT_EQ(gm->sens, 0.25f);
    EXPECT_FLOAT_EQ(gm->rotationController->cameraRotationSpeed, 2.0f);
}

TEST_F(LevelSettings, LightSliderSetsTheAmbientLight) {
    GameObject* go = scene().CreateGameObject("LightSlider");
    auto* slider = go->AddComponent<Slider>();
    // The listener is bound by method name, and the slider hands its new value on to UpdateLight.
    slider->onValueChanged.AddListener(gm->gameObject(), "UpdateLight");
    slider->SetValue(0.9f);
    // 0.9f gives level 50 and not 55, because as a float it lies just under the threshold of 0.9.
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight.r, 50.0f / 255.0f);
    EXPECT_FLOAT_EQ(gm->color3.g, 50.0f / 255.0f);
    EXPECT_FLOAT_EQ(gm->color3.a, 1.0f);
    // Below the lowest step of the slider the level is 0, so no ambient light is left.
    slider->SetValue(0.1f);
    EXPECT_FLOAT_EQ(RenderSettings::ambientLight.b, 0.0f);
}

TEST_F(LevelSettings, QualityButtonTogglesStoresAndLabels) {
    GameObject* go = scene().CreateGameObject("QualityButton");
    auto* label = scene().CreateGameObject("QualityLabel")->AddComponent<Text>();
    // The label and the game master are assigned before EndLoad, so the button can write its label
    // when the load ends.
    scene().BeginLoad();
    auto* q = go->AddComponent<QualityButton>();
    q->text = label;
    q->gm = gm;
    scene().EndLoad();
    // With nothing stored the quality counts as 1, which is shown as High.
    EXPECT_EQ(label->text, "High");
    struct Step {
        int stored;
        const char* label;
        bool high;
    };
    // The presses go from the default 1 to 0, 1 and 0 again. The last one leaves 0 stored, and the
    // button created below depends on that.
    for (Step s : {Step{0, "Low", false}, Step{1, "High", true}, Step{0, "Low", false}}) {
        // A default event will do, since the toggle does not depend on where the pointer is.
        q->OnPointerDown(PointerEvent{});
        EXPECT_EQ(PlayerPrefs::GetInt("qualitysetting"), s.stored);
        EXPECT_EQ(label->text, s.label);
        EXPECT_EQ(StaticVariables::highQuality, s.high);
    }
    // A button created later reads the stored choice; one without a GameMaster still toggles.
    auto* later = scene().CreateGameObject("Later")->AddComponent<QualityButton>();
    // The value is there right after AddComponent, before any frame runs.
    EXPECT_EQ(later->savedQuality, 0);
    EXPECT_FALSE(StaticVariables::highQuality);
    // This button has neither label nor game master, and the press still takes the stored value
    // from 0 to 1.
    later->OnPointerDown(PointerEvent{});
    EXPECT_EQ(PlayerPrefs::GetInt("qualitysetting"), 1);
}

}  // namespace
}  // namespace nyx
