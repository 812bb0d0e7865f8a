// The in-game menu, hiding and showing the controls, and the ends of a session.
#include <gtest/gtest.h>

#include "items/Container.h"
#include "platform/app/Console.h"
#include "platform/render/BloodOverlay.h"
#include "platform/ui/CanvasGroup.h"
#include "player/JoystickMovement.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "session/MenuButton.h"
#include "session/SessionLevelFixture.h"

namespace nyx {
namespace {

constexpr float kOneFrame = 1.0f / 60.0f;

// The tests call the session's methods directly and read the canvases back by object name. The two
// lookups use the result of Find unchecked, so a name must belong to an object that the room or
// SessionLevel::Complete has created.
class SessionMenu : public test::SessionLevel {
protected:
    Canvas* CanvasOf(const char* name) { return scene().Find(name)->GetComponent<Canvas>(); }
    CanvasGroup* GroupOf(const char* name) { return scene().Find(name)->GetComponent<CanvasGroup>(); }
    /// The level has started and the player walks freely.
    void StartLevel() {
        Frames(30);
        // A fatal assertion in a helper leaves only the helper; the calling test goes on, with the
        // failure recorded.
        ASSERT_TRUE(gm->player->gameStarted);
        ASSERT_FALSE(gm->player->blocked);
    }
};

TEST_F(SessionMenu, MenuHidesTheControlsWhileTimeRunsOn) {
    StartLevel();
    // Set beforehand so that the check below shows ShowMenu clearing it.
    gm->lockPicking = true;
    gm->ShowMenu();
    EXPECT_FALSE(gm->lockPicking);
    CanvasGroup* menu = GroupOf("Menu");
    EXPECT_FLOAT_EQ(menu->alpha, 1);
    EXPECT_TRUE(menu->interactable);
    EXPECT_TRUE(menu->blocksRaycasts);
    EXPECT_FLOAT_EQ(GroupOf("InventoryCanvas")->alpha, 0);
    EXPECT_FALSE(CanvasOf("ActionsCanvas")->enabled());
    EXPECT_FALSE(CanvasOf("Joystick")->enabled());
    EXPECT_FALSE(gm->rotationController->enabled());
    EXPECT_FLOAT_EQ(gm->rotationController->cameraRotationSpeed, 0);
    EXPECT_FALSE(gm->movementController->enabled());

    // Nothing stops behind the menu: the phase timer runs out and the monster wakes.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // One second of frames must take one second off the timer, which shows that the phase is not
    // held while the menu is open.
    float before = gm->targetTime;
    Frames(60);
    EXPECT_NEAR(gm->targetTime, before - 1, 1e-3);
    gm->targetTime = 0.5f;
    // Half a second is 30 frames; the extra one absorbs rounding in the countdown.
    Frames(31);
    EXPECT_TRUE(gm->awaken);
    EXPECT_FLOAT_EQ(menu->alpha, 1);

    // Switched on by hand, so that ResumeGame has something to switch off: the lockpick controls
    // must not come back with the others.
    CanvasOf("LockpickActionsCanvas")->SetEnabled(true);
    // ShowMenu left the look speed at 0. A sensitivity of 0.75 goes with the speed of 6 expected
    // after resuming.
    gm->sens = 0.75f;
    gm->ResumeGame();
    EXPECT_FLOAT_EQ(menu->alpha, 0);
    EXPECT_FALSE(menu->interactable);
    EXPECT_FALSE(menu->blocksRaycasts);
    EXPECT_FLOAT_EQ(GroupOf("InventoryCanvas")->alpha, 1);
    EXPECT_FALSE(CanvasOf("LockpickActionsCanvas")->enabled());
    EXPECT_TRUE(CanvasOf("ActionsCanvas")->enabled());
    EXPECT_TRUE(CanvasOf("Joystick")->enabled());
    EXPECT_TRUE(gm->movementController->enabled());
    EXPECT_TRUE(gm->rotationController->enabled());
    EXPECT_FLOAT_EQ(gm->rotationController->cameraRotationSpeed, 6);
}

TEST_F(SessionMenu, ResumingDuringASearchLeavesTheLookControlOff) {
    StartLevel();
    gm->ShowMenu();
    // Blocked after the menu opened, so ResumeGame has to look at the player's state at the time
    // of resuming. The action buttons return, but the look control stays off and its speed stays
    // 0.
    gm->player->blocked = true;  // a search is running
    gm->ResumeGame();
    EXPECT_TRUE(CanvasOf("ActionsCanvas")->enabled());
    EXPECT_FALSE(gm->rotationController->enabled());
    EXPECT_FLOAT_EQ(gm->rotationController->cameraRotationSpeed, 0);
}

TEST_F(SessionMenu, MenuButtonOpensTheMenu) {
    GameObject* go = scene().CreateGameObject("MenuButton", scene().Find("Canvas")->transform());
    go->AddComponent<MenuButton>();
    StartLevel();
    // Pressing by console command instead of calling ShowMenu covers the link from the button to
    // the menu as well.
    EXPECT_EQ(Console::Execute("press MenuButton").line, "");
    EXPECT_FLOAT_EQ(GroupOf("Menu")->alpha, 1);
    EXPECT_FALSE(CanvasOf("Joystick")->enabled());
}

TEST_F(SessionMenu, FinishingHidesTheOutlineOfTheLookedAtObjectButLeavesItsLabel) {
    StartLevel();
    auto containers = FindObjectsOfType<Container>();
    ASSERT_FALSE(containers.empty());
    Container* c = containers.front();
    // Puts the container one unit straight ahead of the camera, so the next frame makes it the
    // current container and turns on its outline and label.
    c->transform()->SetPosition(gm->cameraTransform->position() + gm->cameraTransform->forward());
    Frames(1);
    ASSERT_EQ(gm->currentContainer.get(), c);
    ASSERT_TRUE(c->myOutline->enabled());
    ASSERT_TRUE(c->itemText->enabled());
    // Copied before finishAll, so that the comparison at the end would notice a changed text.
    std::string label = c->itemText->text;
    EXPECT_FALSE(label.empty());
    gm->finishAll();
    EXPECT_FALSE(c->myOutline->enabled());
    EXPECT_TRUE(c->itemText->enabled());
    EXPECT_EQ(c->itemText->text, label);
}

TEST_F(SessionMenu, GameOverSilencesTheSessionAndReachesTheMainMenuAfterFiveSeconds) {
    StartLevel();
    // Less than one frame is left, so the next frame wakes the monster. Without that the siren,
    // the whispers and the effect layer would be off already and the checks after GameOver would
    // prove nothing.
    gm->targetTime = 0.001f;
    Frames(1);  // awake: siren, whispers, post-processing
    // Raised by hand for the same reason: the zeros expected below must come from GameOver.
    gm->progressCanvas->alpha = 1;
    gm->cr->alpha = 1;
    gm->GameOver();
    EXPECT_FLOAT_EQ(BloodOverlay::amount(), 1);
    EXPECT_TRUE(gm->player->blocked);
    EXPECT_TRUE(gm->gameOverVar);
    EXPECT_FALSE(gm->siren->isPlaying());
    EXPECT_FALSE(gm->whisper->isPlaying());
    // The volume is checked besides isPlaying because a source at volume 0 stays silent even if
    // something starts it again.
    for (AudioSource* s : {gm->random.get(), gm->whisper.get(), gm->siren.get(), gm->searchSound.get(),
                           gm->searchHardSound.get()})
        EXPECT_FLOAT_EQ(s->volume, 0) << s->gameObject()->name;
    EXPECT_FALSE(gm->camEffect->enabled());
    EXPECT_FLOAT_EQ(gm->cr->alpha, 0);
    EXPECT_FLOAT_EQ(gm->progressCanvas->alpha, 0);
    EXPECT_FLOAT_EQ(GroupOf("ActionsCanvas")->alpha, 0);
    EXPECT_FLOAT_EQ(GroupOf("InventoryCanvas")->alpha, 0);
    EXPECT_FALSE(CanvasOf("ActionsCanvas")->enabled());
    EXPECT_FALSE(CanvasOf("Joystick")->enabled());
    EXPECT_FALSE(CanvasOf("LockpickActionsCanvas")->enabled());
    EXPECT_FALSE(scene().Find("TouchPadAndCameraRotater")->GetComponent<TouchMovement>()->enabled());
    EXPECT_TRUE(CanvasOf("GameOverCanvas")->enabled());

    // Stops one frame short of five seconds. At 0.2 a second the screen has reached about 0.997,
    // inside the tolerance of two frames.
    Frames(5 * 60 - 1);
    EXPECT_EQ(scene().name(), "SessionRoom");
    EXPECT_NEAR(gm->gameOverCanvas->alpha, 1, 2 * kOneFrame);
    // The 300th frame changes the scene. gm belongs to the room, so its fields are read before
    // this and only the scene name after it.
    Frames(1);
    EXPECT_EQ(scene().name(), "MainMenu");
}

TEST_F(SessionMenu, CompletionPlaysTheEndingAndReachesTheMainMenuAfterFourteenSeconds) {
    StartLevel();
    // Shows the menu, so that the checks below see GameCompleted close it.
    GroupOf("Menu")->alpha = 1;
    // The fixture's path begins at {0, 0, 0} without rotation. A different position and a turn of
    // 90 degrees make it visible that the first point is replaced by the player's pose.
    gm->playerTransform->SetPosition({3, 0, 4});
    gm->playerTransform->SetEulerAngles({0, 90, 0});
    gm->GameCompleted();
    EXPECT_TRUE(gm->GameCompletedVar);
    EXPECT_TRUE(gm->player->blocked);
    EXPECT_FLOAT_EQ(GroupOf("Menu")->alpha, 0);
    EXPECT_FALSE(GroupOf("Menu")->interactable);
    EXPECT_TRUE(CanvasOf("GameCompletedCanvas")->enabled());
    EXPECT_FALSE(CanvasOf("ActionsCanvas")->enabled());
    AudioSource* music = gm->musicPlayer;
    EXPECT_EQ(music->clip, gm->gameEndingClip);
    EXPECT_FALSE(music->loop);
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_FALSE(gm->HandFlashlight->enabled());
    CameraPathAnimator* path = gm->endingAnimation;
    EXPECT_TRUE(path->enabled());
    EXPECT_TRUE(path->isPlaying());
    EXPECT_EQ(path->Point(0).position, (Vector3{3, 0, 4}));
    EXPECT_NEAR(path->Point(0).rotation.eulerAngles().y, 90, 1e-3);
    EXPECT_EQ(path->pointCount(), 3);  // the rest of the path is the scene's

    // The path takes 12 s; one more frame sees it finished, with the camera on the last point the
    // fixture gave it.
    Frames(12 * 60 + 1);
    EXPECT_FALSE(path->isPlaying());
    EXPECT_NEAR((gm->cameraTransform->position() - Vector3{0, 6, -6}).magnitude(), 0, 1e-3);
    // 721 and 118 frames make 839, one short of 14 s. The screen gains 0.05 a second, so it has
    // only reached about 0.7 when the scene changes.
    Frames(2 * 60 - 2);
    EXPECT_EQ(scene().name(), "SessionRoom");
    EXPECT_NEAR(gm->gameCompletedCanvas->alpha, 0.7f, 1e-3);
    EXPECT_EQ(music->clip, gm->gameEndingClip);  // the playlist does not take over
    EXPECT_FLOAT_EQ(music->volume, 0.6f);
    Frames(1);
    EXPECT_EQ(scene().name(), "MainMenu");
}

TEST_F(SessionMenu, ToMainMenuFinishesAndLeavesAtTheEndOfTheFrame) {
    StartLevel();
    gm->ShowMenu();
    gm->ToMainMenu();
    EXPECT_FLOAT_EQ(gm->siren->volume, 0);
    EXPECT_FALSE(CanvasOf("Joystick")->enabled());
    // The call only asks for the change of scene: the room is still loaded here, so gm can be read
    // until the next frame runs.
    EXPECT_EQ(scene().name(), "SessionRoom");
    Frames(1);
    EXPECT_EQ(scene().name(), "MainMenu");
}

TEST_F(SessionMenu, DismissingTheObjectiveSetsThePhaseTimer) {
    StartLevel();
    EXPECT_FLOAT_EQ(gm->objectiveCanvas->alpha, 1);
    for (bool awake : {false, true}) {
        SCOPED_TRACE(awake);
        // The monster is asleep in the first round. In the second the timer is cut to less than a
        // frame, so that one frame wakes it.
        if (awake != gm->awaken) {
            gm->targetTime = 0.001f;
            Frames(1);
        }
        ASSERT_EQ(gm->awaken, awake);
        gm->HideObjective();
        EXPECT_FLOAT_EQ(gm->objectiveCanvas->alpha, 0);
        // The same 45 s are expected in both phases, whatever was left on the timer.
        EXPECT_FLOAT_EQ(gm->targetTime, 45);
    }
}

}  // namespace
}  // namespace nyx
