// Saving from the pause menu: what the file records, the saving notice, and the saves that are
// refused or fail.
#include <filesystem>
#include <fstream>
#include <set>

#include "monster/Evil.h"
#include "platform/ui/CanvasGroup.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "save/SaveSessionFixture.h"
#include "spells/SkillPlayer.h"

namespace nyx {
namespace {

namespace fs = std::filesystem;

class SaveGame : public test::SaveSession {};

TEST_F(SaveGame, RecordsTheWholeSession) {
    // Leaves a room with known changes in it. No frame runs between the assignments below and the
    // save, so the clocks set here cannot move on before they are recorded.
    PlayALittle();
    gm->targetTime = 321.5f;
    gm->cr->alpha = 0.4f;
    gm->whisper->SetTime(2.5f);
    gm->siren->SetTime(1.25f);
    gm->monster->vision()->waitTimer = 1.5f;
    gm->SaveGame();
    ASSERT_EQ(gm->lastSaveError(), "");
    SaveData d = ReadSave();

    Transform* body = FindWithTag("Player")->transform();
    // Exact equality is possible because the text gives floats back bit for bit.
    EXPECT_EQ(d.playerPosition, body->position());
    EXPECT_EQ(d.playerAngle, body->eulerAngles());
    EXPECT_FLOAT_EQ(d.xAxisMovementRotation, 33.5f);
    EXPECT_FLOAT_EQ(d.yAxisMovementRotation, -12.25f);
    EXPECT_EQ(d.enemyStartPoint, gm->monsterEvil->SavedStartPoint);
    EXPECT_EQ(d.enemyPosition, gm->monster->transform()->position());
    EXPECT_EQ(d.monsterAngle, gm->monster->transform()->eulerAngles());
    EXPECT_EQ(d.enemyCurrentPoint, 5);
    EXPECT_FLOAT_EQ(d.wait_timer, 1.5f);
    EXPECT_FLOAT_EQ(d.targetTime, 321.5f);
    EXPECT_FLOAT_EQ(d.crAlpha, 0.4f);
    EXPECT_FALSE(d.awaken);
    EXPECT_FALSE(d.chasing);
    EXPECT_FLOAT_EQ(d.whisperTime, 2.5f);
    EXPECT_FLOAT_EQ(d.sirenTime, 1.25f);
    EXPECT_EQ(d.currentLevel, 2);

    std::vector<int> carried;
    for (const Ref<Item>& i : gm->inventory)
        carried.push_back(i->itemId);
    EXPECT_EQ(d.inventory, carried);
    // At least one item came out of the searched container, and two dolls were summoned: 1 + 2 =
    // 3.
    ASSERT_GE(carried.size(), 3u);

    // Every item that exists, carried or not, with the code of its type; the used-up one is gone.
    std::map<int, const ItemData*> saved;
    // The map points into d.itemDatas, so d must stay alive and unchanged while it is used.
    for (const ItemData& r : d.itemDatas)
        saved[r.itemId] = &r;
    std::vector<Item*> items = FindObjectsOfType<Item>();
    EXPECT_EQ(saved.size(), items.size());
    // The two added to the 17 are the summoned dolls. The summoned lockpick was removed before the
    // save and must not count.
    EXPECT_EQ(saved.size(), 17u + 2u);
    EXPECT_FALSE(saved.count(101)) << "the used-up lockpick";
    for (Item* i : items) {
        SCOPED_TRACE(i->itemId);
        // This must stop the test when an id is absent: operator[] below would insert a null
        // pointer for it and then dereference that.
        ASSERT_TRUE(saved.count(i->itemId));
        EXPECT_EQ(saved[i->itemId]->placeId, i->placeId);
        EXPECT_EQ(saved[i->itemId]->rotation, i->transform()->eulerAngles());
        EXPECT_EQ(saved[i->itemId]->type, ItemTypeCode(i->type));
    }
    // The ids have a gap because the lockpick was summoned between the two dolls and took 101.
    for (int summoned : {100, 102}) {
        EXPECT_EQ(saved[summoned]->type, "D");
        EXPECT_EQ(saved[summoned]->placeId, 0);
    }

    ASSERT_EQ(d.containerDatas.size(), 27u);
    for (const ContainerData& r : d.containerDatas) {
        Container* c = ContainerWithId(r.containerId);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(r.searched, c->searched);
        EXPECT_EQ(r.lockType, c->lockType);
        // Only the container that PlayALittle searched may be marked; all others must be recorded
        // as unsearched.
        EXPECT_EQ(r.searched, r.containerId == searchedId);
    }

    ASSERT_EQ(d.skillSaveDatas.size(), 1u);
    EXPECT_EQ(d.skillSaveDatas[0].name, "Invisible");
    // The extra parentheses keep the commas inside the braces from being read as separate macro
    // arguments.
    EXPECT_EQ(d.skillSaveDatas[0].skillPosition, (Vector3{2, 1, 0}));
    EXPECT_NEAR(d.skillSaveDatas[0].skillAngle.y, 90, 1e-3);
    // The effect's own clock, as it stands at the save.
    EXPECT_FLOAT_EQ(d.skillSaveDatas[0].time, spell->time);
    // PlayALittle gives the effect 3.5 s and then runs two frames at 60 per second, so about 3.5 -
    // 0.0333 = 3.4667 s should remain.
    EXPECT_NEAR(d.skillSaveDatas[0].time, 3.5f - 2.0f / 60, 1e-4);
}

TEST_F(SaveGame, ShowsTheNoticeAndResumesAQuarterSecondLater) {
    SkillPlayer* ended = ActiveSpell("Freeze", 1, {}, {});
    Destroy(ended->gameObject());  // an effect that ran out is skipped
    // The frame lets the destruction take effect, while the list of active spells was given this
    // effect and must be saved without it.
    Frames(1);
    gm->PauseGame();
    auto* menu = scene().Find("Menu")->GetComponent<CanvasGroup>();
    // Pausing has to show the menu first; otherwise the zero expected after the save would prove
    // nothing.
    ASSERT_EQ(menu->alpha, 1.0f);

    gm->SaveGame();
    EXPECT_EQ(menu->alpha, 0.0f);
    EXPECT_TRUE(gm->savingCanvas->enabled());
    // The file can already be read while the notice is still up, so writing does not wait for the
    // notice to end.
    EXPECT_TRUE(ReadSave().skillSaveDatas.empty());
    float shown = RunUntil([&] { return !gm->savingCanvas->enabled(); }, 2);
    // The notice is checked frame by frame, so the measured time may be off by a frame; the
    // tolerance is one and a half frames, 0.025 s.
    EXPECT_NEAR(shown, 0.25f, 1.5f / 60);
    EXPECT_TRUE(scene().Find("ActionsCanvas")->GetComponent<Canvas>()->enabled()) << "the game resumed";
    EXPECT_TRUE(gm->rotationController->enabled());
}

TEST_F(SaveGame, RefusedWhenTheSessionCannotGoOnKeepingTheEarlierSave) {
    gm->SaveGame();
    // Twenty frames last about 0.33 s, longer than the quarter-second notice. Without them the
    // notice of this first save could still be showing when the cases below expect it to be off.
    Frames(20);
    std::ifstream in(SaveFile::Path(), std::ios::binary);
    const std::string before{std::istreambuf_iterator<char>(in), {}};
    // An empty reading here would equal another empty reading later, and the unchanged-file check
    // would pass without a file.
    ASSERT_FALSE(before.empty());

    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* reason;
    };
    const Case cases[] = {
        {"while the level starts", [&] { gm->player->gameStarted = false; }, "the level has not started yet"},
        {"after a death", [&] { gm->gameOverVar = true; }, "the game has ended"},
        {"after the ending", [&] { gm->GameCompletedVar = true; }, "the game has ended"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        gm->targetTime = 1;  // a session that differs from the saved one
        // Cleared so that the hint found below must come from this attempt and not from the
        // previous case.
        gm->itemHint->text.clear();
        CommandResult r = Console::Execute("save");
        EXPECT_EQ(r.status, CommandResult::Status::Failed);
        EXPECT_EQ(r.line, std::string("save: nothing saved: ") + c.reason);
        EXPECT_EQ(gm->itemHint->text, "The game cannot be saved now") << "the player is told";
        EXPECT_FALSE(gm->savingCanvas->enabled());
        std::ifstream now(SaveFile::Path(), std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(now), {}), before);
        // All three flags are reset whichever one the case changed, so that the next refusal has
        // only its own cause.
        gm->player->gameStarted = true;
        gm->gameOverVar = gm->GameCompletedVar = false;
    }
    // With the flags restored the same command succeeds, which ties the refusals to those flags
    // alone.
    EXPECT_EQ(Console::Execute("save").line, "saved to " + SaveFile::Path());
}

TEST_F(SaveGame, AFailedWriteIsReportedAndStillEndsTheSave) {
    // The data directory is a plain file now: nothing can be written under it.
    fs::remove_all(dataDir());
    std::ofstream(dataDir()) << "not a directory";

    CommandResult r = Console::Execute("save");
    EXPECT_EQ(r.status, CommandResult::Status::Failed);
    EXPECT_NE(r.line.find("save: cannot create"), std::string::npos) << r.line;
    EXPECT_NE(gm->lastSaveError(), "");
    // The fixture clears the log history during setup, so an entry from before the session cannot
    // satisfy this.
    EXPECT_TRUE(Log::Contains("save: cannot create"));
    EXPECT_EQ(gm->itemHint->text, "The game could not be saved");
    // Unlike a refused save, a failed write still shows the notice and then resumes the game, so
    // the player is not left stuck in the pause.
    EXPECT_TRUE(gm->savingCanvas->enabled());
    // Sixteen frames are about 0.267 s, just past the 0.25 s the notice stays up.
    Frames(16);
    EXPECT_FALSE(gm->savingCanvas->enabled());
    EXPECT_TRUE(scene().Find("ActionsCanvas")->GetComponent<Canvas>()->enabled());
}

}  // namespace
}  // namespace nyx
