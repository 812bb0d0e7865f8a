/*
 * Checks the search button from press to result: refusals with a hint, the timed search, the
 * transfer of a container's items, direct pick-up and the hand-over to lock picking. Tests first
 * put a target in view, press, then run the number of frames the search lasts at 60 frames per
 * second. During a search the player is blocked, and several tests use that flag to tell whether
 * it is still running.
 */
#include "ItemsFixture.h"
#include "items/SearchButton.h"
#include "lockpick/BrasswickLockpickMaster.h"
#include "lockpick/BrasswickLockpickable.h"
#include "platform/app/Console.h"
#include "platform/physics/Collider.h"
#include "player/Player.h"
#include "player/TouchMovement.h"

namespace nyx {
namespace {

using test::ItemsTest;

class ItemsSearch : public ItemsTest {
protected:
    // Calls the button's handler directly, without going through pointer hit testing.
    void Press() {
        scene().Find("SearchButton")->GetComponent<SearchButton>()->OnPointerDown(PointerEvent{});
    }
    // The source's generation serves as a play counter, so tests take it before an action and
    // compare the difference.
    static int Plays(const AudioSource* s) { return static_cast<int>(s->generation()); }
};

TEST_F(ItemsSearch, RefusedWithoutTheTool) {
    struct Case {
        LockType lock;
        const char* hint;
    };
    for (Case c : {Case{LockType::Lockpick, "You need a lockpick to search"},
                   Case{LockType::Crowbar, "You need a crowbar to search"}}) {
        LookAtContainer(2, c.lock);
        // Hidden again for each case, so the second hint cannot pass on the alpha left by the
        // first.
        gm->itemHintCanvas->alpha = 0;
        Press();
        EXPECT_EQ(gm->itemHint->text, c.hint);
        EXPECT_FLOAT_EQ(gm->itemHintCanvas->alpha, 1.0f);
        EXPECT_FALSE(gm->player->blocked);
        EXPECT_FALSE(gm->lockPicking);
        EXPECT_FLOAT_EQ(gm->progressCanvas->alpha, 0.0f);
    }
    // Nothing looked at: the hint line is only cleared.
    ContainerWithId(2)->transform()->SetPosition({0, -50, 0});
    Frames(1);
    Press();
    EXPECT_EQ(gm->itemHint->text, "");
    EXPECT_FALSE(gm->player->blocked);
}

TEST_F(ItemsSearch, SearchTakesSixAndAHalfOrNineSeconds) {
    struct Case {
        LockType lock;
        float seconds;
    };
    // Needed for the crowbar case only; without it that press would be refused.
    Carry(ItemType::Crowbar);
    auto* look = gm->rotationController.get();
    ASSERT_NE(look, nullptr);
    for (Case c : {Case{LockType::None, 6.5f}, Case{LockType::Crowbar, 9.0f}}) {
        Container* box = LookAtContainer(3, c.lock);
        AudioSource* sound = c.lock == LockType::Crowbar ? gm->searchHardSound.get() : gm->searchSound.get();
        int plays = Plays(sound);
        Press();
        EXPECT_EQ(Plays(sound), plays + 1);
        EXPECT_FLOAT_EQ(gm->searchTime, c.seconds);
        EXPECT_TRUE(gm->player->blocked);
        EXPECT_FLOAT_EQ(gm->progressCanvas->alpha, 1.0f);
        EXPECT_FALSE(look->enabled());
        EXPECT_FLOAT_EQ(look->cameraRotationSpeed, 0.0f);

        // 6.5 s is 390 frames and 9 s is 540. Rounding keeps a float product just below a whole
        // number from losing a frame.
        int frames = static_cast<int>(std::lround(c.seconds * 60));
        Frames(frames - 1);
        EXPECT_TRUE(gm->player->blocked) << c.seconds;
        // One frame short is 389 of 390, or 99.7 percent; the bar drops the fraction and shows 99.
        EXPECT_EQ(gm->progress->BarValue, 99);
        Frames(1);
        EXPECT_FALSE(gm->player->blocked) << c.seconds;
        EXPECT_EQ(gm->progress->BarValue, 100);
        EXPECT_FLOAT_EQ(gm->progressCanvas->alpha, 0.0f);
        EXPECT_TRUE(look->enabled());
        // The look speed was zeroed for the search and is rebuilt from the sensitivity setting.
        EXPECT_FLOAT_EQ(look->cameraRotationSpeed, gm->sens * 8);
        EXPECT_TRUE(box->searched);
        // Completion removes the lock, which lets the label under the unmoved view change to
        // "Search (Empty)".
        EXPECT_EQ(box->lockType, LockType::None);
        EXPECT_EQ(labelText->text, "Search (Empty)");
        EXPECT_EQ(labelRect->anchoredPosition.x, -191);
    }
    EXPECT_TRUE(gm->CheckItem(ItemType::Crowbar));  // forcing does not use it up
}

TEST_F(ItemsSearch, CompletionTakesEverythingInOrderWithOneSound) {
    Container* box = LookAtContainer(6, LockType::None);
    Item* doll1 = Spawn(ItemType::Doll);
    Item* key = Spawn(ItemType::Key);
    Item* doll2 = Spawn(ItemType::Doll);
    box->items = {doll1, key, doll2};
    int plays = Plays(gm->itemPickUp);
    Press();
    Frames(390);
    ASSERT_FALSE(gm->player->blocked);
    // One sound for the whole batch, although three items were taken.
    EXPECT_EQ(Plays(gm->itemPickUp), plays + 1);
    ASSERT_EQ(gm->inventory.size(), 3u);
    EXPECT_EQ(gm->inventory[0].get(), doll1);
    EXPECT_EQ(gm->inventory[1].get(), key);
    EXPECT_EQ(gm->inventory[2].get(), doll2);
    EXPECT_TRUE(box->items.empty());
    EXPECT_EQ(gm->keyCount, 1);
    for (Item* i : {doll1, key, doll2}) {
        EXPECT_EQ(i->transform()->position(), kParkingPosition);
        EXPECT_FALSE(i->GetComponent<Collider>()->enabled());
    }

    // Searching the empty container again takes as long and finds nothing.
    Press();
    EXPECT_TRUE(gm->player->blocked);
    EXPECT_FLOAT_EQ(gm->searchTime, 6.5f);
    Frames(390);
    EXPECT_FALSE(gm->player->blocked);
    EXPECT_EQ(Plays(gm->itemPickUp), plays + 1);
    EXPECT_EQ(gm->inventory.size(), 3u);
}

TEST_F(ItemsSearch, ButtonDoesNothingDuringASearchOrAfterTheEnd) {
    LookAtContainer(7, LockType::None);
    Press();
    Frames(120);
    float searched = gm->searchStartTime;
    Press();  // during the search
    EXPECT_FLOAT_EQ(gm->searchStartTime, searched);
    // 120 frames are 2 s of 6.5 s, or 30.8 percent, shown as 30. A restarted search would have
    // gone back to 0.
    EXPECT_EQ(gm->progress->BarValue, 30);

    gm->gameOverVar = true;
    gm->CompletedSearching();
    // After the end of the game completion returns early, so the player stays blocked.
    EXPECT_TRUE(gm->player->blocked);
    // Unblocked by hand, so that only the game-over flag can be what refuses the next press.
    gm->player->blocked = false;
    Item* key = Spawn(ItemType::Key);
    key->SeeObject();
    Press();
    EXPECT_TRUE(gm->inventory.empty());
    EXPECT_EQ(gm->currentItem.get(), key);
}

TEST_F(ItemsSearch, LookedAtItemIsPickedUpByTheConsolePress) {
    Item* pick = Spawn(ItemType::Lockpick, InView(0.8f));
    Frames(1);
    ASSERT_EQ(gm->currentItem.get(), pick);
    int plays = Plays(gm->itemPickUp);
    CommandResult r = Console::Execute("press SearchButton");
    EXPECT_EQ(r.status, CommandResult::Status::Ok);
    EXPECT_EQ(r.line, "");
    ASSERT_EQ(gm->inventory.size(), 1u);
    EXPECT_EQ(gm->inventory[0].get(), pick);
    EXPECT_EQ(Plays(gm->itemPickUp), plays + 1);
    // No frame has run since the press, so the pick-up itself must clear the current item and the
    // label.
    EXPECT_EQ(gm->currentItem.get(), nullptr);
    EXPECT_FALSE(labelText->enabled());
    EXPECT_EQ(pick->transform()->position(), kParkingPosition);
    Frames(1);  // the ray no longer finds it
    EXPECT_EQ(gm->currentItem.get(), nullptr);
    EXPECT_FALSE(gm->player->blocked);
}

TEST_F(ItemsSearch, LockedContainerHandsOverToLockPicking) {
    Carry(ItemType::Lockpick);
    Container* box = LookAtContainer(8, LockType::Lockpick);
    box->unlockRange = std::make_shared<Container::UnlockRange>(0.2f, 0.5f);
    // The turn flag, the broken pick and the plain font are leftovers set on purpose, to show that
    // the press resets each of them.
    gm->lp->turn = true;
    gm->lockpickable->lockpickHealth = -0.05f;  // the last pick broke
    gm->lockTurnButton->fontStyle = 0;
    Press();
    EXPECT_TRUE(gm->player->blocked);
    EXPECT_TRUE(gm->lockPicking);
    EXPECT_FALSE(gm->lp->turn);
    // Compares shared pointers, so the mini-game must work on the container's own range object and
    // not on an equal copy.
    EXPECT_EQ(gm->lockpickable->currentRange, box->unlockRange);
    EXPECT_FLOAT_EQ(gm->lockpickable->lockpickHealth, 1.0f);
    EXPECT_TRUE(scene().Find("LockpickActionsCanvas")->GetComponent<Canvas>()->enabled());
    EXPECT_EQ(gm->lockTurnButton->fontStyle, 1);  // bold
    EXPECT_EQ(gm->lockCancelButton->fontStyle, 1);
    EXPECT_FLOAT_EQ(gm->progressCanvas->alpha, 1.0f);

    Frames(120);  // the mini-game holds the search
    EXPECT_EQ(gm->progress->BarValue, 0);
    EXPECT_TRUE(gm->player->blocked);

    // The lock opens: the search time runs from there.
    gm->searchTime = 6.5f;
    gm->lockPicking = false;
    Frames(390);
    EXPECT_FALSE(gm->player->blocked);
    EXPECT_EQ(box->lockType, LockType::None);
    // Opening the lock does not use up the lockpick.
    EXPECT_TRUE(gm->CheckItem(ItemType::Lockpick));
}

}  // namespace
}  // namespace nyx
