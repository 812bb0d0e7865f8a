// The scenes built in code, used while no scene file of that name is shipped: a bare main menu
// and loading scene, and a small level room holding everything the session looks up by tag and
// name, so a level starts and runs.
#include "lockpick/BrasswickLockpickMaster.h"
#include "lockpick/LockpickContent.h"
#include "monster/Evil.h"
#include "platform/core/SceneManager.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/ui/CanvasGroup.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "session/GameMaster.h"
#include "testbeds/ProvisionalItems.h"

namespace nyx {

namespace {

AssetRef<AudioClip> Clip(const std::string& name, float fallbackSeconds) {
    // The shipped sound when there is one; a silent clip of the expected length otherwise.
    if (auto c = Assets::Load<AudioClip>("sounds/" + name)) return AssetRef<AudioClip>(c);
    return AssetRef<AudioClip>(AudioClip::Make("sounds/" + name, fallbackSeconds));
}

// Creates an object with one component and returns the component, ready for wiring. The tag is set
// before the component is added, so it is already in place when the component comes to life.
template <class T>
T* Add(Scene& s, const std::string& name, const std::string& tag = "Untagged", Transform* parent = nullptr) {
    GameObject* go = s.CreateGameObject(name, parent);
    go->tag = tag;
    return go->AddComponent<T>();
}

// Builds from the outside in: interface, player with camera, monster and effects first, then the
// GameMaster that points at them, and last the item and lock-picking content, which take the
// GameMaster by reference. The name "Canvas" must stay, because the item content looks its parent
// up by it.
bool BuildLevel(Scene& s, std::string&) {
    GameObject* uiRoot = s.CreateGameObject("Canvas");
    uiRoot->AddComponent<Canvas>();
    Add<CanvasGroup>(s, "UICanvas", "UICanvas", uiRoot->transform());
    GameObject* progressGo = s.CreateGameObject("Progress", uiRoot->transform());
    progressGo->tag = "Progress";
    progressGo->AddComponent<ProgressBar>();
    progressGo->AddComponent<CanvasGroup>();
    Add<TouchMovement>(s, "TouchPadAndCameraRotater", "TouchPad", uiRoot->transform());
    // The item content later finds this object by name and adds the BrasswickLockpickable to it,
    // so it has to exist before that call.
    Add<BrasswickLockpickMaster>(s, "Lockpick Padlock Rusted");
    Add<Canvas>(s, "LoadingCanvas");
    Add<Canvas>(s, "LoadingCanvasTwo");
    // This hint is named ItemText but untagged, while the look-at label from the item content is
    // named ItemLabel and tagged ItemText. A lookup by name and one by tag therefore reach
    // different objects.
    auto* hint = Add<Text>(s, "ItemText", "Untagged", uiRoot->transform());
    auto* hintGroup = hint->gameObject()->AddComponent<CanvasGroup>();
    auto* objective = Add<CanvasGroup>(s, "Objective", "Untagged", uiRoot->transform());
    auto* gameOver = Add<CanvasGroup>(s, "GameOverCanvas", "Untagged", uiRoot->transform());
    // Both ending screens are present from the start but fully transparent.
    gameOver->alpha = 0;
    auto* completed = Add<CanvasGroup>(s, "GameCompletedCanvas", "Untagged", uiRoot->transform());
    completed->alpha = 0;

    auto* player = Add<Player>(s, "Player", "Player");
    player->gameObject()->AddComponent<VisionTarget>();
    player->transform()->SetPosition({0, 0, 0});
    GameObject* cam = s.CreateGameObject("Main Camera", player->transform());
    cam->tag = "MainCamera";
    // A local position: as a child of the player the camera moves along with it, starting 1.05
    // above the player's origin.
    cam->transform()->SetLocalPosition({0, 1.05f, 0});
    cam->AddComponent<Camera>();
    // Both objects share one tag and differ only in the number in their name; they sit at the
    // camera's own position.
    for (int i = 0; i < 2; ++i)
        s.CreateGameObject("Flashlight Ray " + std::to_string(i), cam->transform())->tag = "flraycast";

    GameObject* monsterGo = s.CreateGameObject("Evil");
    // Eight units along z from the player's start, on the opposite side from the row of crates at
    // z = -2.5.
    monsterGo->transform()->SetPosition({0, 0, 8});
    monsterGo->AddComponent<NavMeshAgent>();
    auto* agent = monsterGo->AddComponent<PerceptionAgent>();
    monsterGo->AddComponent<PerceptionVision>();
    auto* evil = monsterGo->AddComponent<Evil>();

    auto* music = Add<AudioSource>(s, "Music");
    auto* ps = Add<ParticleSystem>(s, "Warning Particles");
    auto* ps2 = Add<ParticleSystem>(s, "Warning Particles 2");

    // The fields are filled in only after the component has been added, so code that runs during
    // AddComponent cannot rely on them yet.
    auto* gm = cam->AddComponent<GameMaster>();
    gm->player = player;
    gm->playerTransform = player->transform();
    gm->cameraTransform = cam->transform();
    // The next two fields refer to two components of the same monster object, so they must be
    // replaced together.
    gm->monster = agent;
    gm->monsterEvil = evil;
    gm->playerVisionTarget = player->GetComponent<VisionTarget>();
    gm->musicPlayer = music;
    // The numbers are lengths in seconds for the silent clips, used only for tracks that fail to
    // load.
    gm->musics = {Clip("music1", 90), Clip("music2", 120), Clip("music3", 150)};
    gm->itemHint = hint;
    gm->itemHintCanvas = hintGroup;
    gm->objectiveCanvas = objective;
    gm->gameOverCanvas = gameOver;
    gm->gameCompletedCanvas = completed;
    gm->ps = ps;
    gm->ps2 = ps2;
    AddProvisionalItemContent(s, *gm);
    AddProvisionalLockpickContent(s, *gm);
    return true;
}

// The camera is found again by name right after it is made, which counts on the scene holding no
// other object called "Main Camera".
bool BuildEmpty(Scene& s, std::string&) {
    s.CreateGameObject("Main Camera")->tag = "MainCamera";
    s.FindIncludingInactive("Main Camera")->AddComponent<Camera>();
    return true;
}

// Initialising this constant runs the registrations as a side effect, so no other code has to call
// them. Two names share each builder.
const bool kRegistered = [] {
    SceneManager::RegisterBuilder("Level1", BuildLevel);
    SceneManager::RegisterBuilder("SessionRoom", BuildLevel);  // the same room under a name no file replaces
    SceneManager::RegisterBuilder("MainMenu", BuildEmpty);
    SceneManager::RegisterBuilder("Loading", BuildEmpty);
    return true;
}();

}  // namespace

}  // namespace nyx
