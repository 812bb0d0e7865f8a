#pragma once
// The code-built session room completed with what the monster cycle, the menu and the session
// endings use: the dread sounds and their clips, the post-processing layer, the menu and control
// canvases, the joystick and the end screens' canvases.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/EngineFixture.h"
#include "platform/render/BloodOverlay.h"
#include "platform/ui/CanvasGroup.h"
#include "player/JoystickMovement.h"
#include "session/GameMaster.h"
#include "session/StaticVariables.h"

namespace nyx::test {

class SessionLevel : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StaticVariables::Reset();
        BloodOverlay::SetAmount(0);
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("SessionRoom", error)) << error;
        gm = GameMaster::Find();
        ASSERT_NE(gm, nullptr);
        Complete();
    }

    static AssetRef<AudioClip> Clip(const std::string& name, float seconds) {
        return AssetRef<AudioClip>(AudioClip::Make(name, seconds));
    }

    AudioSource* Source(const std::string& name) {
        return scene().CreateGameObject(name)->AddComponent<AudioSource>();
    }

    template <class T>
    T* Ui(const std::string& name) {
        GameObject* go = scene().Find(name);
        if (!go) go = scene().CreateGameObject(name, scene().Find("Canvas")->transform());
        if (T* c = go->GetComponent<T>()) return c;
        return go->AddComponent<T>();
    }

    void Complete() {
        // The monster never spots the player here: a chase starts only when a test orders one.
        gm->playerVisionTarget->visible = false;
        gm->siren = Source("Siren");
        gm->whisper = Source("Whisper");
        gm->random = Source("Scare");
        gm->randomSleep = Source("Sleep Sounds");
        gm->searchSound = Source("Search Sound");
        gm->searchHardSound = Source("Search Hard Sound");
        gm->siren->clip = Clip("siren", 30);
        gm->whisper->clip = Clip("whisper", 30);
        gm->whisper->loop = true;
        gm->clip1 = Clip("scare1", 0.5f);
        gm->clip2 = Clip("scare2", 0.75f);
        gm->clip3 = Clip("scare3", 1.0f);
        gm->sleepclip1 = Clip("sleep1", 1);
        gm->sleepclip2 = Clip("sleep2", 1);
        gm->sleepclip3 = Clip("sleep3", 1);
        gm->sleepclip4 = Clip("sleep4", 1);
        gm->gameEndingClip = Clip("ending", 40);
        gm->musicPlayer->volume = 0.6f;
        gm->camEffect = gm->gameObject()->AddComponent<PostProcessLayer>();
        gm->camEffect->SetEnabled(false);

        Ui<CanvasGroup>("Menu")->alpha = 0;
        Ui<CanvasGroup>("InventoryCanvas");
        Ui<Canvas>("ActionsCanvas");
        Ui<CanvasGroup>("ActionsCanvas");
        Ui<Canvas>("Joystick");
        gm->movementController = Ui<JoystickMovement>("Joystick");
        Ui<Canvas>("LockpickActionsCanvas")->SetEnabled(false);
        Ui<Canvas>("GameOverCanvas")->SetEnabled(false);
        Ui<Canvas>("GameCompletedCanvas")->SetEnabled(false);

        auto* ending = scene().CreateGameObject("Ending Path")->AddComponent<CameraPathAnimator>();
        ending->points = {{0, 0, 0}, {0, 3, -2}, {0, 6, -6}};
        ending->rotations = {{0, 0, 0}, {20, 0, 0}, {40, 0, 0}};
        ending->SetEnabled(false);
        gm->endingAnimation = ending;
        gm->HandFlashlight = scene().CreateGameObject("Hand")->AddComponent<Animator>();
        // The room is small: an awake monster would see the player and start chasing on its own.
        gm->playerVisionTarget->visible = false;
    }

    GameMaster* gm = nullptr;
};

}  // namespace nyx::test
