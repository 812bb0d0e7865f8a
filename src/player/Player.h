#pragma once
// The first-person body: turns the movement input into walking with the character controller,
// keeps the camera at eye height with a small head bob, plays footsteps, walks slower on stairs and
// turns the body to the camera's heading. Trigger volumes tell it the floor it is on and when it
// reaches the exit; the monster's touch starts the death sequence `Die`.
#include <vector>

#include "platform/animation/CameraPathAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace nyx {

class CharacterController;
class Collider;
class Evil;
class FlashlightTrigger;
class GameMaster;
class InputHandler;
class JoystickMovement;
class TouchMovement;

class Player : public Component {
    NYX_COMPONENT(Player)
public:
    Player();
    Player(const Player&);
    ~Player() override;

    // ---- Data model, in declared order --------------------------------------------------------
    Ref<nyx::InputHandler> InputHandler;  // source of the movement vector
    Ref<JoystickMovement> Joystick;       // not used by the logic
    Ref<TouchMovement> TouchPad;          // not used by the logic
    float moveForce = 3.5f;               // walking speed, units per second
    Ref<Transform> myTransform;
    Ref<Transform> camera;           // the object tagged "MainCamera"
    Ref<Transform> playerLight;      // the object tagged "PlayerLight"; not used further
    bool walking = false;            // moved this frame in answer to input
    double lastStep = 0;             // ms on the step clock of the last head-bob change; 0 standing
    double lastStepSound = 0;        // ms on the step clock of the last footstep
    Ref<AudioSource> footStepSound;  // the object tagged "FootStepSound"
    Ref<Collider> myCollider;
    Ref<Component> playerBeam;     // the flashlight's volumetric beam; not used further
    Ref<AudioSource> musicPlayer;  // not used by the logic
    float gravity = 9.8f;          // not used: the controller applies its own gravity
    bool swipeStarted = false;     // not used by the logic
    bool swipeEnded = false;       // not used by the logic
    bool startRotation = false;    // not used by the logic
    bool steppingUp = false;       // phase of the head bob
    bool onStairs = false;
    float newCameraY = 0;     // world height the camera moves toward while walking
    Vector3 cameraRotation;   // the camera's Euler angles at the end of the step
    Vector3 cameraNewVector;  // not used by the logic
    Ref<CharacterController> controller;
    bool blocked = false;                        // movement and camera following suspended
    std::vector<Ref<Collider>> targetColliders;  // the colliders of the objects tagged "Stairs"
    Vector3 lastPosition;
    Ref<Transform> monsterTransform;  // used by the death camera
    Ref<Evil> monster;                // not used by the logic
    Ref<GameMaster> gameMaster;
    bool gameStarted = false;              // the level has started; walking is allowed
    Ref<CameraPathAnimator> dieCam;        // the death path Die chose
    Ref<CameraPathAnimator> dieEffectOne;  // the player did not face the monster; 3+ points
    Ref<CameraPathAnimator> dieEffectTwo;  // the player faced the monster; 2+ points
    float speedH = 2;                      // not used by the logic
    float speedV = 2;                      // not used by the logic
    float yaw = 0;                         // not used by the logic
    float pitch = 0;                       // not used by the logic
    bool canMoveForward = true;
    bool canMoveRight = true;
    bool canMoveLeft = true;
    bool onFloorOne = false;  // inside a volume tagged "Floor1Trigger"
    bool onFloorTwo = false;  // inside a volume tagged "Floor2Trigger"
    bool pcMoving = false;    // not used by the logic
    Ref<FlashlightTrigger> flashlightTrigger;
    Ref<Transform> playerFoots;  // the player's feet, used by the death camera
    bool dead = false;
    bool seeingMonster = false;  // the player faces the monster

    template <class V>
    void fields(V& v) {
        v("InputHandler", InputHandler);
        v("Joystick", Joystick);
        v("TouchPad", TouchPad);
        v("moveForce", moveForce);
        v("musicPlayer", musicPlayer);
        v("gravity", gravity);
        v("monsterTransform", monsterTransform);
        v("monster", monster);
        v("dieEffectOne", dieEffectOne);
        v("dieEffectTwo", dieEffectTwo);
        v("speedH", speedH);
        v("speedV", speedV);
        v("canMoveForward", canMoveForward);
        v("canMoveRight", canMoveRight);
        v("canMoveLeft", canMoveLeft);
        v("flashlightTrigger", flashlightTrigger);
        v("playerFoots", playerFoots);
    }

    // ---- Tuning, units in the comments ---------------------------------------------------------
    static constexpr float kForwardDeadZone = 0.1f;  // input units
    static constexpr float kSideDeadZone = 0.325f;   // input units
    static constexpr float kStairsSpeedDivisor = 1.5f;
    static constexpr float kEyeHeight = 1.05f;  // world units above the body
    static constexpr float kBobLow = 1.05f;     // world units above the body
    static constexpr float kBobHigh = 1.10f;    // world units above the body
    static constexpr double kBobPeriodMs = 300;
    static constexpr float kCameraBobSpeed = 0.5f;  // units per second
    static constexpr double kFootstepMs = 500;
    static constexpr double kFootstepStairsMs = 400;
    static constexpr float kMoveThresholdSqr = 1e-10f;  // squared world units
    static constexpr int kKeysToExit = 5;
    static constexpr float kDeathProbeLength = 1.5f;    // world units
    static constexpr float kMonsterHeadHeight = 1.75f;  // world units above the monster's origin
    static constexpr float kDeathForward = 0.95f;       // world units in front of the monster
    static constexpr float kDeathAboveFeet = 0.3f;      // world units
    static constexpr float kDeathTurn = -90;            // degrees about the vertical axis
    static constexpr float kDeathPathSeconds = 3.25f;
    static constexpr float kFacingPauseSeconds = 1.75f;
    static constexpr float kFacingPathSeconds = 1.35f;

    // ---- Operations ------------------------------------------------------------------------------
    /// The death sequence; the monster starts it when it touches the player.
    Routine Die();
    /// Stops the footstep sound (the session ends).
    void stopFootSteps();
    void doFootStep(double now);
    Routine DieAnimation();
    bool CallMethod(std::string_view name) override;

    /// The step clock: monotonic milliseconds, unaffected by the time scale and by changes of the
    /// wall clock.
    static double StepClockMs();

    void Start() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

}  // namespace nyx
