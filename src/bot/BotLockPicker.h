#pragma once
// Plays the lock-picking controls as a player does: taps where the pick should sit, holds Turn
// and watches the rod. A rod that turns all the way opens the lock; a rod that stops short says
// the pick is near the spot (the further it turned, the nearer); a rod that does not move says
// the pick is far from it. The pick takes damage whenever the rod jams, so each try is short.
#include <functional>
#include <string>
#include <vector>

namespace nyx {

class BotEyes;

class BotLockPicker {
public:
    /// Sends one console line of player input.
    using Send = std::function<void(const std::string&)>;

    /// A new lock: forget what the last one answered. The screen mapping learnt is kept.
    void NewLock();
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
    int still_ = 0;
    int tries_ = 0;
    int damage_ = 0;
    bool restart_ = false;
    std::vector<std::pair<float, float>> answers_;
    // The screen mapping of the pick's travel, learnt from two taps: x = a + position * b.
    float a_ = 0, b_ = 0;
    bool calibrated_ = false;
    float areaLeft_ = 0, areaRight_ = 0, areaY_ = 0;
};

}  // namespace nyx
