// The shipped level as the player sees it: pictures drawn by the real renderer into a hidden
// window while the player walks with the keys and picks a lock with the mouse.
#include <gtest/gtest.h>

#include <string>

#include "items/Container.h"
#include "platform/app/Console.h"
#include "platform/core/Asset.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/RenderFixture.h"
#include "platform/render/Screen.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiRenderer.h"

namespace nyx {
namespace {

class RenderLevel1 : public test::RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        if (IsSkipped()) return;
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
        Frames(40);  // the start-up sequence of a new game
        Click(CentreOf("ObjectiveButton"));
    }
    void TearDown() override {
        Assets::SetRoot("");
        RenderTest::TearDown();
    }
    Json State() { return Console::State(); }
    void Run(const std::string& line) {
        ASSERT_NE(Console::Execute(line).status, CommandResult::Status::Malformed) << line;
    }
    /// Holds a key for a number of frames, as the keyboard sends it.
    void Hold(const char* key, int frames) {
        Input::QueueKey(key, true);
        Frames(frames);
        Input::QueueKey(key, false);
        Frames(2);
    }
    /// Turns the view as a player does: a drag on the right half of the screen, six steps of dx.
    void DragToTurn(float dx) {
        Vector2 at{Screen::width() * 0.75f, Screen::height() * 0.5f};
        Input::QueueMouseMove(at, {});
        Frames(1);
        Input::QueueMouseButton(0, true);
        Frames(1);
        for (int i = 1; i <= 6; ++i) {
            Input::QueueMouseMove({at.x + dx * i, at.y}, {dx, 0});
            Frames(1);
        }
        Input::QueueMouseButton(0, false);
        Frames(2);
    }
    void Walk(float yaw, int frames) {
        Run("look " + std::to_string(yaw) + " 0");
        Frames(1);
        Hold("w", frames);
    }
    /// The floor list of a level drawn in full, the other's only where both share renderers.
    void ExpectDrawn(int level) {
        Json f = State()["floors"];
        EXPECT_EQ(f["currentLevel"], level) << f.dump();
        const char* shown = level == 1 ? "floor1" : "floor2";
        EXPECT_EQ(f[std::string(shown) + "Enabled"], f[std::string(shown) + "Renderers"]) << f.dump();
    }
};

TEST_F(RenderLevel1, TheFloorUnderfootIsDrawnAtTheStartAndOnBothWaysOverTheStairs) {
    // A new game starts upstairs; the upper floor is drawn.
    ASSERT_TRUE(State()["player"]["onFloorTwo"].get<bool>());
    ExpectDrawn(2);
    SavePicture("level1-start.png");

    // Down: the upper hall, flight 2 to the landing, along it, flight 1 into the back hall.
    Run("teleport -7.1 0.62 22.5");
    Frames(2);
    Walk(180, 200);
    Walk(90, 150);
    Walk(0, 300);
    Json down = State()["player"];
    EXPECT_TRUE(down["onFloorOne"].get<bool>()) << down.dump();
    EXPECT_GT(down["pos"][2].get<float>(), 22.0f) << "not off the stairs: " << down.dump();
    ExpectDrawn(1);

    // And up again the same way.
    Walk(180, 300);
    Walk(270, 150);
    Walk(0, 300);
    Json up = State()["player"];
    EXPECT_TRUE(up["onFloorTwo"].get<bool>()) << up.dump();
    ExpectDrawn(2);
}

TEST_F(RenderLevel1, RoundButtonsAreDrawnWithoutTheirClearCornersAndLookTheSame) {
    // The game as played (the objective dismissed): the joystick and the round buttons.
    UiRenderer* ui = renderer_->ui();
    ASSERT_NE(ui, nullptr);
    ui->cutClearCorners = false;
    test::Picture whole = Snap();
    const int squares = ui->canvasVertexCount();
    ui->cutClearCorners = true;
    test::Picture cut = Snap();
    // An image drawn without its corners takes eight corners instead of four: at least the
    // search button, the largest, is (the others are small in this window).
    EXPECT_GE(ui->canvasVertexCount() - squares, 4) << "the round buttons were drawn whole";
    EXPECT_EQ(cut.Differs(whole, 0), 0.0) << "the picture changed";
    EXPECT_GT(whole.StdDev(), 3) << "nothing to compare: the picture is flat";
}

