#pragma once
// A scene for the touch gesture kit: the swipe and tap detectors and the side-touch detector on one
// object, the tilt reader, a perspective camera that pans and zooms, and a button in the lower left
// corner of the 1280 x 720 headless screen. Every class-wide event is recorded with its game time.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gestures/PrespectZoomAndPan.h"
#include "gestures/RacingTouchControl.h"
#include "gestures/SwipeEvents.h"
#include "gestures/SwipeManager.h"
#include "gestures/TiltController.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace nyx::test {

class GestureKit : public EngineTest {
protected:
    struct Fired {
        std::string event;
        float time;
    };

    void SetUp() override {
        EngineTest::SetUp();
        Scene& s = scene();
        GameObject* cam = s.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<Camera>();
        zoomAndPan = cam->AddComponent<PrespectZoomAndPan>();

        GameObject* g = s.CreateGameObject("Gestures");
        swipes = g->AddComponent<SwipeManager>();
        swipeEvents = g->AddComponent<SwipeEvents>();
        sides = g->AddComponent<RacingTouchControl>();
        tilt = s.CreateGameObject("Tilt")->AddComponent<TiltController>();

        // A 200 x 200 button at the lower left corner (canvas units are pixels at 1920 x 1080 scaled
        // to 1280 x 720, so it covers about 0..133 on both axes).
        GameObject* ui = s.CreateGameObject("Canvas");
        ui->AddComponent<Canvas>();
        GameObject* b = s.CreateGameObject("Button", ui->transform());
        auto* r = b->AddComponent<RectTransform>();
        r->anchorMin = r->anchorMax = {0, 0};
        r->pivot = {0, 0};
        r->sizeDelta = {200, 200};
        b->AddComponent<Image>();
        b->AddComponent<Button>();

        const std::pair<const char*, ClassEvent*> all[] = {
            {"SingleTap", &SwipeManager::OnSingleTap},
            {"DoubleTap", &SwipeManager::OnDoubleTap},
            {"TripleTap", &SwipeManager::OnTripleTap},
            {"LongTap", &SwipeManager::OnLongTap},
            {"Up", &SwipeEvents::OnSwipeUp},
            {"UpRight", &SwipeEvents::OnSwipeUpRight},
            {"Right", &SwipeEvents::OnSwipeRight},
            {"DownRight", &SwipeEvents::OnSwipeDownRight},
            {"Down", &SwipeEvents::OnSwipeDown},
            {"DownLeft", &SwipeEvents::OnSwipeDownLeft},
            {"Left", &SwipeEvents::OnSwipeLeft},
            {"UpLeft", &SwipeEvents::OnSwipeUpLeft},
            {"TouchLeft", &RacingTouchControl::OnTouchLeft},
            {"TouchRight", &RacingTouchControl::OnTouchRight},
            {"DoubleFinger", &RacingTouchControl::OnDoubleFingerTouch},
        };
        for (auto [name, event] : all) {
            std::string n = name;
            tokens.emplace_back(event, event->Subscribe([this, n] { fired.push_back({n, Time::time()}); }));
        }
        Frames(1);
    }
    void TearDown() override {
        for (auto [event, token] : tokens)
            event->Unsubscribe(token);
        EngineTest::TearDown();
    }

    void Touch(int finger, TouchPhase phase, Vector2 p, int frames = 1) {
        Input::QueueTouch(finger, phase, p);
        Frames(frames);
    }
    /// One finger down at `from`, moved to `to` on the next frame, lifted on the one after.
    void Stroke(Vector2 from, Vector2 to) {
        Touch(0, TouchPhase::Began, from);
        Touch(0, TouchPhase::Moved, to);
        Touch(0, TouchPhase::Ended, to);
    }
    void Tap(Vector2 p = {640, 300}) {
        Touch(0, TouchPhase::Began, p);
        Touch(0, TouchPhase::Ended, p);
    }
    void Wait(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    std::vector<std::string> Names() const {
        std::vector<std::string> n;
        for (auto& f : fired)
            n.push_back(f.event);
        return n;
    }
    int Count(const std::string& event) const {
        int n = 0;
        for (auto& f : fired)
            n += f.event == event;
        return n;
    }

    /// The game time of the first `event` raised, or -1.
    float TimeOf(const std::string& event) const {
        for (auto& f : fired)
            if (f.event == event) return f.time;
        return -1;
    }

    Camera* camera = nullptr;
    PrespectZoomAndPan* zoomAndPan = nullptr;
    SwipeManager* swipes = nullptr;
    SwipeEvents* swipeEvents = nullptr;
    RacingTouchControl* sides = nullptr;
    TiltController* tilt = nullptr;
    std::vector<Fired> fired;
    std::vector<std::pair<ClassEvent*, ClassEvent::Token>> tokens;
};

}  // namespace nyx::test
