// Input: touch phases across frames, keys, axes, the mouse as a finger, and the console commands
// that feed them.
#include <gtest/gtest.h>

#include "platform/app/Console.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"

namespace nyx {
namespace {

using InputTest = test::EngineTest;

// Gives the same words the touch command takes, so the expected strings read like the console
// lines that caused them.
const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "began";
        case TouchPhase::Moved:
            return "moved";
        case TouchPhase::Stationary:
            return "stationary";
        case TouchPhase::Ended:
            return "ended";
        case TouchPhase::Canceled:
            return "canceled";
    }
    // Reached only by a value that is none of the enumerators.
    return "?";
}

/// "0 began 10,20" per touch of the frame, joined by "; ".
std::string Touches() {
    std::string s;
    for (const Touch& t : Input::touches()) {
        if (!s.empty()) s += "; ";
        // The movement since the last frame follows the position after a "d", as in "0 moved
        // 130,180 d30,-20". The casts cut fractions off toward zero.
        s += std::to_string(t.fingerId) + " " + PhaseName(t.phase) + " " +
             std::to_string(static_cast<int>(t.position.x)) + "," +
             std::to_string(static_cast<int>(t.position.y)) + " d" +
             std::to_string(static_cast<int>(t.deltaPosition.x)) + "," +
             std::to_string(static_cast<int>(t.deltaPosition.y));
    }
    return s;
}

TEST_F(InputTest, TouchesGoThroughTheirPhasesOncePerFrame) {
    // The steps share one engine and build on each other, so their order matters. Moves queued for
    // one frame are merged: from 100,200 through 110,190 to 130,180 is seen as a single move of
    // 30,-20.
    struct Step {
        std::vector<std::string> commands;  // console lines before the frame
        std::string seen;                   // the touches during that frame
    } steps[] = {
        {{"touch 0 began 100 200"}, "0 began 100,200 d0,0"},
        {{}, "0 stationary 100,200 d0,0"},
        {{"touch 0 moved 110 190", "touch 0 moved 130 180"}, "0 moved 130,180 d30,-20"},
        {{"touch 1 began 900 300"}, "0 stationary 130,180 d0,0; 1 began 900,300 d0,0"},
        {{"touch 0 ended 130 180", "touch 1 moved 905 300"}, "0 ended 130,180 d0,0; 1 moved 905,300 d5,0"},
        {{}, "1 stationary 905,300 d0,0"},
        // A tap that starts and ends between two frames is still seen beginning, then ending.
        {{"touch 2 began 50 50", "touch 2 ended 50 50", "touch 1 canceled 905 300"},
         "1 canceled 905,300 d0,0; 2 began 50,50 d0,0"},
        {{}, "2 ended 50,50 d0,0"},
        {{}, ""},
    };
    int i = 0;
    for (auto& s : steps) {
        SCOPED_TRACE("frame " + std::to_string(++i));
        // All of a step's lines are queued before its frame runs, which is how a touch can begin
        // and end between two frames.
        for (auto& c : s.commands)
            ASSERT_EQ(Console::Execute(c).status, CommandResult::Status::Ok) << c;
        Frames(1);
        EXPECT_EQ(Touches(), s.seen);
    }
    // An ended or canceled touch shows for one frame and is gone in the next.
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeysAreDownForOneFrameAndHeldUntilReleased) {
    ASSERT_EQ(Console::Execute("key W down").status, CommandResult::Status::Ok);
    // A queued key takes effect only when a frame runs, so each check comes after one.
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKey("w"));
    Frames(1);
    // The key is still held, but the frame in which it went down has passed.
    EXPECT_FALSE(Input::GetKeyDown("w"));
    EXPECT_TRUE(Input::GetKey("w"));
    EXPECT_TRUE(Input::GetKey("W")) << "key names are read in any case";
    Console::Execute("key w up");
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp("w"));
    EXPECT_FALSE(Input::GetKey("w"));

    // Pressed and released between frames: seen down, then up.
    Console::Execute("key escape down");
    Console::Execute("key escape up");
    Frames(1);
    EXPECT_TRUE(Input::GetKeyDown("escape"));
    // The release queued along with the press is held back to this frame, so neither of them is
    // lost.
    Frames(1);
    EXPECT_TRUE(Input::GetKeyUp("escape"));
    EXPECT_FALSE(Input::GetKey("escape"));

    Log::ClearHistory();
    // An unknown name reads as not pressed and leaves a message in the log, with no exception to
    // handle.
    EXPECT_FALSE(Input::GetKey("no such key"));
    EXPECT_TRUE(Log::Contains("no key named \"no such key\""));
}

