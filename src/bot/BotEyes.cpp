/*
 * Answers the bot's questions about the running game by reading scene objects afresh on each call.
 * Attach caches the game master, the player and the camera, and has to succeed before most queries
 * say anything useful; the lookups by object name or tag work without it. Where an object is
 * absent, the answer is a neutral one such as false, zero or an empty string. SeeMonster and
 * SeeItems both go through InSight, which measures from the camera.
 */
#include "bot/BotEyes.h"

#include <cmath>

#include "items/Item.h"
#include "lockpick/BrasswickLockpickMaster.h"
#include "monster/Evil.h"
#include "platform/core/SceneManager.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/render/BloodOverlay.h"
#include "platform/ui/CanvasGroup.h"
#include "player/Player.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {
constexpr Vector3 kParked{-10, -10, -10};

bool CanvasOn(const char* name) {
    GameObject* go = SceneManager::Active().Find(name);
    if (!go) return false;
    Canvas* c = go->GetComponent<Canvas>();
    return c && c->enabled();
}

bool Visible(const CanvasGroup* g) {
    return g && g->alpha > 0.05f;
}
}  // namespace

// The pointers are cleared first, so a failed call cannot leave ones from an earlier level. A
// false result may still leave some set, when the objects exist but a component is missing.
bool BotEyes::Attach() {
    gm_ = nullptr;
    player_ = nullptr;
    camera_ = nullptr;
    GameObject* cam = FindWithTag("MainCamera");
    GameObject* body = FindWithTag("Player");
    if (!cam || !body) return false;
    gm_ = cam->GetComponent<GameMaster>();
    player_ = body->GetComponent<Player>();
    camera_ = cam->transform();
    return gm_ && player_;
}

Vector3 BotEyes::eye() const {
    return camera_ ? camera_->position() : Vector3{};
}
Vector3 BotEyes::feet() const {
    return player_ ? player_->transform()->position() : Vector3{};
}
Vector3 BotEyes::forward() const {
    return camera_ ? camera_->forward() : Vector3::forward();
}

std::string BotEyes::Label() const {
    GameObject* go = FindWithTag("ItemText");
    if (!go) return {};
    Text* t = go->GetComponent<Text>();
    if (!t || !t->isActiveAndEnabled()) return {};
    return t->text;
}

std::string BotEyes::Hint() const {
    if (!gm_ || !gm_->itemHint || !Visible(gm_->itemHintCanvas)) return {};
    return gm_->itemHint->text;
}

bool BotEyes::ObjectiveShown() const {
    return gm_ && gm_->objectiveCanvas && gm_->objectiveCanvas->alpha > 0.5f &&
           gm_->objectiveCanvas->interactable;
}
bool BotEyes::LockControlsShown() const {
    return CanvasOn("LockpickActionsCanvas");
}
bool BotEyes::Searching() const {
    return gm_ && Visible(gm_->progressCanvas);
}
bool BotEyes::GameOverShown() const {
    return CanvasOn("GameOverCanvas");
}
bool BotEyes::CompletedShown() const {
    return CanvasOn("GameCompletedCanvas");
}
// With the music at 0.45 or louder, the answer rests on HearMonster, so a monster beyond its
// sound's reach counts as asleep.
bool BotEyes::MonsterAwake() const {
    // The music drops while it hunts and climbs back once it sleeps; its own sound only plays
    // while it hunts.
    if (gm_ && gm_->musicPlayer && gm_->musicPlayer->volume < 0.45f) return true;
    return HearMonster().has_value();
}
bool BotEyes::Chased() const {
    float a = BloodOverlay::amount();
    // Both ends are excluded: an amount of 0.5 is a chase, 0.95 is not.
    return a > 0.3f && a < 0.9f;
}

bool BotEyes::WarningShown() const {
    return gm_ && gm_->ps && gm_->ps->isPlaying();
}

int BotEyes::Count(ItemType t) const {
    if (!gm_) return 0;
    int n = 0;
    for (auto& it : gm_->inventory)
        if (it && it->type == t) ++n;
    return n;
}

bool BotEyes::SpellButtonLit(const std::string& name) const {
    GameObject* go = SceneManager::Active().Find(name);
    if (!go) return false;
    CanvasGroup* g = go->GetComponent<CanvasGroup>();
    // A button without a CanvasGroup has nothing to dim it, so it counts as lit.
    return !g || g->alpha > 0.9f;
}

float BotEyes::PickPosition() const {
    return gm_ && gm_->lp ? gm_->lp->PickPosition() : 0;
}
float BotEyes::RodAngle() const {
    return gm_ && gm_->lp ? gm_->lp->RodAngle() : 0;
}
// Counts just the first 0.025 seconds of the sound, so the rest of its playback does not keep
// adding to the lock picker's damage count.
bool BotEyes::PickDamageHeard() const {
    return gm_ && gm_->lockpickDmgSound && gm_->lockpickDmgSound->isPlaying() &&
           gm_->lockpickDmgSound->time() < 1.5f / 60.0f;
}

bool BotEyes::InSight(Vector3 target, const Transform* owner) const {
    Vector3 from = eye();
    Vector3 d = target - from;
    float dist = d.magnitude();
    if (dist > kSightRange) return false;
    // Returns before the division below, which a zero distance would spoil; the angle is not
    // tested this close.
    if (dist < 0.05f) return true;
    Vector3 dir = d / dist;
    if (Vector3::Angle(forward(), dir) > kSightHalfAngle) return false;
    RaycastHit hit;
    if (!Physics::Raycast(from, dir, hit, dist, Layers::kDefaultRaycastMask, QueryTriggers::Ignore))
        return true;
    // A hit in the last 0.25 units counts as reaching the target: at distance 10, a hit at 9.8
    // passes, while one at 9.5 must belong to the owner.
    if (hit.distance >= dist - 0.25f) return true;
    return owner && hit.transform && (hit.transform == owner || hit.transform->IsChildOf(owner));
}

// Returns the monster's base position, not the point that was seen.
std::optional<Vector3> BotEyes::SeeMonster() const {
    if (!gm_ || !gm_->monsterEvil) return std::nullopt;
    Transform* m = gm_->monsterEvil->transform();
    Vector3 p = m->position();
    // Body and head: either in the beam and in the open is enough.
    for (float h : {0.9f, 1.6f})
        if (InSight(p + Vector3{0, h, 0}, m)) return p;
    return std::nullopt;
}

// Walls and facing play no part here, just volume and distance.
std::optional<Vector3> BotEyes::HearMonster() const {
    if (!gm_ || !gm_->monsterEvil) return std::nullopt;
    Evil* e = gm_->monsterEvil;
    AudioSource* s = e->mySound;
    if (!s || !s->isPlaying() || s->volume <= 0) return std::nullopt;
    Vector3 p = e->transform()->position();
    if (Vector3::Distance(p, eye()) >= s->maxDistance) return std::nullopt;
    return p;
}

std::vector<Item*> BotEyes::SeeItems() const {
    std::vector<Item*> out;
    for (Item* it : FindObjectsOfType<Item>()) {
        if (!it->enabled()) continue;  // carried items are hidden
        Vector3 p = it->transform()->position();
        if (Vector3::Distance(p, kParked) < 1.0f) continue;  // inside a container: not in view
        if (InSight(p, it->transform())) out.push_back(it);
    }
    return out;
}

}  // namespace nyx
