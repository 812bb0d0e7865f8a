#pragma once
// The monster: sits on top of the perception agent (which walks, hears, sees and chases) and adds
// the game's part: the start point and patrol route, which clip plays, the sleeping and hunting
// phases, the wider close-range vision on the stairs, whether its own sound is heard from the
// player's floor, forgetting a player who hid, and the kill on touching the player.
#include "platform/ai/PerceptionAgent.h"
#include "platform/animation/Animation.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace nyx {

class Collider;
class GameMaster;
class NavMeshAgent;
class Player;
class Rigidbody;

class Evil : public Component {
    NYX_COMPONENT(Evil)
public:
    /// Which clip plays; the number is also the clip's position in the animation's clip list.
    enum class State : int { Walking = 0, Running = 1, Waiting = 2, Dying = 3, Attacking = 4, Screaming = 5 };
    static const char* StateName(State s);

    // Out of line: the handles below name classes this header only declares.
    Evil();
    Evil(const Evil&);
    ~Evil() override;

    // ---- Data model, in declared order ------------------------------------------------------
    State currentState = State::Walking;
    Ref<Animation> currentAnimation;
    Ref<PerceptionAgent> enemy;
    Ref<PerceptionVision> vision;
    AgentState prevState = AgentState::None;  // no logic reads it
    Ref<NavMeshAgent> navMeshAgent;
    Ref<Player> player;
    bool gameOver = false;  // the player was killed; all further monster logic stops
    Ref<Transform> myTransform;
    Ref<Rigidbody> rigidBody;
    bool playSound = false;  // hunting: the monster's own sound may be heard
    Ref<AudioSource> mySound;
    AssetRef<AudioClip> enemyHitClip;  // the slash of the kill
    int SavedStartPoint = -1;          // patrol point the monster starts at; -1: not chosen yet
    Ref<GameMaster> gm;
    bool onStairs = false;
    bool onFloorOne = false;
    bool onFloorTwo = false;
    Ref<AudioSource> finalScream;

    static constexpr int waypointCount = 37;  // patrol points "PatrolPoint 0" to "PatrolPoint 36"

    template <class V>
    void fields(V& v) {
        v("enemyHitClip", enemyHitClip);
        v("gm", gm);
        v("finalScream", finalScream);
    }

    /// Chooses (or reuses) the start point, puts the monster there and fills the agent's patrol
    /// path with the other 36 points in ascending order after it. The agent's route build follows.
    void CreateWaypoint();
    void sleepMonster();
    void awakeMonster();
    /// A chasing monster lets go of the player and patrols again; otherwise nothing happens.
    void ForgotPlayer();

    void Awake() override;
    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void OnCollisionEnter(Collision& collision) override;
    /// Only a collision with the player's body (its controller) does anything: the world need
    /// not work out the monster's contacts with walls, floors and furniture.
    static constexpr bool kHearsBodiesOnly = true;
    bool CallMethod(std::string_view name) override;

    /// The volume the monster's own sound should have now (the floor rule).
    float TargetVolume() const;

private:
    void ChangeState(State newState);
    AssetRef<AnimationClip> GetClipByIndex(State state);
    void Kill();
    /// Makes the clip entry at `index` current; false when the list is shorter.
    bool UseEntry(size_t index);

    Routine PlayScream();
    Routine PlayHitAnimation();
    Routine playSlash();
    Routine playBlood();
    Routine SleepAnimation();

    Ref<Collider> collider;        // no logic reads it
    Ref<Collider> playerCollider;  // no logic reads it
};

}  // namespace nyx
