#pragma once
// Plays the lock-picking controls as a player does: taps where the pick should sit, holds Turn
// and watches the rod. A rod that turns all the way opens the lock; a rod that slows down short
// of the end says the pick is beside the spot (the further it would turn, the nearer), and
// letting go as it slows spares the pick; a rod that does not move says the pick is far from it,
// and hurts the pick at once. The answers of each lock are remembered for the next attempt.
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace nyx {

class BotEyes;

class BotLockPicker {
public:
    /// Sends one console line of player input.
    using Send = std::function<void(const std::string&)>;

    /// The lock of container `lockId` is picked next: what it answered before is remembered.
    void NewLock(int lockId);
    /// A new game: the locks are new.
    void ForgetLocks();
    /// The lock-picking controls have just been shown (a new attempt on the current lock).
    void Begin();
    /// One frame of play while the lock-picking controls are shown.
    void Tick(const BotEyes& eyes, const Send& send);
    /// The attempt was cancelled by the bot and should be started again with the search button.
    bool wantsRestart() const { return restart_; }
    void ClearRestart() { restart_ = false; }
    int tries() const { return tries_; }
    int damageEvents() const { return damage_; }

    /// The next pick position to try, from what the lock has answered so far: pairs of (pick
    /// position, how far the rod turned as a fraction of a full turn). `maxReach` is the highest
    /// position a tap can set.
    static float NextPosition(const std::vector<std::pair<float, float>>& answers, float maxReach);
    /// Whether a rod that turned `step` degrees in its `frame`-th frame of turning, to `rod`
    /// degrees, after `lastStep` the frame before, is slowing down.
    static bool SlowingDown(int frame, float rod, float step, float lastStep);
    /// Where a rod seen slowing down at `rod` degrees will stop, in degrees.
    static float StopFromSlowing(float rod);

private:
    enum class Step { Calibrate, Place, Turn, Release, Cancelled };
    bool FindArea();
    float ScreenXFor(float position) const;

    Step step_ = Step::Calibrate;
    int frames_ = 0;
    int tap_ = 0;  // taps made in this step
    float calibX_[2] = {0, 0}, calibP_[2] = {0, 0};
    float releasedAt_ = 0;
    float target_ = 0.45f;
    float rodLast_ = 0, rodPeak_ = 0;
    float lastStep_ = 0;  // degrees the rod turned in the last frame
    int still_ = 0;       // frames the rod has not moved near the end stop
    int tries_ = 0;
    int damage_ = 0;
    bool restart_ = false;
    std::vector<std::pair<float, float>> answers_;
    std::map<int, std::vector<std::pair<float, float>>> memory_;  // answers by lock
    int lockId_ = -1;
    // The screen mapping of the pick's travel, learnt from two taps: x = a + position * b.
    float a_ = 0, b_ = 0;
    bool calibrated_ = false;
    float areaLeft_ = 0, areaRight_ = 0, areaY_ = 0;
};

}  // namespace nyx
