#pragma once
// A bot that plays new games of the level to the end as a player does. It moves with the keys,
// looks with the look input and presses the on-screen controls through the console's player
// commands; it knows what a player knows (BotEyes) and remembers the house's layout: the
// furniture, the hiding places, the way out and the navigation mesh. Each game it plays ends in
// a BotGameReport.
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bot/BotEyes.h"
#include "bot/BotLockPicker.h"
#include "bot/BotReport.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/physics/Bounds.h"

namespace nyx {

class Container;
class GameObject;
class Item;

class Bot {
public:
    struct Options {
        int games = 1;                // new games to play; 0 plays until stopped
        float maxGameSeconds = 2400;  // a game still running after this is lost ("time out")
    };

    explicit Bot(Options o);
    ~Bot();

    /// One frame, before the input of the frame is applied.
    void Tick();
    /// Lets go of every key and control; the bot does nothing more.
    void Stop();
    bool finished() const { return phase_ == Phase::Done; }
    const std::vector<BotGameReport>& reports() const { return reports_; }
    /// Called with each game's report as the game ends.
    std::function<void(const BotGameReport&)> onReport;
    /// Every console line the bot has sent, counted by command name.
    const std::map<std::string, int>& commandsSent() const { return sent_; }
    /// What the bot is doing now, in a few words.
    const std::string& activity() const { return activity_; }

private:
    enum class Phase { Menu, Level, Ending, Done };
    enum class GoalKind { None, Container, Item, Explore, Exit, Flee, Wait };

    struct Spot {  // a piece of furniture the bot remembers
        Ref<Container> container;
        int id = 0;
        Vector3 centre;
        Bounds box;
        bool done = false;  // searched, or seen empty
        bool needsCrowbar = false;
        bool needsLockpick = false;
        bool unreachable = false;
        int failures = 0;
    };
    struct SeenItem {
        Ref<Item> item;  // reads null once the item is used up
        Vector3 pos;
        bool unreachable = false;
        int failures = 0;
    };
    struct Goal {
        GoalKind kind = GoalKind::None;
        int index = -1;               // into spots_ / items_ / explore_
        std::vector<Vector3> stands;  // where to stand, best first
        size_t stand = 0;
        Vector3 look;                // what to look at once there
        std::optional<Vector3> via;  // a point to pass first, to keep clear of the monster
    };

    void Send(const std::string& line);
    void SetKey(const char* key, bool down);
    void ReleaseAll();
    void Look(float yaw, float pitch);
    void TurnTowards(float yaw, float pitch, float maxStep);

    // Phases.
    void TickMenu();
    void TickLevel();
    void TickEnding();
    void EndGame(bool won, const std::string& reason);
    void LearnHouse();
    std::string Diagnose() const;

    // Playing.
    void Perceive();
    bool HandleThreat();
    bool CastSpell();
    bool TickSummon();
    /// Where to go out of the monster's way: a hiding place or a spot off its round that the bot
    /// reaches well before the monster (at `danger`) can, by a way not passing it.
    std::optional<Vector3> PickRefuge(Vector3 me, Vector3 danger) const;
    void FindRefuges();
    /// A point to pass on the way from `me` to `to` so that both legs keep `clear` metres from
    /// the monster at `danger`; none when every such way is blocked.
    std::optional<Vector3> WayAround(Vector3 me, Vector3 to, Vector3 danger, float clear) const;
    /// Whether a search, in which the bot cannot move, may begin now.
    bool SafeToSearch() const;
    /// Whether the way from `from` along `corners` steps on a noisy board.
    bool NoisyWay(const std::vector<Vector3>& corners, Vector3 from) const;
    void ChooseGoal();
    bool PlanContainer(int i, Goal& g) const;
    bool PlanItem(int i, Goal& g) const;
    void WorkGoal();
    bool WalkTo(Vector3 target, float arrive);  // true on arrival
    void ClearPath();
    float PathLength(Vector3 from, Vector3 to, std::vector<Vector3>* corners = nullptr) const;
    void GoalFailed();
    static std::optional<std::pair<float, float>> FindAim(Vector3 eye, const Bounds& box,
                                                          const GameObject* target);
    static Bounds ItemBox(const Item* it);
    /// A goal of `kind` with up to five of `stands` (path length, place), nearest first, each at
    /// least `apart` metres across from the ones before it.
    static Goal GoalAt(GoalKind kind, int index, std::vector<std::pair<float, Vector3>> stands, float apart);
    static bool PathPasses(const std::vector<Vector3>& corners, Vector3 from, Vector3 point, float radius);
    float Now() const;
    float KeepClear() const;

    Options options_;
    Phase phase_ = Phase::Menu;
    BotEyes eyes_;
    BotLockPicker picker_;
    std::vector<BotGameReport> reports_;
    BotGameReport report_;
    std::map<std::string, int> sent_;
    std::set<std::string> keysDown_;
    std::string activity_ = "waiting for the main menu";
    int menuFrames_ = 0;
    int gamesStarted_ = 0;

    // Per game.
    bool learnt_ = false;
    float levelStart_ = 0;
    std::uint64_t levelStartFrame_ = 0;
    std::chrono::steady_clock::time_point wallStart_;
    float yaw_ = 0, pitch_ = 0;
    bool lookKnown_ = false;
    std::vector<Spot> spots_;
    std::vector<SeenItem> items_;
    std::vector<Vector3> explore_;
    std::vector<bool> explored_;
    std::vector<Bounds> hides_;
    std::vector<Bounds> noises_;
    std::vector<Vector3> refuges_;  // spots off the monster's round
    bool squeeze_ = false;          // passing a sleeping monster closer, as there is no other way
    std::optional<Bounds> exit_;
    Goal goal_;
    std::vector<Vector3> path_;
    size_t corner_ = 0;
    Vector3 pathTarget_;
    float progressAt_ = 0;
    Vector3 progressPos_;
    int unstick_ = 0;
    int unstickFrames_ = 0;
    int frame_ = 0;
    int chooseAt_ = 0;
    // At the goal: aiming and pressing.
    int aimFrames_ = 0;
    int aimTry_ = 0;
    float aimYaw_ = 0, aimPitch_ = 0;
    bool pressed_ = false;
    int waitFrames_ = 0;
    bool searchRunning_ = false;
    int searchSpot_ = -1;
    int scanFrames_ = 0;
    // The monster.
    std::optional<Vector3> monsterAt_;
    float monsterSeenAt_ = -100;
    float fleeUntil_ = -100;
    float replanAt_ = -100;
    bool wasAwake_ = false;
    int spellWait_ = 0;
    int dollsBefore_ = 0;
    int picksBefore_ = 0;
    int lockpicksHeld_ = 0;
    int objectiveWait_ = 0;
    bool hopeless_ = false;
    int summons_ = 0;
    int summonAt_ = 0;
    int keysSeen_ = 0;  // keys in the inventory bar when last looked
    int quitStep_ = 0;
};

}  // namespace nyx
