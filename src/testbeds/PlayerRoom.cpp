// "PlayerRoom": a testbed for the first-person controls, loadable from the console
// (`scene PlayerRoom`) in both loops. A 20 x 20 room with a ramp tagged "Stairs", the two floor
// volumes, the exit, a monster to die by, and the player rigged as in the level: the body with its
// controller and input handler, the camera as an object of its own with the flashlight hand and its
// trigger, the death paths, and the interface with the on-screen joystick and the touch pad.
#include "monster/Evil.h"
#include "platform/animation/CameraPathAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Layers.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "player/FlashlightTrigger.h"
#include "player/Hand_sway.h"
#include "player/InputHandler.h"
#include "player/Player.h"
#include "testbeds/PlayerRoomLook.h"

namespace nyx {

namespace {

constexpr float kBodyY = 0.62f;  // body centre of a 1.2-unit capsule standing on y = 0

BoxCollider* Box(Scene& s, const std::string& name, Vector3 pos, Vector3 size, bool trigger = false,
                 const std::string& tag = "Untagged", Transform* parent = nullptr) {
    GameObject* go = s.CreateGameObject(name, parent);
    go->tag = tag;
    go->transform()->SetPosition(pos);
    if (trigger) go->layer = Layers::kIgnoreRaycast;
    auto* b = go->AddComponent<BoxCollider>();
    b->size = size;
    b->isTrigger = trigger;
    if (!trigger)
        AddBoxLook(go, size, name == "Floor" ? Color{0.35f, 0.3f, 0.25f} : Color{0.55f, 0.5f, 0.45f});
    return b;
}

RectTransform* Ui(Scene& s, const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos,
                  Vector2 size) {
    GameObject* go = s.CreateGameObject(name, parent);
    auto* r = go->AddComponent<RectTransform>();
    r->anchorMin = r->anchorMax = anchor;
    r->anchoredPosition = pos;
    r->sizeDelta = size;
    return r;
}

bool BuildPlayerRoom(Scene& s, std::string&) {
    // The room.
    Box(s, "Floor", {0, -0.5f, 0}, {20, 1, 20});
    Box(s, "Wall North", {0, 1.5f, 10.25f}, {20, 3, 0.5f});
    Box(s, "Wall South", {0, 1.5f, -10.25f}, {20, 3, 0.5f});
    Box(s, "Wall East", {10.25f, 1.5f, 0}, {0.5f, 3, 20});
    Box(s, "Wall West", {-10.25f, 1.5f, 0}, {0.5f, 3, 20});
    BoxCollider* ramp = Box(s, "Ramp", {6, 0.5f, 4}, {3, 0.2f, 6});
    ramp->transform()->SetEulerAngles({-15, 0, 0});
    Box(s, "Stairs", {6, 1, 4}, {3, 2.5f, 6}, true, "Stairs");
    Box(s, "Floor 1", {0, 1, -2}, {20, 2, 16}, true, "Floor1Trigger");
    Box(s, "Floor 2", {0, 1, 8}, {20, 2, 4}, true, "Floor2Trigger");
    Box(s, "GameSuccessTrigger", {-8, 1, -8}, {2, 2, 2}, true);

    // The monster, asleep in a corner, facing the room.
    GameObject* evil = s.CreateGameObject("Evil");
    evil->transform()->SetPosition({-7, 0, 7});
    evil->transform()->SetEulerAngles({0, 135, 0});
    evil->AddComponent<Evil>();
    GameObject* head = s.CreateGameObject("Monster", evil->transform());
    head->layer = Layers::NameToLayer("MonsterHead");
    head->transform()->SetLocalPosition({0, 1.75f, 0});
    head->AddComponent<SphereCollider>()->radius = 0.25f;

    // The interface: the joystick lower left, the touch pad over everything else.
    GameObject* ui = s.CreateGameObject("Interface");
    ui->AddComponent<Canvas>();
    GameObject* joy = s.CreateGameObject("Joystick", ui->transform());
    joy->tag = "Joystick";
    joy->AddComponent<RectTransform>()->Stretch();
    RectTransform* area = Ui(s, "JoystickArea", joy->transform(), {0, 0}, {260, 260}, {340, 340});
    area->gameObject()->AddComponent<Image>()->color = {1, 1, 1, 0.35f};
    Image* handle = Ui(s, "JoystickHandle", area->transform(), {0.5f, 0.5f}, {0, 0}, {140, 140})
                        ->gameObject()
                        ->AddComponent<Image>();
    handle->color = {1, 1, 1, 0.7f};
    handle->shape = Image::Shape::Ellipse;
    auto* joystick = joy->AddComponent<JoystickMovement>();
    GameObject* pad = s.CreateGameObject("TouchPadAndCameraRotater", ui->transform());
    pad->tag = "TouchPad";

    // The camera, an object of its own, with the hand.
    GameObject* cam = s.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, kBodyY + Player::kEyeHeight, 0});
    cam->AddComponent<Camera>()->fieldOfView = 65;
    GameObject* hand = s.CreateGameObject("Hand", cam->transform());
    hand->transform()->SetLocalPosition({0.22f, -0.28f, 0.42f});
    hand->AddComponent<Hand_sway>()->maxAmountRotation = 6;
    GameObject* handPoint = s.CreateGameObject("HandPoint", cam->transform());
    handPoint->transform()->SetLocalPosition({0.22f, -0.28f, 0.42f});
    GameObject* light = s.CreateGameObject("PlayerLight", hand->transform());
    light->tag = "PlayerLight";
    AddTorch(light);
    GameObject* handTrigger = s.CreateGameObject("HandTrigger", cam->transform());
    handTrigger->layer = Layers::kIgnoreRaycast;
    handTrigger->transform()->SetLocalPosition({0.22f, -0.28f, 0.62f});
    auto* handBox = handTrigger->AddComponent<BoxCollider>();
    handBox->size = {0.18f, 0.18f, 0.3f};
    handBox->isTrigger = true;
    handTrigger->AddComponent<Rigidbody>()->isKinematic = true;
    auto* flashlight = handTrigger->AddComponent<FlashlightTrigger>();
    flashlight->hand = hand->transform();
    flashlight->handPoint = handPoint->transform();
    pad->AddComponent<TouchMovement>();  // after the camera, which it finds at creation

