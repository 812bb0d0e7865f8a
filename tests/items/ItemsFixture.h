#pragma once
// The level room built in code, with its items content, once the level has started.
#include <gtest/gtest.h>

#include <string>

#include "items/Container.h"
#include "items/Item.h"
#include "items/ItemPlace.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "player/Player.h"
#include "session/GameMaster.h"
#include "session/StaticVariables.h"

namespace nyx::test {

class ItemsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        StaticVariables::Reset();
        Log::ClearHistory();
        std::string error;
        ASSERT_TRUE(engine().scenes().LoadNow("SessionRoom", error)) << error;
        gm = GameMaster::Find();
        ASSERT_NE(gm, nullptr);
        gm->targetTime = 1e6f;  // the monster sleeps through every test
        Frames(30);             // the level has started: its items are placed
        ASSERT_TRUE(gm->player->gameStarted);
        camera = gm->cameraTransform;
        ASSERT_NE(camera, nullptr);
        GameObject* label = FindWithTag("ItemText");
        ASSERT_NE(label, nullptr);
        labelText = label->GetComponent<Text>();
        labelRect = label->GetComponent<RectTransform>();
    }

    /// A copy of the level's item template of a type at a world position.
    Item* Spawn(ItemType type, Vector3 at = kParkingPosition) {
        GameObject* tmpl = type == ItemType::Key        ? gm->keyPrefab.get()
                           : type == ItemType::Crowbar  ? gm->crowbarPrefab.get()
                           : type == ItemType::Lockpick ? gm->lokcPickPrefab.get()
                                                        : gm->dollPrefab.get();
        return Instantiate(*tmpl, at, Quaternion::identity())->GetComponent<Item>();
    }
    Item* Carry(ItemType type) {
        Item* i = Spawn(type);
        gm->PickUpItem(i);
        return i;
    }
    Container* ContainerWithId(int id) {
        for (Container* c : FindObjectsOfType<Container>())
            if (c->containerId == id) return c;
        return nullptr;
    }
    /// A point straight ahead of the camera.
    Vector3 InView(float metres) const { return camera->position() + camera->forward() * metres; }
    /// Puts a container in front of the camera, empty and with the given lock, and looks at it.
    Container* LookAtContainer(int id, LockType lock) {
        Container* c = ContainerWithId(id);
        c->transform()->SetPosition(InView(1.0f));
        c->lockType = lock;
        c->items.clear();
        Frames(1);
        return c;
    }

    GameMaster* gm = nullptr;
    Transform* camera = nullptr;
    Text* labelText = nullptr;
    RectTransform* labelRect = nullptr;
};

}  // namespace nyx::test
