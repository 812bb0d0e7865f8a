/*
 * Runs the monster's game rules on top of the perception agent, which does the walking and
 * sensing. Update runs each frame: it sets the sound volume from the floor flags kept by the
 * trigger callbacks, and starts whichever clip ChangeState has selected. Sleeping and waking
 * switch vision, agent and navigation together. A collision with the player leads to Kill, which
 * sets gameOver; from then on Update and ChangeState do nothing, and a chain of delayed routines
 * plays the scream, attack, slash and blood.
 */
#include "monster/Evil.h"

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "player/Player.h"
#include "session/GameMaster.h"

namespace nyx {

NYX_REGISTER_COMPONENT(Evil);

namespace {
constexpr int kFirstStartPoint = 5;  // start points are drawn from 5 ...
constexpr int kLastStartPoint = 20;  // ... to 20, both included
constexpr float kWalkingSpeed = 2;   // playback speed of the walking clip
constexpr float kAttackSpeed = 1;    // playback speed of the attacking clip
constexpr float kKillTimeScale = 0.75f;
constexpr float kSleepClipDelay = 0.25f;  // seconds from falling asleep to the waiting clip
constexpr float kScreamDelay = 0.25f;     // seconds from the contact to the scream
constexpr float kAttackDelay = 1.35f;     // seconds from the contact to the attacking clip
constexpr float kSlashDelay = 0.25f;      // seconds from the attacking clip to the slash
constexpr float kBloodDelay = 0.35f;      // seconds from the attacking clip to the blood

// The vision cone on the stairs and after leaving them: angle (degrees), range, near range,
// height above and height below (world units).
struct VisionCone {
    float angle, range, nearRange, heightAbove, heightBelow;
};
// All-round sight that reaches only 5 units; with equal range and near range, the direction the
// monster faces should not matter on the stairs.
constexpr VisionCone kStairsVision{360, 5, 5, 3, 3};
constexpr VisionCone kHouseVision{145, 15, 15, 0.5f, 2.5f};

void SetCone(PerceptionVision* v, const VisionCone& c) {
    if (!v) return;
    v->visionAngle = c.angle;
    v->visionRange = c.range;
    v->nearRange = c.nearRange;
    v->heightAbove = c.heightAbove;
    v->heightBelow = c.heightBelow;
}

std::string PatrolPointName(int index) {
    return "PatrolPoint " + std::to_string(index);
}
}  // namespace

Evil::Evil() = default;
Evil::Evil(const Evil&) = default;
Evil::~Evil() = default;

const char* Evil::StateName(State s) {
    switch (s) {
        case State::Walking:
            return "Walking";
        case State::Running:
            return "Running";
        case State::Waiting:
            return "Waiting";
        case State::Dying:
            return "Dying";
        case State::Attacking:
            return "Attacking";
        case State::Screaming:
            return "Screaming";
    }
    // Reached only by a value outside the enum, such as one made by a cast.
    return "Walking";
}

// Looks up the sibling components and the player once. Whatever is absent stays null, which is why
// the other methods test these handles before use.
void Evil::Awake() {
    mySound = GetComponent<AudioSource>();
    if (GameObject* p = FindWithTag("Player")) {
        player = p->GetComponent<Player>();
        playerCollider = p->GetComponent<Collider>();
    }
    collider = GetComponent<Collider>();
    rigidBody = GetComponent<Rigidbody>();
    currentAnimation = GetComponent<Animation>();
    enemy = GetComponent<PerceptionAgent>();
    vision = GetComponent<PerceptionVision>();
    navMeshAgent = GetComponent<NavMeshAgent>();
    myTransform = transform();
    prevState = AgentState::Patrol;
    // Has to follow the lookup of currentAnimation, since without it no clip would be selected.
    // Playback itself begins in Update.
    ChangeState(State::Walking);
}

void Evil::ChangeState(State newState) {
    // Keeps a SleepAnimation still waiting at the moment of the kill from replacing the kill's
    // clips.
    if (gameOver) return;
    currentState = newState;
    if (!currentAnimation) return;
    // Stopping makes IsPlaying false, and that is the signal on which Update calls Play for the
    // new clip.
    currentAnimation->Stop();
    // The new clip starts with the next per-frame step.
    currentAnimation->clip = GetClipByIndex(newState);
}

// Uses the state's number as the position in the clip list and returns an empty handle when the
// list is shorter. Asking for the walking clip also sets its playback speed.
AssetRef<AnimationClip> Evil::GetClipByIndex(State state) {
    if (!currentAnimation) return {};
    auto& entries = currentAnimation->states();
    size_t index = static_cast<size_t>(state);
    if (index >= entries.size()) return {};
    if (state == State::Walking) entries[index].speed = kWalkingSpeed;
    return entries[index].clip;
}

// Unlike ChangeState, this works after gameOver and leaves currentState alone, so the kill can use
// it. The caller must start playback itself.
bool Evil::UseEntry(size_t index) {
    if (!currentAnimation || index >= currentAnimation->states().size()) return false;
    currentAnimation->clip = currentAnimation->states()[index].clip;
    return true;
}

void Evil::CreateWaypoint() {
    if (!enemy) {
        Log::Warning("Evil on " + gameObject()->name + " has no perception agent; no patrol route is built");
        return;
    }
    // 1. A fresh list of empty entries.
    enemy->patrolPath.assign(waypointCount - 1, nullptr);
    // 2. The draw always happens; a start point chosen before (a restored game) wins.
    int start = SeededRandom::FromClock().Next(kFirstStartPoint, kLastStartPoint + 1);
    // Any point from 0 to 36 is accepted here, although new draws stay within 5 to 20. The value
    // -1 means nothing was chosen and passes without a warning.
    if (SavedStartPoint != -1 && (SavedStartPoint < 0 || SavedStartPoint >= waypointCount)) {
        Log::Warning("saved start point " + std::to_string(SavedStartPoint) +
                     " is not a patrol point (0 to " + std::to_string(waypointCount - 1) +
                     "); the monster starts at a new one");
        // Back to "not chosen", so the test below takes the fresh draw.
        SavedStartPoint = -1;
    }
    if (SavedStartPoint == -1)
        SavedStartPoint = start;
    else
        start = SavedStartPoint;
    // 3.
    if (GameObject* sp = Find(PatrolPointName(start))) {
        Vector3 p = sp->transform()->position();
        myTransform->SetPosition(p);
        enemy->startPosition = p;
    } else {
        Log::Warning("the level has no patrol point \"" + PatrolPointName(start) +
                     "\"; the monster starts where it stands");
    }
    // 4. The other points in ascending order after the start, wrapping from the last to 0.
    for (int i = 0; i < waypointCount; ++i) {
        // With start 30, path entries 0 to 5 hold points 31 to 36 and entries 6 to 35 hold points
        // 0 to 29.
        int index = start + i;
        // One subtraction is enough: start and i are each at most 36, so the sum is at most 72,
        // below twice 37.
        if (index >= waypointCount) index -= waypointCount;
        GameObject* point = Find(PatrolPointName(index));
        // Step 0 is the start point itself and is not stored. A point that is not found leaves a
        // null entry, so the later ones keep their positions.
        if (i >= 1) enemy->patrolPath[static_cast<size_t>(i - 1)] = point;
    }
}

void Evil::ForgotPlayer() {
    if (!enemy || enemy->state != AgentState::Chase) return;
    // The target is dropped before the state changes, so patrol does not begin with the player
    // still recorded as seen.
    if (vision) vision->seenTarget = nullptr;
    enemy->ChangeState(AgentState::Patrol);
}

// Vision goes off first and must stay off during sleep: Update turns the None state back into
// Patrol as soon as vision is enabled. Clearing playSound makes TargetVolume return 0, so the next
// Update silences the monster.
void Evil::sleepMonster() {
    if (vision) vision->SetVisionEnabled(false);
    if (enemy) {
        enemy->Pause();
        enemy->ChangeState(AgentState::None);
    }
    if (navMeshAgent && navMeshAgent->enabled()) navMeshAgent->isStopped = true;
    StartRoutine(SleepAnimation());
    playSound = false;
}

// Undoes sleepMonster: sound, walking clip, vision, patrol state and movement come back, and the
// agent is resumed last, when its state and navigation are already set.
void Evil::awakeMonster() {
    playSound = true;
    ChangeState(State::Walking);
    if (vision) vision->SetVisionEnabled(true);
    if (enemy) enemy->ChangeState(AgentState::Patrol);
    if (navMeshAgent && navMeshAgent->enabled()) navMeshAgent->isStopped = false;
    if (enemy) enemy->Resume();
}

Routine Evil::SleepAnimation() {
    co_await Wait(kSleepClipDelay);
    ChangeState(State::Waiting);
}

// Gives 1 or 0, nothing between. Example off the stairs: monster only on floor one and player only
// on floor two gives 0, as both comparisons fail; both on floor one gives 1. A missing player
// counts as being on neither floor.
float Evil::TargetVolume() const {
    if (!playSound) return 0;
    bool playerOne = player && player->onFloorOne;
    bool playerTwo = player && player->onFloorTwo;
    // NOTE: equal flags count, so a player in no floor volume hears a monster on either floor.
    return onStairs || onFloorOne == playerOne || onFloorTwo == playerTwo ? 1.0f : 0.0f;
}

void Evil::Update() {
    if (gameOver) return;
    // Reset every frame, so time never builds up in the vision's wait timer.
    if (vision) vision->waitTimer = 0;
    if (vision && vision->visionEnabled() && enemy && enemy->state == AgentState::None)
        enemy->ChangeState(AgentState::Patrol);
    float volume = TargetVolume();
    if (mySound && mySound->volume != volume) mySound->volume = volume;
    // Starts a clip chosen by ChangeState and also restarts one that has run out.
    if (currentAnimation && !currentAnimation->IsPlaying()) currentAnimation->Play();
}

void Evil::OnTriggerEnter(Collider& other) {
    GameObject* go = other.gameObject();
    if (go->CompareTag("Floor1Trigger")) onFloorOne = true;
    if (go->CompareTag("Floor2Trigger")) onFloorTwo = true;
    if (go->name == "PlayerVision" && player) player->seeingMonster = true;
    if (go->CompareTag("StairsTrigger")) {
        SetCone(vision, kStairsVision);
        onStairs = true;
    }
}

// Mirrors OnTriggerEnter: each flag is cleared, and leaving the stairs puts back the narrower,
// longer house cone.
void Evil::OnTriggerExit(Collider& other) {
    GameObject* go = other.gameObject();
    if (go->CompareTag("Floor1Trigger")) onFloorOne = false;
    if (go->CompareTag("Floor2Trigger")) onFloorTwo = false;
    if (go->name == "PlayerVision" && player) player->seeingMonster = false;
    if (go->CompareTag("StairsTrigger")) {
        SetCone(vision, kHouseVision);
        onStairs = false;
    }
}

void Evil::OnCollisionEnter(Collision& collision) {
    if (!collision.collider || collision.collider->gameObject()->name != "Player") return;
    // NOTE: a monster that has killed ignores every further contact, also before the death
    // sequence has marked the player dead on the next frame.
    if (gameOver || !player || player->dead) return;
    // Kill uses player without a null test; the check above guarantees it.
    Kill();
}

void Evil::Kill() {
    // 1.
    if (gm) gm->GameOver();
    // 2.
    if (rigidBody) rigidBody->constraints = RigidbodyConstraints::FreezeAll;
    // 3.
    if (auto* cc = player->GetComponent<CharacterController>()) cc->SetEnabled(false);
    // 4. The player's death sequence runs on this component.
    StartRoutine(player->Die());
    // 5.
    if (navMeshAgent) navMeshAgent->SetEnabled(false);
    if (enemy) enemy->SetAgentEnabled(false);
    // Agent, navigation and vision are all off by now, so none of them can move or turn the
    // monster during the kill.
    if (vision) vision->SetVisionEnabled(false);
    // 6.-8.
    gameOver = true;
    if (currentAnimation) currentAnimation->Stop();
    if (mySound) {
        mySound->Stop();
        // playSlash reuses this source, and without looping the slash is heard once.
        mySound->loop = false;
    }
    // 9. Face the player, staying upright.
    Vector3 target = player->transform()->position();
    target.y = myTransform->position().y;
    myTransform->LookAt(target);
    // 10.
    if (UseEntry(static_cast<size_t>(State::Screaming))) currentAnimation->Play();
    // 11.
    StartRoutine(PlayScream());
    // Both routines start counting at the contact: the scream sounds at 0.25 s and the attack clip
    // follows at 1.35 s.
    StartRoutine(PlayHitAnimation());
}

Routine Evil::PlayScream() {
    co_await Wait(kScreamDelay);
    if (finalScream) finalScream->Play();
}

Routine Evil::PlayHitAnimation() {
    co_await Wait(kAttackDelay);
    // With a shorter clip list the current clip is kept and simply played again below.
    if (currentAnimation && currentAnimation->states().size() > static_cast<size_t>(State::Attacking)) {
        currentAnimation->states()[static_cast<size_t>(State::Attacking)].speed = kAttackSpeed;
        UseEntry(static_cast<size_t>(State::Attacking));
    }
    // Slows the game's global clock to three quarters, not just the monster.
    Time::SetTimeScale(kKillTimeScale);
    if (currentAnimation) {
        // Stop before Play makes the clip start from its beginning even while the scream clip is
        // still running.
        currentAnimation->Stop();
        currentAnimation->Play();
    }
    // Started here, not in Kill, so that their delays of 0.35 s and 0.25 s count from the attack
    // clip.
    StartRoutine(playBlood());
    StartRoutine(playSlash());
}

Routine Evil::playSlash() {
    co_await Wait(kSlashDelay);
    if (!mySound) co_return;
    mySound->clip = enemyHitClip;
    // The floor rule may have left the volume at 0, and Update no longer adjusts it after the
    // kill.
    mySound->volume = 1;
    mySound->Play();
}

Routine Evil::playBlood() {
    co_await Wait(kBloodDelay);
    if (gm) gm->PlayBlood();
}

// Lets callers run these four methods by exact, case-sensitive name; false tells them the name is
// not handled here.
bool Evil::CallMethod(std::string_view name) {
    if (name == "CreateWaypoint")
        CreateWaypoint();
    else if (name == "sleepMonster")
        sleepMonster();
    else if (name == "awakeMonster")
        awakeMonster();
    else if (name == "ForgotPlayer")
        ForgotPlayer();
    else
        return false;
    return true;
}

}  // namespace nyx