    // The death paths.
    GameObject* paths = s.CreateGameObject("Paths");
    CameraPathAnimator* deaths[2];
    for (int i = 0; i < 2; ++i) {
        deaths[i] = s.CreateGameObject(i == 0 ? "DeathPathOne" : "DeathPathTwo", paths->transform())
                        ->AddComponent<CameraPathAnimator>();
        deaths[i]->target = cam->transform();
        for (int p = 0; p < 3 - i; ++p)
            deaths[i]->SetPoint(p, {}, Quaternion::identity());
    }

    // The body.
    GameObject* body = s.CreateGameObject("Player");
    body->tag = "Player";
    body->transform()->SetPosition({0, kBodyY, 0});
    auto* cc = body->AddComponent<CharacterController>();
    cc->height = 1.2f;
    cc->radius = 0.3f;
    cc->skinWidth = 0.02f;
    GameObject* feet = s.CreateGameObject("PlayerFoots", body->transform());
    feet->transform()->SetLocalPosition({0, -0.6f, 0});
    GameObject* steps = s.CreateGameObject("FootStepSound", body->transform());
    steps->tag = "FootStepSound";
    auto* stepSound = steps->AddComponent<AudioSource>();
    stepSound->volume = 0.5f;
    if (auto clip = Assets::Load<AudioClip>("sounds/footstep")) stepSound->clip = AssetRef<AudioClip>(clip);
    auto* input = body->AddComponent<InputHandler>();
    input->Joystick = joystick;
    input->TouchPad = pad->GetComponent<TouchMovement>();
    auto* player = body->AddComponent<Player>();
    player->InputHandler = input;
    player->monsterTransform = evil->transform();
    player->dieEffectOne = deaths[0];
    player->dieEffectTwo = deaths[1];
    player->flashlightTrigger = flashlight;
    player->playerFoots = feet->transform();
    player->gameStarted = true;  // no session here: the room is live at once
    return true;
}

const bool kRegistered = [] {
    SceneManager::RegisterBuilder("PlayerRoom", BuildPlayerRoom);
    return true;
}();

}  // namespace

}  // namespace nyx
