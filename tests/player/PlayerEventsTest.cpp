/*
 * Checks what happens to the player on touching a trigger volume and on dying. Objects are added
 * to the shared room first, a few frames let their components start, and later changes are read
 * back after more frames. The volume tests teleport the body and read flags on the player or the
 * game master. The death tests run the player's Die routine on the monster and follow the camera
 * path it picks, which depends on the camera's heading and on whether the monster was already
 * seen.
 */
#include <gtest/gtest.h>

#include "PlayerRoom.h"
#include "items/Item.h"
#include "monster/Evil.h"
#include "platform/physics/SphereCollider.h"
#include "player/FlashlightTrigger.h"
#include "session/GameMaster.h"

namespace nyx {
namespace {

using PlayerEvents = test::PlayerRoom;

Item* MakeItem(Scene& s, ItemType type) {
    auto* item = s.CreateGameObject("Item")->AddComponent<Item>();
    item->type = type;
    return item;
}

TEST_F(PlayerEvents, TheExitCompletesTheGameWithFiveKeysOrMore) {
    auto* gm = Cam()->gameObject()->AddComponent<GameMaster>();
    test::Box(scene(), "GameSuccessTrigger", {0, 1, 8}, {2, 2, 2}, true);
    Frames(2);
    ASSERT_EQ(player->gameMaster.get(), gm);
    // Until the session's completion is built its stand-in logs the call instead.
    auto completed = [&] { return gm->GameCompletedVar || Log::Contains("GameMaster.GameCompleted"); };

    for (int i = 0; i < 4; ++i)
        gm->inventory.push_back(MakeItem(scene(), ItemType::Key));
    // With these two the inventory holds six items but four keys, so a check on the total would
    // complete the game too early.
    gm->inventory.push_back(MakeItem(scene(), ItemType::Crowbar));
    gm->inventory.push_back(MakeItem(scene(), ItemType::Lockpick));
    Place({0, test::kStandY, 8});
    Frames(2);
    EXPECT_FALSE(completed()) << "4 keys and other items";

    // Stepping out makes the next placement a new entry into the volume, now with five keys.
    Place({0, test::kStandY, 0});
    Frames(2);
    gm->inventory.push_back(MakeItem(scene(), ItemType::Key));
    Place({0, test::kStandY, 8});
    Frames(2);
    EXPECT_TRUE(completed()) << "5 keys";
}

TEST_F(PlayerEvents, FloorVolumesSetAndClearTheFloorFlags) {
    test::Box(scene(), "Floor 1", {20, 1, 0}, {4, 2, 4}, true, "Floor1Trigger");
    test::Box(scene(), "Floor 2", {-20, 1, 0}, {4, 2, 4}, true, "Floor2Trigger");
    Frames(2);
    Place({20, test::kStandY, 0});
    Frames(2);
    EXPECT_TRUE(player->onFloorOne);
    EXPECT_FALSE(player->onFloorTwo);
    Place({-20, test::kStandY, 0});
    Frames(2);
    EXPECT_FALSE(player->onFloorOne);
    EXPECT_TRUE(player->onFloorTwo);
    // The origin lies in neither volume (they cover x 18 to 22 and -22 to -18), so leaving alone
    // has to clear the flag.
    Place({0, test::kStandY, 0});
    Frames(2);
    EXPECT_FALSE(player->onFloorTwo);
}

/// The room with the monster 1.2 units in front of the player, facing it, its head at eye height.
class PlayerDeath : public test::PlayerRoom {
protected:
    void SetUp() override {
        PlayerRoom::SetUp();
        GameObject* m = scene().CreateGameObject("Evil");
        m->transform()->SetPosition({0, 0, 1.2f});
        m->transform()->SetEulerAngles({0, 180, 0});
        monster = m->AddComponent<Evil>();
        GameObject* head = scene().CreateGameObject("Monster", m->transform());
        head->layer = Layers::NameToLayer("MonsterHead");
        head->transform()->SetPosition({0, test::kStandY + Player::kEyeHeight, 1.2f});
        head->AddComponent<SphereCollider>()->radius = 0.3f;

        GameObject* feet = scene().CreateGameObject("Feet", Body());
        // The body stands at kStandY, so this offset puts the feet at y = 0.
        feet->transform()->SetLocalPosition({0, -test::kStandY, 0});

        GameObject* hand = scene().CreateGameObject("Hand");
        flashlight = scene().CreateGameObject("HandTrigger")->AddComponent<FlashlightTrigger>();
        flashlight->hand = hand->transform();
        flashlight->handPoint = hand->transform();

        // The three-point path becomes dieEffectOne and the two-point one dieEffectTwo. Their
        // points start far off at 9, 9, 9, so one that Die fails to set spoils the position
        // checks.
        for (int n : {3, 2}) {
            auto* path = scene().CreateGameObject("Death path")->AddComponent<CameraPathAnimator>();
            for (int i = 0; i < n; ++i)
                path->SetPoint(i, {9, 9, 9}, Quaternion::identity());
            (n == 3 ? player->dieEffectOne : player->dieEffectTwo) = path;
        }
        player->monsterTransform = m->transform();
        player->playerFoots = feet->transform();
        player->flashlightTrigger = flashlight;
        Frames(2);
        // An enabled pad would also keep turning the camera to its own angles, undoing the yaw
        // each test sets.
        touchPad->SetEnabled(false);  // the session hides the controls at game over
    }
    /// Runs frames until the path has finished; returns the seconds that took.
    float PlayedSeconds(CameraPathAnimator* path) {
        // The cap of 600 frames, 10 s, turns a path that never ends into a failed expectation
        // instead of a hang.
        int frames = 0;
        while (path->isPlaying() && frames < 600) {
            Frames(1);
            ++frames;
        }
        return static_cast<float>(frames) / 60.0f;
    }
    Vector3 CloseUp() const { return {0, 0.3f, 1.2f - 0.95f}; }
    Evil* monster = nullptr;
    FlashlightTrigger* flashlight = nullptr;
};

// Either condition is enough for the two-point path: yaw 0 looks at the monster, and yaw 180 looks
// away but with seeingMonster already set.
TEST_F(PlayerDeath, FacingTheMonsterPausesThenTakesTheTwoPointPath) {
    struct Case {
        float yaw;
        bool alreadySeen;
    };
    for (Case c : {Case{0, false}, Case{180, true}}) {
        SCOPED_TRACE(c.yaw);
        // A player already dead ignores Die, so the second case has to clear this first.
        player->dead = player->blocked = false;
        player->seeingMonster = c.alreadySeen;
        Cam()->SetEulerAngles({0, c.yaw, 0});
        monster->StartRoutine(player->Die());
        Frames(1);
        Vector3 start = Cam()->position();
        EXPECT_TRUE(player->dead);
        EXPECT_TRUE(player->blocked);
        EXPECT_TRUE(player->seeingMonster);
        ASSERT_EQ(player->dieCam.get(), player->dieEffectTwo.get());
        EXPECT_EQ(player->dieEffectTwo->points[0], start);
        EXPECT_TRUE(flashlight->playerDied);
        EXPECT_TRUE(flashlight->isHandBack);
        Frames(100);  // 1.68 s
        EXPECT_FALSE(player->dieEffectTwo->enabled());
        EXPECT_EQ(Cam()->position(), start);
        // One frame and 100 make 1.68 s, still in the pause; six more reach 1.78 s, so the path
        // must start between the two.
        Frames(6);
        EXPECT_TRUE(player->dieEffectTwo->enabled());
        EXPECT_TRUE(player->dieEffectTwo->isPlaying());
        // Path frames played within those six are not counted here.
        EXPECT_NEAR(PlayedSeconds(player->dieEffectTwo), 1.35f, 2.5f / 60);
        EXPECT_LT(Vector3::Distance(Cam()->position(), CloseUp()), 1e-4f);
        EXPECT_FALSE(player->dieEffectOne->enabled());
        // The next case expects the path to be off during its pause.
        player->dieEffectTwo->SetEnabled(false);
        Place({0, test::kStandY, 0});
    }
}

TEST_F(PlayerDeath, NotFacingItTheThreePointPathStartsAtOnceAndASecondDeathDoesNothing) {
    Cam()->SetEulerAngles({0, 180, 0});
    monster->StartRoutine(player->Die());
    Frames(1);
    EXPECT_FALSE(player->seeingMonster);
    ASSERT_EQ(player->dieCam.get(), player->dieEffectOne.get());
    CameraPathAnimator* path = player->dieEffectOne;
    EXPECT_TRUE(path->enabled());
    EXPECT_TRUE(path->isPlaying());
    ASSERT_EQ(path->pointCount(), 3);
    // Point 1: one monster-forward in front of the monster at camera height, looking at its head.
    EXPECT_LT(Vector3::Distance(path->points[1], {0, Cam()->position().y, 0.2f}), 1e-4f);
    EXPECT_NEAR(PlayedSeconds(path), 3.25f, 2.5f / 60);
    EXPECT_LT(Vector3::Distance(Cam()->position(), CloseUp()), 1e-4f);
    // Looking at the head (1.75 above the monster), and at the close-up a quarter turn to the left.
    Vector3 look = (Vector3{0, 1.75f, 1.2f} - path->points[0]).normalized();
    // A dot product above 0.9999 allows less than one degree of error.
    EXPECT_GT(Vector3::Dot(path->Point(1).rotation * Vector3::forward(), look), 0.9999f);
    EXPECT_GT(
        Vector3::Dot(path->Point(2).rotation * Vector3::forward(), path->Point(1).rotation * Vector3::left()),
        0.9999f);

    monster->StartRoutine(player->Die());
    // Two seconds outlast the pause of the two-point path, so a second death that wrongly chose it
    // would have enabled it by now.
    Frames(120);
    EXPECT_FALSE(player->dieEffectTwo->enabled());
    EXPECT_EQ(player->dieCam.get(), player->dieEffectOne.get());
    EXPECT_LT(Vector3::Distance(Cam()->position(), CloseUp()), 1e-4f);
}

}  // namespace
}  // namespace nyx