TEST_F(InputTest, AxesFollowKeysSmoothlyAndSticksDirectly) {
    Input::QueueKey("d", true);
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 1);
    EXPECT_NEAR(Input::GetAxis("Horizontal"), 3.0f / 60, 1e-4);  // three units a second
    // The axis has 0.05 after one frame and gains as much in each further one, so it is full after
    // 20; the rest of these 30 show that it stops at 1.
    Frames(30);
    EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1);
    // d has not been released, so both keys are held during the next frame.
    Input::QueueKey("a", true);  // opposite keys cancel out
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Horizontal"), 0);

    // One frame is enough for a stick to read -0.7, where a key would have brought the axis only
    // 0.05 along.
    Input::SetStick(0, {0.4f, -0.7f});
    Input::SetStick(1, {0.2f, 0.3f});
    Frames(1);
    EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), -0.7f);
    EXPECT_FLOAT_EQ(Input::GetAxis("RightStick Y"), 0.3f);

    Input::QueueMouseMove({500, 400}, {12, -5});
    Frames(1);
    // The mouse axes report a tenth of the movement: 12 gives 1.2 and -5 gives -0.5.
    EXPECT_NEAR(Input::GetAxis("Mouse X"), 1.2f, 1e-5);
    EXPECT_NEAR(Input::GetAxis("Mouse Y"), -0.5f, 1e-5);
    Frames(1);
    // Movement counts for its own frame only; with nothing new queued the axis falls straight back
    // to 0 instead of easing.
    EXPECT_EQ(Input::GetAxis("Mouse X"), 0);

    Log::ClearHistory();
    // An axis that is not set up reads as 0 and is named in the log.
    EXPECT_EQ(Input::GetAxis("Jump"), 0);
    EXPECT_TRUE(Log::Contains("axis \"Jump\" is not set up"));
}

TEST_F(InputTest, TheLeftMouseButtonIsAFingerToo) {
    Input::QueueTouch(0, TouchPhase::Began, {10, 10});  // a real finger holds id 0
    Input::QueueMouseMove({300, 200}, {});
    Input::QueueMouseButton(0, true);
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // With id 0 taken, the mouse finger gets 1, and it begins where the pointer was moved just
    // before the press.
    EXPECT_EQ(Touches(), "0 began 10,10 d0,0; 1 began 300,200 d0,0");
    Input::QueueMouseMove({320, 200}, {20, 0});
    Frames(1);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(1).deltaPosition, (Vector2{20, 0}));
    Input::QueueMouseButton(0, false);
    Frames(1);
    // One release is seen both ways in the same frame, as the finger's end and as the button going
    // up.
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Ended);
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, TheFirstFingerIsAlsoTheMouseUnlessTurnedOff) {
    // The id is not 0 on purpose: what counts is being the first finger down, not the number.
    Input::QueueTouch(3, TouchPhase::Began, {100, 50});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::mousePresent());                 // a simulated button is no mouse
    Input::QueueTouch(4, TouchPhase::Began, {900, 50});  // a second finger does not take over
    Input::QueueTouch(3, TouchPhase::Moved, {140, 60});
    Frames(1);
    EXPECT_TRUE(Input::GetMouseButton(0));
    // The pointer follows finger 3 to its new place and ignores finger 4 at 900,50.
    EXPECT_EQ(Input::mousePosition(), (Vector3{140, 60, 0}));
    Input::QueueTouch(3, TouchPhase::Ended, {140, 60});
    Frames(1);
    // The button goes up with finger 3, although finger 4 is still on the screen.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Input::QueueTouch(4, TouchPhase::Ended, {900, 50});
    Frames(1);
    // The finger left over never becomes the mouse, not even after the first has gone.
    EXPECT_FALSE(Input::GetMouseButtonDown(0));

    // A static setting, not part of one engine, so the test goes on to check that it comes back
    // on.
    Input::simulateMouseWithTouches = false;
    Input::QueueTouch(3, TouchPhase::Began, {100, 50});
    Frames(1);
    EXPECT_FALSE(Input::GetMouseButton(0));
    // A scene load turns it back on.
    SceneManager::RegisterBuilder("InputTestEmpty", [](Scene&, std::string&) { return true; });
    // The registered builder adds nothing and reports success, so the load itself is all that can
    // change the setting.
    SceneManager::LoadScene("InputTestEmpty");
    Frames(2);
    EXPECT_TRUE(Input::simulateMouseWithTouches);
}

TEST_F(InputTest, MalformedInputCommandsSayWhatIsWrong) {
    // Covers missing arguments, unknown words and bad numbers; nan and inf are refused as numbers
    // too. Each text is only a part of the reply, so the rest of the wording can change freely.
    struct Case {
        const char* line;
        const char* says;
    } cases[] = {{"key", "expected a key"},
                 {"key banana down", "no key named \"banana\""},
                 {"key w sideways", "expected down or up"},
                 {"touch 0 began 1", "expected a finger"},
                 {"touch x began 1 2", "FINGER must be a whole number"},
                 {"touch 0 hover 1 2", "the phase must be"},
                 {"touch 0 began 1 y", "Y must be a number"},
                 {"mouse", "expected move, down or up"},
                 {"mouse move 1", "expected a screen position"},
                 {"mouse down sideways", "the button must be left, right or middle"},
                 {"wheel", "expected the wheel's movement"},
                 {"wheel nan", "DY must be a number"},
                 {"tilt 0 0", "expected the acceleration in g"},
                 {"tilt 0 inf 0", "Y must be a number"},
                 {"touchscreen maybe", "expected on or off"}};
    for (auto& c : cases) {
        CommandResult r = Console::Execute(c.line);
        // The status must be Malformed in particular; another kind of failure would not do.
        EXPECT_EQ(r.status, CommandResult::Status::Malformed) << c.line;
        EXPECT_NE(r.line.find(c.says), std::string::npos) << c.line << ": " << r.line;
    }
}

}  // namespace
}  // namespace nyx
