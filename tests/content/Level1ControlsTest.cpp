// The shipped level played through the mouse, as a desktop player plays it: the mouse's events go
// into the input queue and through the interface's event system like a finger's.
#include <gtest/gtest.h>

#include <imgui.h>

#include <cmath>
#include <string>

#include "frontend/Settings.h"
#include "items/Container.h"
#include "lockpick/BrasswickLockpickable.h"
#include "platform/app/Console.h"
#include "platform/core/Asset.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/SceneManager.h"
#include "platform/input/Input.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"
#include "session/GameMaster.h"

namespace nyx {
namespace {

constexpr int kSearchedContainer = 26;  // on the upper floor, reached from the stand below
const Vector3 kStand{-4.6f, 0.62f, 27.5f};
constexpr float kStandYaw = 180, kStandPitch = 35;

class Level1Controls : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
        Frames(40);  // the start-up sequence: a new game, the objective shown
    }
    void TearDown() override {
        Assets::SetRoot("");
        EngineTest::TearDown();
    }

    Json State() { return Console::State(); }
    void Run(const std::string& line) {
        ASSERT_NE(Console::Execute(line).status, CommandResult::Status::Malformed);
    }

    // The mouse, one frame per step; a resting mouse sends no movement.
    void MoveTo(Vector2 to) {
        if (to != mouse_) Input::QueueMouseMove(to, to - mouse_);
        mouse_ = to;
        Frames(1);
    }
    void Down(Vector2 at) {
        MoveTo(at);
        Input::QueueMouseButton(0, true);
        Frames(1);
    }
    void Up() {
        Input::QueueMouseButton(0, false);
        Frames(1);
    }
    void Click(Vector2 at) {
        Down(at);
        Up();
    }
    float Yaw() { return State()["player"]["look"][0].get<float>(); }

    Vector2 mouse_{5, 5};
};

TEST_F(Level1Controls, MouseDragsTurnTheViewFromAnywhereOnTheRightHalfAndTheJoystickMoves) {
    ASSERT_EQ(State()["scene"], "Level1");
    Click(CentreOf("ObjectiveButton"));  // "I understand": the panel is hidden, not gone

    // Start points in pixels of the 1280 x 720 screen: the middle, inside the hidden panel, near
    // the right edge, at the top.
    const Vector2 starts[] = {{640, 360}, {700, 250}, {990, 530}, {1230, 300}, {900, 680}};
    for (Vector2 s : starts) {
        SCOPED_TRACE(std::to_string(s.x) + ", " + std::to_string(s.y));
        float before = Yaw();
        Down(s);
        for (int i = 1; i <= 4; ++i)
            MoveTo({s.x + 10.0f * i, s.y});
        Frames(3);  // resting with the button held
        Up();
        EXPECT_GT(Yaw() - before, 0.5f) << "the drag did not turn the view";
    }

    // The on-screen joystick, dragged forward and held, walks the player; letting go stops.
    Vector3 from{State()["player"]["pos"][0].get<float>(), 0, State()["player"]["pos"][2].get<float>()};
    Vector2 c = CentreOf("JoystickArea");
    Down(c);
    MoveTo({c.x, c.y + 60});
    Frames(30);
    Json moving = State()["player"];
    EXPECT_GT(moving["input"][1].get<float>(), 0.3f);
    Up();
    Frames(1);
    EXPECT_EQ(State()["player"]["input"], Json::array({0.0, 0.0}));
    Vector3 to{moving["pos"][0].get<float>(), 0, moving["pos"][2].get<float>()};
    EXPECT_GT((to - from).magnitude(), 0.3f) << "the player did not move";
}

