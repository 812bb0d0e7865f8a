/*
 * Drives the on-screen joystick with pointer events and with console commands, and follows the
 * result to the input handler and the player. Pointer events and commands change joystickInput and
 * the handle at once, while the handler's inputVector and the player's position follow when frames
 * run. That is why some checks come straight after a call and others after Frames. The last two
 * tests cover the handler's side: hiding the joystick in touch mode and reporting missing sources.
 */
#include <gtest/gtest.h>

#include "PlayerRoom.h"
#include "platform/app/Console.h"
#include "platform/ui/EventSystem.h"

namespace nyx {
namespace {

// The joystick's area is 200 x 200 pixels centred on (200, 200); its handle is 80 x 80 pixels
// (120 canvas units), so full input puts the handle 200 units from its rest.
using Joystick = test::PlayerRoom;

TEST_F(Joystick, FingerDragsAreClampedToLengthOneAndReleaseRecentres) {
    Frames(1);
    RectTransform* handle = joystick->joystickHandleImg->GetComponent<RectTransform>();
    ASSERT_NE(handle, nullptr);
    EventSystem* es = EventSystem::current();
    ASSERT_NE(es, nullptr);

    struct Case {
        Vector2 at;  // screen pixels
        Vector2 input;
    };
    // Input is the offset from the centre divided by the half size of 100, shortened to length 1
    // when longer. (250, 200) gives 50 / 100 = 0.5; (500, 600) is off by (300, 400), of length
    // 500, and gives (0.6, 0.8).
    const Case cases[] = {
        {{250, 200}, {0.5f, 0}}, {{200, 150}, {0, -0.5f}},   {{200, 200}, {0, 0}},
        {{700, 200}, {1, 0}},    {{500, 600}, {0.6f, 0.8f}}, {{-100, -100}, {-0.70710677f, -0.70710677f}},
    };
    // The press starts on the joystick, so later moves keep going to it even when they leave its
    // area.
    es->PointerDown(0, {200, 200});
    for (const Case& c : cases) {
        es->PointerMove(0, c.at);
        EXPECT_NEAR(joystick->joystickInput.x, c.input.x, 1e-4f) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(joystick->joystickInput.y, c.input.y, 1e-4f) << c.at.x << ", " << c.at.y;
        EXPECT_NEAR(handle->anchoredPosition.x, c.input.x * 120 / 0.6f, 0.05f);
        EXPECT_NEAR(handle->anchoredPosition.y, c.input.y * 120 / 0.6f, 0.05f);
    }
    // The handler picks the input up during a frame, so it has to run before inputVector is read.
    Frames(2);
    EXPECT_NEAR(handler->inputVector.x, -0.70710677f, 1e-4f);
    // Lifted far outside the area, which still has to recentre the handle.
    es->PointerUp(0, {-100, -100});
    EXPECT_EQ(joystick->joystickInput, Vector2{});
    EXPECT_EQ(handle->anchoredPosition, Vector2{});

    // Switching it off lets go too.
    es->PointerDown(0, {250, 250});
    EXPECT_NE(joystick->joystickInput, Vector2{});
    // The finger from the press above is still down, so no release event helps here; disabling has
    // to clear the input and the handle itself.
    joystick->SetEnabled(false);
    EXPECT_EQ(joystick->joystickInput, Vector2{});
    EXPECT_EQ(handle->anchoredPosition, Vector2{});
}

TEST_F(Joystick, ConsoleDragsAndReleases) {
    Frames(1);
    EXPECT_EQ(Console::Execute("joystick 0 0.5").status, CommandResult::Status::Ok);
    EXPECT_NEAR(joystick->joystickInput.y, 0.5f, 1e-4f);
    // Length 5, so it is scaled to (0.6, 0.8) just like a finger dragged too far.
    Console::Execute("joystick 3 4");
    EXPECT_NEAR(joystick->joystickInput.x, 0.6f, 1e-4f);
    EXPECT_NEAR(joystick->joystickInput.y, 0.8f, 1e-4f);
    Frames(2);
    EXPECT_GT(player->transform()->position().z, 0.01f);
    Console::Execute("joystick release");
    EXPECT_EQ(joystick->joystickInput, Vector2{});
    // One number or words instead of numbers are refused as malformed.
    EXPECT_EQ(Console::Execute("joystick 1").status, CommandResult::Status::Malformed);
    EXPECT_EQ(Console::Execute("joystick x y").status, CommandResult::Status::Malformed);
}

TEST_F(Joystick, InTouchModeTheJoystickStaysHidden) {
    handler->MovePadType = InputHandler::MovePad::Touch;
    Frames(1);
    EXPECT_FALSE(joystick->gameObject()->activeSelf());
    // Showing it by hand does not last: the handler hides it again on the next frame.
    joystick->gameObject()->SetActive(true);
    Frames(1);
    EXPECT_FALSE(joystick->gameObject()->activeSelf());
    EXPECT_EQ(Console::Execute("joystick 0 1").line, "no joystick is shown");
    handler->MovePadType = InputHandler::MovePad::Joystick;
    Frames(1);
    EXPECT_TRUE(joystick->gameObject()->activeSelf());
}

TEST_F(Joystick, MissingSourcesAreReportedAndTheInputStays) {
    // A second handler in a scene without a joystick or a touch pad of its own.
    scene().Destroy(joystick->gameObject());
    scene().Destroy(touchPad->gameObject());
    Frames(1);
    // Cleared after the frame that completes the destruction, so the messages found below come
    // from the frames that follow.
    Log::ClearHistory();
    auto* lonely = scene().CreateGameObject("Lonely input")->AddComponent<InputHandler>();
    // A value that is neither zero nor a full push, so both a reset and an overwrite would show.
    lonely->inputVector = {0.25f, 0.5f};
    Frames(3);
    EXPECT_TRUE(Log::Contains(InputHandler::kMissingJoystick));
    EXPECT_TRUE(Log::Contains(InputHandler::kMissingTouchPad));
    EXPECT_EQ(lonely->inputVector, (Vector2{0.25f, 0.5f}));
    int messages = 0;
    for (auto& e : Log::History())
        messages += e.text == InputHandler::kMissingJoystick;
    // A lower bound, because the fixture's own handler is still in the scene and may report the
    // same text.
    EXPECT_GE(messages, 3) << "in joystick mode it is looked for, and reported, every frame";
}

}  // namespace
}  // namespace nyx
