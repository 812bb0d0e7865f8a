#pragma once
// What the bot knows of a game in progress, limited to what a player knows: the screen (look-at
// label, hint line, inventory bar, which controls are shown, the end screens, the blood and the
// dread effects), the lock close-up (where the pick sits, how far the rod turns, the damage
// sound), what lies in the flashlight's beam with nothing in between, and what can be heard.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace nyx {

class GameMaster;
class Item;
class Player;
class Transform;
class Collider;
enum class ItemType : int;

class BotEyes {
public:
    /// How far the flashlight lights the house, and the half angle of what the bot notices in it.
    static constexpr float kSightRange = 18.0f;
    static constexpr float kSightHalfAngle = 50.0f;  // about the view's width

    /// Finds the level's objects; false while no level is running.
    bool Attach();
    GameMaster* gm() const { return gm_; }
    Player* player() const { return player_; }

    Vector3 eye() const;      // camera position
    Vector3 feet() const;     // the body's position
    Vector3 forward() const;  // where the camera looks

    // ---- The screen --------------------------------------------------------------------------
    std::string Label() const;  // the look-at label while it is shown, else ""
    std::string Hint() const;   // the hint line while it is visible, else ""
    bool ObjectiveShown() const;
    bool LockControlsShown() const;
    bool Searching() const;  // the search progress bar is shown
    bool GameOverShown() const;
    bool CompletedShown() const;
    bool MonsterAwake() const;  // the music has dropped, or its sound is heard
    bool Chased() const;        // the chase blood shows on the screen
    bool WarningShown() const;  // the warning particles drift about: it wakes soon, or is awake
    int Count(ItemType t) const;
    bool SpellButtonLit(const std::string& name) const;

    // ---- The lock close-up -------------------------------------------------------------------
    float PickPosition() const;  // 0 far left .. 1 far right, as the pick is drawn
    float RodAngle() const;      // degrees the rod has turned
    bool PickDamageHeard() const;

    // ---- Sight and hearing -------------------------------------------------------------------
    /// True when `target` is in the beam and the first thing a ray from the eye meets is part of
    /// `owner` (or nothing before the target).
    bool InSight(Vector3 target, const Transform* owner) const;
    std::optional<Vector3> SeeMonster() const;
    /// The monster's position when its own sound can be heard here.
    std::optional<Vector3> HearMonster() const;
    std::vector<Item*> SeeItems() const;

private:
    GameMaster* gm_ = nullptr;
    Player* player_ = nullptr;
    Transform* camera_ = nullptr;
};

}  // namespace nyx