TEST_F(RenderLevel1, AwayFromTheFlashlightsConeThePictureIsDrawnWithoutItAndLooksTheSame) {
    // The start, then turned by dragging on the right half of the screen and walked with the keys.
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step == 1) DragToTurn(12);
        if (step == 2) Hold("w", 40);
        renderer_->splitLitByCones = true;
        test::Picture split = Snap();
        EXPECT_GT(renderer_->stats().litParts, 1) << "the flashlight's part was not drawn apart";
        renderer_->splitLitByCones = false;
        test::Picture whole = Snap();
        EXPECT_EQ(renderer_->stats().litParts, 1);
        EXPECT_LT(split.Differs(whole, 1), 0.0005) << "the picture changed where the flashlight cannot reach";
        EXPECT_GT(whole.StdDev(), 3) << "nothing to compare: the picture is flat";
    }
    renderer_->splitLitByCones = true;
}

TEST_F(RenderLevel1, TheFlashlightsHazeSummedAtFewerPixelsLooksAsSummedAtEvery) {
    // The start, then turned with the mouse (its haze over near and far surfaces) and walked.
    const bool chosen = renderer_->hazeApart;
    for (int step = 0; step < 3; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        if (step == 1) DragToTurn(-15);
        if (step == 2) Hold("w", 30);
        renderer_->hazeApart = true;
        test::Picture apart = Snap();
        EXPECT_TRUE(renderer_->stats().hazeSummedApart);
        renderer_->hazeApart = false;
        test::Picture every = Snap();
        EXPECT_FALSE(renderer_->stats().hazeSummedApart);
        EXPECT_LT(apart.Differs(every, 3), 0.01) << "the haze looks different";
        EXPECT_LT(apart.Differs(every, 12), 0.001) << "the haze bleeds over edges";
        EXPECT_GT(every.StdDev(), 3) << "nothing to compare: the picture is flat";
    }
    renderer_->hazeApart = chosen;
}

TEST_F(RenderLevel1, TheGovernorsLowerResolutionShowsTheSameViewScaledUp) {
    Hold("w", 20);
    test::Picture full = Snap();
    // The mild reduction a slow machine gets once the game has started.
    Screen::SetResolution(static_cast<int>(Screen::width() / 1.2), static_cast<int>(Screen::height() / 1.2),
                          true);
    test::Picture lowered = Snap();
    EXPECT_EQ(lowered.w, full.w);
    EXPECT_LT(lowered.Differs(full, 48), 0.05) << "the scaled-up picture shows another view";
    for (double y : {0.0, 0.5})
        for (double x : {0.0, 0.5})
            EXPECT_NEAR(lowered.Mean(x, y, x + 0.5, y + 0.5), full.Mean(x, y, x + 0.5, y + 0.5), 4)
                << "quarter " << x << "," << y;
    EXPECT_GT(full.StdDev(), 3) << "nothing to compare: the picture is flat";
}

TEST_F(RenderLevel1, EveryLitProgramIsReadyFromTheLevelsFirstFrameOn) {
    // The first frame after the load readies the programs; walking the house makes none.
    Snap();
    EXPECT_GT(renderer_->stats().litProgramsMade, 10);
    int made = 0;
    auto look = [&] {
        Snap();
        made += renderer_->stats().litProgramsMade;
    };
    // Turned by dragging on the right half of the screen, then walked with the keys.
    Vector2 at{Screen::width() * 0.75f, Screen::height() * 0.5f};
    Input::QueueMouseMove(at, {});
    Input::QueueMouseButton(0, true);
    Frames(1);
    for (int i = 1; i <= 8; ++i) {
        Input::QueueMouseMove({at.x + 15.0f * i, at.y}, {15, 0});
        Frames(1);
        look();
    }
    Input::QueueMouseButton(0, false);
    Input::QueueKey("w", true);
    for (int i = 0; i < 10; ++i) {
        Frames(4);
        look();
    }
    Input::QueueKey("w", false);
    // Rooms of both floors, looked around in.
    for (const char* place : {"-2 -6.5 7", "-5.5 -6.5 13.5", "-22.4 -6.5 -3.8", "16 -6.5 6", "-4.5 -6.5 -29",
                              "-10 0.6 -21", "-17 0.6 -27", "-8 0.6 -33"}) {
        Run(std::string("teleport ") + place);
        for (int yaw = 0; yaw < 360; yaw += 90) {
            Run("look " + std::to_string(yaw) + " 5");
            Frames(1);
            look();
        }
    }
    EXPECT_EQ(made, 0) << "lit programs were compiled while the player walked";
}

