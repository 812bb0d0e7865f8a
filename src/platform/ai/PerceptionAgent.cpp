/*
 * Runs a monster as a state machine: Update notices a state written from outside, advances the
 * timers, lets Decide look for a target and run the current state's step, then sets the speed.
 * Changes take effect in Enter, which clears timers and goal; behaviour follows entered_, while
 * state is the public value. The steps walk through HeadFor and test arrival with Reached.
 * Patrolling needs a route from BuildRoute, and without one its step does nothing. A lost chase
 * becomes a search around lastSeen_, which ends in patrol again.
 */
#include "platform/ai/PerceptionAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"

namespace nyx {

NYX_REGISTER_COMPONENT(PerceptionAgent);

namespace {
constexpr float kStuckTime = 2.5f;        // no progress this long: give up the point, seconds
constexpr float kRepathDistance = 0.3f;   // a chased target that moved this far gets a new path, units
constexpr float kRepathInterval = 0.5f;   // and at least this often, seconds
constexpr float kSearchPointLook = 1.2f;  // looking around at each search point, seconds
constexpr float kLookSweep = 70.0f;       // degrees either side when looking around
constexpr float kLookPeriod = 3.0f;       // seconds for one look left and right
constexpr float kGiveUpPause = 1.0f;      // the vision rests this long after a search, seconds

float HorizontalDistance(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

float Yaw(const Transform* t) {
    Vector3 f = t->forward();
    return std::atan2(f.x, f.z) * kRad2Deg;
}
}  // namespace

const char* AgentStateName(AgentState s) {
    switch (s) {
        case AgentState::None:
            return "None";
        case AgentState::Patrol:
            return "Patrol";
        case AgentState::Alert:
            return "Alert";
        case AgentState::Search:
            return "Search";
        case AgentState::Wait:
            return "Wait";
        case AgentState::Chase:
            return "Chase";
    }
    return "Unknown";
}

// Copies the settings and the state but not the running data: route, timers, goal, pause flag and
// cached siblings start fresh. A copy therefore enters its state on its first Update and needs its
// own BuildRoute before it can patrol.
PerceptionAgent::PerceptionAgent(const PerceptionAgent& o)
    : Component(o),
      state(o.state),
      patrolPath(o.patrolPath),
      startPosition(o.startPosition),
      currentPatrolIndex(o.currentPatrolIndex),
      walkSpeed(o.walkSpeed),
      runSpeed(o.runSpeed),
      reactionTime(o.reactionTime),
      loseSightTime(o.loseSightTime),
      searchTime(o.searchTime),
      searchRadius(o.searchRadius),
      alertLookTime(o.alertLookTime),
      lookAroundChance(o.lookAroundChance),
      lookAroundTime(o.lookAroundTime),
      arriveDistance(o.arriveDistance) {}

PerceptionVision* PerceptionAgent::vision() const {
    if (!visionCache_) visionCache_ = GetComponent<PerceptionVision>();
    return visionCache_.get();
}
NavMeshAgent* PerceptionAgent::nav() const {
    if (!navCache_) navCache_ = GetComponent<NavMeshAgent>();
    return navCache_.get();
}

bool PerceptionAgent::CallMethod(std::string_view name) {
    if (name == "BuildRoute")
        BuildRoute();
    else if (name == "Pause")
        Pause();
    else if (name == "Resume")
        Resume();
    else
        return false;
    return true;
}

void PerceptionAgent::BuildRoute() {
    route_.clear();
    Vector3 here = transform()->position();
    route_.push_back(here);
    for (const Ref<GameObject>& p : patrolPath)
        if (GameObject* g = p.get()) route_.push_back(g->transform()->position());
    currentPatrolIndex = route_.size() > 1 ? 1 : 0;
    startPosition = here;
    hasGoal_ = false;  // the patrol picks its point again
}

void PerceptionAgent::ChangeState(AgentState s) {
    Enter(s);
}

void PerceptionAgent::Pause() {
    // While this is set, Update skips both the timers and Decide, so the state resumes with the
    // time it had left.
    paused_ = true;
    if (NavMeshAgent* n = nav()) n->isStopped = true;
    Drive();
}

void PerceptionAgent::Resume() {
    paused_ = false;
    if (NavMeshAgent* n = nav()) n->isStopped = false;
    Drive();
}

void PerceptionAgent::Chase(VisionTarget* target) {
    if (!target) return;
    // KeepChasing reads its target from the vision, so without this the chase would count as lost
    // from the first frame.
    if (PerceptionVision* v = vision()) v->seenTarget = target;
    lastSeen_ = target->transform()->position();
    Enter(AgentState::Chase);
}

void PerceptionAgent::AlertToPosition(Vector3 position) {
    if (state == AgentState::Chase) return;
    // Must be set before Enter, which heads for it at once. A second alert during the first
    // restarts the state with the new position.
    alertPosition_ = position;
    Enter(AgentState::Alert);
}

std::vector<PerceptionVision*> PerceptionAgent::ListAgentsInRange(Vector3 position, float range) {
    std::vector<PerceptionVision*> out;
    Engine* e = Engine::Current();
    if (!e) return out;
    for (PerceptionVision* v : e->scenes().active().FindObjectsOfType<PerceptionVision>())
        if (Vector3::Distance(v->transform()->position(), position) < range) out.push_back(v);
    return out;
}

void PerceptionAgent::Start() {
    if (!nav())
        Log::Error("PerceptionAgent on \"" + gameObject()->name +
                   "\" needs a NavMeshAgent on the same object to move; it will stand still");
}

void PerceptionAgent::OnEnable() {
    // Undoes the stop made by OnDisable, but an agent that was paused stays stopped.
    if (NavMeshAgent* n = nav()) n->isStopped = paused_;
    Drive();
}

void PerceptionAgent::OnDisable() {
    // A switched-off agent does nothing: it stops where it is.
    if (NavMeshAgent* n = nav()) {
        n->speed = 0;
        n->isStopped = true;
    }
}

void PerceptionAgent::Update() {
    // The first Update enters even when state equals the initial entered_, so the entry work is
    // never skipped.
    if (!enteredOnce_ || state != entered_) Enter(state);  // the state was written directly
    if (!paused_) {
        float dt = Time::deltaTime();
        stateTime_ += dt;
        pointTime_ += dt;
        Decide(dt);
    }
    Drive();
}

void PerceptionAgent::Enter(AgentState s) {
    // Read before entered_ is overwritten, because the Patrol case depends on where the agent came
    // from. Entering the state it is already in is allowed and restarts it.
    AgentState prev = entered_;
    bool acted = stateTime_ > 0;  // the previous state ran (not only set while paused)
    entered_ = s;
    enteredOnce_ = true;
    state = s;
    stateTime_ = 0;
    pointTime_ = 0;
    stuckTime_ = 0;
    sightTime_ = 0;
    looking_ = false;
    hasGoal_ = false;
    NavMeshAgent* n = nav();
    switch (s) {
        case AgentState::None:
            if (n) n->ResetPath();
            break;
        case AgentState::Patrol:
            // Back from a chase, a search or an alert: carry on from the nearest route point.
            if (prev == AgentState::Chase || prev == AgentState::Search ||
                (prev == AgentState::Alert && acted))
                PatrolFromNearest();
            // Coming from Wait keeps the index, which KeepPatrolling has already moved on to the
            // next point.
            break;
        case AgentState::Wait:
            // looking_ was cleared above, so this call only stops the agent and records its
            // heading; the sweep follows from Decide.
            LookAround(0);
            break;
        case AgentState::Alert:
            HeadFor(alertPosition_);
            break;
        case AgentState::Search:
            HeadFor(lastSeen_);
            break;
        case AgentState::Chase:
            lostTime_ = 0;
            // Forces a new path on the first frame with sight, however little the target has
            // moved.
            requestedValid_ = false;
            repathTime_ = kRepathInterval;
            break;
    }
    Drive();
}

void PerceptionAgent::Drive() {
    NavMeshAgent* n = nav();
    // An inactive agent is left alone, so the zero speed set by OnDisable stays in place.
    if (!n || !isActiveAndEnabled()) return;
    float speed = entered_ == AgentState::Chase ? runSpeed : walkSpeed;
    n->speed = paused_ ? 0.0f : std::max(speed, 0.0f);
}

void PerceptionAgent::HeadFor(Vector3 p) {
    goal_ = p;
    hasGoal_ = true;
    pointTime_ = 0;
    stuckTime_ = 0;
    looking_ = false;
    NavMeshAgent* n = nav();
    // False when there is no navigation agent or it refuses the destination; Reached then falls
    // back to a time limit.
    requestedValid_ = n && n->SetDestination(p);
    requested_ = p;
}

bool PerceptionAgent::Reached(Vector3 p) const {
    if (!requestedValid_) return pointTime_ > kStuckTime;  // no way there: given up after a while
    // Distance is taken flat, with a separate height limit, so a point on the floor above or below
    // does not count as reached when the agent passes under or over it.
    if (HorizontalDistance(transform()->position(), p) < arriveDistance &&
        std::fabs(transform()->position().y - p.y) < 1.5f)
        return true;
    // The navigation agent stopped at the nearest point it could reach.
    NavMeshAgent* n = nav();
    // The half second gives a fresh request time to produce a path; otherwise the point could
    // count as reached on the frame it was set.
    return n && pointTime_ > 0.5f && !n->hasPath() && !n->pathPending();
}

void PerceptionAgent::PatrolFromNearest() {
    if (route_.empty()) return;
    Vector3 here = transform()->position();
    size_t best = 0;
    // Index 0, the place where the route was built, competes too. On a tie the earlier point wins.
    for (size_t i = 1; i < route_.size(); ++i)
        if (Vector3::Distance(route_[i], here) < Vector3::Distance(route_[best], here)) best = i;
    currentPatrolIndex = static_cast<int>(best);
}

void PerceptionAgent::NextSearchPoint() {
    float angle = Random::Range(0.0f, 2 * kPi);
    // With a radius of 4 the points lie 1.2 to 4 units from the last seen position, so the agent
    // does not just turn on the spot.
    float dist = Random::Range(searchRadius * 0.3f, searchRadius);
    Vector3 p = lastSeen_ + Vector3{std::cos(angle) * dist, 0, std::sin(angle) * dist};
    NavMeshHit hit;
    // Without a usable navigation point nearby, the search goes back to the last seen position.
    HeadFor(NavMesh::SamplePosition(p, hit, 2.0f) ? hit.position : lastSeen_);
}

void PerceptionAgent::LookAround(float dt) {
    (void)dt;
    if (!looking_) {
        looking_ = true;
        lookYaw_ = Yaw(transform());
        // Restarts the clock when the look begins, so callers can compare pointTime_ with the
        // length of the look alone, without the walk before it.
        pointTime_ = 0;
        hasGoal_ = false;
        if (NavMeshAgent* n = nav()) n->ResetPath();
        return;
    }
    // A sine sweep around the starting heading: 70 degrees to one side at 0.75 s, back to the
    // middle at 1.5 s, 70 to the other side at 2.25 s.
    float yaw = lookYaw_ + kLookSweep * std::sin(pointTime_ * 2 * kPi / kLookPeriod);
    transform()->SetRotation(Quaternion::Euler(0, yaw, 0));
}

void PerceptionAgent::Decide(float dt) {
    PerceptionVision* v = vision();
    // Sight comes first in all states but Chase, even in None. Once it starts a chase, the rest of
    // the frame is skipped, since the old state's step no longer applies.
    if (entered_ != AgentState::Chase && WatchOut(v, dt)) return;
    bool stuck = TrackProgress(dt);
    switch (entered_) {
        case AgentState::None:
            break;
        case AgentState::Patrol:
            KeepPatrolling(stuck);
            break;
        case AgentState::Wait:
            LookAround(dt);
            if (stateTime_ >= lookAroundTime) Enter(AgentState::Patrol);
            break;
        case AgentState::Alert:
            KeepAlert(dt, stuck);
            break;
        case AgentState::Search:
            KeepSearching(v, dt, stuck);
            break;
        case AgentState::Chase:
            KeepChasing(v, dt);
            break;
    }
}

bool PerceptionAgent::WatchOut(PerceptionVision* v, float dt) {
    if (!v) return false;
    VisionTarget* seen = v->Look();
    if (!seen) {
        // Sight has to be continuous: one frame without a target starts the count again.
        sightTime_ = 0;
        return false;
    }
    sightTime_ += dt;
    float d = Vector3::Distance(seen->transform()->position(), transform()->position());
    // Within the near range the reaction time is waived. Farther off, with 0.2 s needed and frames
    // of 0.1 s, the second frame of sight starts the chase.
    if (sightTime_ < reactionTime && d >= v->nearRange) return false;
    v->seenTarget = seen;
    lastSeen_ = seen->transform()->position();
    Enter(AgentState::Chase);
    return true;
}

bool PerceptionAgent::TrackProgress(float dt) {
    // Standing still while meant to walk counts towards giving the point up.
    NavMeshAgent* n = nav();
    // Looking around or having zero speed is standing still on purpose and must not count as
    // stuck.
    bool meantToMove = hasGoal_ && !looking_ && n && n->speed > 0;
    if (meantToMove && n->velocity().magnitude() < 0.05f)
        stuckTime_ += dt;
    else
        stuckTime_ = 0;
    return stuckTime_ > kStuckTime;
}

void PerceptionAgent::KeepPatrolling(bool stuck) {
    if (route_.empty()) return;
    int count = static_cast<int>(route_.size());
    // Brings an index set from outside into range, negatives included: with 4 points, -1 becomes 3
    // and 6 becomes 2.
    if (currentPatrolIndex < 0 || currentPatrolIndex >= count)
        currentPatrolIndex = ((currentPatrolIndex % count) + count) % count;
    Vector3 point = route_[static_cast<size_t>(currentPatrolIndex)];
    // Heads out again after a state change cleared the goal, or when the index or route was
    // changed and the point is no longer the goal.
    if (!hasGoal_ || !(goal_ == point)) {
        HeadFor(point);
        return;
    }
    if (!Reached(point) && !stuck) return;
    // Moves on before the possible Wait, so the agent does not return to the same point
    // afterwards. The route is a loop: after the last point comes index 0, the starting place.
    currentPatrolIndex = (currentPatrolIndex + 1) % count;
    if (lookAroundChance > 0 && Random::value() < lookAroundChance)
        Enter(AgentState::Wait);
    else
        HeadFor(route_[static_cast<size_t>(currentPatrolIndex)]);
}

void PerceptionAgent::KeepAlert(float dt, bool stuck) {
    if (!looking_) {
        // Being stuck counts as arriving, so an unreachable noise still ends in a look and then
        // patrol.
        if (Reached(alertPosition_) || stuck) LookAround(dt);
    } else {
        LookAround(dt);
        if (pointTime_ >= alertLookTime) Enter(AgentState::Patrol);
    }
}

void PerceptionAgent::KeepSearching(PerceptionVision* v, float dt, bool stuck) {
    // Counts from entering the search, so the walk to the last seen position uses up part of the
    // time.
    if (stateTime_ >= searchTime) {
        // Look finds nothing while this timer runs, so the agent gets away before it can start a
        // new chase. The maximum keeps a longer rest already set.
        if (v) v->waitTimer = std::max(v->waitTimer, kGiveUpPause);
        Enter(AgentState::Patrol);
        return;
    }
    if (!looking_) {
        // Tests goal_ rather than lastSeen_, because NextSearchPoint moves the goal after each
        // look.
        if (Reached(goal_) || stuck) LookAround(dt);
    } else {
        LookAround(dt);
        if (pointTime_ >= kSearchPointLook) NextSearchPoint();
    }
}

void PerceptionAgent::KeepChasing(PerceptionVision* v, float dt) {
    VisionTarget* target = v ? v->seenTarget.get() : nullptr;
    // Once chasing, the viewing angle no longer matters, only range, height and a clear line. A
    // missing vision leaves target null, so v is not touched.
    bool sees = target && v->isActiveAndEnabled() && v->waitTimer <= 0 && v->CanSee(*target, true);
    if (!sees) {
        lostTime_ += dt;
        // The goal is compared first so that the path is requested once, not on each frame without
        // sight.
        if (!hasGoal_ || !(goal_ == lastSeen_)) HeadFor(lastSeen_);
        if (lostTime_ >= loseSightTime) Enter(AgentState::Search);
        return;
    }
    lostTime_ = 0;
    lastSeen_ = target->transform()->position();
    repathTime_ += dt;
    // Measured from the last requested destination, not from the previous frame: two steps of 0.2
    // units the same way add up to 0.4 and trigger a new path on the second.
    if (!requestedValid_ || Vector3::Distance(requested_, lastSeen_) > kRepathDistance ||
        repathTime_ >= kRepathInterval) {
        HeadFor(lastSeen_);
        repathTime_ = 0;
    }
}

}  // namespace nyx
