// Continuing a saved game: the level start rebuilds items, containers, inventory, the monster's
// phase and place, the player's place and view; a save that cannot be used starts a new game.
#include <filesystem>
#include <fstream>

#include "monster/Evil.h"
#include "platform/ui/CanvasGroup.h"
#include "player/TouchMovement.h"
#include "save/SaveSessionFixture.h"

namespace nyx {
namespace {

namespace fs = std::filesystem;

// An item's values copied out of the scene, to compare after Continue has rebuilt it.
struct ItemState {
    int placeId;
    Vector3 position;
    Quaternion rotation;
    ItemType type;
};

// Contents are held as ids, since the item objects are built anew by a continue.
struct ContainerState {
    bool searched;
    LockType lockType;
    std::vector<int> items;
};

// Each test saves a session whole, edited or broken, continues, and compares what the level start
// built. The helpers read the live scene into plain values, so a snapshot from before the continue
// can be set against one from after it.
class Restore : public test::SaveSession {
protected:
    // Keyed by itemId: two items with the same id would fall into one entry.
    std::map<int, ItemState> Items() {
        std::map<int, ItemState> out;
        for (Item* i : FindObjectsOfType<Item>())
            out[i->itemId] = {i->placeId, i->transform()->position(), i->transform()->rotation(), i->type};
        return out;
    }
    // An empty reference in the list becomes -1 and keeps its position, so order and gaps are
    // compared too.
    std::map<int, ContainerState> Containers() {
        std::map<int, ContainerState> out;
        for (Container* c : FindObjectsOfType<Container>()) {
            ContainerState s{c->searched, c->lockType, {}};
            for (const Ref<Item>& i : c->items)
                s.items.push_back(i ? i->itemId : -1);
            out[c->containerId] = s;
        }
        return out;
    }
    std::vector<int> Carried() {
        std::vector<int> ids;
        for (const Ref<Item>& i : gm->inventory)
            ids.push_back(i ? i->itemId : -1);
        return ids;
    }
    /// The inventory bar as drawn: each slot's alpha and count.
    std::vector<std::string> Bar() {
        // A slot at alpha 1 with the count 2 reads 1.000000/2, so one string comparison covers
        // both.
        std::vector<std::string> out;
        for (int i = 1; i <= 5; ++i) {
            std::string n = std::to_string(i);
            out.push_back(std::to_string(scene().Find("InvImage" + n)->GetComponent<CanvasGroup>()->alpha) +
                          "/" + scene().Find("InventoryCount" + n)->GetComponent<Text>()->text);
        }
        return out;
    }
    /// Saves this session with some fields changed, then continues it.
    void ContinueFrom(const std::function<void(SaveData&)>& edit) {
        // Starts from the live session's own data, so the edit has to name just the fields under
        // test. A failed write ends the helper before the continue.
        SaveData d = gm->CollectSaveData();
        edit(d);
        std::string error;
        ASSERT_TRUE(SaveFile::Write(d, error)) << error;
        Continue();
    }
};

TEST_F(Restore, ContinueRebuildsTheSavedSession) {
    PlayALittle();
    gm->targetTime = 321.5f;
    // Taken before the save, since the frames after it move the session on and must not reach the
    // restored one.
    const auto items = Items();
    const auto containers = Containers();
    const auto carried = Carried();
    const auto bar = Bar();
    const int startPoint = gm->monsterEvil->SavedStartPoint;
    const Vector3 monsterAt = gm->monster->transform()->position();
    const Vector3 monsterAngles = gm->monster->transform()->eulerAngles();
    // A heading other than zero, so a restore that dropped the rotation would be noticed.
    ASSERT_NEAR(monsterAngles.y, 135, 1e-3);
    const Vector3 playerAt = FindWithTag("Player")->transform()->position();
    Run("save");
    Frames(20);

    Continue();
    // The level start uses up the request to load, and does so even when the save turns out
    // unusable.
    EXPECT_FALSE(StaticVariables::loadGame);
    EXPECT_EQ(gm->objectiveCanvas->alpha, 0.0f);

    // The same items at the same places with the same orientations; the used-up one stays gone.
    auto now = Items();
    // Equal counts and every saved id found make the two sets identical, so one loop is enough.
    ASSERT_EQ(now.size(), items.size());
    for (const auto& [id, was] : items) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(now.count(id));
        EXPECT_EQ(now[id].type, was.type);
        EXPECT_EQ(now[id].placeId, was.placeId);
        EXPECT_NEAR((now[id].position - was.position).magnitude(), 0, 1e-4f);
        // A quaternion and its negative are the same rotation, so the dot product may be near 1 or
        // -1.
        EXPECT_GT(std::fabs(Quaternion::Dot(now[id].rotation, was.rotation)), 1 - 1e-6f);
    }
    EXPECT_EQ(Carried(), carried) << "the same items carried in the same order";
    EXPECT_EQ(Bar(), bar);
    EXPECT_EQ(gm->lastItemId, 102) << "the highest carried summoned id; the next summon follows it";

