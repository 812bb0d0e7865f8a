#include "bot/Bot.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "items/Container.h"
#include "items/Item.h"
#include "monster/InvisibleArea.h"
#include "monster/NoiseZone.h"
#include "platform/app/Console.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/nav/NavWorld.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/ui/Text.h"
#include "player/Player.h"
#include "session/GameMaster.h"
#include "session/LookAt.h"

namespace nyx {

namespace {
constexpr float kEyeAboveFloor = 1.65f;  // camera height over the floor the body stands on
constexpr float kMaxPitchDown = 39.0f;   // the look control allows 40 degrees
constexpr float kDangerSeen = 16.0f;     // metres: it sees this far all round
constexpr float kDangerHeard = 18.0f;    // its sound carries this far
constexpr float kMemory = 4.0f;          // seconds the bot keeps a monster it no longer perceives in mind
constexpr int kAimFrames = 6;
constexpr float kKeepClear = 1.3f;       // metres to pass a sleeping monster by
constexpr float kKeepAwayAwake = 7.0f;   // a way passing a hunting monster this close is not taken
constexpr float kSprintFrom = 1.5f;      // further than this from the goal, walk forward and sideways at once
constexpr float kNoiseDetour = 12.0f;    // metres a way through a noisy board counts extra while it hunts
constexpr int kMaxSummonsForAPick = 24;  // summons waited for while only a lockpick would help
constexpr float kSummonClear = 12.0f;    // no summoning with the monster known this close
constexpr float kHideLeaveDistance = 1.4f;  // a monster this close to the bot in hiding is run from
constexpr float kHideInset = 0.4f;          // the bot keeps this far inside a hiding place's edge
constexpr float kHideMargin = 3.0f;         // metres the bot must be nearer a hiding place than the monster
constexpr float kHideLinger = 6.0f;         // seconds to stay hidden after last perceiving the monster
constexpr size_t kRefugesPlanned = 40;      // places to run to whose ways are planned
constexpr float kOffRound = 2.0f;           // a refuge is this far from the monster's round
constexpr float kSqueeze = 0.9f;            // past a sleeping monster this close when there is no other way
constexpr float kSleepClear = 6.0f;         // no search this close to a sleeping monster
constexpr float kWakeClear = 25.0f;         // the warning shown, a sleeping monster this close is left
constexpr Vector3 kNavExtents{1.0f, 2.5f, 1.0f};

float Horizontal(Vector3 a, Vector3 b) {
    float dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}
float YawTo(Vector3 from, Vector3 to) {
    return std::atan2(to.x - from.x, to.z - from.z) * 180.0f / 3.14159265f;
}
float PitchTo(Vector3 from, Vector3 to) {
    float h = Horizontal(from, to);
    return std::atan2(from.y - to.y, h) * 180.0f / 3.14159265f;  // positive looks down
}
float WrapDelta(float d) {
    while (d > 180)
        d -= 360;
    while (d < -180)
        d += 360;
    return d;
}
constexpr float kLookRayStart = 0.3f;  // the look-at ray starts at the camera's near plane

// Whether the game's look-at ray, from a camera at `eye` turned to (yaw, pitch), meets `target`.
bool LookRayHits(Vector3 eye, float yaw, float pitch, const GameObject* target) {
    Vector3 fwd = Quaternion::Euler(pitch, yaw, 0) * Vector3::forward();
    RaycastHit hit;
    return LookRayTarget(eye + fwd * kLookRayStart, fwd, hit) == target;
}

std::string Num(float v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    return b;
}
bool StartsWith(const std::string& s, const char* p) {
    return s.rfind(p, 0) == 0;
}
bool Contains(const std::string& s, const char* p) {
    return s.find(p) != std::string::npos;
}
}  // namespace

Bot::Bot(Options o) : options_(o) {}
Bot::~Bot() {
    ReleaseAll();
}

float Bot::Now() const {
    return Time::time();
}

float Bot::KeepClear() const {
    // A sleeping monster stays put: passing it is safe at arm's length.
    return wasAwake_ ? kKeepAwayAwake : squeeze_ ? kSqueeze : kKeepClear;
}

// ---- Hands ----------------------------------------------------------------------------------

void Bot::Send(const std::string& line) {
    std::string name = line.substr(0, line.find(' '));
    ++sent_[name];
    Console::Execute(line);  // a refusal ("not shown", "not interactable") is part of the game
}

void Bot::SetKey(const char* key, bool down) {
    bool is = keysDown_.count(key) > 0;
    if (is == down) return;
    if (down)
        keysDown_.insert(key);
    else
        keysDown_.erase(key);
    Send(std::string("key ") + key + (down ? " down" : " up"));
}

void Bot::ReleaseAll() {
    std::vector<std::string> keys(keysDown_.begin(), keysDown_.end());
    for (auto& k : keys)
        SetKey(k.c_str(), false);
}

void Bot::Look(float yaw, float pitch) {
    pitch = std::clamp(pitch, -kMaxPitchDown, kMaxPitchDown);
    if (lookKnown_ && std::fabs(yaw - yaw_) < 0.01f && std::fabs(pitch - pitch_) < 0.01f) return;
    yaw_ = yaw;
    pitch_ = pitch;
    lookKnown_ = true;
    Send("look " + Num(yaw) + " " + Num(pitch));
}

void Bot::TurnTowards(float yaw, float pitch, float maxStep) {
    float d = WrapDelta(yaw - yaw_);
    float p = pitch - pitch_;
    Look(yaw_ + std::clamp(d, -maxStep, maxStep), pitch_ + std::clamp(p, -maxStep, maxStep));
}

void Bot::Stop() {
    ReleaseAll();
    phase_ = Phase::Done;
    activity_ = "stopped";
}

// ---- Phases ---------------------------------------------------------------------------------

void Bot::Tick() {
    ++frame_;
    switch (phase_) {
        case Phase::Menu:
            TickMenu();
            break;
        case Phase::Level:
            TickLevel();
            break;
        case Phase::Ending:
            TickEnding();
            break;
        case Phase::Done:
            break;
    }
}

void Bot::TickMenu() {
    Scene& s = SceneManager::Active();
    if (s.name() == "Level1") {
        // A level already running (the desktop console's `bot play`): play it from here.
        if (gamesStarted_ == 0) {
            ++gamesStarted_;
            report_ = BotGameReport{};
            report_.seed = Engine::Get().clock().WallClockMs();
        }
        phase_ = Phase::Level;
        learnt_ = false;
        return;
    }
    if (s.name() != "MainMenu") return;
    activity_ = "starting a new game";
    if (++menuFrames_ % 30 != 0) return;  // the menu takes a moment to come up
    // New Game, then Yes in the dialog that asks.
    if (s.Find("NewGameYes")) {
        ++gamesStarted_;
        report_ = BotGameReport{};
        report_.seed = Engine::Get().clock().WallClockMs();
        Send("click NewGameYes");
        phase_ = Phase::Level;
        learnt_ = false;
        return;
    }
    if (s.Find("NewGameButton")) Send("click NewGameButton");
}

void Bot::TickEnding() {
    ReleaseAll();
    if (SceneManager::Active().name() != "MainMenu") return;
    if (options_.games > 0 && gamesStarted_ >= options_.games) {
        phase_ = Phase::Done;
        activity_ = "done";
        return;
    }
    phase_ = Phase::Menu;
    menuFrames_ = 0;
}

void Bot::EndGame(bool won, const std::string& reason) {
    ReleaseAll();
    report_.won = won;
    report_.reason = won ? "" : reason;
    report_.gameSeconds = Now() - levelStart_;
    report_.keysFound = keysSeen_;
    int searched = 0;
    for (auto& s : spots_)
        if (s.done) ++searched;
    report_.containersSearched = searched;
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    report_.framesPerSecond = wall > 0 ? (Time::frameCount() - levelStartFrame_) / wall : 0;

    reports_.push_back(report_);
    if (onReport) onReport(report_);
    phase_ = Phase::Ending;
    activity_ = won ? "won" : "lost: " + reason;
}

void Bot::LearnHouse() {
    spots_.clear();
    items_.clear();
    explore_.clear();
    explored_.clear();
    hides_.clear();
    exit_.reset();
    goal_ = Goal{};
    ClearPath();
    for (Container* c : FindObjectsOfType<Container>()) {
        Spot s;
        s.container = c;
        s.id = c->containerId;
        s.centre = c->transform()->position();
        Collider* col = c->GetComponent<Collider>();
        if (!col) col = c->gameObject()->GetComponentInChildren<Collider>();
        s.box = col ? col->bounds() : Bounds(s.centre + Vector3{0, 0.4f, 0}, {0.8f, 0.8f, 0.8f});
        spots_.push_back(s);
    }
    std::sort(spots_.begin(), spots_.end(), [](const Spot& a, const Spot& b) { return a.id < b.id; });
    for (InvisibleArea* a : FindObjectsOfType<InvisibleArea>())
        if (Collider* col = a->GetComponent<Collider>()) hides_.push_back(col->bounds());
    noises_.clear();
    for (NoiseZone* z : FindObjectsOfType<NoiseZone>())
        if (Collider* col = z->GetComponent<Collider>()) noises_.push_back(col->bounds());
    if (GameObject* e = SceneManager::Active().Find("GameSuccessTrigger"))
        if (Collider* col = e->GetComponent<Collider>()) exit_ = col->bounds();
    for (int i = 0; i < 64; ++i) {
        GameObject* p = SceneManager::Active().Find("PatrolPoint " + std::to_string(i));
        if (!p) break;
        explore_.push_back(p->transform()->position());
    }
    explored_.assign(explore_.size(), false);
    FindRefuges();
    learnt_ = true;
}

void Bot::FindRefuges() {
    // The monster walks its round from patrol point to patrol point; spots near the points but off
    // the ways between them are where it does not pass.
    refuges_.clear();
    NavWorld* nav = NavWorld::Active();
    if (!nav || explore_.empty()) return;
    std::vector<Vector3> round;
    for (size_t i = 0; i < explore_.size(); ++i) {
        std::vector<Vector3> way;
        Vector3 from = explore_[i], to = explore_[(i + 1) % explore_.size()];
        if (!nav->Path(from, to, way)) continue;
        Vector3 prev = from;
        for (Vector3 k : way) {
            float seg = Vector3::Distance(prev, k);
            for (float t = 0; t <= seg; t += 0.5f)
                round.push_back(Vector3::Lerp(prev, k, seg > 0 ? std::min(t / seg, 1.0f) : 0));
            prev = k;
        }
    }
    for (Vector3 p : explore_)
        for (float r : {2.5f, 4.0f})
            for (int k = 0; k < 8; ++k) {
                float a = k * 3.14159265f / 4;
                Vector3 on;
                if (!nav->Nearest(p + Vector3{std::sin(a) * r, 0, std::cos(a) * r}, {0.5f, 1.5f, 0.5f}, on))
                    continue;
                bool clear = true;
                for (Vector3 q : round)
                    if (Horizontal(q, on) < kOffRound && std::fabs(q.y - on.y) < 1.5f) clear = false;
                for (Vector3 q : refuges_)
                    if (Vector3::Distance(q, on) < 1.5f) clear = false;
                if (clear && PathLength(p, on) > 0) refuges_.push_back(on);
            }
}

// ---- The level ------------------------------------------------------------------------------

void Bot::TickLevel() {
    Scene& s = SceneManager::Active();
    if (s.name() != "Level1") {
        if (learnt_ && s.name() == "MainMenu")
            EndGame(false, hopeless_ ? "the level cannot be won" : "the level closed");
        return;
    }
    if (!eyes_.Attach()) return;
    if (!learnt_) {
        LearnHouse();
        levelStart_ = Now();
        levelStartFrame_ = Time::frameCount();
        wallStart_ = std::chrono::steady_clock::now();
        lookKnown_ = false;
        hopeless_ = false;
        quitStep_ = 0;
        monsterAt_.reset();
        monsterSeenAt_ = fleeUntil_ = -100;
        summons_ = 0;
        summonAt_ = 0;
        scanFrames_ = 0;
        picksBefore_ = 0;
        lockpicksHeld_ = 0;
        picker_.ForgetLocks();
    }
    Player* p = eyes_.player();
    if (!p->gameStarted) return;
    if (!lookKnown_) {
        Vector3 f = eyes_.forward();
        yaw_ = std::atan2(f.x, f.z) * 180.0f / 3.14159265f;
        pitch_ = 0;
        lookKnown_ = true;
    }
    keysSeen_ = eyes_.Count(ItemType::Key);
    if (eyes_.CompletedShown()) return EndGame(true, "");
    if (eyes_.GameOverShown() || p->dead) {
        Vector3 at = eyes_.feet();
        report_.deaths.push_back(
            {"caught by the monster while " + activity_, Now() - levelStart_, at.x, at.y, at.z});
        return EndGame(false, "caught by the monster");
    }
    if (Now() - levelStart_ > options_.maxGameSeconds) {
        report_.fault = Diagnose();
        return EndGame(false, "time out");
    }
    keysSeen_ = eyes_.Count(ItemType::Key);
    if (hopeless_ && report_.fault.empty()) report_.fault = Diagnose();  // while the level is still there
    if (hopeless_) {
        // Nothing left to try: leave through the pause menu, as a player gives up.
        ReleaseAll();
        activity_ = "giving up";
        if (++quitStep_ % 30 == 1) Send(quitStep_ < 60 ? "click MenuButton" : "click MainMenuButton");
        if (quitStep_ == 31) Send("click MainMenuButton");
        if (quitStep_ > 600) EndGame(false, "the level cannot be won");
        if (SceneManager::Active().name() != "Level1") EndGame(false, "the level cannot be won");
        return;
    }
    if (eyes_.ObjectiveShown()) {
        activity_ = "reading the objective";
        if (objectiveWait_++ % 20 == 10) Send("click ObjectiveButton");
        return;
    }
    // Picks broken: a lockpick gone from the bar while picking.
    int picks = eyes_.Count(ItemType::Lockpick);
    if (picks < lockpicksHeld_ && (eyes_.LockControlsShown() || searchSpot_ >= 0))
        report_.picksBroken += lockpicksHeld_ - picks;
    lockpicksHeld_ = picks;

    Perceive();

    if (eyes_.LockControlsShown()) {
        ReleaseAll();
        activity_ = "picking a lock";
        picker_.Tick(eyes_, [this](const std::string& l) { Send(l); });
        return;
    }
    if (p->blocked) {  // a search runs
        ReleaseAll();
        activity_ = "searching";
        searchRunning_ = true;
        return;
    }
    if (searchRunning_) {
        searchRunning_ = false;
        // The search ended: the bar filled (the container says Empty now), a pick broke or the bot
        // cancelled to try again.
        if (searchSpot_ >= 0 && picker_.wantsRestart()) {
            picker_.ClearRestart();
            pressed_ = false;
            aimFrames_ = 0;
            return;  // the goal is still this container: aim and press again
        }
        if (searchSpot_ >= 0) {
            Spot& sp = spots_[searchSpot_];
            std::string label = eyes_.Label();
            if (Contains(label, "(Empty)") || !sp.container || sp.container->searched) {
                sp.done = true;
                goal_ = Goal{};
                scanFrames_ = 48;
            } else {
                pressed_ = false;
                aimFrames_ = 0;  // a broken pick: try again while picks last
            }
        }
        searchSpot_ = -1;
        return;
    }
    if (TickSummon()) return;
    if (HandleThreat()) return;
    if (scanFrames_ > 0) {  // a look around after a search
        --scanFrames_;
        ReleaseAll();
        activity_ = "looking around";
        Look(yaw_ + 7.5f, 12);
        return;
    }
    if ((goal_.kind == GoalKind::None || goal_.kind == GoalKind::Flee || goal_.kind == GoalKind::Wait) &&
        frame_ >= chooseAt_) {
        squeeze_ = false;
        ChooseGoal();
        // Nothing to do now: look again shortly.
        if (goal_.kind == GoalKind::None || goal_.kind == GoalKind::Wait) chooseAt_ = frame_ + 30;
    }
    WorkGoal();
}

void Bot::Perceive() {
    if (frame_ % 3 == 0) {
        for (Item* it : eyes_.SeeItems()) {
            bool known = false;
            for (auto& s : items_)
                if (s.item.get() == it) known = true;
            if (!known) items_.push_back({it, it->transform()->position()});
        }
    }
    auto seen = eyes_.SeeMonster();
    auto heard = seen ? std::nullopt : eyes_.HearMonster();
    Vector3 me = eyes_.feet();
    if (seen && Vector3::Distance(*seen, me) < kDangerSeen) {
        monsterAt_ = seen;
        monsterSeenAt_ = Now();
    } else if (heard && Vector3::Distance(*heard, me) < kDangerHeard) {
        monsterAt_ = heard;
        monsterSeenAt_ = Now();
    }
    // A sleeping monster stays where it was seen; an awake one is soon somewhere else.
    bool awake = eyes_.MonsterAwake() || eyes_.Chased();
    // Waking, it is still where it slept; it is soon somewhere else.
    if (awake && !wasAwake_ && monsterAt_) monsterSeenAt_ = Now();
    wasAwake_ = awake;
    if (awake && Now() - monsterSeenAt_ > kMemory) monsterAt_.reset();
}

bool Bot::PathPasses(const std::vector<Vector3>& corners, Vector3 from, Vector3 point, float radius) {
    Vector3 prev = from;
    for (Vector3 k : corners) {
        float seg = Vector3::Distance(prev, k);
        for (float t = 0; t <= seg + 0.01f; t += 0.5f) {
            Vector3 q = Vector3::Lerp(prev, k, seg > 0 ? std::min(t / seg, 1.0f) : 0);
            if (Horizontal(q, point) < radius && std::fabs(q.y - point.y) < 1.5f) return true;
        }
        prev = k;
    }
    return false;
}

bool Bot::NoisyWay(const std::vector<Vector3>& corners, Vector3 from) const {
    Vector3 prev = from;
    for (Vector3 k : corners) {
        float seg = Vector3::Distance(prev, k);
        for (float t = 0; t <= seg + 0.01f; t += 0.3f) {
            Vector3 q = Vector3::Lerp(prev, k, seg > 0 ? std::min(t / seg, 1.0f) : 0);
            for (const Bounds& b : noises_)
                if (q.x > b.min().x && q.x < b.max().x && q.z > b.min().z && q.z < b.max().z &&
                    q.y > b.min().y - 1.0f && q.y < b.max().y + 1.0f)
                    return true;
        }
        prev = k;
    }
    return false;
}

bool Bot::CastSpell() {
    int dolls = eyes_.Count(ItemType::Doll);
    if (spellWait_ > 0) {
        if (--spellWait_ == 0 && eyes_.Count(ItemType::Doll) < dollsBefore_) ++report_.spellsCast;
        return false;
    }
    if (dolls == 0) return false;
    const char* button = dolls >= 2 ? "SilenceButton" : "InvisibleButton";
    dollsBefore_ = dolls;
    Send(std::string("press ") + button);
    Send(std::string("release ") + button);
    spellWait_ = 10;
    return true;
}

bool Bot::SafeToSearch() const {
    bool awake = eyes_.MonsterAwake() || eyes_.Chased();
    float d = monsterAt_ ? Vector3::Distance(*monsterAt_, eyes_.feet()) : 1e9f;
    if (awake) return !monsterAt_;                    // heard or seen: it is near enough to come
    if (eyes_.WarningShown()) return d > kWakeClear;  // it wakes soon, where it sleeps
    // Asleep: it does not hear a search, but a search beside it may outlast the warning.
    return d > kSleepClear;
}

bool Bot::TickSummon() {
    Scene& s = SceneManager::Active();
    bool awake = eyes_.MonsterAwake() || eyes_.Chased();
    if (s.Find("RewardScreenCanvas")) {
        // The reward screen covers the game: wait for the reward, then close it; close it at
        // once when the monster comes.
        ReleaseAll();
        activity_ = "watching for a reward";
        std::string text;
        if (GameObject* c = s.Find("RewardCountdown"))
            if (Text* t = c->GetComponent<Text>()) text = t->text;
        bool danger = eyes_.Chased() || (awake && monsterAt_);
        if ((StartsWith(text, "Reward earned") || danger) && frame_ >= summonAt_) {
            Send("click AdCloseButton");
            summonAt_ = frame_ + 20;
        }
        return true;
    }
    if (awake || eyes_.WarningShown() || frame_ < summonAt_ || !eyes_.SpellButtonLit("RewardButton"))
        return false;
    if (monsterAt_ && Vector3::Distance(*monsterAt_, eyes_.feet()) < kSummonClear) return false;
    Send("click RewardButton");
    ++summons_;
    summonAt_ = frame_ + 30;
    activity_ = "summoning an item";
    return true;
}

std::optional<Vector3> Bot::WayAround(Vector3 me, Vector3 to, Vector3 danger, float clear) const {
    // By a patrol point or a refuge whose ways there and on both keep clear of the monster.
    std::optional<Vector3> best;
    float bestLen = 1e9f;
    std::vector<Vector3> points = explore_;
    points.insert(points.end(), refuges_.begin(), refuges_.end());
    for (Vector3 p : points) {
        if (Vector3::Distance(p, danger) < clear + 1.0f) continue;
        std::vector<Vector3> a, b;
        float la = PathLength(me, p, &a);
        if (la < 0 || la >= bestLen || PathPasses(a, me, danger, clear)) continue;
        float lb = PathLength(p, to, &b);
        if (lb < 0 || la + lb >= bestLen || PathPasses(b, p, danger, clear)) continue;
        bestLen = la + lb;
        best = p;
    }
    return best;
}

std::optional<Vector3> Bot::PickRefuge(Vector3 me, Vector3 danger) const {
    // Hiding places, and spots off the monster's round; the likeliest by a straight look first.
    std::vector<std::pair<float, std::pair<Vector3, bool>>> rough;
    for (auto& h : hides_) {
        Vector3 c{h.center.x, h.min().y, h.center.z};
        rough.push_back({Vector3::Distance(c, danger) - Vector3::Distance(c, me) + 10.0f, {c, true}});
    }
    for (Vector3 c : refuges_)
        rough.push_back({Vector3::Distance(c, danger) - Vector3::Distance(c, me), {c, false}});
    std::sort(rough.begin(), rough.end(), [](auto& a, auto& b) { return a.first > b.first; });
    if (rough.size() > kRefugesPlanned) rough.resize(kRefugesPlanned);
    float best = -1e9f;
    std::optional<Vector3> pick;
    for (auto& [r, cand] : rough) {
        auto [c, isHide] = cand;
        std::vector<Vector3> corners;
        float len = PathLength(me, c, &corners);
        if (len < 0 || len > 70) continue;
        float theirs = PathLength(danger, c);
        if (theirs < 0) theirs = Vector3::Distance(danger, c) + 20.0f;  // no way for it: far
        float margin = theirs - len;
        float closest = 1e9f;
        Vector3 prev = me;
        for (Vector3 k : corners) {
            // Sample the way every metre.
            float seg = Vector3::Distance(prev, k);
            for (float t = 0; t <= seg; t += 1.0f)
                closest = std::min(closest,
                                   Vector3::Distance(Vector3::Lerp(prev, k, seg > 0 ? t / seg : 0), danger));
            prev = k;
        }
        float score =
            isHide ? 30.0f + margin - 0.3f * len : std::min(theirs, 30.0f) + 0.5f * margin - 0.3f * len;
        if (isHide && margin < kHideMargin) score -= 60;  // it would be there first
        if (closest < 2.5f)
            score -= 100;  // through the monster
        else if (closest < 6.0f)
            score -= 30;
        if (NoisyWay(corners, me)) score -= kNoiseDetour;
        if (score > best) {
            best = score;
            pick = c;
        }
    }
    return pick;
}

bool Bot::HandleThreat() {
    if (spellWait_ > 0) CastSpell();  // count a cast once its dolls are gone
    bool chased = eyes_.Chased();
    Vector3 me = eyes_.feet();
    // The warning particles say it wakes soon: a sleeping monster known nearby is left in time.
    bool wakesNear = eyes_.WarningShown() && monsterAt_ && Vector3::Distance(*monsterAt_, me) < kWakeClear;
    bool awake = eyes_.MonsterAwake() || chased || wakesNear;
    if (!awake) {
        if (goal_.kind == GoalKind::Flee) goal_ = Goal{};
        return false;
    }
    if (chased && spellWait_ == 0) CastSpell();
    const Bounds* hide = nullptr;
    for (auto& h : hides_)
        if (h.Contains(Vector3{me.x, h.center.y, me.z}) && std::fabs(me.y - h.min().y) < 1.5f) hide = &h;
    if (!chased && !monsterAt_) {
        if (goal_.kind == GoalKind::Flee && Now() < fleeUntil_) {
            // Keep going to the place chosen a moment ago.
        } else if (hide && eyes_.MonsterAwake() && Now() - monsterSeenAt_ < kHideLinger) {
            // Hidden a moment ago from a monster now out of earshot: stay a little longer.
            ReleaseAll();
            activity_ = "hiding";
            return true;
        } else {
            if (goal_.kind == GoalKind::Flee) goal_ = Goal{};
            return false;
        }
    }
    Vector3 danger = monsterAt_ ? *monsterAt_ : me - eyes_.forward() * 3.0f;  // chased, not seen: behind
    // Hidden, it cannot see the bot, but it can still walk into it: the bot keeps to the corner of
    // the hiding place furthest from it, and runs only from one right upon it.
    bool cornered = monsterAt_ && Horizontal(*monsterAt_, me) < kHideLeaveDistance &&
                    std::fabs(monsterAt_->y - me.y) < 2.5f;
    if (hide && !cornered) {
        activity_ = "hiding";
        Vector3 best{hide->center.x, me.y, hide->center.z};
        float far = -1;
        for (float fx : {0.0f, 0.5f, 1.0f})
            for (float fz : {0.0f, 0.5f, 1.0f}) {
                Vector3 mn = hide->min(), mx = hide->max();
                Vector3 q{mn.x + kHideInset + (mx.x - mn.x - 2 * kHideInset) * fx, me.y,
                          mn.z + kHideInset + (mx.z - mn.z - 2 * kHideInset) * fz};
                float d = Horizontal(q, danger);
                if (d > far + 0.3f) {
                    far = d;
                    best = q;
                }
            }
        if (goal_.kind != GoalKind::Flee || Horizontal(goal_.stands[0], best) > 0.05f) {
            goal_ = Goal{};
            goal_.kind = GoalKind::Flee;
            goal_.stands = {best};
            ClearPath();
        }
        if (WalkTo(best, 0.25f)) {
            ReleaseAll();
            TurnTowards(YawTo(eyes_.eye(), danger), 5, 8);
        }
        fleeUntil_ = Now() + 2.0f;
        return true;
    }
    if (monsterAt_ && !chased && Vector3::Distance(*monsterAt_, me) > kDangerSeen + 2 &&
        goal_.kind != GoalKind::Flee)
        return false;
    if (goal_.kind != GoalKind::Flee || Now() > replanAt_) {
        // A place to run to where the bot gets well before the monster can: a hiding place first,
        // else a far point of the house, by a way that does not lead past it.
        std::optional<Vector3> pick = PickRefuge(me, danger);
        goal_ = Goal{};
        goal_.kind = GoalKind::Flee;
        goal_.stands = {pick ? *pick : me};
        ClearPath();
        replanAt_ = Now() + 1.5f;
        fleeUntil_ = Now() + 4.0f;
    }
    if (monsterAt_ || chased) fleeUntil_ = std::max(fleeUntil_, Now() + 2.0f);
    activity_ = chased ? "running from the monster" : "keeping away from the monster";
    if (WalkTo(goal_.stands[0], 0.35f)) {
        ReleaseAll();
        TurnTowards(YawTo(eyes_.eye(), danger), 5, 8);
    }
    return true;
}

// ---- Goals ------------------------------------------------------------------------------------

float Bot::PathLength(Vector3 from, Vector3 to, std::vector<Vector3>* out) const {
    NavWorld* nav = NavWorld::Active();
    if (!nav) return -1;
    std::vector<Vector3> corners;
    if (!nav->Path(from, to, corners) || corners.empty()) return -1;
    if (Horizontal(corners.back(), to) > 0.6f || std::fabs(corners.back().y - to.y) > 1.5f) return -1;
    float len = 0;
    Vector3 prev = from;
    for (Vector3 c : corners) {
        len += Vector3::Distance(prev, c);
        prev = c;
    }
    if (out) *out = std::move(corners);
    return len;
}

std::optional<std::pair<float, float>> Bot::FindAim(Vector3 eye, const Bounds& box,
                                                    const GameObject* target) {
    // Points over the top and the sides of the box, nearest first.
    std::vector<Vector3> pts;
    for (float fy : {0.97f, 0.6f, 0.2f})
        for (float fx : {0.5f, 0.2f, 0.8f, 0.0f, 1.0f})
            for (float fz : {0.5f, 0.2f, 0.8f, 0.0f, 1.0f}) {
                Vector3 mn = box.min() + box.extents * 0.1f, mx = box.max() - box.extents * 0.1f;
                pts.push_back(
                    {mn.x + (mx.x - mn.x) * fx, box.min().y + box.size().y * fy, mn.z + (mx.z - mn.z) * fz});
            }
    std::stable_sort(pts.begin(), pts.end(), [&](Vector3 a, Vector3 b) {
        return Vector3::Distance(a, eye) < Vector3::Distance(b, eye);
    });
    for (Vector3 p : pts) {
        float yaw = YawTo(eye, p), pitch = std::clamp(PitchTo(eye, p), -kMaxPitchDown, kMaxPitchDown);
        if (LookRayHits(eye, yaw, pitch, target)) return std::make_pair(yaw, pitch);
    }
    return std::nullopt;
}

bool Bot::PlanContainer(int i, Goal& g) const {
    const Spot& s = spots_[i];
    NavWorld* nav = NavWorld::Active();
    if (!nav) return false;
    Vector3 me = eyes_.feet();
    Vector3 c = s.box.center;
    float floorY = s.box.min().y;
    std::vector<std::pair<float, Vector3>> stands;
    for (int k = 0; k < 16; ++k) {
        float a = k * 3.14159265f / 8;
        Vector3 dir{std::sin(a), 0, std::cos(a)};
        // From the box's edge in that direction, a step or so out.
        float edge = std::fabs(dir.x) > 1e-3f ? s.box.extents.x / std::fabs(dir.x) : 1e9f;
        edge = std::min(edge, std::fabs(dir.z) > 1e-3f ? s.box.extents.z / std::fabs(dir.z) : 1e9f);
        for (float out : {0.45f, 0.7f}) {
            Vector3 want = c + dir * (edge + out);
            want.y = floorY;
            Vector3 on;
            if (!nav->Nearest(want, {0.3f, 1.0f, 0.3f}, on)) continue;
            Vector3 eye{on.x, on.y + kEyeAboveFloor, on.z};
            // The game's look-at ray must reach the container from there, within the look's limits.
            if (!FindAim(eye, s.box, s.container->gameObject())) continue;
            float len = PathLength(me, on);
            if (len < 0) continue;
            stands.push_back({len, on});
        }
    }
    if (stands.empty()) return false;
    g = GoalAt(GoalKind::Container, i, std::move(stands), 0.4f);
    g.look = c;
    return true;
}

Bot::Goal Bot::GoalAt(GoalKind kind, int index, std::vector<std::pair<float, Vector3>> stands, float apart) {
    std::sort(stands.begin(), stands.end(), [](auto& a, auto& b) { return a.first < b.first; });
    Goal g;
    g.kind = kind;
    g.index = index;
    for (size_t k = 0; k < stands.size() && g.stands.size() < 5; ++k) {
        bool near = false;
        for (Vector3 t : g.stands)
            if (Horizontal(t, stands[k].second) < apart) near = true;
        if (!near) g.stands.push_back(stands[k].second);
    }
    return g;
}

Bounds Bot::ItemBox(const Item* it) {
    if (const Collider* c = it->GetComponent<Collider>()) return c->bounds();
    if (const Collider* c = it->gameObject()->GetComponentInChildren<Collider>()) return c->bounds();
    return Bounds(it->transform()->position(), {0.2f, 0.2f, 0.2f});
}

bool Bot::PlanItem(int i, Goal& g) const {
    const SeenItem& s = items_[i];
    NavWorld* nav = NavWorld::Active();
    if (!nav) return false;
    Vector3 me = eyes_.feet();
    std::vector<std::pair<float, Vector3>> stands;
    for (float r : {0.0f, 0.3f, 0.55f, 0.8f, 1.05f, 1.3f, 1.55f}) {
        for (int k = 0; k < (r == 0 ? 1 : 12); ++k) {
            float a = k * 3.14159265f / 6;
            Vector3 want = s.pos + Vector3{std::sin(a) * r, 0, std::cos(a) * r};
            Vector3 on;
            if (!nav->Nearest(want, {0.35f, 2.0f, 0.35f}, on)) continue;
            Vector3 eye{on.x, on.y + kEyeAboveFloor, on.z};
            if (Vector3::Distance(eye, s.pos) > kLookRayStart + kLookRayLength + 0.2f) continue;
            if (s.item && !FindAim(eye, ItemBox(s.item), s.item->gameObject())) continue;
            if (PitchTo(eye, s.pos) > kMaxPitchDown + 3) continue;
            // The look-at ray reaching the item (FindAim above) is the whole test: an item lying
            // on a high shelf is aimed at over the shelf's edge.
            float len = PathLength(me, on);
            if (len < 0) continue;
            stands.push_back({len, on});
        }
    }
    if (stands.empty()) return false;
    g = GoalAt(GoalKind::Item, i, std::move(stands), 0.0f);
    g.look = s.pos;
    return true;
}

void Bot::ChooseGoal() {
    Vector3 me = eyes_.feet();
    goal_ = Goal{};
    ClearPath();
    aimFrames_ = 0;
    aimTry_ = 0;
    pressed_ = false;
    if (eyes_.Count(ItemType::Key) >= 5 && exit_) {
        goal_.kind = GoalKind::Exit;
        Vector3 on;
        Vector3 c = exit_->center;
        c.y = exit_->min().y;
        NavWorld* nav = NavWorld::Active();
        goal_.stands = {nav && nav->Nearest(c, kNavExtents, on) ? on : c};
        if (monsterAt_) {
            // The monster on the way out: round it by another way, or wait off its round.
            std::vector<Vector3> way;
            if (PathLength(me, goal_.stands[0], &way) >= 0 && PathPasses(way, me, *monsterAt_, KeepClear())) {
                if (auto via = WayAround(me, goal_.stands[0], *monsterAt_, KeepClear())) {
                    goal_.via = via;
                } else if (auto refuge = PickRefuge(me, *monsterAt_)) {
                    goal_.kind = GoalKind::Wait;
                    goal_.stands = {*refuge};
                    goal_.look = *monsterAt_;
                    activity_ = "waiting for the monster to move on";
                }
            }
        }
        return;
    }
    bool crowbar = eyes_.Count(ItemType::Crowbar) > 0, lockpick = eyes_.Count(ItemType::Lockpick) > 0;
    // Rank what there is to do by a rough distance (another floor counts extra), then plan the
    // walk for the nearest few only. Items seen lying about count as nearer than furniture.
    struct Candidate {
        float rough;
        bool item;
        int index;
    };
    std::vector<Candidate> cands;
    auto rough = [&](Vector3 p) { return Horizontal(me, p) + (std::fabs(p.y - me.y) > 2.0f ? 15.0f : 0.0f); };
    for (size_t i = 0; i < items_.size(); ++i) {
        SeenItem& s = items_[i];
        if (s.unreachable || !s.item || !s.item->enabled()) continue;
        cands.push_back({rough(s.pos) * 0.6f, true, static_cast<int>(i)});
    }
    for (size_t i = 0; i < spots_.size(); ++i) {
        Spot& s = spots_[i];
        if (s.done || s.unreachable) continue;
        if (s.needsCrowbar && !crowbar) continue;
        if (s.needsLockpick && !lockpick) continue;
        cands.push_back({rough(s.box.center), false, static_cast<int>(i)});
    }
    std::sort(cands.begin(), cands.end(),
              [](const Candidate& a, const Candidate& b) { return a.rough < b.rough; });
    float best = 1e9f;
    Goal pick;
    int planned = 0;
    for (const Candidate& c : cands) {
        if (planned >= 5) break;
        Goal g;
        if (!(c.item ? PlanItem(c.index, g) : PlanContainer(c.index, g))) {
            if (c.item)
                items_[c.index].unreachable = true;
            else
                spots_[c.index].unreachable = true;
            continue;
        }
        ++planned;
        std::vector<Vector3> way;
        float len = PathLength(me, g.stands[0], &way) * (c.item ? 0.6f : 1.0f);
        if (monsterAt_ && PathPasses(way, me, *monsterAt_, KeepClear())) continue;
        if ((wasAwake_ || eyes_.WarningShown()) && monsterAt_ &&
            Horizontal(g.stands[0], *monsterAt_) < kSummonClear &&
            std::fabs(g.stands[0].y - monsterAt_->y) < 2.5f)
            continue;  // no long search near a hunting monster
        if (monsterAt_ && !c.item && Horizontal(g.stands[0], *monsterAt_) < kSleepClear &&
            std::fabs(g.stands[0].y - monsterAt_->y) < 2.5f)
            continue;  // nor beside a sleeping one
        if (wasAwake_ && NoisyWay(way, me)) len += kNoiseDetour;
        if (len < best) {
            best = len;
            pick = g;
        }
    }
    if (pick.kind != GoalKind::None) {
        goal_ = pick;
        return;
    }
    // Nothing known to do: walk the house to see what lies about.
    for (size_t i = 0; i < explore_.size(); ++i) {
        if (explored_[i]) continue;
        std::vector<Vector3> way;
        float len = PathLength(me, explore_[i], &way);
        if (len >= 0 && monsterAt_ && PathPasses(way, me, *monsterAt_, KeepClear())) continue;
        if (len < 0) {
            explored_[i] = true;
            continue;
        }
        if (len < best) {
            best = len;
            goal_ = Goal{};
            goal_.kind = GoalKind::Explore;
            goal_.index = static_cast<int>(i);
            goal_.stands = {explore_[i]};
        }
    }
    if (goal_.kind != GoalKind::None) return;
    bool lockedLeft = false;
    for (auto& s : spots_)
        if (!s.done && !s.unreachable && s.needsLockpick) lockedLeft = true;
    if (lockedLeft && eyes_.Count(ItemType::Lockpick) == 0 && summons_ < kMaxSummonsForAPick) {
        // Out of lockpicks with a locked container left: the Summon button may bring one.
        activity_ = "waiting to summon a lockpick";
        return;
    }
    if (monsterAt_ && !wasAwake_ && !squeeze_) {  // it sleeps in the way: pass it closer
        squeeze_ = true;
        ChooseGoal();
        if (goal_.kind != GoalKind::None) return;
    }
    if (monsterAt_) {  // the monster stands in the way of what is left: wait off its round
        activity_ = "waiting for the monster to move on";
        if (auto refuge = PickRefuge(me, *monsterAt_); refuge && Horizontal(*refuge, me) > 1.0f) {
            goal_ = Goal{};
            goal_.kind = GoalKind::Wait;
            goal_.stands = {*refuge};
            goal_.look = *monsterAt_;
        }
        return;
    }
    hopeless_ = true;  // every container, place and room tried
}

void Bot::GoalFailed() {
    if (goal_.kind == GoalKind::Container && ++spots_[goal_.index].failures >= 2)
        spots_[goal_.index].unreachable = true;
    if (goal_.kind == GoalKind::Item && ++items_[goal_.index].failures >= 2)
        items_[goal_.index].unreachable = true;
    if (goal_.kind == GoalKind::Explore) explored_[goal_.index] = true;
    goal_ = Goal{};
    ClearPath();
}

void Bot::WorkGoal() {
    if (goal_.kind == GoalKind::None) return;
    if (goal_.stand >= goal_.stands.size()) return GoalFailed();
    Vector3 stand = goal_.stands[goal_.stand];
    switch (goal_.kind) {
        case GoalKind::Exit:
            activity_ = "leaving by the front door";
            if (goal_.via) {  // round the monster first
                if (WalkTo(*goal_.via, 0.8f)) {
                    goal_.via.reset();
                    ClearPath();
                }
                return;
            }
            if (WalkTo(stand, 0.2f)) {
                // In the doorway: keep walking into the trigger.
                SetKey("w", true);
            }
            return;
        case GoalKind::Explore:
            activity_ = "looking through the house";
            if (WalkTo(stand, 0.6f)) {
                explored_[goal_.index] = true;
                goal_ = Goal{};
                scanFrames_ = 48;
            }
            return;
        case GoalKind::Container:
        case GoalKind::Item: {
            bool container = goal_.kind == GoalKind::Container;
            activity_ = container ? "going to search container " + std::to_string(spots_[goal_.index].id)
                                  : "going to pick up an item";
            if (container && spots_[goal_.index].done) {
                goal_ = Goal{};
                return;
            }
            if (!container && (!items_[goal_.index].item || !items_[goal_.index].item->enabled())) {
                goal_ = Goal{};  // picked up (or gone)
                return;
            }
            if (!WalkTo(stand, 0.22f)) return;
            ReleaseAll();
            // Aim: at the centre, then the top, then the near side of the furniture.
            Vector3 eye = eyes_.eye();
            Vector3 target = goal_.look;
            if (container) {
                const Bounds& b = spots_[goal_.index].box;
                Vector3 nearPt{std::clamp(eye.x, b.min().x, b.max().x), b.max().y - 0.05f,
                               std::clamp(eye.z, b.min().z, b.max().z)};
                Vector3 topMid{b.center.x, b.max().y - 0.05f, b.center.z};
                Vector3 aims[4] = {Vector3::Lerp(nearPt, b.center, 0.3f), Vector3::Lerp(topMid, nearPt, 0.5f),
                                   b.center, Vector3::Lerp(nearPt, b.center, 0.1f) - Vector3{0, 0.2f, 0}};
                target = aims[aimTry_ % 4];
            }
            activity_ = container ? "searching container " + std::to_string(spots_[goal_.index].id)
                                  : "picking up an item";
            if (aimFrames_ == 0) {
                const GameObject* want = container ? spots_[goal_.index].container->gameObject()
                                                   : items_[goal_.index].item->gameObject();
                Bounds box = container ? spots_[goal_.index].box : ItemBox(items_[goal_.index].item);
                if (auto aim = FindAim(eye, box, want)) {
                    aimYaw_ = aim->first;
                    aimPitch_ = aim->second;
                } else {
                    aimYaw_ = YawTo(eye, target);
                    aimPitch_ = PitchTo(eye, target);
                }
            }
            Look(yaw_ + WrapDelta(aimYaw_ - yaw_), aimPitch_);
            if (++aimFrames_ < kAimFrames) return;
            std::string label = eyes_.Label();
            bool right = container ? StartsWith(label, "Search") : StartsWith(label, "Pick Up");
            if (!right) {
                aimFrames_ = 0;
                if (++aimTry_ >= 4) {
                    aimTry_ = 0;
                    ++goal_.stand;  // try from another place
                    ClearPath();
                }
                return;
            }
            if (container) {
                Spot& s = spots_[goal_.index];
                if (Contains(label, "(Empty)") && s.container && s.container->searched) {
                    s.done = true;
                    goal_ = Goal{};
                    return;
                }
                if (Contains(label, "(Locked)") && eyes_.Count(ItemType::Lockpick) == 0) {
                    s.needsLockpick = true;
                    goal_ = Goal{};
                    return;
                }
                if (Contains(label, "(Stucked)") && eyes_.Count(ItemType::Crowbar) == 0) {
                    s.needsCrowbar = true;
                    goal_ = Goal{};
                    return;
                }
                // No long search, in which the bot cannot move, with the monster about.
                if (!SafeToSearch()) {
                    activity_ = "waiting to search container " + std::to_string(s.id);
                    return;
                }
                if (Contains(label, "(Locked)")) picker_.NewLock(spots_[goal_.index].id);
                if (Contains(label, "(Locked)")) picker_.Begin();
                searchSpot_ = goal_.index;
            }
            if (!pressed_ || aimFrames_ % 30 == 0) {
                Send("press SearchButton");
                Send("release SearchButton");
                pressed_ = true;
            }
            return;
        }
        case GoalKind::Wait:
            activity_ = "waiting for the monster to move on";
            if (WalkTo(stand, 0.4f)) {
                ReleaseAll();
                TurnTowards(YawTo(eyes_.eye(), goal_.look), 5, 8);
            }
            return;
        case GoalKind::Flee:
        case GoalKind::None:
            return;
    }
}

// ---- Walking --------------------------------------------------------------------------------

void Bot::ClearPath() {
    path_.clear();
    corner_ = 0;
    unstick_ = 0;
    unstickFrames_ = 0;
    progressAt_ = Now();
    progressPos_ = eyes_.feet();
}

bool Bot::WalkTo(Vector3 target, float arrive) {
    Vector3 me = eyes_.feet();
    if (path_.empty() || Horizontal(pathTarget_, target) > 0.05f) {
        path_.clear();
        PathLength(me, target, &path_);
        if (path_.empty()) path_ = {target};
        corner_ = 0;
        pathTarget_ = target;
        progressAt_ = Now();
        progressPos_ = me;
    }
    // A monster seen on the way: choose again (not a failure of the goal).
    if (monsterAt_ && frame_ % 15 == 0 && goal_.kind != GoalKind::Flee &&
        PathPasses(std::vector<Vector3>(path_.begin() + static_cast<long>(corner_), path_.end()), me,
                   *monsterAt_, KeepClear())) {
        ReleaseAll();
        goal_ = Goal{};
        path_.clear();
        return false;
    }
    // Skip corners already reached.
    while (corner_ + 1 < path_.size() && Horizontal(me, path_[corner_]) < 0.35f)
        ++corner_;
    Vector3 next = path_[corner_];
    bool last = corner_ + 1 >= path_.size();
    if (last && Horizontal(me, target) < arrive) {
        SetKey("w", false);
        SetKey("a", false);
        SetKey("d", false);
        SetKey("s", false);
        return true;
    }
    if (unstickFrames_ > 0) {  // backing off and stepping aside
        --unstickFrames_;
        SetKey("w", false);
        SetKey("s", unstickFrames_ > 12);
        SetKey(unstick_ % 2 ? "a" : "d", unstickFrames_ <= 12);
        if (unstickFrames_ == 0) {
            SetKey("s", false);
            SetKey("a", false);
            SetKey("d", false);
            path_.clear();
        }
        return false;
    }
    // Forward and sideways together carry the body faster than either alone: far from the goal
    // the bot looks 45 degrees left of its way and holds both.
    bool sprint = !last || Horizontal(me, target) > kSprintFrom;
    float want = YawTo(me, next);
    float heading = sprint ? want - 45.0f : want;
    float err = WrapDelta(heading - yaw_);
    TurnTowards(heading, 8, 12);
    bool slow = last && Horizontal(me, target) < 0.6f;
    // Close to the goal: step in short taps so as not to overshoot.
    bool go = std::fabs(err) < 40 && (!slow || frame_ % 3 == 0);
    SetKey("w", go);
    SetKey("d", go && sprint);
    SetKey("a", false);
    SetKey("s", false);
    if (Vector3::Distance(me, progressPos_) > 0.4f) {
        progressPos_ = me;
        progressAt_ = Now();
    } else if (Now() - progressAt_ > 1.5f) {
        ++unstick_;
        unstickFrames_ = 30;
        progressAt_ = Now();
        if (unstick_ > 4) {
            SetKey("w", false);
            ++goal_.stand;  // this place cannot be reached; try the next or give up
            if (goal_.kind == GoalKind::Flee || goal_.kind == GoalKind::Exit) {
                goal_.stand = 0;
                unstick_ = 0;
            }
            path_.clear();
            unstick_ = 0;
        }
    }
    return false;
}

// ---- After a game that could not be won ---------------------------------------------------------

std::string Bot::Diagnose() const {
    // The game is over for the bot: now it may look where the missing keys were.
    std::string out;
    auto add = [&](const std::string& s) { out += (out.empty() ? "" : "; ") + s; };
    for (const Spot& s : spots_)
        if (s.unreachable && !s.done)
            add("container " + std::to_string(s.id) + " could not be searched from any place to stand");
        else if (!s.done && s.needsLockpick)
            add("container " + std::to_string(s.id) + " is locked and no lockpick is left");
        else if (!s.done && s.needsCrowbar)
            add("container " + std::to_string(s.id) + " is stuck and no crowbar was found");
    for (Item* it : FindObjectsOfType<Item>()) {
        if (!it->enabled() || it->type != ItemType::Key) continue;
        bool carried = false;
        for (auto& c : eyes_.gm()->inventory)
            if (c.get() == it) carried = true;
        if (carried) continue;
        Vector3 p = it->transform()->position();
        bool inside = Vector3::Distance(p, {-10, -10, -10}) < 1.0f;
        if (inside) {
            for (const Spot& s : spots_)
                for (auto& in : s.container ? s.container->items : std::vector<Ref<Item>>{})
                    if (in.get() == it)
                        add("a key is in container " + std::to_string(s.id) +
                            (s.unreachable ? ", which could not be searched"
                             : s.done      ? ""
                                           : ", not searched"));
        } else {
            bool seen = false, unreachable = false;
            for (auto& s : items_)
                if (s.item.get() == it) {
                    seen = true;
                    unreachable = s.unreachable;
                }
            add("a key lies at place " + std::to_string(it->placeId) +
                (unreachable ? ", which no standing place can target"
                 : seen      ? ""
                             : ", never seen"));
        }
    }
    return out;
}

}  // namespace nyx
