// Drawing one floor at a time.
#include <gtest/gtest.h>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "player/Player.h"
#include "session/LevelSwitch.h"
#include "session/SessionLevelFixture.h"

namespace nyx {
namespace {

class Floors : public test::SessionLevel {
protected:
    MeshRenderer* Add(const char* name, GameObject* parent, bool enabled = true) {
        GameObject* go = scene().CreateGameObject(name, parent ? parent->transform() : nullptr);
        auto* r = go->AddComponent<MeshRenderer>();
        r->SetEnabled(enabled);
        return r;
    }

    // Built before the first frame, when the start step collects the renderers.
    void BuildHouse() {
        GameObject* ground = scene().CreateGameObject("Ground Floor");
        GameObject* upstairs = scene().CreateGameObject("Upstairs");
        GameObject* stairs = scene().CreateGameObject("Stairs");
        wall = Add("Wall", ground);
        table = Add("Table", wall->gameObject());
        brokenLamp = Add("Broken Lamp", ground, /*enabled=*/false);
        GameObject* cellar = scene().CreateGameObject("Cellar", ground->transform());
        cellarBox = Add("Cellar Box", cellar);
        cellar->SetActive(false);
        bed = Add("Bed", upstairs);
        steps = Add("Steps", stairs);
        gm->floor1Objects = {ground, stairs};
        gm->floor2Objects = {upstairs, stairs};
    }

    MeshRenderer *wall = nullptr, *table = nullptr, *brokenLamp = nullptr, *cellarBox = nullptr,
                 *bed = nullptr, *steps = nullptr;
};

TEST_F(Floors, OnlyTheCurrentFloorsCollectedRenderersAreDrawn) {
    BuildHouse();
    Frames(1);
    EXPECT_EQ(gm->floor1Renderers.size(), 3u);  // wall, table, steps
    EXPECT_EQ(gm->floor2Renderers.size(), 2u);  // bed, steps
    EXPECT_TRUE(bed->enabled());                // nothing applied before the level starts
    Frames(29);
    ASSERT_TRUE(gm->player->gameStarted);
    EXPECT_FALSE(bed->enabled());  // the start shows floor 1

    struct Case {
        int level;
        bool floor1Drawn;
    };
    for (Case c : {Case{2, false}, Case{1, true}, Case{7, false}, Case{7, false}, Case{1, true}}) {
        SCOPED_TRACE(c.level);
        gm->SwitchLevel(c.level);
        EXPECT_EQ(gm->currentLevel, c.level);
        EXPECT_EQ(wall->enabled(), c.floor1Drawn);
        EXPECT_EQ(table->enabled(), c.floor1Drawn);
        EXPECT_EQ(bed->enabled(), !c.floor1Drawn);
        EXPECT_TRUE(steps->enabled());        // listed on both floors: the enabling pass wins
        EXPECT_FALSE(brokenLamp->enabled());  // off at the start, never switched on
        EXPECT_TRUE(cellarBox->enabled());    // under an inactive object: never touched
    }
    EXPECT_TRUE(wall->gameObject()->activeInHierarchy());  // only drawing is switched
}

TEST_F(Floors, TheStartShowsTheFloorInCurrentLevel) {
    BuildHouse();
    gm->currentLevel = 2;  // as a restored game leaves it
    Frames(30);
    ASSERT_TRUE(gm->player->gameStarted);
    EXPECT_FALSE(wall->enabled());
    EXPECT_TRUE(bed->enabled());
    EXPECT_EQ(gm->currentLevel, 2);
}

TEST_F(Floors, SwitchVolumesReactOnlyToThePlayer) {
    BuildHouse();
    GameObject* landing = scene().CreateGameObject("Upstairs Landing");
    landing->transform()->SetPosition({20, 0, 0});
    auto* box = landing->AddComponent<BoxCollider>();
    box->size = {2, 2, 2};
    box->isTrigger = true;
    auto* sw = landing->AddComponent<LevelSwitch>();
    sw->level = 2;
    sw->gm = gm;

    GameObject* player = scene().Find("Player");
    player->AddComponent<CharacterController>();
    GameObject* monster = scene().Find("Evil");
    monster->AddComponent<CapsuleCollider>();
    monster->AddComponent<Rigidbody>()->isKinematic = true;
    Frames(30);
    ASSERT_EQ(gm->currentLevel, 1);

    monster->transform()->SetPosition({20, 0, 0});
    Frames(5);
    EXPECT_EQ(gm->currentLevel, 1);
    EXPECT_TRUE(wall->enabled());

    monster->transform()->SetPosition({-20, 0, 0});  // out of the way: touching the player kills
    for (int visit = 0; visit < 2; ++visit) {        // coming back repeats the same floor; nothing toggles
        SCOPED_TRACE(visit);
        player->transform()->SetPosition({20, 0, 0});
        Frames(5);
        EXPECT_EQ(gm->currentLevel, 2);
        EXPECT_FALSE(wall->enabled());
        EXPECT_TRUE(bed->enabled());
        player->transform()->SetPosition({0, 0, 0});
        Frames(5);
        EXPECT_EQ(gm->currentLevel, 2);
    }
}

}  // namespace
}  // namespace nyx
