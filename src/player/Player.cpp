/*
 * Moves the body from InputHandler's vector and the keys, drives the camera and the footstep
 * sound, and runs the death camera. Start looks up the tagged objects the later steps use. Update
 * moves the body first, then measures how far it got to decide whether the player walks; that
 * choice selects bobbing with sound or a still camera, and the body finally turns to the camera's
 * heading. Die sets `blocked`, which ends this frame work, then gives one of two effects its path
 * points, and DieAnimation starts the one that has to wait.
 */
#include "player/Player.h"

#include <memory>

#include "frontend/AdManager.h"
#include "frontend/KeyBindings.h"
#include "items/Container.h"
#include "items/Item.h"
#include "lockpick/BrasswickLockpickMaster.h"
#include "lockpick/BrasswickLockpickable.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Screen.h"
#include "player/FlashlightTrigger.h"
#include "player/InputHandler.h"
#include "session/GameMaster.h"
#include "spells/SkillButton.h"

namespace nyx {

Player::Player() = default;
Player::Player(const Player&) = default;
Player::~Player() = default;

double Player::StepClockMs() {
    // NOTE: deliberately not the wall clock: local wall-clock time jumps when the clock is changed
    // (daylight saving, a manual change) and would hold the footsteps and the bob until it catches up.
    return static_cast<double>(Time::TickCountMs());
}

void Player::Start() {
    // 1. The stairs volumes.
    for (GameObject* go : FindGameObjectsWithTag("Stairs"))
        if (auto* c = go->GetComponent<Collider>()) targetColliders.push_back(c);
    // 2.
    myTransform = transform();
    GameObject* cam = FindWithTag("MainCamera");
    camera = cam ? cam->transform() : nullptr;
    if (GameObject* fs = FindWithTag("FootStepSound")) footStepSound = fs->GetComponent<AudioSource>();
    if (GameObject* light = FindWithTag("PlayerLight")) {
        playerLight = light->transform();
        // The beam component is recognised by its type name. The loop runs to the end, so the last
        // match is kept if there are several.
        for (auto& c : light->components())
            if (std::string_view(c->typeName()) == "VolumetricLightBeam") playerBeam = c.get();
    }
    controller = GetComponent<CharacterController>();
    myCollider = GetComponent<Collider>();
    gameMaster = cam ? cam->GetComponent<GameMaster>() : nullptr;
    // 3.
    if (dieEffectOne) dieEffectOne->SetEnabled(false);
    if (dieEffectTwo) dieEffectTwo->SetEnabled(false);

    if (!camera)
        Log::Error("Player: no object is tagged \"MainCamera\"; the camera will not follow the body");
    if (!InputHandler) Log::Warning("Player: InputHandler is not set; only the keys move the body");
    if (!controller)
        Log::Error("Player: no CharacterController on \"" + gameObject()->name + "\"; it cannot walk");
}

void Player::Update() {
    if (blocked || !gameStarted) return;
    Transform* body = transform();

    // 1. Stairs. The stairs volumes set the flag again in their own step.
    onStairs = false;
    if (myCollider) {
        Bounds mine = myCollider->bounds();
        for (auto& c : targetColliders)
            if (c && c->bounds().Intersects(mine)) {
                onStairs = true;
                break;
            }
    }
    // 2.-3.
    walking = false;
    Vector2 in = InputHandler ? InputHandler->inputVector : Vector2{};
    // Each axis is reduced to back, none or forward (-0.5, 0, 0.5). The level only selects a
    // direction, so pushing the stick further past the dead zone adds no speed.
    float forwardLevel = in.y >= kForwardDeadZone ? 0.5f : (in.y <= -kForwardDeadZone ? -0.5f : 0.0f);
    float sideLevel = in.x <= -kSideDeadZone ? -0.5f : (in.x >= kSideDeadZone ? 0.5f : 0.0f);
    // 4.
    float speed = onStairs ? moveForce / kStairsSpeedDivisor : moveForce;
    // 5. Forward wins over back and right over left; the two add up without normalising.
    Vector3 v;
    bool requested = false;
    if (forwardLevel >= 0.5f || KeyBindings::Held(KeyAction::Forward)) {
        requested = true;
        // A closed direction still counts as requested and still wins over back; it just adds no
        // movement. Left and right work the same way below.
        if (canMoveForward) v += body->forward() * speed;
    } else if (forwardLevel <= -0.5f || KeyBindings::Held(KeyAction::Back)) {
        requested = true;
        v -= body->forward() * speed;
    }
    if (sideLevel >= 0.5f || KeyBindings::Held(KeyAction::Right)) {
        requested = true;
        if (canMoveRight) v += body->right() * speed;
    } else if (sideLevel <= -0.5f || KeyBindings::Held(KeyAction::Left)) {
        requested = true;
        if (canMoveLeft) v -= body->right() * speed;
    }
    // 6. The controller adds its own gravity.
    if (controller) controller->Move(v * Time::deltaTime());
    // 7.-8.
    Vector3 pos = body->position();
    // Walking needs both a request and a real change of position since the last Update that ran. A
    // body pushing against a wall therefore makes no steps, and neither does one that is moved
    // without input.
    if (requested && (pos - lastPosition).sqrMagnitude() >= kMoveThresholdSqr) walking = true;
    lastPosition = pos;

    if (camera) {
        if (walking) {
            // 9.
            double now = StepClockMs();
            if (onStairs) {
                camera->SetPosition(pos + Vector3{0, kEyeHeight, 0});
            } else {
                // Zero marks a bob that has not started, so the first walking frame off the stairs
                // picks a target at once. After that the target changes only when kBobPeriodMs has
                // passed.
                if (lastStep == 0 || now >= lastStep + kBobPeriodMs) {
                    steppingUp = !steppingUp;
                    newCameraY = pos.y + (steppingUp ? kBobLow : kBobHigh);
                    lastStep = now;
                }
                Vector3 c = camera->position();
                c.x = pos.x;
                c.z = pos.z;
                // The height approaches its target at a limited speed, while x and z follow the
                // body exactly. The target was fixed at the last change, so it does not follow
                // pos.y in between.
                c.y = Mathf::MoveTowards(c.y, newCameraY, kCameraBobSpeed * Time::deltaTime());
                camera->SetPosition(c);
            }
            doFootStep(now);
        } else {
            // 10.
            stopFootSteps();
            // Makes the bob start afresh on the next walk instead of waiting out the old period.
            lastStep = 0;
            camera->SetPosition(pos + Vector3{0, kEyeHeight, 0});
        }
        // 11. The body takes the camera's heading and stays upright. A camera parented to the body
        // keeps its own world rotation.
        Quaternion camRot = camera->rotation();
        cameraRotation = camera->eulerAngles();
        body->SetRotation(Quaternion::Euler(0, cameraRotation.y, 0));
        if (camera->IsChildOf(body)) camera->SetRotation(camRot);
    } else if (!walking) {
        stopFootSteps();
        lastStep = 0;
    }
}

// Called on every walking frame; the period decides which calls play. stopFootSteps leaves
// lastStepSound alone, so stopping and setting off again within the period does not bring the next
// sound forward.
void Player::doFootStep(double now) {
    double period = onStairs ? kFootstepStairsMs : kFootstepMs;
    if (lastStepSound == 0 || now >= lastStepSound + period) {
        if (footStepSound) footStepSound->Play();
        lastStepSound = now;
    }
}

void Player::stopFootSteps() {
    if (footStepSound) footStepSound->Stop();
}

void Player::OnTriggerEnter(Collider& other) {
    GameObject* go = other.gameObject();
    if (go->name == "GameSuccessTrigger" && gameMaster) {
        // Keys are counted at the moment of entry, so one gained while already inside the volume
        // takes effect at the next entry. Empty inventory slots are skipped.
        int keys = 0;
        for (auto& item : gameMaster->inventory)
            if (item && item->type == ItemType::Key) ++keys;
        if (keys >= kKeysToExit) gameMaster->GameCompleted();
    }
    if (go->CompareTag("Floor1Trigger")) onFloorOne = true;
    if (go->CompareTag("Floor2Trigger")) onFloorTwo = true;
}

void Player::OnTriggerExit(Collider& other) {
    GameObject* go = other.gameObject();
    if (go->CompareTag("Floor1Trigger")) onFloorOne = false;
    if (go->CompareTag("Floor2Trigger")) onFloorTwo = false;
}

Routine Player::Die() {
    if (dead) co_return;
    // The sequence may belong to another component (the monster); stop if the player goes first.
    std::shared_ptr<bool> alive = aliveFlag();
    co_await Wait(0);
    // The flag is held by the coroutine's own shared pointer, so it can be read after the wait
    // without touching a member of a player that may be gone.
    if (!*alive) co_return;
    // Both flags are set before the check below, so a missing camera or monster still freezes the
    // player and makes later calls end at the top. With `blocked` set, Update no longer overwrites
    // the camera.
    blocked = true;
    dead = true;
    if (!camera || !monsterTransform) {
        Log::Error("Player.Die: the camera or monsterTransform is missing; no death camera");
        co_return;
    }
    // The monster's pose is read once; the path points below are fixed and do not follow it if it
    // moves on.
    Vector3 monsterPos = monsterTransform->position();
    Vector3 monsterFwd = monsterTransform->forward();
    Quaternion look =
        Quaternion::LookRotation(monsterPos + Vector3{0, kMonsterHeadHeight, 0} - camera->position());
    if (flashlightTrigger) {
        // Stops FlashlightTrigger's exit handler from clearing the flag that MoveHandBack sets.
        flashlightTrigger->playerDied = true;
        flashlightTrigger->MoveHandBack();
    }
    // The head probe: from the middle of the screen along the view, against the monster's head only.
    if (auto* cam = camera->gameObject()->GetComponent<Camera>()) {
        // Starts on the near plane at the centre pixel, for example (960, 540) on a 1920 x 1080
        // screen.
        Vector3 origin =
            cam->ScreenToWorldPoint({static_cast<float>(Screen::width()) / 2.0f,
                                     static_cast<float>(Screen::height()) / 2.0f, cam->nearClipPlane});
        RaycastHit hit;
        if (Physics::Raycast(origin, camera->forward(), hit, kDeathProbeLength,
                             Layers::Mask("MonsterHead")) &&
            hit.transform && hit.transform->gameObject()->name == "Monster")
            seeingMonster = true;
    }
    // The close-up height is measured from the player's feet, or from the body's own position when
    // playerFoots is not set.
    float feetY = playerFoots ? playerFoots->position().y : transform()->position().y;
    Vector3 closeUp{monsterPos.x + monsterFwd.x * kDeathForward, feetY + kDeathAboveFeet,
                    monsterPos.z + monsterFwd.z * kDeathForward};
    Quaternion closeUpTurn = look * Quaternion::Euler(0, kDeathTurn, 0);
    // A player already facing the monster gets a two-point path, started by DieAnimation after a
    // pause. Otherwise the path starts at once and has a middle point, which first brings the view
    // round to the monster at the camera's present height.
    if (seeingMonster) {
        dieCam = dieEffectTwo;
        if (!dieCam) {
            Log::Error("Player.Die: dieEffectTwo is not set");
            co_return;
        }
        dieCam->SetPoint(0, camera->position(), look);
        dieCam->SetPoint(1, closeUp, closeUpTurn);
        StartRoutine(DieAnimation());
    } else {
        dieCam = dieEffectOne;
        if (!dieCam) {
            Log::Error("Player.Die: dieEffectOne is not set");
            co_return;
        }
        dieCam->SetPoint(0, camera->position(), Quaternion::Euler(camera->eulerAngles()));
        dieCam->SetPoint(1, {monsterPos.x + monsterFwd.x, camera->position().y, monsterPos.z + monsterFwd.z},
                         look);
        dieCam->SetPoint(2, closeUp, closeUpTurn);
        dieCam->SetEnabled(true);
        dieCam->Play(kDeathPathSeconds);
    }
}

// Relies on Die having chosen dieCam and set its points. The pointer is tested again because the
// wait lies between that choice and its use here.
Routine Player::DieAnimation() {
    co_await Wait(kFacingPauseSeconds);
    if (!dieCam) co_return;
    dieCam->SetEnabled(true);
    dieCam->Play(kFacingPathSeconds);
}

// Runs a method chosen by its name; false means the name is unknown. For "Die", true means only
// that the sequence was started, since it continues over later frames.
bool Player::CallMethod(std::string_view name) {
    if (name == "stopFootSteps") {
        stopFootSteps();
        return true;
    }
    if (name == "Die") {
        StartRoutine(Die());
        return true;
    }
    return false;
}

}  // namespace nyx
