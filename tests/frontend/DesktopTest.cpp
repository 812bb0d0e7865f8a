// The desktop player's keys and comfort settings: bindings stored and read back, rebound keys
// that move the player and press on-screen controls, the inverted and the mouse's own look speed,
// the on-screen controls' size, opacity and hiding, Enter in dialogs, and where captions place a
// sound.
#include <gtest/gtest.h>

#include "frontend/Captions.h"
#include "frontend/ComfortSettings.h"
#include "frontend/DesktopControls.h"
#include "frontend/DialogKeys.h"
#include "frontend/KeyBindings.h"
#include "monster/NoiseZone.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "player/PlayerRoom.h"

namespace nyx {
namespace {

class Desktop : public test::PlayerRoom {
protected:
    void Key(const std::string& k, bool down) {
        Input::QueueKey(k, down);
        Frames(1);
    }
    void Tap(const std::string& k) {
        Key(k, true);
        Key(k, false);
    }
    /// A button on the room's canvas that counts its clicks.
    Button* MakeButton(const std::string& name, Vector2 pos) {
        Image* img = test::UiElement(scene(), name, scene().Find("Canvas")->transform(), pos, {100, 100});
        return img->gameObject()->AddComponent<Button>();
    }
};

TEST_F(Desktop, BindingsAreStoredOnlyAwayFromTheirDefaultsAndMoveKeysBetweenActions) {
    EXPECT_EQ(KeyBindings::Key(KeyAction::Forward), "w");
    std::string error;
    ASSERT_TRUE(KeyBindings::Bind(KeyAction::Forward, "I", error)) << error;
    EXPECT_EQ(KeyBindings::Key(KeyAction::Forward), "i");
    EXPECT_EQ(PlayerPrefs::GetInt("keyForward"), Input::KeyCode("i"));

    // A key of another action moves: that action takes the old key.
    ASSERT_TRUE(KeyBindings::Bind(KeyAction::Search, "i", error)) << error;
    EXPECT_EQ(KeyBindings::Key(KeyAction::Search), "i");
    EXPECT_EQ(KeyBindings::Key(KeyAction::Forward), "f");

    struct Refused {
        const char* key;
        const char* says;
    };
    for (const Refused& r : {Refused{"escape", "kept for the menus"}, Refused{"return", "kept for the menus"},
                             Refused{"`", "kept for the menus"}, Refused{"no such key", "no key named"}}) {
        error.clear();
        EXPECT_FALSE(KeyBindings::Bind(KeyAction::Back, r.key, error)) << r.key;
        EXPECT_NE(error.find(r.says), std::string::npos) << error;
    }
    EXPECT_EQ(KeyBindings::Key(KeyAction::Back), "s");
    EXPECT_FALSE(PlayerPrefs::HasKey("keyBack"));

    // A stored number that is no key (a hand-edited file) gives the default.
    PlayerPrefs::SetInt("keyLeft", -5);
    EXPECT_EQ(KeyBindings::Key(KeyAction::Left), "a");

    KeyBindings::ResetToDefaults();
    for (const auto& a : KeyBindings::All()) {
        EXPECT_FALSE(PlayerPrefs::HasKey(a.prefsKey)) << a.prefsKey;
        EXPECT_EQ(KeyBindings::Key(a.action), a.defaultKey);
    }
    // Back to a default by hand removes the stored key too.
    ASSERT_TRUE(KeyBindings::Bind(KeyAction::Summon, "g", error));
    ASSERT_TRUE(KeyBindings::Bind(KeyAction::Summon, "4", error));
    EXPECT_FALSE(PlayerPrefs::HasKey("keySummon"));
}

TEST_F(Desktop, AReboundKeyMovesThePlayerAndTheOldOneNoLonger) {
    std::string error;
    ASSERT_TRUE(KeyBindings::Bind(KeyAction::Forward, "up", error));
    Frames(2);
    Vector3 start = Body()->position();
    Key("w", true);
    Frames(30);
    Key("w", false);
    EXPECT_NEAR((Body()->position() - start).magnitude(), 0.0f, 1e-3f) << "w is no longer bound";
    Key("up", true);
    Frames(30);
    Key("up", false);
    EXPECT_GT(Body()->position().z - start.z, 1.5f) << "the new key walks forward";
}

TEST_F(Desktop, InvertedLookFlipsThePitchChangeAndTheMouseHasItsOwnSpeed) {
    // The same upward drag on the right half, by a finger or by the mouse; pitch change returned.
    auto drag = [&](bool mouse) {
        float before = touchPad->yAxisMovementRotation;
        if (mouse) {
            Input::QueueMouseMove({900, 300}, {});
            Input::QueueMouseButton(0, true);
            Frames(1);
            Input::QueueMouseMove({900, 340}, {0, 40});
            Frames(1);
            Input::QueueMouseButton(0, false);
        } else {
            Input::QueueTouch(0, TouchPhase::Began, {900, 300});
            Frames(1);
            Input::QueueTouch(0, TouchPhase::Moved, {900, 340});
            Frames(1);
            Input::QueueTouch(0, TouchPhase::Ended, {900, 340});
        }
        Frames(1);
        return touchPad->yAxisMovementRotation - before;
    };
    touchPad->cameraRotationSpeed = 4;  // sens 0.5
    touchPad->clampXRotation = false;
    const float up = drag(false);
    ASSERT_LT(up, -0.1f) << "an upward drag looks up";
    EXPECT_NEAR(drag(true), up, 1e-4f) << "the mouse follows the touch speed while it has none";

    ComfortSettings::SetInvertLook(true);
    EXPECT_NEAR(drag(false), -up, 1e-4f);
    ComfortSettings::SetInvertLook(false);
    EXPECT_FALSE(PlayerPrefs::HasKey("invertLook"));

    ComfortSettings::SetMouseSens(1.0f);  // twice the touch speed
    EXPECT_NEAR(drag(true), 2 * up, 1e-4f);
    EXPECT_NEAR(drag(false), up, 1e-4f) << "touch keeps its own speed";
    touchPad->cameraRotationSpeed = 0;  // the session holds the look still
    EXPECT_EQ(drag(true), 0.0f);
}

TEST_F(Desktop, BoundKeysPressOnScreenControlsAsAFingerWouldAndLeaveTheSelection) {
    Button* search = MakeButton("Search", {600, -300});
    Button* freeze = MakeButton("Freeze", {400, -300});
    GameObject* go = scene().CreateGameObject("DesktopInput");
    auto* keys = go->AddComponent<DesktopControls>();
    keys->searchButton = search->gameObject();
    keys->freezeButton = freeze->gameObject();
    Frames(1);
    Key("f", true);
    EXPECT_TRUE(search->pressed()) << "held while the key is";
    EXPECT_EQ(search->clickCount(), 0);
    Key("f", false);
    EXPECT_FALSE(search->pressed());
    EXPECT_EQ(search->clickCount(), 1);
    EXPECT_EQ(EventSystem::current()->currentSelected(), nullptr);

    std::string error;
    ASSERT_TRUE(KeyBindings::Bind(KeyAction::Freeze, "g", error));
    Tap("1");
    EXPECT_EQ(freeze->clickCount(), 0);
    Tap("g");
    EXPECT_EQ(freeze->clickCount(), 1);

    // A control that is not interactable is not pressed.
    freeze->interactable = false;
    Tap("g");
    EXPECT_EQ(freeze->clickCount(), 1);
}

TEST_F(Desktop, TouchControlsTakeSizeAndOpacityAndHideWhileKeysAreInUse) {
    ComfortSettings::SetControlsSize(1.5f);
    ComfortSettings::SetControlsOpacity(0.4f);
    ComfortSettings::SetHideTouchControls(true);
    GameObject* joy = scene().Find("Joystick");
    Transform* area = joy->transform()->children().front();
    const Vector2 pos = area->gameObject()->GetComponent<RectTransform>()->anchoredPosition;
    auto* keys = scene().CreateGameObject("DesktopInput")->AddComponent<DesktopControls>();
    keys->touchControls = {joy};
    Frames(1);
    EXPECT_FLOAT_EQ(area->localScale().x, 1.5f);
    EXPECT_EQ(area->gameObject()->GetComponent<RectTransform>()->anchoredPosition, pos * 1.5f);
    auto groups = joy->GetComponents<CanvasGroup>();
    ASSERT_EQ(groups.size(), 1u);
    EXPECT_FLOAT_EQ(groups[0]->alpha, 0.4f);
    EXPECT_FALSE(keys->touchControlsHidden());

    Tap("w");
    EXPECT_TRUE(keys->touchControlsHidden());
    EXPECT_EQ(groups[0]->alpha, 0.0f);
    EXPECT_FALSE(groups[0]->blocksRaycasts) << "hidden controls take no pointer";
    Input::QueueTouch(0, TouchPhase::Began, {300, 300});
    Frames(1);
    EXPECT_FALSE(keys->touchControlsHidden()) << "back at the first touch";
    EXPECT_FLOAT_EQ(groups[0]->alpha, 0.4f);

    // Without the option they stay whatever is used.
    ComfortSettings::SetHideTouchControls(false);
    Input::QueueTouch(0, TouchPhase::Ended, {300, 300});
    Tap("w");
    EXPECT_FALSE(keys->touchControlsHidden());
    ComfortSettings::ResetToDefaults();
    EXPECT_FALSE(PlayerPrefs::HasKey("touchControlsSize"));
    EXPECT_FALSE(PlayerPrefs::HasKey("touchControlsOpacity"));
}

TEST_F(Desktop, KeysMoveTheFocusInAShownDialogAndEnterPressesIt) {
    GameObject* dialog = scene().CreateGameObject("Dialog", scene().Find("Canvas")->transform());
    dialog->AddComponent<RectTransform>()->Stretch();
    Button* yes = test::UiElement(scene(), "Yes", dialog->transform(), {-200, 0}, {100, 100})
                      ->gameObject()
                      ->AddComponent<Button>();
    Button* no = test::UiElement(scene(), "No", dialog->transform(), {200, 0}, {100, 100})
                     ->gameObject()
                     ->AddComponent<Button>();
    auto* group = dialog->AddComponent<CanvasGroup>();
    group->alpha = 0;  // hidden as the pause menu is
    auto* keys = scene().CreateGameObject("Keys")->AddComponent<DialogKeys>();
    keys->dialogs = {dialog};
    Tap("return");
    EXPECT_EQ(yes->clickCount() + no->clickCount(), 0) << "nothing is pressed in a hidden dialog";
    EXPECT_EQ(keys->focusedButton(), nullptr);

    group->alpha = 1;
    Frames(1);
    EXPECT_EQ(keys->focusedButton(), yes);
    EXPECT_TRUE(yes->focused);
    EXPECT_NE(yes->tint(), no->tint()) << "the focus is shown";
    Tap("right");
    EXPECT_EQ(keys->focusedButton(), no);
    EXPECT_FALSE(yes->focused);
    Tap("tab");
    EXPECT_EQ(keys->focusedButton(), yes) << "the focus goes round";
    Tap("left");
    Tap("return");
    EXPECT_EQ(no->clickCount(), 1);
    EXPECT_EQ(yes->clickCount(), 0);
    // A canvas group added later hides the dialog as well; gone again, the dialog is back.
    auto* veil = dialog->AddComponent<CanvasGroup>();
    veil->interactable = false;
    Frames(1);
    EXPECT_EQ(keys->focusedButton(), nullptr);
    scene().Destroy(veil);
    Frames(2);
    EXPECT_EQ(keys->focusedButton(), yes);
}

TEST_F(Desktop, CaptionsFollowTheSoundPathOnlyWhileSwitchedOnAndOnlyForSoundsThatMatter) {
    // The camera faces +z. A noise trap 6 m to the left, a bird call (flat, no direction), a
    // scare sound that gets no caption.
    GameObject* trap = scene().CreateGameObject("Trap");
    trap->transform()->SetPosition({-6, 0.5f, 0});
    auto* trapSound = trap->AddComponent<AudioSource>();
    trapSound->clip = AssetRef<AudioClip>(AudioClip::Make("sounds/creak", 0.8f));
    trapSound->spatialBlend = 1;
    trap->AddComponent<NoiseZone>();
    GameObject* birds = scene().CreateGameObject("Birds");
    auto* birdSound = birds->AddComponent<AudioSource>();
    birdSound->clip = AssetRef<AudioClip>(AudioClip::Make("sounds/bird2", 1.0f));
    auto* scare = scene().CreateGameObject("Scare")->AddComponent<AudioSource>();
    scare->clip = AssetRef<AudioClip>(AudioClip::Make("sounds/scare1", 1.0f));
    auto* captions = scene().CreateGameObject("Captions")->AddComponent<Captions>();
    Frames(1);

    trapSound->Play();
    scare->Play();
    Frames(1);
    EXPECT_TRUE(captions->lines().empty()) << "captions are off by default";
    ComfortSettings::SetCaptions(true);
    Frames(1);
    EXPECT_EQ(captions->lines(), (std::vector<std::string>{"[Something clatters, left]"}));
    birdSound->Play();
    Frames(1);
    EXPECT_EQ(captions->lines(), (std::vector<std::string>{"[Something clatters, left]", "[Birds calling]"}));
    engine().RunSeconds(3.1f);  // a short sound's caption stays 3 seconds
    EXPECT_TRUE(captions->lines().empty());
}

TEST(CaptionDirection, SaysWhereASoundIsFromTheListenersFacing) {
    struct Case {
        Vector3 at;
        const char* says;
    };
    // The listener at the origin, 1.7 m up, facing +z (right is +x).
    const Case cases[] = {
        {{0, 0, 5}, "ahead"},      {{0, 0, -5}, "behind"}, {{5, 0, 0}, "right"},    {{-5, 0, 0}, "left"},
        {{3, 0, -4}, "behind"},    {{4, 0, 3}, "right"},   {{0, 3.4f, 2}, "above"}, {{0, -3.4f, 2}, "below"},
        {{0, 0.2f, -1}, "behind"},  // the feet of a monster on this floor are not below
    };
    for (const Case& c : cases)
        EXPECT_EQ(Captions::Direction({0, 1.7f, 0}, {0, 0, 1}, c.at), c.says)
            << c.at.x << " " << c.at.y << " " << c.at.z;
    EXPECT_EQ(Captions::Direction({0, 1.7f, 0}, {-1, 0, 0}, {0, 0, 5}), "right") << "turned to face -x";
}

}  // namespace
}  // namespace nyx
