#pragma once
// The session hub of a level: holds the state the other parts of the game read and change,
// starts the level (a new game or a restored one) and runs the per-frame loop that drives
// looking at objects, the search progress bar, the hint fade, the screen blood while the
// monster chases, the monster's phase timer and the background music.
#include <string>
#include <vector>

#include "platform/ai/PerceptionAgent.h"
#include "platform/animation/Animator.h"
#include "platform/animation/CameraPathAnimator.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/PostProcessLayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/Text.h"

namespace nyx {

// Declared here too: the game classes' headers include this one back.
class AdManager;
class BrasswickLockpickMaster;
class BrasswickLockpickable;
class Container;
class Evil;
class Item;
class JoystickMovement;
class Player;
class SkillButton;
class SkillPlayer;
class Slider;
class TouchMovement;
struct SaveData;
struct SkillSaveData;
enum class ItemType : int;

class GameMaster : public Component {
    NYX_COMPONENT(GameMaster)
public:
    GameMaster();
    GameMaster(const GameMaster&);
    ~GameMaster() override;

    // ---- Data model, in declared order ------------------------------------------------------
    Ref<GameObject> crowbarPrefab;
    Ref<GameObject> lokcPickPrefab;
    Ref<GameObject> keyPrefab;
    Ref<GameObject> dollPrefab;
    Vector3 savedEnemyPos;
    Vector3 savedEnemyRotation;
    int savedEnemyCurrentPath = 0;
    Ref<AdManager> adManager;
    Ref<GameObject> blood;
    float targetTime = 10;  // seconds left in the current monster phase
    Ref<Animator> HandFlashlight;
    int keyCount = 0;
    AssetRef<AudioClip> clip1;
    AssetRef<AudioClip> clip2;
    AssetRef<AudioClip> clip3;
    AssetRef<AudioClip> sleepclip1;
    AssetRef<AudioClip> sleepclip2;
    AssetRef<AudioClip> sleepclip3;
    AssetRef<AudioClip> sleepclip4;
    bool paused = false;  // not used by the logic
    Ref<AudioSource> siren;
    Ref<AudioSource> whisper;
    Ref<AudioSource> random;
    Ref<AudioSource> randomSleep;
    Ref<AudioSource> unlockSound;
    Ref<AudioSource> itemPickUp;
    Ref<AudioSource> lockpickBrokenSound;
    Ref<AudioSource> lockpickDmgSound;
    Ref<AudioSource> searchSound;
    Ref<AudioSource> searchHardSound;
    bool firstEffect = true;
    Ref<GameObject> playerLightObject;  // not used by the logic
    Ref<PostProcessLayer> camEffect;    // on only while the monster is awake
    bool awaken = false;
    bool gotEffect = false;
    Color color3;
    float duration = 0.3f;  // not read by the logic
    bool destroyCanvas = true;
    Ref<CanvasGroup> cr;
    Ref<Camera> mainCamera;
    Ref<Player> player;
    Ref<Container> currentContainer;
    Ref<Item> currentItem;
    Ref<ProgressBar> progress;
    Ref<CanvasGroup> progressCanvas;
    Ref<CanvasGroup> objectiveCanvas;
    int currentLevel = 1;
    Ref<CameraPathAnimator> endingAnimation;
    float searchStartTime = 0;
    float searchTime = 6.5f;
    std::vector<Ref<Item>> inventory;
    Ref<Text> itemHint;
    Ref<CanvasGroup> itemHintCanvas;
    Ref<Transform> playerTransform;
    bool lockPicking = false;
    Ref<BrasswickLockpickable> lockpickable;
    Ref<GameObject> playerLight;  // not used by the logic
    float sens = 0.5f;
    Ref<CanvasGroup> gameOverCanvas;
    Ref<CanvasGroup> gameCompletedCanvas;
    Ref<Canvas> savingCanvas;
    Ref<PerceptionAgent> monster;
    Ref<Evil> monsterEvil;
    AssetRef<AudioClip> gameEndingClip;
    Ref<AudioSource> musicPlayer;
    Ref<Transform> cameraTransform;
    std::vector<Ref<Item>> startItems;
    std::vector<Ref<Transform>> playerLightTransforms;
    Ref<ParticleSystem> ps;
    Ref<ParticleSystem> ps2;
    std::vector<Ref<SkillPlayer>> activeSkills;
    std::vector<Ref<SkillButton>> skills;
    Ref<VisionTarget> playerVisionTarget;
    std::vector<Ref<GameObject>> floor1Objects;
    std::vector<Ref<GameObject>> floor2Objects;
    std::vector<Ref<MeshRenderer>> floor1Renderers;
    std::vector<Ref<MeshRenderer>> floor2Renderers;
    Ref<TouchMovement> rotationController;
    Ref<JoystickMovement> movementController;
    RoutineId resetSkill = 0;  // not used by the logic
    Ref<BrasswickLockpickMaster> lp;
    Ref<Text> lockTurnButton;
    Ref<Text> lockCancelButton;
    bool gameOverVar = false;
    bool GameCompletedVar = false;
    bool isChasing = false;
    float wait_timer = 0;
    RaycastHit hit;
    int frame = 0;
    int musicIndex = 0;
    std::vector<AssetRef<AudioClip>> musics;
    bool randomSleepPlaying = false;
    int lastItemId = 99;

