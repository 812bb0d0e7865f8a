#pragma once
// A searchable piece of furniture. Each draws its lock when it is created: none, stuck (a crowbar
// is needed) or locked (a lockpick and the lock-picking mini-game are needed, with the lock's sweet
// spot drawn here). While looked at it shows the shared look-at label and its outline.
#include <memory>
#include <vector>

#include "items/Item.h"
#include "lockpick/BrasswickLockpickable.h"

namespace nyx {

class GameMaster;

enum class LockType : int { None = 0, Crowbar = 1, Lockpick = 2 };

/// "None", "Crowbar", "Lockpick".
const char* LockTypeName(LockType t);

class Container : public Component {
    NYX_COMPONENT(Container)
public:
    using UnlockRange = BrasswickLockpickable::UnlockRange;

    Ref<Text> itemText;
    Ref<Outline> myOutline;
    Ref<GameMaster> gm;
    bool searched = false;                     // a search completed; never returns to false
    std::vector<Ref<Item>> items;              // inside, in the order they were put in
    std::shared_ptr<UnlockRange> unlockRange;  // the lock's sweet spot; only for a Lockpick lock
    Ref<RectTransform> textRect;
    LockType lockType = LockType::None;
    int containerId = 0;  // scene-set, unique among containers

    template <class V>
    void fields(V& v) {
        v("containerId", containerId);
    }

    void Awake() override;
    bool CallMethod(std::string_view name) override;

    /// Writes the label text and x position from the lock and the searched flag.
    void UpdateText();
    void SeeObject();
    void LoseObject();

    /// Draws a lock: a fresh clock-seeded generator, a 10 ms pause of the game thread, then one of
    /// the three lock types; a Lockpick lock also gets a 0.3 wide sweet spot inside [0, 1].
    void DrawLock();
    /// Draws the lock's 0.3 wide sweet spot inside [0, 1], as a Lockpick lock gets at creation.
    void DrawUnlockRange();
};

}  // namespace nyx
