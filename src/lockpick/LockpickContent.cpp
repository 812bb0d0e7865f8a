/*
 * Builds the lock-picking objects in a scene and connects them to the game. The model comes first,
 * because the on-screen controls are pointed at the controller it returns; the GameMaster then
 * receives the lock, the button labels, the sounds and the outcome listeners. The model and the
 * controls are looked up before anything is created, so objects already in the scene are kept and
 * completed.
 */
#include "lockpick/LockpickContent.h"

#include <memory>

#include "lockpick/LockPickCancelButton.h"
#include "lockpick/LockPickRotate.h"
#include "lockpick/LockPickTurnButton.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Scene.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "session/GameMaster.h"

namespace nyx {

namespace {

constexpr float kLockDistance = 0.35f;     // metres in front of the close-up camera
constexpr float kShakeSeconds = 0.25f;     // length of the "Damage" shake
constexpr float kShakeMetres = 0.004f;     // its sideways travel
constexpr int kControlsSortingOrder = 10;  // above the level's other interface
constexpr float kButtonMargin = 60;        // canvas units from the screen's corners
const Vector2 kButtonSize{300, 150};       // canvas units

// Returns the component already on the object, with its settings untouched, and adds one only when
// there is none.
template <class T>
T* Ensure(GameObject* go) {
    if (T* c = go->GetComponent<T>()) return c;
    return go->AddComponent<T>();
}

// Searches direct children only, so an object of the same name deeper down does not count; among
// duplicates the first wins.
GameObject* EnsureChild(Scene& s, Transform* parent, const std::string& name) {
    for (Transform* ch : parent->children())
        if (ch->gameObject()->name == name) return ch->gameObject();
    return s.CreateGameObject(name, parent);
}

/// The controller's "Damage" state: a short sideways shake of the lock, then back at rest.
std::shared_ptr<AnimatorController> ShakeController() {
    auto shake = std::make_shared<AnimationClip>();
    shake->name = "animations/lock_damage";
    using P = TransformCurve::Property;
    // Each pair is a time in seconds and a fraction of kShakeMetres: at 0.15 s the lock is 0.6 x
    // 0.004 = 0.0024 m to the side. The last key returns to 0 so that the lock does not stay
    // displaced.
    const float keys[][2] = {{0, 0},        {0.05f, 1},    {0.1f, -1},
                             {0.15f, 0.6f}, {0.2f, -0.4f}, {kShakeSeconds, 0}};
    for (const auto& k : keys)
        shake->AddKey("", P::Position, k[0], {k[1] * kShakeMetres, 0, 0});
    auto c = std::make_shared<AnimatorController>();
    c->name = "animations/lock";
    c->defaultState = "Idle";
    c->states.push_back({"Idle", {}, 1, ""});
    // The state name must match the one DamagePick plays on the Animator it finds below the
    // controller.
    c->states.push_back({"Damage", AssetRef<AnimationClip>(shake), 1, "Idle"});
    return c;
}

void Stretch(GameObject* go) {
    Ensure<RectTransform>(go)->Stretch();
}

/// A button-sized rectangle in a bottom corner of the screen (right when `right`).
void PlaceInCorner(GameObject* go, bool right) {
    auto* rt = Ensure<RectTransform>(go);
    float x = right ? 1.0f : 0.0f;
    // Anchors and pivot share one corner, so the offset runs from the screen's corner to the
    // button's own. It has to point inward: x is -60 on the right and 60 on the left, while y is
    // 60 for both.
    rt->anchorMin = rt->anchorMax = rt->pivot = {x, 0};
    rt->anchoredPosition = {right ? -kButtonMargin : kButtonMargin, kButtonMargin};
    rt->sizeDelta = kButtonSize;
}

}  // namespace

BrasswickLockpickMaster* AddLockModel(Scene& s) {
    GameObject* padlock = s.FindIncludingInactive("Lockpick Padlock Rusted");
    if (!padlock) padlock = s.CreateGameObject("Lockpick Padlock Rusted");
    auto* master = Ensure<BrasswickLockpickMaster>(padlock);
    auto* lock = Ensure<BrasswickLockpickable>(padlock);
    // Replaces any controller the scene had set, so that the lock and the controller on this
    // object belong together.
    lock->master = master;
    auto* cam = Ensure<Camera>(padlock);
    // The lock hangs 0.35 m ahead and the lockpick 0.02 m nearer, at about 0.33 m, so the near
    // plane has to lie well inside that or it would cut the model.
    cam->nearClipPlane = 0.05f;
    cam->SetEnabled(false);

    GameObject* mount = EnsureChild(s, padlock->transform(), "Lock Mount");
    mount->transform()->SetLocalPosition({0, 0, kLockDistance});
    // The shake needs an object of its own: its keys are positions around 0, which on the mount
    // would overwrite the 0.35 m distance, and the root below is left free for the controller's
    // tilt.
    GameObject* shake = EnsureChild(s, mount->transform(), "Lock Shake");  // the clip moves this one
    Ensure<Animator>(shake)->controller = AssetRef<AnimatorController>(ShakeController());
    GameObject* root = EnsureChild(s, shake->transform(), "Lock Root");
    GameObject* rod = EnsureChild(s, root->transform(), "Rod");
    GameObject* pick = EnsureChild(s, root->transform(), "Lockpick");
    pick->transform()->SetLocalPosition({0, 0, -0.02f});  // just in front of the keyway

    master->lockpickRenderCamera = cam;
    master->lockRoot = root;
    master->rod = rod;
    master->lockpick = pick;
    return master;
}

void AddLockpickControls(Scene& s, Transform* uiRoot, BrasswickLockpickMaster& master) {
    GameObject* canvasGo = s.FindIncludingInactive("LockpickActionsCanvas");
    if (!canvasGo) {
        canvasGo = s.CreateGameObject("LockpickActionsCanvas", uiRoot);
        // Only a canvas created here is switched off; one that came with the scene keeps its
        // state.
        Ensure<Canvas>(canvasGo)->SetEnabled(false);
    }
    auto* canvas = Ensure<Canvas>(canvasGo);
    canvas->sortingOrder = kControlsSortingOrder;
    Stretch(canvasGo);

    // The touch area first, so that the buttons lie above it.
    GameObject* area = EnsureChild(s, canvasGo->transform(), "LockRotateArea");
    Stretch(area);
    Ensure<Image>(area)->color = {0, 0, 0, 0};  // invisible, but it catches taps
    Ensure<LockPickRotate>(area)->lockPick = &master;

    GameObject* turnGo = EnsureChild(s, canvasGo->transform(), "LockTurnButton");
    GameObject* cancelGo = EnsureChild(s, canvasGo->transform(), "LockCancelButton");
    // Buttons that came with the scene may precede an area created just now, and the full-screen
    // area would then take their taps. Detaching first makes the second call add them at the end.
    for (GameObject* b : {turnGo, cancelGo}) {  // re-append: drawn and hit after the area
        b->transform()->SetParent(nullptr, false);
        b->transform()->SetParent(canvasGo->transform(), false);
    }

    // Handles two kinds of button: one whose own object carries the text, and one that gets a
    // background and a child label. Text that is already filled in is kept in both.
    auto label = [&](GameObject* button, const char* text) {
        if (auto* t = button->GetComponent<Text>()) {  // the label is the button itself
            // This kind gets no background image here, so the text itself has to catch the press.
            t->raycastTarget = true;
            if (t->text.empty()) t->text = text;
            return;
        }
        auto* bg = Ensure<Image>(button);
        bg->color = {0.1f, 0.1f, 0.1f, 0.6f};
        bg->shape = Image::Shape::RoundedRectangle;
        GameObject* l = EnsureChild(s, button->transform(), "Label");
        Stretch(l);
        auto* t = Ensure<Text>(l);
        if (t->text.empty()) t->text = text;
    };
    PlaceInCorner(turnGo, true);
    label(turnGo, "Turn");
    auto* turn = Ensure<LockPickTurnButton>(turnGo);
    turn->lockPick = &master;
    // The end of the press stops turning, as the level wires it.
    auto* released = Ensure<EventTrigger>(turnGo);
    // Added only when nothing is connected yet, so wiring from the scene is neither replaced nor
    // doubled.
    if (released->onPointerUp.empty()) released->onPointerUp.AddListener(turnGo, "TurnStop");

    PlaceInCorner(cancelGo, false);
    label(cancelGo, "Cancel");
    Ensure<LockPickCancelButton>(cancelGo)->lockPick = &master;
}

void AddProvisionalLockpickContent(Scene& s, GameMaster& gm) {
    BrasswickLockpickMaster* master = AddLockModel(s);
    GameObject* ui = s.FindIncludingInactive("Canvas");
    // Without an object named "Canvas", a newly created controls canvas gets no parent.
    AddLockpickControls(s, ui ? ui->transform() : nullptr, *master);
    auto* lock = master->GetComponent<BrasswickLockpickable>();
    gm.lockpickable = lock;
    // Searching the children as well finds the text in both kinds of button, on the button itself
    // or on its child label. A label the GameMaster already has is kept.
    if (GameObject* l = s.FindIncludingInactive("LockTurnButton"))
        if (!gm.lockTurnButton) gm.lockTurnButton = l->GetComponentInChildren<Text>(true);
    if (GameObject* l = s.FindIncludingInactive("LockCancelButton"))
        if (!gm.lockCancelButton) gm.lockCancelButton = l->GetComponentInChildren<Text>(true);

    // When the asset cannot be loaded, a clip of the given length is made under the same name, so
    // the source is given a clip either way.
    auto sound = [&](const char* name, float seconds) {
        auto* src = s.CreateGameObject(std::string("Sound ") + name)->AddComponent<AudioSource>();
        if (auto c = Assets::Load<AudioClip>(std::string("sounds/") + name))
            src->clip = AssetRef<AudioClip>(c);
        else
            src->clip = AssetRef<AudioClip>(AudioClip::Make(std::string("sounds/") + name, seconds));
        return src;
    };
    gm.unlockSound = sound("unlock", 1);
    gm.lockpickBrokenSound = sound("lockpick_break", 1);
    gm.lockpickDmgSound = sound("lockpick_damage", 0.3f);

    // One listener per outcome, on the lock's own events.
    GameObject* hub = gm.gameObject();
    // The listeners are added without looking for earlier ones, so this must run once per scene or
    // each outcome would reach the hub twice. On the hit that breaks the lockpick, dmgLockpick
    // arrives before LockPickBroken, because DamagePick reports the damage first.
    lock->onUnlock.AddListener(hub, "Unlocked");
    lock->onCancel.AddListener(hub, "UnlockCanceled");
    lock->onTryFail.AddListener(hub, "LockPickBroken");
    lock->onPickDamage.AddListener(hub, "dmgLockpick");
}

}  // namespace nyx
