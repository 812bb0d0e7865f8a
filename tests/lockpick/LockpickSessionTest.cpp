// Lock-picking in the level: a locked container searched with a lockpick, and what the session
// controller does with each outcome, the menu and the end of the session.
#include <memory>

#include "frontend/ComfortSettings.h"
#include "frontend/KeyBindings.h"
#include "items/Container.h"
#include "items/Item.h"
#include "items/ItemPlace.h"
#include "lockpick/BrasswickLockpickMaster.h"
#include "platform/input/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "player/JoystickMovement.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "session/SessionLevelFixture.h"

namespace nyx::test {
namespace {

// Each test begins in a level that has already started, with the monster kept out of the way, and
// drives a lock attempt through the session controller gm. The tests put a lockpick in the
// inventory with Carry before SearchLockedContainer begins the attempt.
class LockpickSession : public SessionLevel {
protected:
    void SetUp() override {
        SessionLevel::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the lines below would go on with a level that was never built.
        if (HasFatalFailure()) return;
        gm->targetTime = 1e6f;  // the monster sleeps through every test
        // The test of the opened lock expects the same 6.5 in searchTime and counts its frames by
        // it, so the two numbers belong together.
        gm->searchSound->clip = Clip("search", 6.5f);
        Frames(30);  // the level has started
        // A fatal failure from here on keeps the test body from running, so the tests can use
        // these pointers without checking them.
        ASSERT_TRUE(gm->player->gameStarted);
        ASSERT_NE(gm->lp, nullptr);
        ASSERT_NE(gm->lockpickable, nullptr);
        lockCamera = gm->lp->lockpickRenderCamera;
        ASSERT_NE(lockCamera, nullptr);
    }

    // Picks the item up through the session controller, as play does, and redraws the inventory.
    // Any type other than Lockpick takes the key prefab, so only Lockpick and Key give a matching
    // item.
    Item* Carry(ItemType type) {
        GameObject* tmpl = type == ItemType::Lockpick ? gm->lokcPickPrefab.get() : gm->keyPrefab.get();
        Item* item = Instantiate(*tmpl, kParkingPosition, Quaternion::identity())->GetComponent<Item>();
        gm->PickUpItem(item);
        gm->DrawInventory();
        return item;
    }
    // Counts inventory entries of one type; an empty entry adds 0 instead of being dereferenced.
    int Carried(ItemType type) const {
        int n = 0;
        for (const auto& i : gm->inventory)
            n += i && i->type == type;
        return n;
    }

    /// A locked container with the sweet spot [0.4, 0.7] and a key inside, looked at, then searched.
    Container* SearchLockedContainer() {
        Container* box = nullptr;
        for (Container* c : FindObjectsOfType<Container>())
            if (c->containerId == 8) box = c;
        EXPECT_NE(box, nullptr);
        Transform* cam = gm->cameraTransform;
        // One unit straight ahead of the camera is where the level finds the box as the container
        // being looked at.
        box->transform()->SetPosition(cam->position() + cam->forward() * 1.0f);
        box->lockType = LockType::Lockpick;
        box->unlockRange = std::make_shared<Container::UnlockRange>(0.4f, 0.7f);
        // With exactly one key inside, Carried(ItemType::Key) later tells whether the contents
        // were handed over.
        box->items.clear();
        Item* key =
            Instantiate(*gm->keyPrefab, kParkingPosition, Quaternion::identity())->GetComponent<Item>();
        box->items.push_back(key);
        // The level needs a frame to notice the box and make it currentContainer, which ItemAction
        // then works on.
        Frames(1);
        EXPECT_EQ(gm->currentContainer.get(), box);
        gm->ItemAction();
        EXPECT_TRUE(gm->lockPicking);
        Frames(1);  // the lockpick goes to the far left
        return box;
    }

