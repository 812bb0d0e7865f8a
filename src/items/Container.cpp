/*
 * Gives a searchable container its random lock and drives the label and outline shown while it is
 * looked at. Awake draws the lock first, then finds the label and the game master by tag; those
 * lookups may fail, so later uses check for null. SeeObject and LoseObject register and clear the
 * container as the game master's current one, and UpdateText picks the label row from the lock and
 * the searched flag.
 */
#include "items/Container.h"

#include <string_view>

#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {
constexpr int kLockDrawPauseMs = 10;        // between the generator's seed and its draw
constexpr float kSweetSpotWidth = 0.3f;     // part of the lockpick's travel
constexpr float kSweetSpotMaxStart = 0.7f;  // so the sweet spot ends inside [0, 1]

// Holds a label and the numbers for its x position, which follows from the text length. "Search
// (Locked)" has 15 characters: -10 * 15 - 49 = -199. Changing a text therefore moves its label.
struct LabelRow {
    std::string_view text;
    float factor;  // pixels per character of the whole label
    float offset;  // pixels
    float x() const { return factor * static_cast<float>(text.size()) + offset; }
};
// NOTE: the plain "Search" row is deliberately -12 per character and -53, unlike the others.
constexpr LabelRow kLocked{"Search (Locked)", -10, -49};
constexpr LabelRow kStuck{"Search (Stucked)", -10, -45};
constexpr LabelRow kEmpty{"Search (Empty)", -10, -51};
constexpr LabelRow kPlain{"Search", -12, -53};
}  // namespace

const char* LockTypeName(LockType t) {
    switch (t) {
        case LockType::None:
            return "None";
        case LockType::Crowbar:
            return "Crowbar";
        case LockType::Lockpick:
            return "Lockpick";
    }
    return "Unknown";
}

void Container::DrawLock() {
    SeededRandom generator = SeededRandom::FromClock();
    Engine::Get().PauseThread(kLockDrawPauseMs);
    // The cast needs a draw of 0, 1 or 2, the values of LockType.
    lockType = static_cast<LockType>(generator.Next(0, 3));
    // Drops the range of an earlier draw, so that only a Lockpick lock has one.
    unlockRange.reset();
    if (lockType == LockType::Lockpick) DrawUnlockRange();
}

void Container::DrawUnlockRange() {
    // A start of 0.5 gives the range 0.5 to 0.8; the largest start, 0.7, ends at 1.
    float r = Random::Range(0.0f, kSweetSpotMaxStart);
    unlockRange = std::make_shared<UnlockRange>(r, r + kSweetSpotWidth);
}

void Container::Awake() {
    DrawLock();
    if (GameObject* label = FindWithTag("ItemText")) {
        textRect = label->GetComponent<RectTransform>();
        itemText = label->GetComponent<Text>();
    }
    if (itemText) itemText->SetEnabled(false);
    myOutline = GetComponent<Outline>();
    if (GameObject* cam = FindWithTag("MainCamera")) gm = cam->GetComponent<GameMaster>();
}

void Container::UpdateText() {
    // The lock comes before the searched flag: "Empty" appears only when the lock type is None.
    const LabelRow& row = lockType == LockType::Lockpick  ? kLocked
                          : lockType == LockType::Crowbar ? kStuck
                          : searched                      ? kEmpty
                                                          : kPlain;
    if (itemText) itemText->text.assign(row.text);  // keeps the label's buffer
    if (textRect) textRect->anchoredPosition = {row.x(), 0};
}

void Container::SeeObject() {
    UpdateText();
    if (gm) gm->currentContainer = this;
    if (itemText) itemText->SetEnabled(true);
    if (myOutline) myOutline->SetEnabled(true);
}

void Container::LoseObject() {
    // Cleared without checking who is current, so when the look moves between containers,
    // LoseObject of the old one must run before SeeObject of the new one.
    if (gm) gm->currentContainer = nullptr;
    if (itemText) itemText->SetEnabled(false);
    if (myOutline) myOutline->SetEnabled(false);
}

bool Container::CallMethod(std::string_view name) {
    if (name == "UpdateText")
        UpdateText();
    else if (name == "SeeObject")
        SeeObject();
    else if (name == "LoseObject")
        LoseObject();
    else
        return false;
    return true;
}

}  // namespace nyx
