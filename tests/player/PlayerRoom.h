#pragma once
// A room for the player's tests: a floor, the player's body with its controller, the camera (a
// separate object, as in the level), the footstep sound, the input handler with an on-screen
// joystick, and the touch pad.
#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/InputHandler.h"
#include "player/JoystickMovement.h"
#include "player/Player.h"
#include "player/TouchMovement.h"

namespace nyx::test {

constexpr float kStandY = 1.08f;  // body height of a default controller standing on y = 0

inline BoxCollider* Box(Scene& s, const std::string& name, Vector3 pos, Vector3 size, bool trigger = false,
                        const std::string& tag = "Untagged") {
    GameObject* go = s.CreateGameObject(name);
    go->tag = tag;
    go->transform()->SetPosition(pos);
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    return b;
}

/// An interface element under `parent` with a rectangle of `size` canvas units at `pos`.
template <class T = Image>
inline T* UiElement(Scene& s, const std::string& name, Transform* parent, Vector2 pos, Vector2 size) {
    GameObject* go = s.CreateGameObject(name, parent);
    auto* r = go->AddComponent<RectTransform>();
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return go->AddComponent<T>();
}

class PlayerRoom : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Log::ClearHistory();
        Build(scene());
    }
    /// Builds the room; tests that need more content add it before the first frame.
    void Build(Scene& s) {
        Box(s, "Floor", {0, -0.5f, 0}, {60, 1, 60});

        GameObject* cam = s.CreateGameObject("Main Camera");
        cam->tag = "MainCamera";
        cam->transform()->SetPosition({0, kStandY + Player::kEyeHeight, 0});
        camera = cam->AddComponent<Camera>();

        GameObject* steps = s.CreateGameObject("FootSteps");
        steps->tag = "FootStepSound";
        footsteps = steps->AddComponent<AudioSource>();
        footsteps->clip = AssetRef<AudioClip>(AudioClip::Make("footstep", 1.0f));

        // The interface: the touch pad and, on the left, the joystick (area 300 x 300 units, its
        // handle 120 x 120) on a 1920 x 1080 canvas.
        GameObject* ui = s.CreateGameObject("Canvas");
        ui->AddComponent<Canvas>();
        touchPad =
            UiElement<TouchMovement>(s, "TouchPadAndCameraRotater", ui->transform(), {0, 0}, {1920, 1080});
        touchPad->gameObject()->tag = "TouchPad";
        GameObject* joy = s.CreateGameObject("Joystick", ui->transform());
        joy->tag = "Joystick";
        joy->AddComponent<RectTransform>()->Stretch();
        Image* area = UiElement(s, "Area", joy->transform(), {-660, -240}, {300, 300});
        UiElement(s, "Handle", area->transform(), {0, 0}, {120, 120});
        joystick = joy->AddComponent<JoystickMovement>();

        GameObject* input = s.CreateGameObject("InputHandler");
        handler = input->AddComponent<InputHandler>();

        GameObject* body = s.CreateGameObject("Player");
        body->tag = "Player";
        body->transform()->SetPosition({0, kStandY, 0});
        controller = body->AddComponent<CharacterController>();
        player = body->AddComponent<Player>();
        player->InputHandler = handler;
        player->gameStarted = true;
    }

    Transform* Body() const { return player->transform(); }
    Transform* Cam() const { return camera->transform(); }
    /// Puts the body at `pos` on the floor, as a teleport does (controller off for the move).
    void Place(Vector3 pos) {
        controller->SetEnabled(false);
        Body()->SetPosition(pos);
        controller->SetEnabled(true);
        player->lastPosition = pos;
    }
    /// The joystick held at `v`, as the movement source reads it.
    void Stick(Vector2 v) { joystick->joystickInput = v; }
    /// Horizontal speed over `seconds` of play, units per second.
    float SpeedOver(float seconds, Vector3* direction = nullptr) {
        Vector3 a = Body()->position();
        Frames(static_cast<int>(seconds * 60));
        Vector3 d = Body()->position() - a;
        d.y = 0;
        if (direction) *direction = d.normalized();
        return d.magnitude() / seconds;
    }

    Camera* camera = nullptr;
    AudioSource* footsteps = nullptr;
    TouchMovement* touchPad = nullptr;
    JoystickMovement* joystick = nullptr;
    InputHandler* handler = nullptr;
    CharacterController* controller = nullptr;
    Player* player = nullptr;
};

}  // namespace nyx::test