    template <class V>
    void fields(V& v) {
        v("crowbarPrefab", crowbarPrefab);
        v("lokcPickPrefab", lokcPickPrefab);
        v("keyPrefab", keyPrefab);
        v("dollPrefab", dollPrefab);
        v("adManager", adManager);
        v("blood", blood);
        v("targetTime", targetTime);
        v("HandFlashlight", HandFlashlight);
        v("clip1", clip1);
        v("clip2", clip2);
        v("clip3", clip3);
        v("sleepclip1", sleepclip1);
        v("sleepclip2", sleepclip2);
        v("sleepclip3", sleepclip3);
        v("sleepclip4", sleepclip4);
        v("siren", siren);
        v("whisper", whisper);
        v("random", random);
        v("randomSleep", randomSleep);
        v("unlockSound", unlockSound);
        v("itemPickUp", itemPickUp);
        v("lockpickBrokenSound", lockpickBrokenSound);
        v("lockpickDmgSound", lockpickDmgSound);
        v("searchSound", searchSound);
        v("searchHardSound", searchHardSound);
        v("playerLightObject", playerLightObject);
        v("camEffect", camEffect);
        v("player", player);
        v("objectiveCanvas", objectiveCanvas);
        v("endingAnimation", endingAnimation);
        v("searchTime", searchTime);
        v("itemHint", itemHint);
        v("itemHintCanvas", itemHintCanvas);
        v("playerTransform", playerTransform);
        v("lockpickable", lockpickable);
        v("playerLight", playerLight);
        v("sens", sens);
        v("gameOverCanvas", gameOverCanvas);
        v("gameCompletedCanvas", gameCompletedCanvas);
        v("savingCanvas", savingCanvas);
        v("monster", monster);
        v("monsterEvil", monsterEvil);
        v("gameEndingClip", gameEndingClip);
        v("musicPlayer", musicPlayer);
        v("cameraTransform", cameraTransform);
        v("startItems", startItems);
        v("playerLightTransforms", playerLightTransforms);
        v("ps", ps);
        v("ps2", ps2);
        v("activeSkills", activeSkills);
        v("skills", skills);
        v("playerVisionTarget", playerVisionTarget);
        v("floor1Objects", floor1Objects);
        v("floor2Objects", floor2Objects);
        v("movementController", movementController);
        v("lockTurnButton", lockTurnButton);
        v("lockCancelButton", lockCancelButton);
        v("musics", musics);
    }

    // ---- Engine steps ------------------------------------------------------------------------
    void Awake() override;
    void Start() override;
    void Update() override;
    bool CallMethod(std::string_view name) override;

    Routine InitLevel();
    void OnLowMemory();

