// The interface: layout on the screen, hit-testing, pointer events per finger, sliders, the
// console's control commands and drawing into the draw lists.
#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "platform/app/Console.h"
#include "platform/core/EngineFixture.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiRenderer.h"

namespace nyx {
namespace {

/// Counts the operations scene events call on it and the pointer events it receives.
class Listener : public Component, public PointerHandler {
    NYX_COMPONENT(Listener)
public:
    // Entries stay in order of arrival and tests compare the whole vector, so an extra or
    // misplaced event fails a test just as a missing one does.
    std::vector<std::string> calls;
    // Accepts any method name and logs it unchanged, so a test may register whatever string it
    // wants to find in the log later.
    bool CallMethod(std::string_view m) override {
        calls.emplace_back(m);
        return true;
    }
    void OnPointerDown(const PointerEvent& e) override {
        calls.push_back("down " + std::to_string(e.fingerId));
    }
    void OnPointerUp(const PointerEvent& e) override { calls.push_back("up " + std::to_string(e.fingerId)); }
    void OnPointerClick(const PointerEvent& e) override {
        calls.push_back("click " + std::to_string(e.fingerId));
    }
    void OnDrag(const PointerEvent& e) override {
        // The casts drop fractions towards zero, so tests move fingers by whole pixels: from (400,
        // 400) to (430, 380) logs "drag 30,-20".
        calls.push_back("drag " + std::to_string(static_cast<int>(e.delta.x)) + "," +
                        std::to_string(static_cast<int>(e.delta.y)));
    }
};

class Ui : public test::EngineTest {
protected:
    void SetUp() override {
        // The base fixture comes first, then the size. At 1920 x 1080 the canvas scale is 1, so
        // the pixel coordinates given to Touch equal the canvas units given to Element.
        EngineTest::SetUp();
        Screen::SetSize(1920, 1080);
    }
    void TearDown() override {
        EngineTest::TearDown();
        // The screen size is static and outlives the fixture, so it is put back for tests that
        // expect 1280 x 720.
        Screen::SetSize(1280, 720);
    }
    GameObject* MakeCanvas(const std::string& name, int order = 0) {
        GameObject* go = scene().CreateGameObject(name);
        go->AddComponent<RectTransform>();
        go->AddComponent<Canvas>()->sortingOrder = order;
        return go;
    }
    /// An element at canvas position (x, y) (its centre, from the lower left) of size w x h.
    GameObject* Element(GameObject* parent, const std::string& name, float x, float y, float w, float h) {
        GameObject* go = scene().CreateGameObject(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        // With both anchors on the parent's lower left corner, anchoredPosition is an offset from
        // that corner and sizeDelta is the size itself. Inside a nested parent, x and y therefore
        // count from that parent's corner, not from the canvas.
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->anchoredPosition = {x, y};
        rt->sizeDelta = {w, h};
        return go;
    }
    Button* MakeButton(GameObject* parent, const std::string& name, float x, float y, float w, float h,
                       Listener* target) {
        GameObject* go = Element(parent, name, x, y, w, h);
        go->AddComponent<Image>();
        auto* b = go->AddComponent<Button>();
        // The event calls the target by method name, which ends in Listener::CallMethod. The
        // button's name in the string lets several buttons share one listener and still be told
        // apart.
        b->onClick.AddListener(target->gameObject(), name + " clicked");
        return b;
    }
    // The probe sits outside any canvas, so pointer events aimed at the screen do not land on it;
    // it records what other controls' events call.
    Listener* Probe() { return scene().CreateGameObject("Probe")->AddComponent<Listener>(); }
    // Takes "<finger> began|moved|ended <x> <y>" in screen pixels. Tests run a frame after it
    // before they look at the result. The assertion returns from this helper alone, so a rejected
    // command marks the test as failed but the test carries on.
    void Touch(const std::string& line) {
        ASSERT_EQ(Console::Execute("touch " + line).status, CommandResult::Status::Ok);
    }
    // Dereferences the current event system without a check, so one has to exist by the time a
    // test calls this.
    EventSystem& events() { return *EventSystem::current(); }
};

TEST_F(Ui, RectanglesFollowAnchorsPivotAndTheCanvasScale) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = scene().CreateGameObject("E", canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    // One element takes on each layout in turn. For the 1280 x 720 row the scale is 2/3: the
    // centre is 640 + 300 * 2/3 = 840 and the width 133.33, so the left edge is 840 - 66.67 =
    // 773.33. In the stretched row a sizeDelta of -80 shortens the full 1920 to 1840, and the top
    // edge at 1080 - 10 = 1070 less 80 gives y = 990. For 2560 x 1080 the scale is sqrt(2560/1920
    // * 1) = 1.1547.
    struct Case {
        Vector2 aMin, aMax, pivot, pos, size;
        int w, h;
        UiRect expected;  // screen pixels
    } cases[] = {
        // Centred 200 x 100 box at the reference size.
        {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, 1920, 1080, {860, 490, 200, 100}},
        // Lower left corner, pivot at its own corner, moved by (10, 20).
        {{0, 0}, {0, 0}, {0, 0}, {10, 20}, {300, 50}, 1920, 1080, {10, 20, 300, 50}},
        // Stretched across the top with 40-unit margins and 80 units high.
        {{0, 1}, {1, 1}, {0.5f, 1}, {0, -10}, {-80, 80}, 1920, 1080, {40, 990, 1840, 80}},
        // A 1280 x 720 window: two thirds of everything.
        {{0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {300, 0},
         {200, 100},
         1280,
         720,
         {773.33f, 326.67f, 133.33f, 66.67f}},
        // A wider window (2560 x 1080): the scale is the geometric mean of width and height ratios.
        {{1, 0}, {1, 0}, {1, 0}, {0, 0}, {100, 100}, 2560, 1080, {2560 - 115.47f, 0, 115.47f, 115.47f}},
    };
    for (auto& c : cases) {
        // No frame runs between the resize and ScreenRect, so the rectangle has to be worked out
        // from the current screen size and fields, not from a value kept from the last frame.
        Screen::SetSize(c.w, c.h);
        rt->anchorMin = c.aMin;
        rt->anchorMax = c.aMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.pos;
        rt->sizeDelta = c.size;
        UiRect r = rt->ScreenRect();
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The expected values are rounded to two decimals, which the tolerance covers.
        EXPECT_NEAR(r.x, c.expected.x, 0.05f);
        EXPECT_NEAR(r.y, c.expected.y, 0.05f);
        EXPECT_NEAR(r.w, c.expected.w, 0.05f);
        EXPECT_NEAR(r.h, c.expected.h, 0.05f);
    }
}

TEST_F(Ui, TheTopMostControlGetsThePointer) {
    Listener* p = Probe();
    // A canvas with a higher sorting order wins even though it comes first in the scene.
    GameObject* high = MakeCanvas("High", 5);
    // Created after "High", so scene order alone would put this canvas on top; sorting order has
    // to win over it.
    GameObject* low = MakeCanvas("Low", 0);
    // Two overlapping buttons on one canvas: the later sibling is drawn, and hit, on top.
    MakeButton(low, "Under", 500, 500, 200, 200, p);
    // "Under" spans x 400 to 600 and "Over" 450 to 650. A touch at 430 meets the first alone,
    // while 520 lies in both and must go to the later sibling.
    MakeButton(low, "Over", 550, 500, 200, 200, p);
    MakeButton(high, "Top", 1200, 500, 200, 200, p);
    // Same place and size as "Top" and created last, so nothing but the canvas order can keep the
    // click from it.
    MakeButton(low, "Beneath", 1200, 500, 200, 200, p);

    struct Case {
        float x, y;
        const char* clicked;
    } cases[] = {{430, 500, "Under clicked"}, {520, 500, "Over clicked"}, {1200, 500, "Top clicked"}};
    for (auto& c : cases) {
        p->calls.clear();
        Touch("3 began " + std::to_string(c.x) + " " + std::to_string(c.y));
        Frames(1);
        Touch("3 ended " + std::to_string(c.x) + " " + std::to_string(c.y));
        Frames(1);
        // Comparing the whole log also proves that the covered button got no click of its own.
        EXPECT_EQ(p->calls, std::vector<std::string>{c.clicked}) << c.x;
    }
}

TEST_F(Ui, CanvasGroupsDecideWhatStopsAndWhatReceivesRays) {
    Listener* below = Probe();
    GameObject* canvas = MakeCanvas("Canvas");
    Button* back = MakeButton(canvas, "Back", 960, 540, 400, 400, below);
    GameObject* panel = Element(canvas, "Panel", 960, 540, 400, 400);
    auto* group = panel->AddComponent<CanvasGroup>();
    // Position and size are zero here because the anchors below stretch the button over the panel:
    // with anchors from 0 to 1 and no sizeDelta it covers exactly the panel's rectangle, and so
    // "Back" as well.
    Button* front = MakeButton(panel, "Front", 0, 0, 0, 0, below);
    auto* frt = front->GetComponent<RectTransform>();
    frt->anchorMin = {0, 0};
    frt->anchorMax = {1, 1};
    frt->sizeDelta = {0, 0};

    // The rows separate two questions: who is clicked, and whether the finger counts as being over
    // a control. In the last row they differ: the panel swallows the ray, so "Back" stays silent,
    // yet the pointer is still over a control.
    struct Case {
        float alpha;
        bool interactable, blocks;
        const char* clicked;  // null: nothing
        bool over;            // the pointer is over a control
    } cases[] = {
        {1, true, true, "Front clicked", true},
        {0, true, true, "Back clicked", true},    // hidden: not there for the pointer
        {0, false, false, "Back clicked", true},  // a hidden menu lets touches through
        {1, false, true, nullptr, true},          // stops the ray, receives nothing
    };
    for (auto& c : cases) {
        group->alpha = c.alpha;
        group->interactable = c.interactable;
        group->blocksRaycasts = c.blocks;
        below->calls.clear();
        Touch("0 began 960 540");
        Frames(1);
        // Asked between began and ended, while finger 0 is still pressing.
        EXPECT_EQ(events().IsPointerOverControl(0), c.over);
        Touch("0 ended 960 540");
        Frames(1);
        std::vector<std::string> want;
        if (c.clicked) want.push_back(c.clicked);
        EXPECT_EQ(below->calls, want) << "alpha " << c.alpha << " interactable " << c.interactable;
    }
    // The controls cover 760 to 1160 by 340 to 740, so (50, 50) is bare canvas and the canvas
    // itself must not count as a control.
    EXPECT_FALSE(events().IsOverControl({50, 50}));
    (void)back;
}

TEST_F(Ui, EachFingerPressesDragsAndReleasesItsOwnControl) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* pad = Element(canvas, "Pad", 400, 400, 400, 400);
    pad->AddComponent<Image>();
    // This listener sits on the control itself, so it receives the pointer events directly instead
    // of being called by name through a scene event.
    auto* padL = pad->AddComponent<Listener>();
    GameObject* stick = Element(canvas, "Stick", 1500, 400, 400, 400);
    stick->AddComponent<Image>();
    auto* stickL = stick->AddComponent<Listener>();

    // Both fingers go down, move and lift within the same frames, so state shared between them
    // would mix up the two logs.
    Touch("0 began 400 400");
    Touch("1 began 1500 400");
    Frames(1);
    Touch("0 moved 430 380");
    Touch("1 moved 1000 400");  // slides off its control: the drag still goes to it
    Frames(1);
    Touch("0 ended 430 380");
    Touch("1 ended 1000 400");
    Frames(1);
    // Finger 0 lifts at (430, 380), still inside the pad's 200 to 600 square, so a click follows
    // the release.
    EXPECT_EQ(padL->calls, (std::vector<std::string>{"down 0", "drag 30,-20", "up 0", "click 0"}));
    EXPECT_EQ(stickL->calls, (std::vector<std::string>{"down 1", "drag -500,0", "up 1"}));  // no click off it
    // A finger left in this list after its release would still count as holding its control.
    EXPECT_TRUE(events().pressingFingers().empty());
}

TEST_F(Ui, AnEventTriggerRaisesItsListsNextToTheControlOnTheSameObject) {
    Listener* p = Probe();
    GameObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton(canvas, "Turn", 960, 540, 200, 200, p);
    // The trigger joins a Button on the same object; neither may take the events away from the
    // other.
    auto* trigger = b->gameObject()->AddComponent<EventTrigger>();
    trigger->onPointerDown.AddListener(p->gameObject(), "down");
    trigger->onDrag.AddListener(p->gameObject(), "drag");
    trigger->onPointerUp.AddListener(p->gameObject(), "up");
    trigger->onPointerClick.AddListener(p->gameObject(), "click");

    // A press that ends on the control is a click for both; one that slides off is not.
    Touch("0 began 960 540");
    Frames(1);
    // The button spans 860 to 1060, so 980 is a drag that stays on it, while (300, 300) further
    // down is off it.
    Touch("0 moved 980 540");
    Frames(1);
    Touch("0 ended 980 540");
    Frames(1);
    // The order is part of the check: the release comes before either click, and the button's own
    // onClick before the trigger's.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"down", "drag", "up", "Turn clicked", "click"}));
    p->calls.clear();
    Touch("1 began 960 540");
    Frames(1);
    Touch("1 moved 300 300");
    Frames(1);
    Touch("1 ended 300 300");
    Frames(1);
    EXPECT_EQ(p->calls, (std::vector<std::string>{"down", "drag", "up"}));

    // The console's press and release reach it the same way.
    p->calls.clear();
    Console::Execute("press Turn");
    Console::Execute("release Turn");
    // No frame is run, so both commands act at once. A console press and release make no click,
    // which is why the count below is still 1 from the first gesture.
    EXPECT_EQ(p->calls, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(b->clickCount(), 1);
}

TEST_F(Ui, SlidersClampRoundAndRaiseTheirEvent) {
    Listener* p = Probe();
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* go = Element(canvas, "VolumeSlider", 960, 540, 1000, 40);
    auto* s = go->AddComponent<Slider>();
    s->onValueChanged.AddListener(p->gameObject(), "VolumeSlider");
    s->minValue = 0;
    s->maxValue = 10;

    // Above maxValue, so it is stored as 10 and counts as the first change.
    s->SetValue(12);
    EXPECT_EQ(s->value, 10);
    s->SetValue(10);  // no change, no event
    s->wholeNumbers = true;
    s->SetValue(3.4f);
    EXPECT_EQ(s->value, 3);
    // The two changes are 12 clamped to 10 and 3.4 rounded to 3; setting 10 again added none.
    EXPECT_EQ(s->changeCount(), 2);

    // A finger at three quarters of the track, then dragged to the left end.
    Touch("0 began 1210 540");
    Frames(1);
    EXPECT_EQ(s->value, 8);  // 7.5 rounds up
    // 100 lies left of the track's start at 460, so the value is clamped to the minimum instead of
    // going negative.
    Touch("0 moved 100 540");
    Frames(1);
    EXPECT_EQ(s->value, 0);
    Touch("0 ended 100 540");
    Frames(1);
    // One call for each new value: 10, 3, 8 and 0. Lifting the finger adds none.
    EXPECT_EQ(p->calls.size(), 4u);

    EXPECT_EQ(Console::Execute("slider VolumeSlider 6").status, CommandResult::Status::Ok);
    EXPECT_EQ(s->value, 6);
    s->interactable = false;
    // The refusal is read from the reply's text, and the value has to stay at 6.
    EXPECT_NE(Console::Execute("slider VolumeSlider 2").line.find("not interactable"), std::string::npos);
    EXPECT_EQ(s->value, 6);
}

TEST_F(Ui, ConsoleCommandsOperateControlsByName) {
    Listener* p = Probe();
    GameObject* canvas = MakeCanvas("Canvas");
    Button* b = MakeButton(canvas, "SearchButton", 960, 540, 200, 100, p);
    GameObject* turn = Element(canvas, "LockTurnButton", 300, 300, 100, 100);
    // This element has no Image and no Button, so the commands must work on any object with a
    // pointer handler that they find by name.
    auto* hold = turn->AddComponent<Listener>();

    EXPECT_EQ(Console::Execute("click SearchButton").status, CommandResult::Status::Ok);
    EXPECT_EQ(p->calls, std::vector<std::string>{"SearchButton clicked"});
    EXPECT_EQ(b->clickCount(), 1);

    Console::Execute("press LockTurnButton");
    // 90 is the finger id that the console's press uses, as the log below shows. It holds the
    // control until the release command.
    EXPECT_TRUE(events().IsPointerOverControl(90));
    Console::Execute("release LockTurnButton");
    EXPECT_EQ(hold->calls, (std::vector<std::string>{"down 90", "up 90"}));

    b->interactable = false;
    EXPECT_NE(Console::Execute("click SearchButton").line.find("not interactable"), std::string::npos);
    // The button itself is switched on again, but the group on its canvas is not interactable, and
    // that has to be enough to refuse the click.
    canvas->AddComponent<CanvasGroup>()->interactable = false;
    b->interactable = true;
    EXPECT_NE(Console::Execute("click SearchButton").line.find("not interactable"), std::string::npos);
    // Still the one click from the start; the refused ones were not counted.
    EXPECT_EQ(b->clickCount(), 1);

    b->gameObject()->SetActive(false);
    // The group still blocks interaction at this point, so this also fixes which reason is
    // reported first: an inactive object is "not shown" rather than "not interactable".
    EXPECT_NE(Console::Execute("click SearchButton").line.find("not shown"), std::string::npos);
    CommandResult r = Console::Execute("click NoSuchButton");
    EXPECT_EQ(r.status, CommandResult::Status::Malformed);
    EXPECT_NE(r.line.find("no object named \"NoSuchButton\""), std::string::npos);
    EXPECT_EQ(Console::Execute("click Probe").status,
              CommandResult::Status::Ok);  // a handler without a graphic
}

TEST_F(Ui, HiddenElementsDrawNothing) {
    GameObject* canvas = MakeCanvas("Canvas");
    GameObject* panel = Element(canvas, "UICanvas", 960, 540, 1920, 1080);
    auto* group = panel->AddComponent<CanvasGroup>();
    panel->AddComponent<Image>()->color = {0.3f, 0, 0, 1};
    // The label has no group of its own, so it disappears only if the panel's alpha reaches its
    // children as well.
    auto* label = Element(panel, "Label", 0, 0, 400, 60)->AddComponent<Text>();
    label->text = "You hear whispers";

    UiRenderer ui;
    struct Case {
        const char* label;
        float alpha;
        bool canvasOn;
        bool drawn;
    } cases[] = {{"shown", 1, true, true},
                 {"faded in part", 0.2f, true, true},
                 {"alpha 0", 0, true, false},
                 {"below 0", -0.5f, true, false},
                 {"canvas off", 1, false, false}};
    for (auto& c : cases) {
        group->alpha = c.alpha;
        canvas->GetComponent<Canvas>()->SetEnabled(c.canvasOn);
        ui.BuildFrame(scene(), 1920, 1080, 1.0f / 60);
        // The count covers the image and the text together, so zero means neither was drawn. The
        // 0.2 row guards against dropping elements that are merely faint.
        EXPECT_EQ(ui.canvasVertexCount() > 0, c.drawn) << c.label;
    }
}

TEST_F(Ui, TheConsoleWrapsLongLinesWithinTheScreen) {
    // A line as long as the `state` output: every character is drawn, none beyond the right edge.
    std::string longLine(1000, 'x');
    Console::AddHistory(longLine);
    Console::SetOverlay(true, "");
    UiRenderer ui;
    ui.BuildFrame(scene(), 1280, 720, 1.0f / 60);
    // The overlay is static state. It is switched off before the assertions, because a failed
    // ASSERT_TRUE returns from the test at once and would leave it on for the tests after it.
    Console::SetOverlay(false, "");
    ImDrawData* dd = ui.drawData();
    ASSERT_TRUE(dd && dd->CmdListsCount >= 1);
    // Lists are drawn in order, so the last one lies on top of the rest; that is where the console
    // is expected.
    const ImDrawList* overlay = dd->CmdLists[dd->CmdListsCount - 1];
    float right = 0;
    for (const ImDrawVert& v : overlay->VtxBuffer)
        right = std::max(right, v.pos.x);
    EXPECT_LE(right, 1280.0f);
    // Four corners a glyph, and more for the box and the prompt.
    EXPECT_GE(overlay->VtxBuffer.Size, 4 * static_cast<int>(longLine.size()));
}

TEST_F(Ui, TextIsBakedAtThePixelSizeOfTheWindow) {
    GameObject* canvas = MakeCanvas("Canvas");
    auto* t = Element(canvas, "Hint", 960, 540, 800, 100)->AddComponent<Text>();
    t->text = "Search (Locked)";
    t->fontSize = 40;
    UiRenderer ui;
    // The expected size is 40 times the canvas scale, rounded: half at 960 x 540 gives 20, two
    // thirds at 1280 x 720 gives 26.67, so 27. The renderer is kept across the sizes, so it has to
    // bake new ones as the window changes.
    for (auto [w, h, px] : {std::tuple{1920, 1080, 40}, {960, 540, 20}, {1280, 720, 27}}) {
        Screen::SetSize(w, h);
        ui.BuildFrame(scene(), w, h, 1.0f / 60);
        auto sizes = ui.bakedSizes();
        EXPECT_NE(std::find(sizes.begin(), sizes.end(), px), sizes.end()) << w << "x" << h;
        EXPECT_GT(ui.canvasVertexCount(), 0);
    }
}

TEST_F(Ui, NoInterfaceWritesAWindowLayoutFile) {
    // The game keeps no window layout: no interface, also one made while another is current,
    // leaves an ini file in the working directory.
    namespace fs = std::filesystem;
    // The process id keeps test processes running side by side out of each other's directory.
    fs::path dir = fs::temp_directory_path() / ("nyx-ui-ini-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path before = fs::current_path();
    // ImGui's default ini name is relative, so a stray file would land in the working directory.
    // That directory belongs to the whole process and has to be restored below.
    fs::current_path(dir);
    MakeCanvas("Canvas");
    {
        UiRenderer first;
        // ImGui::CreateContext leaves an already current context current. A second renderer that
        // cleared IniFilename through GetIO() without switching first would change the first one's
        // settings and keep the default in its own.
        ImGui::SetCurrentContext(first.context());
        UiRenderer second;
        for (UiRenderer* ui : {&first, &second}) {
            ui->BuildFrame(scene(), 1280, 720, 1.0f / 60);
            // GetIO reads the current context, so the renderer's own must be selected before the
            // check.
            ImGui::SetCurrentContext(ui->context());
            EXPECT_EQ(ImGui::GetIO().IniFilename, nullptr);
        }
        // Neither context is left current when the two renderers are destroyed at the end of this
        // block. ImGui can save its settings on shutdown, so the file is looked for after that.
        ImGui::SetCurrentContext(nullptr);
    }
    // Looked up while the directory still exists; the clean-up that follows would delete the
    // evidence.
    bool written = fs::exists(dir / "imgui.ini");
    fs::current_path(before);
    fs::remove_all(dir);
    EXPECT_FALSE(written);
}

TEST(UiImageCorners, TheCornersCutAreClearWhereverTheTextureIsSampled) {
    // A disc filling a 128-texel texture, and one filling 64 x 32 texels.
    auto disc = [](int w, int h) {
        std::vector<unsigned char> px(static_cast<size_t>(w) * h * 4, 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Texel centres mapped to -0.5 to 0.5 on each axis separately, so the 64 x 32
                // texture holds an ellipse in texels that is still a circle in texture
                // coordinates.
                float dx = (x + 0.5f) / w - 0.5f, dy = (y + 0.5f) / h - 0.5f;
                // Sets the alpha byte alone. The limit 0.24 is the squared radius, and sqrt(0.24)
                // is the 0.49 expected below.
                if (dx * dx + dy * dy <= 0.24f) px[(static_cast<size_t>(y) * w + x) * 4 + 3] = 255;
            }
        return Texture::FromPixels("disc", w, h, std::move(px));
    };
    auto round = disc(128, 128), wide = disc(64, 32);
    const float r = ShownRadius(*round);
    EXPECT_NEAR(r, 0.49f, 0.01f);
    EXPECT_NEAR(ShownRadius(*wide), 0.49f, 0.02f);
    // A solid texture shows into its corners. The farthest texel centre of a 4 x 4 one is 0.375
    // from the middle on both axes, and 0.375 * sqrt(2) = sqrt(0.5) * 0.75 = 0.53.
    EXPECT_FLOAT_EQ(ShownRadius(*Texture::Solid("solid", 4, 4, {1, 1, 1, 1})), std::sqrt(0.5f) * 0.75f);

    // The distance from the middle that a cut at `c` leaves out (every point beyond it).
    auto leftOut = [](float c) { return (1 - c) / std::sqrt(2.0f); };
    // atLeast is the disc's radius plus a margin of texel diagonals that grows as the image
    // shrinks: 1 when magnified, 5.5 at half size, so about 0.49 + 0.061 = 0.551 there. The 8 x 8
    // row gets no cut because a one-texel margin is 1/8 of the side, which leaves a cut of about 1
    // - sqrt(2) * 0.667 = 0.057.
    struct Case {
        const char* label;
        float radius;
        int w, h;
        bool smooth;
        float pixelsW, pixelsH;
        float atLeast;  // what must be left (0: nothing is cut)
    } cases[] = {
        {"magnified", r, 128, 128, true, 220, 220, r + std::sqrt(2.0f) / 128},
        {"at its size", r, 128, 128, true, 128, 128, r + std::sqrt(2.0f) * 2.5f / 128},
        {"smaller: two levels blend", r, 128, 128, true, 110, 110, r + std::sqrt(2.0f) * 2.5f / 128},
        {"half its size: levels 1 and 2", r, 128, 128, true, 64, 64, r + std::sqrt(2.0f) * 5.5f / 128},
        {"a quarter: too blurred to pay", r, 128, 128, true, 32, 32, 0},
        {"unfiltered", r, 128, 128, false, 40, 40, r + std::sqrt(2.0f) / 128},
        {"mipmaps of odd sizes", r, 100, 100, true, 50, 50, 0},
        {"shown into its corners", 0.69f, 128, 128, true, 220, 220, 0},
        {"too small to pay", r, 8, 8, true, 200, 200, 0},
    };
    for (const Case& c : cases) {
        const float cut = ClearCorner(c.radius, c.w, c.h, c.smooth, c.pixelsW, c.pixelsH);
        if (c.atLeast == 0) {
            EXPECT_EQ(cut, 0.0f) << c.label;
            continue;
        }
        // Bounded from both sides: a cut that is made must exceed 0.16, yet leave the disc and its
        // margin whole. The 1e-5 below absorbs float rounding.
        EXPECT_GT(cut, 0.16f) << c.label;
        EXPECT_GE(leftOut(cut), c.atLeast - 1e-5f) << c.label;
    }
}

}  // namespace
}  // namespace nyx