TEST_F(RenderLevel1, LitProgramsUnusedForAWhileArePutAwayAndComeBackUncompiledDrawingTheSame) {
    // The first frame keeps only the programs it drew with; the rest wait as the driver's copies.
    Snap();
    EXPECT_GT(renderer_->stats().litProgramsPutAway, 10);
    EXPECT_LT(renderer_->stats().litProgramsHeld, renderer_->stats().litProgramsPutAway);
    auto stand = [&](const char* place, const char* look) {
        Run(std::string("teleport ") + place);
        Run(std::string("look ") + look);
        Frames(1);
    };
    renderer_->litProgramsKeptFrames = 4;  // frames drawn here, not the game's second or more
    stand("-10 0.6 -21", "90 5");
    test::Picture before = Snap();
    const int heldHere = renderer_->stats().litProgramsHeld;
    // Downstairs long enough for the programs of that view to be put away.
    stand("16 -6.5 6", "180 5");
    for (int i = 0; i < 6; ++i)
        Snap();
    EXPECT_EQ(renderer_->stats().litProgramsHeld, renderer_->stats().litProgramsUsed)
        << "the programs of the room upstairs were kept";
    const int heldAway = renderer_->stats().litProgramsHeld;
    stand("-10 0.6 -21", "90 5");
    test::Picture back = Snap();
    EXPECT_GT(renderer_->stats().litProgramsRestored, 0)
        << "nothing had been put away (" << heldHere << " held, then " << heldAway << ")";
    EXPECT_EQ(renderer_->stats().litProgramsMade, 0) << "a program put away was compiled again";
    test::Picture again = Snap();
    EXPECT_EQ(renderer_->stats().litProgramsRestored, 0);
    EXPECT_EQ(again.Differs(back, 0), 0) << "the programs made again drew differently at first";
    EXPECT_LT(back.Differs(before, 8), 0.01) << "the room looks different on coming back";
    EXPECT_GT(back.StdDev(), 3) << "nothing to compare: the picture is flat";
}

TEST_F(RenderLevel1, TheLockIsDrawnDuringAnAttemptAndMovesWithThePick) {
    constexpr int kLocked = 26;  // upstairs, in front of the start
    Container* box = nullptr;
    for (Container* c : FindObjectsOfType<Container>())
        if (c->containerId == kLocked) box = c;
    ASSERT_NE(box, nullptr);
    box->lockType = LockType::Lockpick;
    box->unlockRange = std::make_shared<Container::UnlockRange>(0.4f, 0.7f);
    Run("give Lockpick");
    Run("teleport -4.6 0.62 27.5");
    Run("look 180 35");
    Frames(3);
    ASSERT_EQ(State()["lookAt"]["id"], kLocked) << State()["lookAt"].dump();
    // The lock is drawn in the middle of the screen; its area, top row first.
    auto lockArea = [](const test::Picture& p) {
        test::Picture a;
        int x0 = p.w / 4, x1 = p.w * 3 / 4, y0 = p.h / 10, y1 = p.h * 88 / 100;
        a.w = x1 - x0;
        a.h = y1 - y0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                for (int c = 0; c < 4; ++c)
                    a.px.push_back(p.px[(static_cast<size_t>(y) * p.w + x) * 4 + c]);
        return a;
    };
    test::Picture room = lockArea(Snap());

    Click(CentreOf("SearchButton"));
    Frames(2);
    ASSERT_TRUE(State()["lockpick"]["open"].get<bool>());
    const float w = static_cast<float>(Screen::width());
    const float band = CentreOf("LockRotateArea").y;
    Click({0.1f * w, band});  // the pick to the far left
    Frames(2);
    test::Picture left = lockArea(Snap());
    SavePicture("level1-lock-left.png");
    Click({0.5f * w, band});  // and to the middle
    Frames(2);
    test::Picture middle = lockArea(Snap());
    SavePicture("level1-lock-middle.png");
    EXPECT_NEAR(State()["lockpick"]["pickAngle"].get<float>(), 0, 0.5f);

    EXPECT_GT(left.Differs(room), 0.3) << "the lock is not drawn over the room";
    EXPECT_GT(middle.Differs(left), 0.01) << "the drawn pick did not move";

    Click(CentreOf("LockCancelButton"));
    Frames(2);
    EXPECT_FALSE(State()["lockpick"]["open"].get<bool>());
    EXPECT_GT(lockArea(Snap()).Differs(middle), 0.3) << "the lock is still drawn after the attempt";
}

}  // namespace
}  // namespace nyx