    // Reads the canvas's own enabled flag, even on an inactive object. A missing object or one
    // without a Canvas also gives false, so a mistyped name looks like a hidden canvas.
    bool CanvasOn(const std::string& name) {
        GameObject* go = scene().FindIncludingInactive(name);
        return go && go->GetComponent<Canvas>() && go->GetComponent<Canvas>()->enabled();
    }
    // True when the source was started again after the count in before was read and is still
    // sounding. Read generation() ahead of the action, and call this before the clip ends.
    static bool Played(AudioSource* s, unsigned before) {
        return s && s->generation() > before && s->isPlaying();
    }

    Camera* lockCamera = nullptr;
};

TEST_F(LockpickSession, OpenedLockHandsOverToASearchThatTakesTheContents) {
    Carry(ItemType::Lockpick);
    Container* box = SearchLockedContainer();
    EXPECT_TRUE(lockCamera->enabled());
    EXPECT_TRUE(CanvasOn("LockpickActionsCanvas"));
    EXPECT_FALSE(CanvasOn("ActionsCanvas"));

    // The lockpick starts at the far left, outside the sweet spot. The middle of the screen brings
    // it to about 0.5, inside [0.4, 0.7], so the turn opens the lock without damage.
    Tap({static_cast<float>(Screen::width()) / 2, static_cast<float>(Screen::height()) / 2});
    unsigned unlock = gm->unlockSound->generation(), search = gm->searchSound->generation();
    gm->searchTime = 1;  // the opened lock sets the search time back to 6.5
    Touch(1, TouchPhase::Began, CentreOf("LockTurnButton"));
    // The finger is held for at most 180 rounds, and the loop stops as soon as the attempt ends,
    // so the checks below see the state right at the handover to the search.
    for (int i = 0; i < 180 && gm->lockPicking; ++i)
        Touch(1, TouchPhase::Stationary, CentreOf("LockTurnButton"));
    ASSERT_FALSE(gm->lockPicking) << "the lock did not open";
    EXPECT_TRUE(Played(gm->unlockSound, unlock));
    EXPECT_TRUE(Played(gm->searchSound, search));
    // The finger is still on the button here, as its Ended phase is sent only further down, so the
    // turn must have been dropped by the unlock itself.
    EXPECT_FALSE(gm->lp->turn);
    EXPECT_FLOAT_EQ(gm->searchTime, 6.5f);
    EXPECT_FALSE(lockCamera->enabled());
    EXPECT_FALSE(CanvasOn("LockpickActionsCanvas"));
    EXPECT_TRUE(CanvasOn("ActionsCanvas"));
    EXPECT_TRUE(CanvasOn("Joystick"));
    EXPECT_TRUE(gm->player->blocked);  // until the search completes
    EXPECT_FLOAT_EQ(gm->progressCanvas->alpha, 1.0f);
    Touch(1, TouchPhase::Ended, CentreOf("LockTurnButton"));

    // After 360 frames, 6 of the 6.5 seconds are over, about 92 percent, hence a bar above 85 and
    // a player still blocked. The next 40 frames pass the 390 that the search takes.
    Frames(6 * 60);
    EXPECT_TRUE(gm->player->blocked);
    EXPECT_GT(gm->progress->BarValue, 85);
    Frames(40);
    EXPECT_FALSE(gm->player->blocked);
    EXPECT_TRUE(box->searched);
    EXPECT_EQ(box->lockType, LockType::None);
    EXPECT_EQ(Carried(ItemType::Key), 1);
    // Opening a lock does not use up the lockpick, and a turn inside the sweet spot leaves its
    // health whole.
    EXPECT_EQ(Carried(ItemType::Lockpick), 1);
    EXPECT_FLOAT_EQ(gm->lockpickable->lockpickHealth, 1.0f);
}

TEST_F(LockpickSession, CancelRestoresTheControlsAndFreesThePlayer) {
    Carry(ItemType::Lockpick);
    // The rotation speed of 6 expected after the cancel goes with this value, so a change here
    // needs a new expected speed there.
    gm->sens = 0.75f;
    Container* box = SearchLockedContainer();
    EXPECT_FALSE(gm->rotationController->enabled());
    EXPECT_FALSE(gm->movementController->enabled());

    Tap(CentreOf("LockCancelButton"));
    EXPECT_FALSE(gm->lockPicking);
    EXPECT_FALSE(gm->lockpickable->lockpicking);
    EXPECT_FALSE(gm->player->blocked);
    EXPECT_FLOAT_EQ(gm->progressCanvas->alpha, 0.0f);
    EXPECT_FALSE(CanvasOn("LockpickActionsCanvas"));
    EXPECT_TRUE(CanvasOn("ActionsCanvas"));
    EXPECT_TRUE(CanvasOn("Joystick"));
    EXPECT_TRUE(gm->movementController->enabled());
    EXPECT_TRUE(gm->rotationController->enabled());
    EXPECT_FLOAT_EQ(gm->rotationController->cameraRotationSpeed, 6.0f);
    EXPECT_FALSE(lockCamera->enabled());
    EXPECT_EQ(box->lockType, LockType::Lockpick);  // still locked, nothing taken
    EXPECT_EQ(Carried(ItemType::Key), 0);

    // Seven seconds is longer than the 6.5 of a full search, so a search left running would have
    // marked the box as searched by now.
    Frames(7 * 60);  // no search runs behind it
    EXPECT_FALSE(box->searched);
    gm->ItemAction();  // and the lock can be tried again
    EXPECT_TRUE(gm->lockpickable->lockpicking);
}

TEST_F(LockpickSession, WithVibrationOffADamagedPickIsHeardButNotFelt) {
    Carry(ItemType::Lockpick);
    ComfortSettings::SetVibration(false);
    SearchLockedContainer();
    // Both counts are read after the attempt has begun, so only the damage below can change them.
    int vibrations = Handheld::vibrationCount();
    unsigned dmg = gm->lockpickDmgSound->generation();
    gm->lp->turn = true;  // forced: the lockpick is at the far left
    Frames(1);
    EXPECT_TRUE(Played(gm->lockpickDmgSound, dmg));
    EXPECT_EQ(Handheld::vibrationCount(), vibrations);
}

TEST_F(LockpickSession, TheReboundTurnKeyTurnsTheLockAndTheSceneKeyNoLonger) {
    Carry(ItemType::Lockpick);
    SearchLockedContainer();
    // If the scene's key were not E, the silence after pressing E would prove nothing about the
    // new binding.
    ASSERT_EQ(gm->lp->defaultUnlockKey, "e");
    std::string error;
    ASSERT_TRUE(KeyBindings::Bind(KeyAction::TurnLock, "t", error)) << error;
    // One reading serves both checks: E must leave the count as it is, and T must raise it.
    unsigned dmg = gm->lockpickDmgSound->generation();
    Input::QueueKey("e", true);
    Frames(2);
    EXPECT_FALSE(Played(gm->lockpickDmgSound, dmg)) << "E no longer turns";
    // E is released before T goes down, so the damage heard next can come only from T.
    Input::QueueKey("e", false);
    Input::QueueKey("t", true);
    Frames(2);
    EXPECT_TRUE(Played(gm->lockpickDmgSound, dmg)) << "T turns (a forced turn: the pick is at the far left)";
    // The release gets a frame of its own, so the key does not stay held after the test.
    Input::QueueKey("t", false);
    Frames(1);
}

TEST_F(LockpickSession, BrokenLockpickIsRemovedAndTheNextOneStartsWhole) {
    // The key is picked up between the two lockpicks, so the counts checked below show that the
    // redraw groups by type and not by the order of picking up.
    Carry(ItemType::Lockpick);
    Carry(ItemType::Key);
    Carry(ItemType::Lockpick);
    // Each damage event takes 0.1: the first leaves 0.05 and the attempt goes on, the second takes
    // the health below zero and breaks the pick.
    gm->lockpickable->lockpickHealth = 0.15f;  // one damage event left before it breaks
    Container* box = SearchLockedContainer();
    int vibrations = Handheld::vibrationCount();
    unsigned dmg = gm->lockpickDmgSound->generation(), broken = gm->lockpickBrokenSound->generation();

    gm->lp->turn = true;  // forced: the lockpick is at the far left
    Frames(1);
    EXPECT_EQ(Handheld::vibrationCount(), vibrations + 1);
    EXPECT_TRUE(Played(gm->lockpickDmgSound, dmg));
    EXPECT_TRUE(gm->lockPicking);
    // Damage repeats after a pause of 0.4 seconds, so these 0.5 seconds hold exactly one more
    // event, the one that breaks the pick. That makes two vibrations in all.
    Frames(30);
    ASSERT_FALSE(gm->lockPicking) << "the lockpick did not break";
    EXPECT_EQ(Handheld::vibrationCount(), vibrations + 2);
    EXPECT_TRUE(Played(gm->lockpickBrokenSound, broken));
    EXPECT_FALSE(lockCamera->enabled());
    EXPECT_FALSE(gm->player->blocked);
    EXPECT_FLOAT_EQ(gm->progressCanvas->alpha, 0.0f);
    EXPECT_EQ(Carried(ItemType::Lockpick), 1);
    EXPECT_EQ(Carried(ItemType::Key), 1);
    EXPECT_EQ(gm->itemHint->text, "Your lockpick broke.");  // said on the hint line
    EXPECT_GT(gm->itemHintCanvas->alpha, 0.5f);
    // The inventory was redrawn: lockpicks first (one left), then the key.
    EXPECT_EQ(scene().Find("InventoryCount1")->GetComponent<Text>()->text, "1");
    EXPECT_EQ(scene().Find("InventoryCount2")->GetComponent<Text>()->text, "1");
    EXPECT_FALSE(CanvasOn("LockpickActionsCanvas"));
    EXPECT_TRUE(CanvasOn("ActionsCanvas"));
    EXPECT_TRUE(gm->rotationController->enabled());
    EXPECT_EQ(box->lockType, LockType::Lockpick);

    // The test set turn by hand, so it also has to clear it; otherwise the next attempt would
    // begin with a forced turn and could lose health at once.
    gm->lp->turn = false;
    Frames(1);
    gm->ItemAction();
    // The remaining lockpick does not inherit the broken one's health; starting the attempt sets
    // it back to 1.
    EXPECT_FLOAT_EQ(gm->lockpickable->lockpickHealth, 1.0f);
    EXPECT_TRUE(gm->lockpickable->lockpicking);
}

TEST_F(LockpickSession, MenuDuringLockPickingCancelsTheAttempt) {
    Carry(ItemType::Lockpick);
    SearchLockedContainer();
    gm->ShowMenu();
    EXPECT_FALSE(gm->lockPicking);
    EXPECT_FALSE(gm->lockpickable->lockpicking);
    EXPECT_FALSE(lockCamera->enabled());
    EXPECT_FALSE(CanvasOn("LockpickActionsCanvas"));
    EXPECT_FALSE(CanvasOn("ActionsCanvas"));  // the menu hides the controls again
    EXPECT_FLOAT_EQ(scene().Find("Menu")->GetComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_FALSE(gm->player->blocked);

    // Resuming brings back the normal controls only; the cancelled attempt is not taken up again.
    gm->ResumeGame();
    EXPECT_TRUE(CanvasOn("ActionsCanvas"));
    EXPECT_FALSE(CanvasOn("LockpickActionsCanvas"));
    EXPECT_TRUE(gm->rotationController->enabled());
}

// Death closes the lock view as a cancel does, but the player stays blocked and neither the
// movement control nor the action and joystick canvases come back.
TEST_F(LockpickSession, DeathDuringLockPickingEndsTheAttemptAndLeavesThePlayerBlocked) {
    Carry(ItemType::Lockpick);
    SearchLockedContainer();
    gm->GameOver();
    EXPECT_FALSE(gm->lockpickable->lockpicking);
    EXPECT_FALSE(lockCamera->enabled());
    EXPECT_TRUE(gm->player->blocked);
    EXPECT_FALSE(gm->movementController->enabled());
    EXPECT_FALSE(CanvasOn("ActionsCanvas"));
    EXPECT_FALSE(CanvasOn("Joystick"));
    EXPECT_FALSE(CanvasOn("LockpickActionsCanvas"));
}

}  // namespace
}  // namespace nyx::test
