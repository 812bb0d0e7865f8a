#pragma once
// The shipped level once it has started, with the monster asleep for as long as a test wants,
// and the player's way of pressing its on-screen controls: a touch on the control's centre.
#include <gtest/gtest.h>

#include <string>

#include "items/Item.h"
#include "platform/app/Console.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/render/Screen.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "player/Player.h"
#include "session/GameMaster.h"
#include "session/StaticVariables.h"
#include "spells/SkillPlayer.h"

namespace nyx::test {

class SpellsLevel : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StaticVariables::Reset();
        Screen::SetSize(1920, 1080);
        StartLevel();
    }
    void TearDown() override {
        StaticVariables::Reset();
        EngineTest::TearDown();
    }

    /// Loads Level1 and runs it to the end of its level start.
    void StartLevel() {
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
        gm = GameMaster::Find();
        ASSERT_NE(gm, nullptr);
        Frames(32);
        ASSERT_TRUE(gm->player->gameStarted);
        if (!StaticVariables::loadGame) gm->targetTime = 1e6f;  // the monster sleeps on
    }

    static void Run(const std::string& command) {
        CommandResult r = Console::Execute(command);
        ASSERT_EQ(r.status, CommandResult::Status::Ok) << command << ": " << r.line;
    }

    /// A finger down and up on the centre of the control named `name`, as a player taps it.
    void Tap(const std::string& name) {
        GameObject* go = Find(name);
        ASSERT_NE(go, nullptr) << name;
        auto* rt = go->GetComponent<RectTransform>();
        ASSERT_NE(rt, nullptr) << name;
        Vector2 c = rt->ScreenRect().center();
        Run("touch 3 began " + std::to_string(c.x) + " " + std::to_string(c.y));
        Frames(1);
        Run("touch 3 ended " + std::to_string(c.x) + " " + std::to_string(c.y));
        Frames(1);
    }

    int Count(ItemType type) const {
        int n = 0;
        for (const Ref<Item>& i : gm->inventory)
            n += i && i->type == type;
        return n;
    }
    float Alpha(const std::string& name) const {
        GameObject* go = FindIncludingInactive(name);
        auto* g = go ? go->GetComponent<CanvasGroup>() : nullptr;
        return g ? g->alpha : -1.0f;
    }
    static GameObject* FindIncludingInactive(const std::string& name) {
        return SceneManager::Active().FindIncludingInactive(name);
    }
    std::string Hint() const { return gm->itemHint ? gm->itemHint->text : ""; }
    /// The effect of the spell in force, if it still exists.
    SkillPlayer* Effect() const {
        for (const Ref<SkillPlayer>& s : gm->activeSkills)
            if (s) return s.get();
        return nullptr;
    }

    void RunSeconds(float s) { Frames(static_cast<int>(s * 60 + 0.5f)); }

    GameMaster* gm = nullptr;
};

}  // namespace nyx::test
