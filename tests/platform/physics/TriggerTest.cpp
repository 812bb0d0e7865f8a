/*
 * Checks when trigger callbacks arrive and which objects hear them, as bodies move, jump, are
 * switched off, are destroyed or lose their scene. The scenes put a trigger box near colliders
 * with or without a body, and EventLog components write the callbacks down as text. Frames runs
 * the steps in which pairs begin and end, so a change is followed by Frames before its effect on
 * the log is checked. Comparing whole lists or counts catches missing callbacks as well as
 * repeated ones.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/core/SceneManager.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace nyx {
namespace {

using Triggers = test::EngineTest;
using test::AddBox;
using test::EventLog;

// Plain pointers to objects that live in the scene. They must not be followed once their object is
// destroyed.
struct Visit {
    GameObject* zone;
    GameObject* mover;
    EventLog* zoneLog;
    EventLog* moverLog;
};

/// A trigger box at the origin and a kinematic sphere body 5 units away.
Visit MakeVisit(Scene& s) {
    // The zone covers -1 to 1 on each axis. The mover's radius is 0.25, so along x it is inside
    // the zone's reach when its centre is closer than 1.25.
    BoxCollider* zone = AddBox(s, "Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* mover = s.CreateGameObject("Mover");
    mover->transform()->SetPosition({5, 0, 0});
    mover->AddComponent<SphereCollider>()->radius = 0.25f;
    // A kinematic body is not moved by gravity or contacts, so its position changes only where a
    // test sets it.
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    return {zone->gameObject(), mover, zone->gameObject()->AddComponent<EventLog>(),
            mover->AddComponent<EventLog>()};
}

TEST_F(Triggers, EnterAndExitOnceEachWhicheverWayTheBodyLeaves) {
    struct Case {
        const char* how;
        std::function<void(Scene&, GameObject* mover, GameObject* zone)> leave;
    };
    const Case cases[] = {
        {"walks out",
         [](Scene&, GameObject* m, GameObject*) {
             // The near side of the sphere ends at 1.25, a short step outside the zone's face at
             // 1, in contrast to the long jump of the next case.
             m->transform()->SetPosition({1.5f, 0, 0});
         }},
        {"teleported away",
         [](Scene&, GameObject* m, GameObject*) {
             m->transform()->SetPosition({100, 0, 0});
         }},
        {"collider switched off",
         [](Scene&, GameObject* m, GameObject*) { m->GetComponent<SphereCollider>()->SetEnabled(false); }},
        {"object switched off", [](Scene&, GameObject* m, GameObject*) { m->SetActive(false); }},
        {"zone switched off",
         [](Scene&, GameObject*, GameObject* z) { z->GetComponent<BoxCollider>()->SetEnabled(false); }},
        {"object destroyed", [](Scene& s, GameObject* m, GameObject*) { s.Destroy(m); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // Clears the objects of the previous case, whose zone would otherwise also meet the new
        // mover.
        scene().DestroyAll();
        Visit v = MakeVisit(scene());
        Frames(2);
        EXPECT_TRUE(v.zoneLog->log().empty());
        v.mover->transform()->SetPosition({0.5f, 0, 0});
        Frames(5);
        v.mover->transform()->SetPosition({0.2f, 0.3f, 0});  // moving inside is no new entry
        Frames(5);
        EXPECT_EQ(v.zoneLog->log(), std::vector<std::string>{"enter Mover"});
        EXPECT_EQ(v.moverLog->log(), std::vector<std::string>{"enter Zone"});
        // Shares the record before the mover may be destroyed together with its EventLog. The zone
        // is at most switched off, so its log can still be read through the component.
        auto moverRecord = v.moverLog->record;
        c.leave(scene(), v.mover, v.zone);
        Frames(6);
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(*v.zoneLog->record, (std::vector<std::string>{"enter Mover", "exit Mover"}));
        EXPECT_EQ(*moverRecord, (std::vector<std::string>{"enter Zone", "exit Zone"}));
    }
}

TEST_F(Triggers, ComingBackIsANewEntry) {
    Visit v = MakeVisit(scene());
    // Three round trips give three entries and three exits.
    for (int i = 0; i < 3; ++i) {
        v.mover->transform()->SetPosition({0, 0, 0});
        Frames(2);
        v.mover->transform()->SetPosition({5, 0, 0});
        Frames(2);
    }
    EXPECT_EQ(v.zoneLog->Count("enter Mover"), 3);
    EXPECT_EQ(v.zoneLog->Count("exit Mover"), 3);
    // Switched back on while inside: entered again.
    v.mover->transform()->SetPosition({0, 0, 0});
    Frames(2);
    // No frame runs between off and on, and the mover stays inside, yet this must count as an exit
    // and a new entry. With the fourth entry just before, the totals are 3 + 1 + 1 = 5 entries and
    // 3 + 1 = 4 exits.
    v.mover->SetActive(false);
    v.mover->SetActive(true);
    Frames(2);
    EXPECT_EQ(v.zoneLog->Count("enter Mover"), 5);
    EXPECT_EQ(v.zoneLog->Count("exit Mover"), 4);
}

TEST_F(Triggers, NeedABodyOnOneSide) {
    // Two static colliders overlapping a trigger: nothing. A controller counts as a body.
    BoxCollider* zone = AddBox(scene(), "Zone", {0, 0, 0}, {4, 4, 4}, true);
    auto* log = zone->gameObject()->AddComponent<EventLog>();
    AddBox(scene(), "Crate", {0, 0, 0}, {1, 1, 1});
    GameObject* player = scene().CreateGameObject("Player");
    // The zone reaches 2 from the origin, so at x 10 the player is clear of it and the first check
    // concerns the crate alone.
    player->transform()->SetPosition({10, 0, 0});
    player->AddComponent<CharacterController>();
    Frames(3);
    EXPECT_TRUE(log->log().empty());
    player->transform()->SetPosition({0, 0.5f, 1.0f});
    Frames(3);
    // The whole list is compared, so the crate must still be silent after the player's entry.
    EXPECT_EQ(log->log(), std::vector<std::string>{"enter Player"});
}

TEST_F(Triggers, ChildColliderOfABodyTellsTheBodysObjectToo) {
    BoxCollider* zone = AddBox(scene(), "Zone", {0, 0, 0}, {2, 2, 2}, true);
    auto* zoneLog = zone->gameObject()->AddComponent<EventLog>();
    GameObject* body = scene().CreateGameObject("Body");
    body->transform()->SetPosition({5, 0, 0});
    body->AddComponent<Rigidbody>()->isKinematic = true;
    auto* bodyLog = body->AddComponent<EventLog>();
    // The collider sits on the child and the Rigidbody on the parent, so the two objects get
    // separate logs.
    GameObject* hand = scene().CreateGameObject("Hand", body->transform());
    hand->AddComponent<SphereCollider>()->radius = 0.2f;
    auto* handLog = hand->AddComponent<EventLog>();
    Frames(1);
    body->transform()->SetPosition({0, 0, 0});  // moving the parent moves the child's collider
    Frames(2);
    EXPECT_EQ(handLog->log(), std::vector<std::string>{"enter Zone"});
    EXPECT_EQ(bodyLog->log(), std::vector<std::string>{"enter Zone"});
    // The zone is told about the collider it met, so the name is that of the child, not of the
    // body's object.
    EXPECT_EQ(zoneLog->log(), std::vector<std::string>{"enter Hand"});
}

TEST_F(Triggers, BodiesAtRestKeepTheirPairsAndNewListenersAreHeard) {
    // A body resting inside a zone that nothing listens to: no pair, no callback.
    BoxCollider* zone = AddBox(scene(), "Zone", {0, 0, 0}, {2, 2, 2}, true);
    GameObject* mover = scene().CreateGameObject("Mover");
    // No position is set, so mover and zone share the same starting place and overlap from the
    // first step.
    mover->AddComponent<SphereCollider>()->radius = 0.25f;
    mover->AddComponent<Rigidbody>()->isKinematic = true;
    Frames(3);
    // A listener added while both stand still hears the entry at the next step.
    auto* log = zone->gameObject()->AddComponent<EventLog>();
    Frames(2);
    EXPECT_EQ(log->log(), std::vector<std::string>{"enter Mover"});
    // Resting for a while neither ends the pair nor enters again; setting the same place is no move.
    for (int i = 0; i < 30; ++i) {
        mover->transform()->SetPosition({0, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(log->log(), std::vector<std::string>{"enter Mover"});
    // The resting body's partner moves away (static geometry moved by the game): the pair ends.
    zone->transform()->SetPosition({0, 50, 0});
    Frames(2);
    EXPECT_EQ(log->log(), (std::vector<std::string>{"enter Mover", "exit Mover"}));
    // Something else moving close by does not disturb a pair that stands.
    zone->transform()->SetPosition({0, 0, 0});
    Frames(2);
    AddBox(scene(), "Crate", {3, 0, 0}, {1, 1, 1});
    GameObject* other = scene().CreateGameObject("Other");
    // Other covers x 0.35 to 0.85, beside the mover, which ends at 0.25, and inside the zone. The
    // loop takes its centre to 0.69 and its edge to 0.94, still short of the face at 1, so it
    // enters once and does not leave.
    other->transform()->SetPosition({0.6f, 0, 0});
    other->AddComponent<SphereCollider>()->radius = 0.25f;
    other->AddComponent<Rigidbody>()->isKinematic = true;
    for (int i = 0; i < 10; ++i) {
        other->transform()->SetPosition({0.6f + 0.01f * static_cast<float>(i), 0, 0});
        Frames(1);
    }
    // The second entry comes from the zone's return to the origin; the other body's motion must
    // add neither an entry nor an exit for the mover.
    EXPECT_EQ(log->Count("enter Mover"), 2);
    EXPECT_EQ(log->Count("exit Mover"), 1);
    EXPECT_EQ(log->Count("enter Other"), 1);
}

TEST_F(Triggers, SceneChangeDropsTheWorldQuietly) {
    // Registering stores the builder under a name, and LoadNow below asks for it by that name. The
    // scene starts with the mover already inside the zone.
    SceneManager::RegisterBuilder("TriggerA", [](Scene& s, std::string&) {
        Visit v = MakeVisit(s);
        v.mover->transform()->SetPosition({0, 0, 0});
        return true;
    });
    SceneManager::RegisterBuilder("TriggerB", [](Scene& s, std::string&) {
        MakeVisit(s);
        return true;
    });
    std::string err;
    ASSERT_TRUE(engine().scenes().LoadNow("TriggerA", err)) << err;
    Frames(2);
    // The log is looked up through the current scene, since the builder's Visit is gone when it
    // returns.
    EXPECT_EQ(scene().Find("Zone")->GetComponent<EventLog>()->log(), std::vector<std::string>{"enter Mover"});
    ASSERT_TRUE(engine().scenes().LoadNow("TriggerB", err)) << err;
    Frames(2);
    // In this scene the mover stays 5 away, so an entry or exit in the new log could only be left
    // over from the first scene.
    EXPECT_TRUE(scene().Find("Zone")->GetComponent<EventLog>()->log().empty());
}

}  // namespace
}  // namespace nyx
