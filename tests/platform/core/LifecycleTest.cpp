/*
 * Drives real scenes frame by frame and compares what components recorded with the order the
 * engine must keep. A probe component writes each callback into one shared list, which a test
 * clears before the stretch it wants to judge, then runs a known number of frames and compares the
 * whole list. Delayed calls and coroutines are timed by the same frame count, at 60 frames a
 * second, so every wait has an exact frame on which it ends. The transform tests at the end need
 * no engine: they build a bare scene and check positions, angles and watcher calls by arithmetic.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/EngineFixture.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace nyx {
namespace {

// Shared by the tests here and not reset between them, so a test that compares it has to clear it
// first.
std::vector<std::string> g_calls;

// Each entry is built from the label at the moment of the call, so the list shows both the order
// of calls and which fields were already set by then.
class Probe : public Component {
    NYX_COMPONENT(Probe)
public:
    std::string label = "p";
    int hits = 0;
    Ref<GameObject> buddy;
    template <class V>
    void fields(V& v) {
        // The instantiate test reads label and buddy back from a copy; hits is not offered to the
        // visitor.
        v("label", label);
        v("buddy", buddy);
    }
    void Awake() override { g_calls.push_back(label + ".Awake"); }
    void OnEnable() override { g_calls.push_back(label + ".OnEnable"); }
    void OnDisable() override { g_calls.push_back(label + ".OnDisable"); }
    void Start() override { g_calls.push_back(label + ".Start"); }
    void Update() override { g_calls.push_back(label + ".Update"); }
    void LateUpdate() override { g_calls.push_back(label + ".LateUpdate"); }
    void OnDestroy() override { g_calls.push_back(label + ".OnDestroy"); }
    // Invoke("Hit", ...) ends up here by name. The result says whether the name was known, and an
    // unknown one leaves hits as it was.
    bool CallMethod(std::string_view m) override {
        if (m != "Hit") return false;
        ++hits;
        return true;
    }
};

/// A probe of its own kind, and one that adds nothing but its class (no registration of its own).
class LoudProbe : public Probe {
    NYX_COMPONENT(LoudProbe)
};
// Having no NYX_COMPONENT line, it checks that lookups still tell it apart from LoudProbe.
class QuietProbe final : public LoudProbe {};

using Lifecycle = test::EngineTest;

TEST_F(Lifecycle, OrderWithinAFrameAndAcrossFrames) {
    g_calls.clear();
    GameObject* go = scene().CreateGameObject("A");
    auto* p = go->AddComponent<Probe>();
    p->label = "a";  // set after Awake ran: the label of the Awake call is the default
    // Awake and OnEnable run inside AddComponent, before any frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    g_calls.clear();
    Frames(2);
    // Start waits for the first frame and comes ahead of that frame's Update. Over two frames it
    // appears once, while Update and LateUpdate appear twice.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate", "a.Update", "a.LateUpdate"}));
}

TEST_F(Lifecycle, LoadingDefersCreationUntilFieldsAreSet) {
    g_calls.clear();
    // Between BeginLoad and EndLoad no callback runs, so a loader can fill in fields first. Here
    // Awake logs "set", where the test above, without a load, logs the default "p".
    scene().BeginLoad();
    auto* p = scene().CreateGameObject("A")->AddComponent<Probe>();
    p->label = "set";
    EXPECT_TRUE(g_calls.empty());
    scene().EndLoad();
    EXPECT_EQ(g_calls, (std::vector<std::string>{"set.Awake", "set.OnEnable"}));
}

TEST_F(Lifecycle, DisabledComponentAwakensButSkipsItsSteps) {
    g_calls.clear();
    scene().BeginLoad();
    auto* p = scene().CreateGameObject("A")->AddComponent<Probe>();
    // Switched off before EndLoad, so the component has never been enabled when its creation is
    // completed.
    p->SetEnabled(false);
    scene().EndLoad();
    Frames(2);
    // Awake depends on the object being active, not on the component being enabled; OnEnable,
    // Start and the updates are held back.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake"}));
    g_calls.clear();
    p->SetEnabled(true);
    Frames(1);
    // OnEnable comes from SetEnabled itself or the frame after it, and Start, still owed from the
    // two skipped frames, runs before the first Update.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnEnable", "p.Start", "p.Update", "p.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectDefersCreationAndSwitchingRaisesEnableDisable) {
    g_calls.clear();
    GameObject* parent = scene().CreateGameObject("Parent");
    // The parent goes inactive before the child exists, so the probe is added to an object that is
    // inactive only through its parent.
    parent->SetActive(false);
    GameObject* child = scene().CreateGameObject("Child", parent->transform());
    child->AddComponent<Probe>();
    Frames(1);
    EXPECT_TRUE(g_calls.empty());
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag is untouched; only the state worked out through the hierarchy is false.
    EXPECT_TRUE(child->activeSelf());
    parent->SetActive(true);
    // Both calls are made within SetActive, as no frame has run since.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    g_calls.clear();
    parent->SetActive(false);
    Frames(1);
    // No Start or Update shows up: the object was on only between two frames, and switching it off
    // again came before the next one.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable"}));
}

TEST_F(Lifecycle, DestroyHappensAtEndOfFrameAndHandlesReadNull) {
    g_calls.clear();
    GameObject* go = scene().CreateGameObject("A");
    GameObject* kid = scene().CreateGameObject("Kid", go->transform());
    Ref<Probe> ref = go->AddComponent<Probe>();
    Ref<GameObject> kidRef = kid;
    // One frame gets Start out of the way, so the list below holds only what happens in the frame
    // of the destruction.
    Frames(1);
    g_calls.clear();
    // Destroy only marks the object. Its probe still gets Update and LateUpdate in the coming
    // frame, then OnDisable and OnDestroy at the end. Since go and kid are plain pointers, only
    // the handles and Find are asked after that frame.
    Destroy(go);
    EXPECT_TRUE(ref);  // still there until the frame ends
    Frames(1);
    EXPECT_FALSE(ref);
    // Only the parent was destroyed by hand; the child goes with it.
    EXPECT_FALSE(kidRef);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Update", "p.LateUpdate", "p.OnDisable", "p.OnDestroy"}));
    EXPECT_EQ(scene().Find("A"), nullptr);
    EXPECT_EQ(scene().Find("Kid"), nullptr);
}

TEST_F(Lifecycle, FindByNameTagAndTypeIncludingSwitchedOff) {
    GameObject* a = scene().CreateGameObject("Lamp");
    a->tag = "flraycast";
    GameObject* b = scene().CreateGameObject("Lamp2");
    b->tag = "flraycast";
    // Here the component is off and its object on; Hidden below is the other way round, which is
    // what the two type searches tell apart.
    b->AddComponent<Probe>()->SetEnabled(false);
    GameObject* hidden = scene().CreateGameObject("Hidden");
    hidden->AddComponent<Probe>();
    hidden->SetActive(false);
    EXPECT_EQ(scene().FindGameObjectsWithTag("flraycast").size(), 2u);
    // Find passes over inactive objects, so code that needs a hidden one has to use
    // FindIncludingInactive.
    EXPECT_EQ(scene().Find("Hidden"), nullptr);
    EXPECT_EQ(scene().FindIncludingInactive("Hidden"), hidden);
    EXPECT_EQ(scene().FindObjectsOfType<Probe>(false).size(), 1u);  // the switched-off component counts
    // Passing true adds objects that are switched off: Lamp2 alone gives 1, and Hidden makes it 2.
    EXPECT_EQ(scene().FindObjectsOfType<Probe>(true).size(), 2u);
    GameObject* child = scene().CreateGameObject("Inner", a->transform());
    // A slash walks down the hierarchy: Inner is looked up as a child of Lamp.
    EXPECT_EQ(scene().Find("Lamp/Inner"), child);
}

TEST_F(Lifecycle, ComponentsAreFoundByTheirClassAndEveryBaseOfIt) {
    GameObject* plain = scene().CreateGameObject("Plain");
    Probe* p = plain->AddComponent<Probe>();
    GameObject* loud = scene().CreateGameObject("Loud");
    LoudProbe* l = loud->AddComponent<LoudProbe>();
    GameObject* quiet = scene().CreateGameObject("Quiet");
    QuietProbe* q = quiet->AddComponent<QuietProbe>();
    // Asked twice each, in both orders: an answer for one class is never taken for another.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(plain->GetComponent<Probe>(), p);
        // The match goes from a class up to its bases, never down: a Probe is no LoudProbe.
        EXPECT_EQ(plain->GetComponent<LoudProbe>(), nullptr);
        EXPECT_EQ(loud->GetComponent<Probe>(), l);
        EXPECT_EQ(loud->GetComponent<LoudProbe>(), l);
        EXPECT_EQ(loud->GetComponent<QuietProbe>(), nullptr);
        EXPECT_EQ(quiet->GetComponent<QuietProbe>(), q);
        EXPECT_EQ(quiet->GetComponent<LoudProbe>(), q);
        EXPECT_EQ(quiet->GetComponent<const Probe>(), q);
        // Every component matches Component, and the first match wins; that is the transform, not
        // the probe added later.
        EXPECT_EQ(quiet->GetComponent<Component>(), quiet->transform());
        // Counts the LoudProbe and the QuietProbe derived from it, but not the plain Probe.
        EXPECT_EQ(scene().FindObjectsOfType<LoudProbe>().size(), 2u);
        EXPECT_EQ(scene().FindObjectsOfType<QuietProbe>().size(), 1u);
    }
}

TEST_F(Lifecycle, InstantiateCopiesFieldsAndRemapsInnerReferences) {
    g_calls.clear();
    GameObject* root = scene().CreateGameObject("Templates");
    // An inactive root keeps the template and its part from waking, so any call logged later must
    // come from the copy.
    root->SetActive(false);
    GameObject* tmpl = scene().CreateGameObject("Key", root->transform());
    GameObject* part = scene().CreateGameObject("Part", tmpl->transform());
    GameObject* outside = scene().CreateGameObject("Outside");
    auto* p = tmpl->AddComponent<Probe>();
    p->label = "key";
    // One reference points inside the copied tree and the other outside it, the two cases the copy
    // has to treat differently.
    p->buddy = part;
    auto* q = part->AddComponent<Probe>();
    q->label = "part";
    q->buddy = outside;
    tmpl->transform()->SetLocalPosition({1, 2, 3});
    EXPECT_TRUE(g_calls.empty());

    // The copy does not end up under the inactive root, so it is active at once. The position
    // given replaces the template's own {1, 2, 3}.
    GameObject* copy = Instantiate(*tmpl, Vector3{5, 0, 0}, Quaternion::identity());
    auto* cp = copy->GetComponent<Probe>();
    ASSERT_NE(cp, nullptr);
    EXPECT_EQ(cp->label, "key");
    EXPECT_TRUE(copy->activeInHierarchy());
    EXPECT_EQ(copy->transform()->position(), (Vector3{5, 0, 0}));
    GameObject* copiedPart = copy->transform()->Find("Part")->gameObject();
    EXPECT_EQ(cp->buddy.get(), copiedPart);                              // inner reference follows the copy
    EXPECT_EQ(copiedPart->GetComponent<Probe>()->buddy.get(), outside);  // outer reference is kept
    // The labels in the Awake entries show that fields are copied before Awake runs. The parent
    // finishes Awake and OnEnable before its child begins.
    EXPECT_EQ(g_calls,
              (std::vector<std::string>{"key.Awake", "key.OnEnable", "part.Awake", "part.OnEnable"}));
}

TEST_F(Lifecycle, DelayedCallsByNameAndCancellation) {
    auto* p = scene().CreateGameObject("A")->AddComponent<Probe>();
    // At 60 frames a second these fall due on frames 30 and 60, hence nothing after 29 frames and
    // one hit after the next.
    p->Invoke("Hit", 0.5f);
    p->Invoke("Hit", 1.0f);
    Frames(29);
    EXPECT_EQ(p->hits, 0);
    Frames(1);
    EXPECT_EQ(p->hits, 1);
    // The first call has been made, so this can only be the one due at one second.
    EXPECT_TRUE(p->IsInvoking("Hit"));
    p->CancelInvoke("Hit");
    EXPECT_FALSE(p->IsInvoking("Hit"));
    // Runs to frame 90, well past frame 60, to show that the cancelled call stays away.
    Frames(60);
    EXPECT_EQ(p->hits, 1);
}

// The log is held by reference across every wait, so the caller's vector must live as long as the
// routine may still resume.
Routine Sequence(std::vector<std::string>& log) {
    log.push_back("begin");
    co_await Wait(1.0f);
    log.push_back("after 1s");
    co_await NextFrame();
    log.push_back("next frame");
    co_await WaitRealtime(0.5f);
    log.push_back("after 0.5s real");
}

Routine Inner(std::vector<std::string>& log) {
    log.push_back("inner");
    co_await Wait(0.25f);
    log.push_back("inner done");
}

Routine Outer(std::vector<std::string>& log) {
    // Waits for the whole inner routine, its own wait included, before going on.
    co_await Inner(log);
    log.push_back("outer");
}

TEST_F(Lifecycle, TimedSequencesWaitInScaledTime) {
    std::vector<std::string> log;
    auto* p = scene().CreateGameObject("A")->AddComponent<Probe>();
    p->StartRoutine(Sequence(log));
    // StartRoutine runs the body up to its first wait straight away, without a frame.
    EXPECT_EQ(log, (std::vector<std::string>{"begin"}));
    Time::SetTimeScale(0);
    Frames(120);
    EXPECT_EQ(log.size(), 1u);  // a time scale of 0 holds the wait
    Time::SetTimeScale(1);
    // The held frames counted for nothing, so a full second is still to go: 59 frames are too few
    // and the 60th ends the wait.
    Frames(59);
    EXPECT_EQ(log.size(), 1u);
    Frames(1);
    EXPECT_EQ(log.back(), "after 1s");
    Frames(1);
    EXPECT_EQ(log.back(), "next frame");
    Time::SetTimeScale(0);  // real-time waits ignore the scale
    // Half a second of real time is 30 frames, even with scaled time standing still.
    Frames(30);
    EXPECT_EQ(log.back(), "after 0.5s real");
}

TEST_F(Lifecycle, NestedSequencesAndSequencesEndWithTheirComponent) {
    std::vector<std::string> log;
    auto* p = scene().CreateGameObject("A")->AddComponent<Probe>();
    p->StartRoutine(Outer(log));
    EXPECT_EQ(log, (std::vector<std::string>{"inner"}));
    // 0.25 s is 15 frames. The outer routine goes on in the same frame in which the inner one
    // ends.
    Frames(15);
    EXPECT_EQ(log, (std::vector<std::string>{"inner", "inner done", "outer"}));

    std::vector<std::string> log2;
    auto* q = scene().CreateGameObject("B")->AddComponent<Probe>();
    q->StartRoutine(Sequence(log2));
    Destroy(q->gameObject());
    // Two seconds would be more than enough for the one-second wait, so the missing "after 1s" is
    // due to the destroyed component.
    Frames(120);
    EXPECT_EQ(log2, (std::vector<std::string>{"begin"}));
    // The routine that finished and the one cut short must both have been dropped.
    EXPECT_EQ(engine().routines().count(), 0u);
}

TEST(Transforms, EulerAnglesHierarchyAndLookAt) {
    Scene s("t");
    GameObject* parent = s.CreateGameObject("P");
    GameObject* child = s.CreateGameObject("C", parent->transform());
    parent->transform()->SetPosition({1, 0, 0});
    // A quarter turn about y carries +z to +x, so the child's local {0, 0, 1} lands one unit along
    // x from the parent: 1 + 1 = 2, with z at 0.
    parent->transform()->SetEulerAngles({0, 90, 0});
    child->transform()->SetLocalPosition({0, 0, 1});
    Vector3 w = child->transform()->position();
    EXPECT_NEAR(w.x, 2, 1e-5);
    EXPECT_NEAR(w.z, 0, 1e-5);
    struct Case {
        Vector3 set, expect;
    };
    // Angles are read back in the range from 0 up to but not including 360: -90 becomes 270, -30
    // becomes 330, and two full turns become 0.
    for (Case c :
         {Case{{-90, 0, 0}, {270, 0, 0}}, Case{{10, -30, 5}, {10, 330, 5}}, Case{{0, 720, 0}, {0, 0, 0}}}) {
        parent->transform()->SetEulerAngles(c.set);
        Vector3 e = parent->transform()->eulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            EXPECT_LT(e[i], 360.0f);
            EXPECT_NEAR(e[i], c.expect[i], 1e-3) << "axis " << i;
        }
    }
    parent->transform()->SetRotation(Quaternion::identity());
    parent->transform()->SetPosition({0, 0, 0});
    // Looking down -z from the origin is a yaw of 180, which also puts the child at world z = -1
    // for the check after it is detached.
    parent->transform()->LookAt({0, 0, -5});
    EXPECT_NEAR(parent->transform()->forward().z, -1, 1e-5);
    EXPECT_NEAR(parent->transform()->eulerAngles().y, 180, 1e-3);
    child->transform()->SetParent(nullptr);  // world pose stays
    EXPECT_NEAR(child->transform()->position().z, -1, 1e-5);
}

/// A world pose once read is kept, so every change above it must be seen: each step reads the
/// deepest transform first and then checks it against the move just made.
TEST(Transforms, WorldPoseFollowsEveryChangeAboveItAfterItWasRead) {
    Scene s("t");
    GameObject* top = s.CreateGameObject("Top");
    GameObject* mid = s.CreateGameObject("Mid", top->transform());
    GameObject* leaf = s.CreateGameObject("Leaf", mid->transform());
    GameObject* other = s.CreateGameObject("Other");
    other->transform()->SetPosition({0, 10, 0});
    mid->transform()->SetLocalPosition({0, 0, 1});
    leaf->transform()->SetLocalPosition({1, 0, 0});
    Transform* t = leaf->transform();
    auto near = [](Vector3 a, Vector3 b) { return (a - b).magnitude() < 1e-4f; };
    EXPECT_TRUE(near(t->position(), {1, 0, 1}));
    top->transform()->SetPosition({5, 0, 0});
    EXPECT_TRUE(near(t->position(), {6, 0, 1}));
    // The leaf's offset from Top is {1, 0, 1}; turned, it becomes {1, 0, -1}, and adding Top's {5,
    // 0, 0} gives {6, 0, -1}.
    top->transform()->SetEulerAngles({0, 90, 0});  // +z turns to +x, +x to -z
    EXPECT_TRUE(near(t->position(), {6, 0, -1}));
    EXPECT_TRUE(near(t->forward(), {1, 0, 0}));
    // Scaling doubles the turned offset to {2, 0, -2} but not Top's own position, giving {7, 0,
    // -2}.
    top->transform()->SetLocalScale({2, 2, 2});
    EXPECT_TRUE(near(t->lossyScale(), {2, 2, 2}));
    EXPECT_TRUE(near(t->position(), {7, 0, -2}));
    EXPECT_TRUE(near(t->InverseTransformPoint(t->TransformPoint({1, 2, 3})), {1, 2, 3}));
    // Top's move, turn and scale all drop out: Other's {0, 10, 0} plus the local {0, 0, 1} and {1,
    // 0, 0} make {1, 10, 1}.
    mid->transform()->SetParent(other->transform(), false);  // the local pose stays
    EXPECT_TRUE(near(t->position(), {1, 10, 1}));
    EXPECT_TRUE(near(t->lossyScale(), {1, 1, 1}));
    other->transform()->SetLocalPosition({0, 20, 0});
    EXPECT_TRUE(near(t->position(), {1, 20, 1}));
}

/// Placing and turning at once ends where the two calls one after the other end, below a moved,
/// turned and scaled parent, and tells what follows the transform once (nothing when it already
/// stands so).
TEST(Transforms, PlaceAndTurnAtOnceMatchesTheTwoCallsAndTellsOnce) {
    struct Counter final : TransformWatcher {
        int moves = 0;
        void TransformMoved() override { ++moves; }
    };
    Scene s("t");
    GameObject* parent = s.CreateGameObject("Parent");
    parent->transform()->SetPosition({1, 2, 3});
    parent->transform()->SetEulerAngles({0, 30, 10});
    // Uneven scale together with a turn makes the way from world to local less simple, so a
    // shortcut in the combined call would show.
    parent->transform()->SetLocalScale({2, 1, 0.5f});
    GameObject* a = s.CreateGameObject("A", parent->transform());
    GameObject* b = s.CreateGameObject("B", parent->transform());
    const Vector3 at{4, -1, 2};
    const Quaternion turn = Quaternion::Euler(20, 70, -5);
    a->transform()->SetPosition(at);
    a->transform()->SetRotation(turn);
    Counter seen;
    // Added just before the combined call, so moves counts nothing from the setup.
    b->transform()->AddWatcher(&seen);
    b->transform()->SetPositionAndRotation(at, turn);
    EXPECT_EQ(seen.moves, 1);
    EXPECT_EQ(b->transform()->localPosition(), a->transform()->localPosition());
    EXPECT_EQ(b->transform()->localRotation(), a->transform()->localRotation());
    b->transform()->SetPositionAndRotation(at, turn);
    EXPECT_EQ(seen.moves, 1);
    // The counter is declared after the scene and so dies before it; left registered, the scene
    // would still hold a pointer to it.
    b->transform()->RemoveWatcher(&seen);
}

}  // namespace
// Registers Probe as a handle target, after the class is complete and outside the unnamed
// namespace.
NYX_REF_TARGET(Probe);
}  // namespace nyx