TEST_F(Level1Controls, ThePicksTravelIsTappableAndReleasingTurnLetsTheRodSpringBack) {
    // A locked container with a lockpick carried: the search button starts an attempt.
    Click(CentreOf("ObjectiveButton"));
    Container* box = nullptr;
    for (Container* c : FindObjectsOfType<Container>())
        if (c->containerId == kSearchedContainer) box = c;
    ASSERT_NE(box, nullptr);
    box->lockType = LockType::Lockpick;
    box->unlockRange = std::make_shared<Container::UnlockRange>(0.4f, 0.7f);
    Run("give Lockpick");
    Run("teleport " + std::to_string(kStand.x) + " " + std::to_string(kStand.y) + " " +
        std::to_string(kStand.z));
    Run("look " + std::to_string(kStandYaw) + " " + std::to_string(kStandPitch));
    Frames(3);
    ASSERT_EQ(State()["lookAt"]["kind"], "container") << State()["lookAt"].dump();
    Click(CentreOf("SearchButton"));
    Frames(2);
    ASSERT_TRUE(State()["lockpick"]["open"].get<bool>()) << State()["lockpick"].dump();

    // Taps across the mapped 80 % of the width put the pick over its whole travel.
    const float w = static_cast<float>(Screen::width());
    const float band = CentreOf("LockRotateArea").y;
    struct Case {
        float fraction;  // of the screen width
        float angle;     // degrees
    } cases[] = {{0.1f, -90}, {0.3f, -45}, {0.5f, 0}, {0.8f, 67.5f}, {0.9f, 90}, {0.95f, 90}};
    for (const Case& k : cases) {
        Click({k.fraction * w, band});
        Frames(1);
        EXPECT_NEAR(State()["lockpick"]["pickAngle"].get<float>(), k.angle, 0.5f) << "tap at " << k.fraction;
    }

    // In the partial-turn zone the rod stops part of the way; letting go of Turn lets it back.
    auto* lock = box->gm->lockpickable.get();
    ASSERT_NE(lock, nullptr);
    float position = 0.4f - lock->FeatheringRange() / 2;  // closeness 0.5
    Click({(0.1f + 0.8f * position) * w, band});
    Frames(1);
    Vector2 turn = CentreOf("LockTurnButton");
    Down(turn);
    Frames(20);
    Json held = State()["lockpick"];
    EXPECT_TRUE(held["turn"].get<bool>());
    EXPECT_GT(held["rodAngle"].get<float>(), 20.0f) << held.dump();
    Up();
    Frames(30);
    Json released = State()["lockpick"];
    EXPECT_FALSE(released["turn"].get<bool>()) << "Turn kept turning after the release";
    EXPECT_LT(released["rodAngle"].get<float>(), 1.0f) << released.dump();
    EXPECT_TRUE(released["open"].get<bool>());
}

UiRect RectOf(Scene& s, const std::string& name) {
    GameObject* go = s.FindIncludingInactive(name);
    EXPECT_NE(go, nullptr) << name;
    auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    return rt ? rt->ScreenRect() : UiRect{};
}

