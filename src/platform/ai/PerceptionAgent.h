#pragma once
// The enemy perception agent: patrol, hearing (alerts) and vision with a vision target.
// Two sides on the monster's object: PerceptionAgent (movement and state) and PerceptionVision.
// VisionTarget marks what the vision looks for (the player). The agent moves through the
// NavMeshAgent on the same object.
#include <vector>

#include "platform/ai/PerceptionVision.h"
#include "platform/ai/VisionTarget.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/nav/NavMeshAgent.h"

namespace nyx {

/// Agent states. None, Patrol, Alert and Chase are the game's; the numbers are stored in save
/// files (Chase is 10). Search and Wait are the agent's own.
enum class AgentState : int { None = 0, Patrol = 1, Alert = 2, Search = 3, Wait = 4, Chase = 10 };

const char* AgentStateName(AgentState s);

class PerceptionAgent final : public Component {
    NYX_COMPONENT(PerceptionAgent)
public:
    AgentState state = AgentState::Patrol;
    std::vector<Ref<GameObject>> patrolPath;
    Vector3 startPosition;
    int currentPatrolIndex = 0;
    float walkSpeed = 2.5f;  // units per second: patrol, alert, search
    float runSpeed = 5.0f;   // units per second: chase

    // Behaviour settings, all in seconds or units.
    float reactionTime = 0.2f;       // sight needed before a chase starts, beyond the near range
    float loseSightTime = 3.0f;      // a chase without sight this long turns into a search
    float searchTime = 8.0f;         // how long a search around the last seen position lasts
    float searchRadius = 4.0f;       // how far from that position the search wanders
    float alertLookTime = 3.0f;      // looking around at an alert position
    float lookAroundChance = 0.25f;  // chance of stopping to look around at a patrol point
    float lookAroundTime = 2.0f;     // and for how long
    float arriveDistance = 0.6f;     // a point this close counts as reached

    PerceptionAgent() = default;
    PerceptionAgent(const PerceptionAgent& o);

    template <class V>
    void fields(V& v) {
        v("state", state);
        v("patrolPath", patrolPath);
        v("startPosition", startPosition);
        v("currentPatrolIndex", currentPatrolIndex);
        v("walkSpeed", walkSpeed);
        v("runSpeed", runSpeed);
        v("reactionTime", reactionTime);
        v("loseSightTime", loseSightTime);
        v("searchTime", searchTime);
        v("searchRadius", searchRadius);
        v("alertLookTime", alertLookTime);
        v("lookAroundChance", lookAroundChance);
        v("lookAroundTime", lookAroundTime);
        v("arriveDistance", arriveDistance);
    }

    /// The route: the current position, then the positions of the patrol-path objects in order
    /// (empty entries skipped). The route index becomes 1 when there is a patrol point, else 0;
    /// the current position becomes the start position.
    void BuildRoute();
    const std::vector<Vector3>& route() const { return route_; }

    /// The state becomes `s` at once and the state timers restart.
    void ChangeState(AgentState s);
    void Pause();
    void Resume();
    bool paused() const { return paused_; }
    /// Chases `target` at running speed; the vision remembers it as its seen target.
    void Chase(VisionTarget* target);
    /// Heads for `position` in the alert state, unless chasing.
    void AlertToPosition(Vector3 position);
    /// The visions of the agents of the active scene closer to `position` than `range`.
    static std::vector<PerceptionVision*> ListAgentsInRange(Vector3 position, float range);
    void SetAgentEnabled(bool on) { SetEnabled(on); }
    bool agentEnabled() const { return enabled(); }

    PerceptionVision* vision() const;
    /// Where the chased target was last seen.
    Vector3 lastSeenPosition() const { return lastSeen_; }
    /// Seconds in the current state.
    float stateTime() const { return stateTime_; }

    bool CallMethod(std::string_view name) override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Enter(AgentState s);
    void Decide(float dt);
    /// Whether a target seen long enough (or close enough) starts a chase.
    bool WatchOut(PerceptionVision* v, float dt);
    /// Whether the agent has been meant to walk but stood still too long.
    bool TrackProgress(float dt);
    void KeepPatrolling(bool stuck);
    void KeepAlert(float dt, bool stuck);
    void KeepSearching(PerceptionVision* v, float dt, bool stuck);
    void KeepChasing(PerceptionVision* v, float dt);
    void Drive();
    void HeadFor(Vector3 p);
    bool Reached(Vector3 p) const;
    void PatrolFromNearest();
    void NextSearchPoint();
    void LookAround(float dt);
    NavMeshAgent* nav() const;
    // The sibling components, looked up once (and again after they are gone).
    mutable Ref<PerceptionVision> visionCache_;
    mutable Ref<NavMeshAgent> navCache_;

    mutable Ref<NavMeshAgent> navRef_;  // the sides on this object, looked up once
    mutable Ref<PerceptionVision> visionRef_;
    std::vector<Vector3> route_;
    AgentState entered_ = AgentState::None;  // the state whose behaviour runs
    bool enteredOnce_ = false;
    bool paused_ = false;
    float stateTime_ = 0;   // seconds in the state
    float sightTime_ = 0;   // continuous sight of a target, seconds
    float lostTime_ = 0;    // chase without sight, seconds
    float pointTime_ = 0;   // at or towards the current goal, seconds
    float stuckTime_ = 0;   // not getting anywhere, seconds
    bool looking_ = false;  // standing and looking around
    float lookYaw_ = 0;     // heading when the look began, degrees
    Vector3 goal_;          // where the agent is heading
    bool hasGoal_ = false;
    Vector3 lastSeen_;
    Vector3 alertPosition_;
    Vector3 requested_;  // the destination last given to the navigation agent
    bool requestedValid_ = false;
    float repathTime_ = 0;
};

}  // namespace nyx