    // ---- Operations of the other parts of the game --------------------------------------------
    // Monster activity cycle and dread effects.
    void MonsterCycle();  // step 8 of the per-frame step
    void ghostAwake();
    void ghostSleep();
    Routine effectPlay();
    Routine waitForSound();
    Routine effectSleepPlay();
    Routine createCanvas();
    Routine stopSiren(int time);
    Routine VolumeUpOne();
    // Pause, menu, game over and completion.
    void ShowMenu();
    void PauseGame();
    void ResumeGame();
    void HideUI();
    void DisplayUI();
    void finishAll();
    void GameOver();
    void GameCompleted();
    Routine GoToMainMenu(int seconds);
    void ToMainMenu();
    void HideObjective();
    // Floors.
    void InitCulling();
    void SwitchLevel(int level);
    // Inventory, searching and item actions.
    void PickUpItem(Item* item);
    void DrawInventory();
    bool CheckItem(ItemType type);
    void RemoveItem(ItemType type);
    void ItemAction();
    void setItemHint(const std::string& text);
    void CompletedSearching();
    // Item placement.
    void CreateItems(const SaveData* saveData);
    // Saving and restoring.
    /// The pause menu's save control: writes the whole session to the save file.
    void SaveGame();
    /// Closes a save: the saving notice goes and the game resumes a quarter of a second later.
    Routine SavedDone();
    /// Restores the saved session during the level start. False when there is no usable save
    /// (missing, unreadable or damaged; a damaged file is moved aside and the player is told):
    /// nothing was restored and the level starts a new game instead.
    bool LoadData();
    /// The session as the save file records it.
    SaveData CollectSaveData();
    /// Why a save would be refused now (the level has not started, or the game has ended);
    /// empty when saving is possible.
    std::string SaveRefusal() const;
    /// Why the last save did not reach the file; empty when it did.
    const std::string& lastSaveError() const { return lastSaveError_; }
    // The monster's kill.
    void PlayBlood();
    // Lock-picking.
    void Unlocked();
    void UnlockCanceled();
    void LockPickBroken();
    void dmgLockpick();
    // Spells and rewards.
    /// The reward of a watched advertisement: a doll (7 in 10) or a lockpick, straight into the
    /// inventory.
    void AddReward();
    /// Casts the spell `name` from a spell button: pays `requiredDoll` dolls and shows a copy
    /// of the effect template `obj` in front of the camera; refused with a hint while another
    /// spell is in effect or when too few dolls are carried.
    void castSkill(GameObject* obj, int requiredDoll, const std::string& name);
    /// Brings back a spell that was in effect when the game was saved, without paying.
    void castSkill(const SkillSaveData& data);
    /// Ends the spell `name` after `t` seconds of game time.
    Routine ResetSkillCooldown(std::string name, float t);
    // Settings.
    /// Sets the scene's ambient light from the light slider's value (0 to 1).
    void UpdateLight(Slider* slider);
    void UpdateSens();
    void changeQuality();

    /// The first music clip for a draw r in 0..99: clip 0 for 70..99, 1 for 35..69, 2 below 35.
    static int FirstMusicIndex(int r);
    /// Inventory places on the screen ("InvImage1" to "InvImage5").
    static constexpr int kInventorySlots = 5;
    /// The music's volume while the monster sleeps, and while it is awake.
    static constexpr float kMusicVolume = 0.6f;
    static constexpr float kAwakeMusicVolume = 0.2f;
    /// Seconds after waking the siren stops: a siren restored this far in no longer plays.
    static constexpr int kSirenSeconds = 14;

    /// The GameMaster of the active scene (on the object tagged "MainCamera"), if any.
    static GameMaster* Find();

    /// The spell in force ("" when none) and the game time at which it ends (for `state`).
    const std::string& activeSpell() const { return activeSpell_; }
    float activeSpellEnds() const { return activeSpellEnds_; }

private:
    // The steps of LoadData.
    /// Reads the save file; an unusable one is reported (and a damaged one moved aside).
    bool ReadUsableSave(SaveData& data);
    void RestoreTimers(const SaveData& data);
    /// The whisper, siren, music and screen effect of an awakened monster, or their quiet.
    void RestoreAwakening(const SaveData& data);
    void RestoreItems(const SaveData& data);
    void RestoreContainers(const SaveData& data);
    void RestoreMonster(const SaveData& data);
    void RestorePlayer(const SaveData& data);

    std::string lastSaveError_;
    std::string activeSpell_;
    float activeSpellEnds_ = 0;
    void ReleaseLookAt();
    void LookAt();
};

}  // namespace nyx