    // Containers: searched ones empty, locks as saved whatever their fresh draw was.
    auto boxes = Containers();
    for (const auto& [id, was] : containers) {
        SCOPED_TRACE(id);
        EXPECT_EQ(boxes[id].searched, was.searched);
        EXPECT_EQ(boxes[id].lockType, was.lockType);
        EXPECT_EQ(boxes[id].items, was.items);
        // A lock saved as Lockpick needs its range even where the fresh draw gave the container
        // another type.
        if (was.lockType == LockType::Lockpick) {
            EXPECT_TRUE(ContainerWithId(id)->unlockRange);
        }
    }
    EXPECT_TRUE(boxes[searchedId].searched && boxes[searchedId].items.empty());

    // The monster's phase timer, start point, place, heading and route index; the player and view.
    EXPECT_FLOAT_EQ(gm->targetTime, 321.5f);
    EXPECT_EQ(gm->monsterEvil->SavedStartPoint, startPoint);
    EXPECT_NEAR((gm->monster->transform()->position() - monsterAt).magnitude(), 0, 1e-4f);
    EXPECT_NEAR((gm->monster->transform()->eulerAngles() - monsterAngles).magnitude(), 0, 1e-3f);
    EXPECT_EQ(gm->monster->currentPatrolIndex, 5);
    EXPECT_NEAR((FindWithTag("Player")->transform()->position() - playerAt).magnitude(), 0, 1e-4f);
    // The view comes back as the controller's yaw and pitch, from which the camera takes its
    // direction.
    EXPECT_FLOAT_EQ(gm->rotationController->xAxisMovementRotation, 33.5f);
    EXPECT_FLOAT_EQ(gm->rotationController->yAxisMovementRotation, -12.25f);
    EXPECT_TRUE(gm->rotationController->enabled());
    EXPECT_EQ(gm->currentLevel, 2);
    EXPECT_FALSE(gm->awaken);
}

// The saved phase decides more than the two flags. Awake, the whisper and the camera effect run
// and the music is at 0.2 instead of 0.6. Within the siren's 14 s the overlay goes to 0; past
// them, as when asleep, it keeps the saved 0.8. destroyCanvas is false in the past-siren case
// alone.
TEST_F(Restore, TheMonsterPhaseComesBack) {
    struct Case {
        const char* what;
        bool awaken, chasing;
        float sirenTime;
        // expected
        bool whisperPlays, effectOn, destroyCanvas;
        float music, overlay;
    };
    const Case cases[] = {
        {"asleep", false, false, 5, false, false, true, 0.6f, 0.8f},
        {"awake, siren still sounding", true, false, 5, true, true, true, 0.2f, 0.0f},
        {"awake, siren past its 14 s", true, false, 20, true, true, false, 0.2f, 0.8f},
        {"chasing", true, true, 0, true, true, true, 0.2f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // CollectSaveData sees the session the previous case left, so all six phase fields are set
        // anew.
        ContinueFrom([&](SaveData& d) {
            d.awaken = c.awaken;
            d.chasing = c.chasing;
            d.wait_timer = 2.5f;
            d.crAlpha = 0.8f;
            d.whisperTime = 7;
            d.sirenTime = c.sirenTime;
        });
        EXPECT_EQ(gm->awaken, c.awaken);
        EXPECT_EQ(gm->whisper->isPlaying(), c.whisperPlays);
        if (c.whisperPlays) {
            EXPECT_NEAR(gm->whisper->time(), 7, 1.5f / 60) << "it plays on from where it was";
        }
        EXPECT_EQ(gm->camEffect->enabled(), c.effectOn);
        EXPECT_FLOAT_EQ(gm->musicPlayer->volume, c.music);
        EXPECT_EQ(gm->destroyCanvas, c.destroyCanvas);
        EXPECT_FLOAT_EQ(gm->cr->alpha, c.overlay);
        EXPECT_EQ(gm->monster->state == AgentState::Chase, c.chasing);
        if (c.chasing) {
            // The target is an object reference, so it has to point at the rebuilt scene's player
            // target.
            EXPECT_EQ(gm->monster->vision()->seenTarget.get(), gm->playerVisionTarget.get());
            EXPECT_FLOAT_EQ(gm->monster->vision()->waitTimer, 2.5f);
        }
        // The saved siren time of 5 is dropped for a sleeping monster.
        if (!c.awaken) {
            EXPECT_FALSE(gm->siren->isPlaying());
            EXPECT_EQ(gm->siren->time(), 0.0f);
        }
        // One frame further, so a start from a later update would be caught too.
        Frames(1);
        EXPECT_FALSE(gm->siren->isPlaying()) << "a restored siren never plays on";
    }
}

TEST_F(Restore, AnUnusableSaveStartsANewGameAndSaysSo) {
    struct Case {
        const char* what;
        const char* contents;  // null: no file at all
        const char* hint;
    };
    const Case cases[] = {
        {"damaged", R"({"playerPosition":{"x":1,"y":0,"z":)",
         "The saved game is damaged. A new game has begun"},
        {"gone", nullptr, "No saved game was found. A new game has begun"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(SaveFile::Path());
        // Binary mode keeps the bytes as written, which the comparison after the loop depends on.
        if (c.contents) std::ofstream(SaveFile::Path(), std::ios::binary) << c.contents;
        // Cleared so that messages found below belong to this case.
        Log::ClearHistory();
        Continue();
        EXPECT_FALSE(StaticVariables::loadGame);
        EXPECT_EQ(gm->itemHint->text, c.hint);
        EXPECT_TRUE(Log::Contains("a new game starts"));
        if (c.contents) {
            EXPECT_TRUE(Log::Contains("kept as " + dataDir() + "/savedata.json.damaged"));
        }
        EXPECT_EQ(FindObjectsOfType<Item>().size(), 17u) << "a new game's items";
        EXPECT_EQ(gm->objectiveCanvas->alpha, 1.0f);
        EXPECT_TRUE(gm->rotationController->enabled());
        // The damaged file has been moved aside, and a new game writes no save of its own at the
        // start.
        EXPECT_FALSE(SaveFile::Exists());
    }
    // The damaged file was kept aside as it was; the next save does not touch it.
    std::ifstream kept(dataDir() + "/savedata.json.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), cases[0].contents);
    Run("save");
    EXPECT_TRUE(SaveFile::Exists());
    std::ifstream again(dataDir() + "/savedata.json.damaged", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(again), {}), cases[0].contents);
}

TEST_F(Restore, ValuesNoSessionWritesAreMended) {
    // Floor 5, start point 99 and route index 1000 are all out of range, and every container is
    // marked Lockpick whatever its own draw was. The monster is awake so that it uses the route
    // index.
    ContinueFrom([](SaveData& d) {
        d.currentLevel = 5;
        d.enemyStartPoint = 99;
        d.enemyCurrentPoint = 1000;
        d.awaken = true;
        for (ContainerData& c : d.containerDatas)
            c.lockType = LockType::Lockpick;
    });
    EXPECT_EQ(gm->currentLevel, 1);
    // Any point from 0 to 36 will do as the replacement for 99.
    EXPECT_GE(gm->monsterEvil->SavedStartPoint, 0);
    EXPECT_LE(gm->monsterEvil->SavedStartPoint, 36);
    EXPECT_TRUE(Log::Contains("the saved floor 5 does not exist"));
    // Every lock restored as locked can be picked: it has a sweet spot as drawn at creation.
    for (Container* c : FindObjectsOfType<Container>()) {
        SCOPED_TRACE(c->containerId);
        ASSERT_EQ(c->lockType, LockType::Lockpick);
        ASSERT_TRUE(c->unlockRange);
        EXPECT_GE(c->unlockRange->Min(), 0.0f);
        EXPECT_LE(c->unlockRange->Max(), 1.0f);
        // The sweet spot is 0.3 wide and lies within 0 to 1, for example 0.2 to 0.5.
        EXPECT_NEAR(c->unlockRange->Max() - c->unlockRange->Min(), 0.3f, 1e-6f);
    }
    Frames(60);  // the awake monster walks its route from the out-of-range index
    EXPECT_TRUE(gm->awaken);
}

}  // namespace
}  // namespace nyx