bool Overlap(const UiRect& a, const UiRect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

/// Each slider moves the knob the scene gives it and draws none of its own.
void ExpectOneKnobPerSlider(Scene& s) {
    auto sliders = s.FindObjectsOfType<Slider>(true);
    ASSERT_FALSE(sliders.empty());
    for (Slider* slider : sliders) {
        SCOPED_TRACE(slider->gameObject()->name);
        ASSERT_TRUE(slider->handleRect) << "the slider draws a knob of its own next to the scene's";
        EXPECT_EQ(slider->handleRect->transform()->parent(), slider->transform());
        float before = slider->value;
        for (float v : {slider->minValue, slider->maxValue}) {
            slider->SetValueWithoutNotify(v);
            slider->LateUpdate();
            UiRect track = slider->GetComponent<RectTransform>()->ScreenRect();
            UiRect knob = slider->handleRect->ScreenRect();
            EXPECT_NEAR(knob.center().x, v == slider->minValue ? track.x : track.x + track.w, 0.5f);
        }
        slider->SetValueWithoutNotify(before);
        slider->LateUpdate();
    }
}

TEST_F(Level1Controls, TheInterfaceKeepsClearOfTheInventoryAndReadsWell) {
    // Nothing is drawn over the inventory bar: not the lock-picking controls, not the frame counter.
    std::vector<UiRect> slots;
    for (int i = 1; i <= 5; ++i)
        slots.push_back(RectOf(scene(), "InvImage" + std::to_string(i)));
    UiRenderer ui;
    ui.BuildFrame(scene(), Screen::width(), Screen::height(), 1.0f / 60, {"60 fps", "120 draw calls"});
    ImDrawData* dd = ui.drawData();
    ASSERT_TRUE(dd && dd->CmdListsCount >= 2);
    const ImDrawList* overlay = dd->CmdLists[dd->CmdListsCount - 1];  // the foreground list
    ASSERT_GT(overlay->VtxBuffer.Size, 0);
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (const ImDrawVert& v : overlay->VtxBuffer) {
        x0 = std::min(x0, v.pos.x), x1 = std::max(x1, v.pos.x);
        y0 = std::min(y0, v.pos.y), y1 = std::max(y1, v.pos.y);
    }
    const float h = static_cast<float>(Screen::height());
    UiRect counter{x0, h - y1, x1 - x0, y1 - y0};  // the draw lists count y down from the top
    UiRect cancel = RectOf(scene(), "LockCancelButton");
    for (const UiRect& slot : slots) {
        EXPECT_FALSE(Overlap(counter, slot)) << "the frame counter covers an inventory slot";
        EXPECT_FALSE(Overlap(cancel, slot)) << "Cancel covers an inventory slot";
    }
    // The tap area lies under no lock-picking button.
    UiRect area = RectOf(scene(), "LockRotateArea");
    EXPECT_FALSE(Overlap(area, RectOf(scene(), "LockTurnButton")));
    EXPECT_FALSE(Overlap(area, cancel));

    // The pause panel is opaque: nothing behind it shows through.
    auto* panel = scene().FindIncludingInactive("MenuPanel")->GetComponent<RawImage>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->color.a, 1.0f);
    ASSERT_TRUE(panel->texture);
    const Texture& t = *panel->texture.get();
    ASSERT_TRUE(t.EnsurePixels());
    ASSERT_FALSE(t.pixels.empty());
    for (size_t i = 3; i < t.pixels.size(); i += 4)
        ASSERT_EQ(t.pixels[i], 255) << "pixel " << i / 4 << " of the panel is see-through";

    // The light slider starts where the level's light is.
    auto* light = scene().FindIncludingInactive("LightSlider")->GetComponent<Slider>();
    ASSERT_NE(light, nullptr);
    EXPECT_NEAR(Settings::AmbientLevel(light->value) / 255.0f, RenderSettings::ambientLight.r, 1e-3f);

    // The words of both endings stand out from the band behind them (contrast of at least 4.5).
    auto luminance = [](Color c) {
        auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
        return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
    };
    for (const char* end : {"GameOver", "GameCompleted"}) {
        SCOPED_TRACE(end);
        auto* words = scene().FindIncludingInactive(std::string(end) + "Text")->GetComponent<Text>();
        GameObject* band = scene().FindIncludingInactive(std::string(end) + "Band");
        ASSERT_TRUE(words && band);
        Color b = band->GetComponent<RawImage>()->color;
        Color behind{b.r * b.a, b.g * b.a, b.b * b.a, 1};  // over the darkest picture, black
        EXPECT_GE((luminance(words->color) + 0.05f) / (luminance(behind) + 0.05f), 4.5f);
        EXPECT_TRUE(
            Overlap(RectOf(scene(), std::string(end) + "Text"), RectOf(scene(), std::string(end) + "Band")));
    }

    ExpectOneKnobPerSlider(scene());
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("MainMenu", error)) << error;
    ExpectOneKnobPerSlider(scene());
}

}  // namespace
}  // namespace nyx
