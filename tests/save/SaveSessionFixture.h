#pragma once
// The session room once its level has started, with the saving notice, and a way to continue the
// saved game in a freshly loaded room as the main menu's continue does.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/app/Console.h"
#include "platform/core/Log.h"
#include "player/Player.h"
#include "player/TouchMovement.h"
#include "save/SaveFile.h"
#include "session/SessionLevelFixture.h"
#include "spells/SkillButton.h"
#include "spells/SkillPlayer.h"

namespace nyx::test {

class SaveSession : public SessionLevel {
protected:
    void SetUp() override {
        SessionLevel::SetUp();
        if (HasFatalFailure()) return;
        Log::ClearHistory();
        AddSavingNotice();
        Frames(30);
        ASSERT_TRUE(gm->player->gameStarted);
    }

    void AddSavingNotice() {
        gm->savingCanvas = Ui<Canvas>("SavingCanvas");
        gm->savingCanvas->SetEnabled(false);
    }

    static void Run(const std::string& command) {
        ASSERT_EQ(Console::Execute(command).status, CommandResult::Status::Ok) << command;
    }

    /// The level room loaded anew with the continue flag set, up to the end of its level start.
    void Continue() {
        StaticVariables::loadGame = true;
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("SessionRoom", error)) << error;
        gm = GameMaster::Find();
        ASSERT_NE(gm, nullptr);
        Complete();
        AddSavingNotice();
        Frames(30);
        ASSERT_TRUE(gm->player->gameStarted);
    }

    SaveData ReadSave() {
        SaveData d;
        std::string error;
        EXPECT_EQ(SaveFile::Read(d, error), SaveFile::ReadResult::Loaded) << error;
        return d;
    }

    Container* ContainerWithId(int id) {
        for (Container* c : FindObjectsOfType<Container>())
            if (c->containerId == id) return c;
        return nullptr;
    }

    /// A spell effect in the world, as a cast leaves it in the active list.
    SkillPlayer* ActiveSpell(const std::string& name, float timeLeft, Vector3 at, Vector3 euler) {
        GameObject* go = scene().CreateGameObject(name + " Effect");
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        auto* s = go->AddComponent<SkillPlayer>();
        s->name = name;
        s->time = timeLeft;
        gm->activeSkills.push_back(s);
        return s;
    }

    /// Some play: one container searched and its items carried, two summoned dolls (ids 100 and
    /// 102), a summoned lockpick used up (101), three locks set by hand, the player and the monster moved,
    /// the look turned, the upper floor shown and a spell in effect.
    void PlayALittle() {
        Container* searched = nullptr;
        for (Container* c : FindObjectsOfType<Container>())
            if (!c->items.empty() && (!searched || c->items.size() > searched->items.size())) searched = c;
        ASSERT_NE(searched, nullptr);
        searchedId = searched->containerId;
        gm->currentContainer = searched;
        gm->CompletedSearching();
        gm->currentContainer = nullptr;
        Run("give Doll");
        Run("give Lockpick");
        Run("give Doll");
        gm->RemoveItem(ItemType::Lockpick);  // the last lockpick carried: the summoned one, id 101
        gm->DrawInventory();
        // Three more containers get a lock of each kind (no crowbar is ever inside a stuck one).
        std::vector<LockType> locks = {LockType::Crowbar, LockType::Lockpick, LockType::None};
        for (Container* c : FindObjectsOfType<Container>()) {
            if (locks.empty()) break;
            bool crowbarInside = std::any_of(c->items.begin(), c->items.end(), [](const Ref<Item>& i) {
                return i && i->type == ItemType::Crowbar;
            });
            if (c->containerId == searchedId || (locks.front() == LockType::Crowbar && crowbarInside))
                continue;
            c->lockType = locks.front();
            locks.erase(locks.begin());
        }
        Run("teleport 1.25 0 1.5");
        gm->rotationController->xAxisMovementRotation = 33.5f;
        gm->rotationController->yAxisMovementRotation = -12.25f;
        Run("monster freeze");
        gm->monster->transform()->SetPosition({2, 0, 6});
        gm->monster->transform()->SetEulerAngles({0, 135, 0});
        gm->monster->currentPatrolIndex = 5;
        gm->SwitchLevel(2);
        spell = ActiveSpell("Invisible", 3.5f, {2, 1, 0}, {0, 90, 0});
        Frames(2);  // the used-up lockpick is gone at the end of the frame; the effect ages
    }

    int searchedId = 0;
    SkillPlayer* spell = nullptr;  // the effect in force, 3.5 s of its life left when cast
};

}  // namespace nyx::test
