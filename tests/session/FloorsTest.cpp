// Drawing one floor at a time.
#include <gtest/gtest.h>

#include "session/SessionLevelFixture.h"

namespace nyx {
namespace {

/// A renderer that draws nothing; floor switching only reads and writes its enabled flag.
class PlainRenderer : public Renderer {
    NYX_COMPONENT(PlainRenderer)
};

class Floors : public test::SessionLevel {
protected:
    Renderer* Add(const char* name, GameObject* parent, bool enabled = true) {
        GameObject* go = scene().CreateGameObject(name, parent ? parent->transform() : nullptr);
        auto* r = go->AddComponent<PlainRenderer>();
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

    Renderer *wall = nullptr, *table = nullptr, *brokenLamp = nullptr, *cellarBox = nullptr, *bed = nullptr,
             *steps = nullptr;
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

}  // namespace
}  // namespace nyx
