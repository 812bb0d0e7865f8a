/*
 * Checks keyframe animation from the curve up: clips are built in code or parsed from JSON, handed
 * to an Animation or Animator component on a scene object, and run by stepping whole frames.
 * Results are mostly read back from the transforms of child objects such as "Arm", so a test
 * passes only if lookup by path, timing, wrapping and writing all agree. Playback state belongs to
 * the component's own entries, while a clip can be shared by several players, which is why copies
 * of a creature are tested against their original. The parsing tests also require each refusal to
 * state its reason.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "platform/animation/Animation.h"
#include "platform/animation/Animator.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/scene/SceneAssets.h"

namespace nyx {
namespace {

// Turns frame counts into expected clip seconds: 6 frames are 0.1 s, 30 frames are 0.5 s.
constexpr float kFrame = 1.0f / 60.0f;

/// A clip moving the child "Arm" along x from 0 to `length` over `length` seconds.
std::shared_ptr<AnimationClip> Slide(const std::string& name, float length, WrapMode wrap) {
    // The 0 passed here does not cut the clip short. The last key sets the end, so "hit", keyed up
    // to 0.5, plays for 0.5 s.
    auto c = AnimationClip::Make(name, 0, wrap);
    c->AddKey("Arm", TransformCurve::Property::Position, 0, {0, 0, 0});
    // The value equals the key time, so the arm's x reads directly as clip time: at 0.25 s x is
    // 0.25.
    c->AddKey("Arm", TransformCurve::Property::Position, length, {length, 0, 0});
    return c;
}

TEST(AnimationClips, ParseSamplesAndWraps) {
    std::string error;
    // Each key is a time followed by three numbers, which for a rotation are Euler angles in
    // degrees. No length is given, so it has to come from the keys.
    auto clip = AnimationClip::Parse("anim", R"({"wrapMode": "PingPong", "curves": [
        {"path": "", "property": "position", "keys": [[0, 0, 0, 0], [2, 4, 0, -2]]},
        {"path": "Arm", "property": "rotation", "keys": [[0, 0, 0, 0], [2, 0, 90, 0]]}]})",
                                     error);
    ASSERT_TRUE(clip) << error;
    EXPECT_FLOAT_EQ(clip->length, 2);  // the last key time
    EXPECT_EQ(clip->wrapMode, WrapMode::PingPong);
    // x goes from 0 to 4 in 2 s, so at 0.5 s it is a quarter of the way: 1.
    EXPECT_FLOAT_EQ(clip->curves[0].SampleVector(0.5f).x, 1);
    EXPECT_FLOAT_EQ(clip->curves[0].SampleVector(9).z, -2);  // clamped past the last key
    EXPECT_NEAR(clip->curves[1].SampleRotation(1).eulerAngles().y, 45, 1e-3);
    // Keys changed in place after sampling are blended as they are now (the long way round is
    // never taken: a key past 180 degrees blends the short way).
    clip->curves[1].rotations[1] = Quaternion::Euler({0, 300, 0});
    // 300 degrees is the same turn as -60, so half of the short way from 0 is -30. The long way
    // would give 150.
    EXPECT_NEAR(Quaternion::Angle(clip->curves[1].SampleRotation(1), Quaternion::Euler({0, -30, 0})), 0,
                1e-2);
    // Now the blend runs from 20 to -60 and its middle is -20. Anything remembered from the sample
    // above would still answer -30.
    clip->curves[1].rotations[0] = Quaternion::Euler({0, 20, 0});
    EXPECT_NEAR(Quaternion::Angle(clip->curves[1].SampleRotation(1), Quaternion::Euler({0, -20, 0})), 0,
                1e-2);

    struct Case {
        WrapMode wrap;
        float t, local;
    };
    // The clip is 2 s long. Once clamps 3 to the end, Loop takes 2.5 - 2 = 0.5, and PingPong at 3
    // is already 1 s into its way back. A full PingPong cycle takes 4 s, so 4.5 is 0.5 again. A
    // negative time clamps to 0.
    for (Case c :
         {Case{WrapMode::Once, 3, 2}, Case{WrapMode::Loop, 2.5f, 0.5f}, Case{WrapMode::PingPong, 3, 1},
          Case{WrapMode::PingPong, 4.5f, 0.5f}, Case{WrapMode::ClampForever, -1, 0}}) {
        clip->wrapMode = c.wrap;
        EXPECT_FLOAT_EQ(clip->WrapTime(c.t), c.local) << WrapModeName(c.wrap) << " at " << c.t;
    }
}

TEST(AnimationClips, BadFilesAreRejectedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text breaks one rule, and the reason is only a fragment of the message, so the wording
    // around it may change. The "ascending" case has its keys at times 1 and then 0.
    for (Case c : {Case{"{", "not valid JSON"}, Case{R"({"wrapMode": "Sometimes"})", "wrapMode"},
                   Case{R"({"curves": [{"property": "colour", "keys": [[0,0,0,0]]}]})", "property"},
                   Case{R"({"curves": [{"property": "scale", "keys": [[0,1,1]]}]})", "[time, x, y, z]"},
                   Case{R"({"curves": [{"property": "scale", "keys": [[1,1,1,1],[0,1,1,1]]}]})", "ascending"},
                   Case{R"({"length": -1})", "length"}}) {
        std::string error;
        EXPECT_FALSE(AnimationClip::Parse("bad", c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// A Body with a child Arm and two clips that both move the arm along x. The child's name has to
// match the curve path used by Slide, or the clips would find nothing to move.
class AnimationPlayback : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        GameObject* go = scene().CreateGameObject("Body");
        arm = scene().CreateGameObject("Arm", go->transform())->transform();
        anim = go->AddComponent<Animation>();
        // Otherwise a clip could start by itself, and the tests count frames from their own Play
        // call.
        anim->playAutomatically = false;
        walk = Slide("walk", 1, WrapMode::Loop);
        hit = Slide("hit", 0.5f, WrapMode::Once);
        // The order of adding fixes the indices the tests use: states()[0] is walk and states()[1]
        // is hit.
        anim->AddClip(walk);
        anim->AddClip(hit);
    }
    Transform* arm = nullptr;
    Animation* anim = nullptr;
    std::shared_ptr<AnimationClip> walk, hit;
};

TEST_F(AnimationPlayback, KeysOnATransformAndOneBelowItMoveEverythingBelowBoth) {
    Transform* hand = scene().CreateGameObject("Hand", arm)->transform();
    hand->SetLocalPosition({0, -1, 0});
    Transform* finger = scene().CreateGameObject("Finger", hand)->transform();
    finger->SetLocalPosition({0, -0.5f, 0});
    // The hand's key comes before its parent's, which comes before the finger's.
    auto swing = AnimationClip::Make("swing", 0, WrapMode::Once);
    // The curves are added out of parent-to-child order on purpose, so a result that depends on
    // curve order shows up below.
    swing->AddKey("Arm/Hand", TransformCurve::Property::Position, 0, {0, -1, 0});
    swing->AddKey("Arm/Hand", TransformCurve::Property::Position, 1, {0, -2, 0});
    swing->AddRotationKey("Arm", 0, Quaternion::identity());
    swing->AddRotationKey("Arm", 1, Quaternion::Euler(0, 0, 90));
    swing->AddKey("Arm/Hand/Finger", TransformCurve::Property::Scale, 0, {1, 1, 1});
    swing->AddKey("Arm/Hand/Finger", TransformCurve::Property::Scale, 1, {2, 2, 2});
    // The heights add up as 0 - 1 - 0.5 = -1.5.
    EXPECT_NEAR(finger->position().y, -1.5f, 1e-4);  // read before: the world pose is kept
    std::uint64_t handSeen = hand->version(), fingerSeen = finger->version();
    // The arm's parent is Body, and the curve paths are resolved from there. Time 1 is the last
    // key of each curve.
    swing->Apply(*arm->parent(), 1);
    // Turned 90 degrees about z, the arm points its -y along +x.
    EXPECT_NEAR(hand->position().x, 2, 1e-4);
    // The hand sits 2 along the turned arm and the finger 0.5 further, giving 2.5. The finger's
    // own scale of 2 enlarges the finger but does not change where it sits.
    EXPECT_NEAR(finger->position().x, 2.5f, 1e-4);
    EXPECT_NEAR(finger->lossyScale().x, 2, 1e-4);
    // Versions have to change for objects moved through a parent as well, or a reader comparing
    // versions would keep a stale world pose.
    EXPECT_NE(hand->version(), handSeen);
    EXPECT_NE(finger->version(), fingerSeen);
    // Applied again at the same time nothing moves.
    handSeen = hand->version();
    // Writing the values a transform already has must not count as a move, so the version stays
    // the same.
    swing->Apply(*arm->parent(), 1);
    EXPECT_EQ(hand->version(), handSeen);
}

TEST_F(AnimationPlayback, CurrentClipPlaysAtItsEntrySpeedAndLoops) {
    anim->clip = walk;
    EXPECT_FALSE(anim->IsPlaying());  // choosing a clip does not start it
    ASSERT_TRUE(anim->Play());
    // Speed belongs to the component's entry, not to the clip, and is picked up even though the
    // clip is already playing: 15 frames of 1/60 s at speed 2 give 0.5 s.
    anim->states()[0].speed = 2;
    Frames(15);  // 0.25 s at double speed
    EXPECT_TRUE(anim->IsPlaying("walk"));
    EXPECT_NEAR(arm->localPosition().x, 0.5f, 1e-4);
    Frames(30);  // 1 s of clip time more: one whole loop, back to the same pose
    EXPECT_NEAR(arm->localPosition().x, 0.5f, 1e-3);
    EXPECT_TRUE(anim->IsPlaying());
}

TEST_F(AnimationPlayback, OnceStopsAtTheEndKeepingTheLastPoseAndStopRewinds) {
    ASSERT_TRUE(anim->Play("hit"));
    // Playing by name also makes that clip the current one, and the Play() without a name further
    // down relies on it.
    EXPECT_EQ(anim->clip, AssetRef<AnimationClip>(hit));
    // 29 frames are about 0.483 s, just short of the end at 0.5 s.
    Frames(29);
    EXPECT_TRUE(anim->IsPlaying());
    Frames(1);  // 0.5 s: the end
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_NEAR(arm->localPosition().x, 0.5f, 1e-5);

    ASSERT_TRUE(anim->Play());  // a finished clip starts again from its beginning
    Frames(6);
    // Starting over puts the arm at 0.1 after 6 frames. Had the old time been kept, it would still
    // stand at 0.5.
    EXPECT_NEAR(arm->localPosition().x, 6 * kFrame, 1e-4);
    anim->Stop();
    EXPECT_FALSE(anim->IsPlaying());
    // Stop rewinds the entry's time but leaves the transform alone, so the arm does not jump back
    // to the first key.
    EXPECT_EQ(anim->states()[1].time, 0);
    Frames(3);
    EXPECT_NEAR(arm->localPosition().x, 6 * kFrame, 1e-4);  // stopped: the pose holds
}

TEST_F(AnimationPlayback, PlayingAnotherClipStopsTheFirstAndUnknownClipsAreRefused) {
    anim->clip = walk;
    anim->Play();
    Frames(3);
    // Assigning the clip only selects it. It is the following Play that stops the walk entry and
    // starts the hit entry.
    anim->clip = hit;
    anim->Play();
    EXPECT_FALSE(anim->states()[0].playing);
    EXPECT_TRUE(anim->states()[1].playing);
    EXPECT_EQ(anim->playingState()->name(), "hit");

    // Clears earlier messages, so the text looked for below must come from the refused Play.
    Log::ClearHistory();
    // This clip becomes the current one without AddClip, so it has no entry that could hold its
    // time and speed.
    anim->clip = AssetRef<AnimationClip>(Slide("stray", 1, WrapMode::Loop));
    EXPECT_FALSE(anim->Play());
    EXPECT_TRUE(Log::Contains("\"stray\" is not in its clip list"));
    EXPECT_TRUE(anim->IsPlaying("hit"));  // the refused play changes nothing
    EXPECT_FALSE(anim->Play("missing"));
}

TEST_F(AnimationPlayback, SceneSpeedsAreAppliedAtCreationAndPlayAutomatically) {
    // The fields are filled between BeginLoad and EndLoad, as for an object read from a scene, and
    // the speeds have to be in place as soon as loading ends.
    scene().BeginLoad();
    GameObject* go = scene().CreateGameObject("Loaded");
    scene().CreateGameObject("Arm", go->transform());
    auto* a = go->AddComponent<Animation>();
    a->states() = {AnimationState{walk}, AnimationState{hit}};
    // One speed for two entries: the first gets 3, and the second, having none listed, keeps 1.
    a->speeds = {3};
    a->clip = walk;
    scene().EndLoad();
    EXPECT_FLOAT_EQ(a->states()[0].speed, 3);
    EXPECT_FLOAT_EQ(a->states()[1].speed, 1);
    Frames(1);
    // Nothing calls Play here and playAutomatically is left at its default, so the clip has to
    // start by itself within the first frame.
    EXPECT_TRUE(a->IsPlaying("walk"));
}

TEST_F(AnimationPlayback, ClipFilesLoadAsAssets) {
    std::string root = dataDir() + "/assets";
    std::filesystem::create_directories(root + "/animations");
    std::ofstream(root + "/animations/nod.json")
        << R"({"wrapMode": "Loop", "curves": [{"path": "Arm", "property": "scale", "keys": [[0,1,1,1],[1,2,2,2]]}]})";
    // Valid JSON of the wrong shape: the curves are a number instead of a list.
    std::ofstream(root + "/animations/broken.json") << R"({"curves": 5})";
    std::string saved = Assets::Root();
    Assets::SetRoot(root);
    std::string error;
    auto nod =
        std::dynamic_pointer_cast<AnimationClip>(Assets::Load(AnimationClip::kKind, "animations/nod", error));
    auto broken = Assets::Load(AnimationClip::kKind, "animations/broken", error);
    // The root is shared by all users of Assets, so it is put back before the first ASSERT, which
    // could leave the test early.
    Assets::SetRoot(saved);
    ASSERT_TRUE(nod) << error;
    // The clip takes the asset name it was asked for, without the root or the .json ending, while
    // the error below names the file with its ending.
    EXPECT_EQ(nod->name, "animations/nod");
    EXPECT_EQ(nod->wrapMode, WrapMode::Loop);
    EXPECT_FALSE(broken);
    EXPECT_NE(error.find("animations/broken.json"), std::string::npos) << error;
    EXPECT_FALSE(Assets::Load(AnimationClip::kKind, "../etc/passwd", error));
}

TEST_F(AnimationPlayback, SceneFileClipsAnimateTheirOwnNodesAndTakeThePlayersWrapMode) {
    // A clip as the scene loader hands it over: keys bound to a node, stepped.
    GameObject* lamp = scene().CreateGameObject("Lamp");
    auto read = std::make_shared<SceneClip>();
    read->name = "clips/lamp_swing";
    read->length = 1;
    SceneClip::Channel ch;
    // The channel holds the node itself. Lamp is not below the Body that plays the clip, so a path
    // lookup from the player could not reach it.
    ch.target = lamp;
    ch.targetPath = "/Lamp";
    // A stepped channel holds each value until the next key time instead of blending: y is 0
    // before 0.5 s and 3 from then on.
    ch.step = true;
    ch.times = {0, 0.5f};
    ch.vectors = {{0, 0, 0}, {0, 3, 0}};
    read->channels.push_back(ch);
    // Hands the clip to the asset system, so the Load below finds it by name although no such file
    // was written.
    HandOverClip(read);
    std::string error;
    auto clip = std::dynamic_pointer_cast<AnimationClip>(
        Assets::Load(AnimationClip::kKind, "clips/lamp_swing", error));
    ASSERT_TRUE(clip) << error;
    // The clip brings no wrap mode of its own, which leaves the choice to the component playing
    // it.
    EXPECT_EQ(clip->wrapMode, WrapMode::Default);

    anim->wrapMode = "Loop";
    anim->AddClip(clip);
    ASSERT_TRUE(anim->Play("clips/lamp_swing"));
    Frames(27);  // 0.45 s: the step holds the first key
    EXPECT_EQ(lamp->transform()->localPosition().y, 0);
    Frames(6);  // 0.55 s
    EXPECT_EQ(lamp->transform()->localPosition().y, 3);
    EXPECT_EQ(arm->localPosition(), Vector3{});  // the body playing it is not what moves
    // 63 frames in all are 1.05 s. With a length of 1 that wraps to 0.05, before the second key.
    Frames(30);  // 1.05 s: looped by the component's wrap mode, back on the first key
    EXPECT_TRUE(anim->IsPlaying());
    EXPECT_EQ(lamp->transform()->localPosition().y, 0);
    // A wrap mode changed while the clip plays counts from the next frame: held on the last key.
    anim->wrapMode = "ClampForever";
    // After 65 frames the play time is about 1.083 s, past the end, so clamping gives the last
    // key's 3. This needs the running time to be kept unwrapped: a stored 0.083 would give 0.
    Frames(2);
    EXPECT_EQ(lamp->transform()->localPosition().y, 3);
}

/// A creature with a two-bone leg, Hip and Knee below it, and a clip as the scene loader hands it
/// over: the knee's curve bound to the knee itself, the hip's found by its path.
class CopiedCreature : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        creature = scene().CreateGameObject("Creature");
        GameObject* hip = scene().CreateGameObject("Hip", creature->transform());
        GameObject* knee = scene().CreateGameObject("Knee", hip->transform());
        kick = AnimationClip::Make("kick", 0, WrapMode::Loop);
        // The hip's curve is added first and the knee's second, so the tests can address them as
        // curves[0] and curves[1].
        kick->AddRotationKey("Hip", 0, Quaternion::identity());
        kick->AddRotationKey("Hip", 1, Quaternion::Euler(90, 0, 0));
        TransformCurve bent;
        bent.bound = true;
        // A bound curve refers to one particular object, the original's knee. A player on a copy
        // has to translate that to the knee in its own hierarchy.
        bent.target = knee;
        bent.property = TransformCurve::Property::Position;
        bent.times = {0, 1};
        // The knee moves 2 along z in one second, so 30 frames bring it to 1.
        bent.values = {{0, 0, 0}, {0, 0, 2}};
        kick->curves.push_back(bent);
        auto* anim = creature->AddComponent<Animation>();
        anim->playAutomatically = false;
        anim->wrapMode = "Loop";
        anim->AddClip(kick);
    }
    static Transform* Bone(GameObject* go, const char* path) { return go->transform()->Find(path); }
    GameObject* creature = nullptr;
    std::shared_ptr<AnimationClip> kick;
};

TEST_F(CopiedCreature, ACopyPlaysOnItsOwnBonesAndTheOriginalOnItsOwn) {
    GameObject* copy = Instantiate(*creature, Vector3{5, 0, 0}, Quaternion::identity());
    GameObject* copyOfCopy = nullptr;
    // Stops every creature made so far before starting one, so any movement comes from that player
    // alone. copyOfCopy is captured by reference and stays null until the last round. A failed
    // ASSERT inside a lambda leaves only the lambda, not the test.
    auto play = [&](GameObject* player) {
        for (GameObject* go : {creature, copy, copyOfCopy})
            if (go) go->GetComponent<Animation>()->Stop();
        ASSERT_TRUE(player->GetComponent<Animation>()->Play("kick"));
    };
    auto pose = [](GameObject* go) {
        return std::pair{Bone(go, "Hip")->localRotation(), Bone(go, "Hip/Knee")->localPosition()};
    };
    auto check = [&](GameObject* player) {
        // Poses are recorded before playing, because bones moved in an earlier round keep that
        // pose and are not back at their start values.
        std::vector<std::pair<GameObject*, std::pair<Quaternion, Vector3>>> before;
        for (GameObject* go : {creature, copy, copyOfCopy})
            if (go) before.push_back({go, pose(go)});
        play(player);
        Frames(30);  // half way: the hip turned 45 degrees, the knee moved 1 along z
        for (auto& [go, was] : before) {
            SCOPED_TRACE(go == creature ? "the original" : go == copy ? "the copy" : "the copy's copy");
            Transform* hip = Bone(go, "Hip");
            Transform* knee = Bone(go, "Hip/Knee");
            if (go == player) {
                EXPECT_NEAR(hip->localRotation().eulerAngles().x, 45, 0.5f);
                EXPECT_NEAR(knee->localPosition().z, 1, 1e-3);
            } else {
                // Compared exactly, without a tolerance: a creature that is not playing must not
                // be written to at all.
                EXPECT_EQ(hip->localRotation(), was.first);
                EXPECT_EQ(knee->localPosition(), was.second);
            }
        }
    };
    {
        SCOPED_TRACE("the copy plays");
        check(copy);
    }
    {
        SCOPED_TRACE("the original plays");
        // Runs after the copy has played, so it also shows that playing the copy did not redirect
        // the shared clip away from the original.
        check(creature);
    }
    // A copy of a copy that has played moves its own bones too.
    copyOfCopy = Instantiate(*copy, Vector3{-5, 0, 0}, Quaternion::identity());
    {
        SCOPED_TRACE("the copy's copy plays");
        check(copyOfCopy);
    }
    // The knee's curve still moves the original's knee however many copies there are.
    EXPECT_EQ(kick->curves[1].target.get(), Bone(creature, "Hip/Knee")->gameObject());
}

TEST_F(CopiedCreature, ABlendedRotationReadsAsItsSampleWhenReadWhereverItIsRead) {
    Transform* root = creature->transform();
    Transform* hip = Bone(creature, "Hip");
    Transform* knee = Bone(creature, "Hip/Knee");
    const TransformCurve& curve = kick->curves[0];
    // The plain sample, normalised, is the reference that each way of reading has to reproduce.
    auto expected = [&](float t) { return curve.SampleRotation(t).Normalized(); };
    // Compares component by component with no tolerance, so a blend that rounds differently on one
    // of the read paths fails.
    auto same = [](Quaternion a, Quaternion b) {
        return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w;
    };
    // Read through each way a pose is read, right after the keys were set.
    struct Read {
        const char* how;
        std::function<Quaternion()> rotation;
    };
    // The world rotations can be held against the local sample because the creature itself is not
    // turned. The knee has only a position curve, so it adds no rotation to the hip's.
    const Read reads[] = {
        {"local rotation", [&] { return hip->localRotation(); }},
        {"world rotation of the bone", [&] { return hip->rotation(); }},
        {"world rotation below it", [&] { return knee->rotation(); }},
        {"a copy of the creature",
         [&] {
             return Bone(Instantiate(*creature, Vector3{}, Quaternion::identity()), "Hip")->localRotation();
         }},
    };
    for (const Read& r : reads) {
        SCOPED_TRACE(r.how);
        // Puts the hip back to a known rotation, so each way of reading starts from a blend that
        // no earlier read has touched.
        hip->SetLocalRotation(Quaternion::identity());
        // A quarter of the way to 90 degrees: the hip is expected at 22.5 degrees about x.
        kick->Apply(*root, 0.25f, nullptr);
        EXPECT_TRUE(same(r.rotation(), expected(0.25f)));
    }
    // The knee's world position must already include the blended hip rotation: parent position
    // plus the local offset turned by the parent.
    EXPECT_LT(Vector3::Distance(knee->position(), hip->position() + hip->rotation() * knee->localPosition()),
              1e-6f);
    // The same blend again is no move; another time, or a rotation set by code, is.
    kick->Apply(*root, 0.25f, nullptr);
    std::uint64_t v = hip->version();
    kick->Apply(*root, 0.25f, nullptr);
    EXPECT_EQ(hip->version(), v);
    // The version has to change with Apply itself. Nothing has read the new rotation by this
    // point.
    kick->Apply(*root, 0.5f, nullptr);
    EXPECT_NE(hip->version(), v);
    // A rotation set by code replaces the blend applied just before, so the read gives identity
    // and not the sample for 0.5.
    hip->SetLocalRotation(Quaternion::identity());
    EXPECT_TRUE(same(hip->localRotation(), Quaternion::identity()));
    v = hip->version();
    // The time is the same as in the last Apply, but code has changed the hip since. Skipping the
    // work because the time is unchanged would leave it at identity.
    kick->Apply(*root, 0.5f, nullptr);
    EXPECT_NE(hip->version(), v);
    EXPECT_TRUE(same(hip->localRotation(), expected(0.5f)));
}

TEST_F(CopiedCreature, ACopiedStateAnimatorMovesTheCopy) {
    // Both components would write the same bones, so the Animation is switched off and only the
    // Animator moves them.
    creature->GetComponent<Animation>()->SetEnabled(false);
    auto controller = std::make_shared<AnimatorController>();
    controller->states.push_back(AnimatorStateDef{"Kick", AssetRef<AnimationClip>(kick), 1, ""});
    creature->AddComponent<Animator>()->controller = AssetRef<AnimatorController>(controller);
    Frames(1);  // the original enters its state: it is bound before the copy is made
    GameObject* copy = Instantiate(*creature, Vector3{5, 0, 0}, Quaternion::identity());
    // From here only the copy's Animator runs, and the original's knee has to stay exactly where
    // it is now.
    creature->GetComponent<Animator>()->SetEnabled(false);
    Vector3 held = Bone(creature, "Hip/Knee")->localPosition();
    Frames(30);  // about half way through the clip
    // The tolerance covers the frame played before copying: one frame moves the knee by 2/60,
    // about 0.033.
    EXPECT_NEAR(Bone(copy, "Hip/Knee")->localPosition().z, 1, 0.05f);
    EXPECT_EQ(Bone(creature, "Hip/Knee")->localPosition(), held);
}

// An Animator on Hand whose states move Arm along different axes: Walk along x, Idle along y from
// 5 to 6, Damage at z 9. The arm's position therefore shows which state is really being sampled,
// not just which name is reported.
class StateAnimator : public test::EngineTest {
protected:
    void SetUp() override {
        test::EngineTest::SetUp();
        GameObject* go = scene().CreateGameObject("Hand");
        arm = scene().CreateGameObject("Arm", go->transform())->transform();
        animator = go->AddComponent<Animator>();
        std::string error;
        // The clips are written inside the states. Idle is the default but listed second, so
        // entering the first listed state would be noticed. No transition names Damage: it is
        // reached by Play and left through its "next".
        controller = AnimatorController::Parse("hand", R"({
            "defaultState": "Idle", "parameters": {"Idle_walk": 0},
            "states": [
              {"name": "Walk", "speed": 2, "clip": {"wrapMode": "Loop", "curves": [
                {"path": "Arm", "property": "position", "keys": [[0, 0, 0, 0], [1, 1, 0, 0]]}]}},
              {"name": "Idle", "clip": {"wrapMode": "Loop", "curves": [
                {"path": "Arm", "property": "position", "keys": [[0, 0, 5, 0], [1, 0, 6, 0]]}]}},
              {"name": "Damage", "next": "Idle", "clip": {"curves": [
                {"path": "Arm", "property": "position", "keys": [[0, 0, 0, 9], [0.5, 0, 0, 9]]}]}}],
            "transitions": [
              {"from": "Idle", "to": "Walk", "parameter": "Idle_walk", "greater": 0.5},
              {"from": "Walk", "to": "Idle", "parameter": "Idle_walk", "less": 0.5}]})",
                                               error);
        // A failed ASSERT in SetUp makes gtest skip the test body, so no test runs without a
        // controller.
        ASSERT_TRUE(controller) << error;
        animator->controller = AssetRef<AnimatorController>(controller);
    }
    Transform* arm = nullptr;
    Animator* animator = nullptr;
    std::shared_ptr<AnimatorController> controller;
};

TEST_F(StateAnimator, FloatParameterDrivesTransitions) {
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");  // the default state, not the first listed
    // One frame into Idle y is 5 + 1/60, so being above 5 shows that the clip already ran in the
    // frame that entered the state.
    EXPECT_GT(arm->localPosition().y, 5);
    animator->SetFloat("Idle_walk", 1);
    EXPECT_FLOAT_EQ(animator->GetFloat("Idle_walk"), 1);
    Frames(15);
    EXPECT_EQ(animator->currentState(), "Walk");
    // The full 15 frames count, 15/60 * 2 = 0.5, so the transition and the first step of Walk fall
    // in the same frame.
    EXPECT_NEAR(arm->localPosition().x, 15 * kFrame * 2, 1e-4);  // the state's speed of 2
    animator->SetFloat("Idle_walk", 0.5f);                       // neither above nor below 0.5: stays
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Walk");
    animator->SetFloat("Idle_walk", 0);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(StateAnimator, PlayByNameRunsAOneShotStateThenItsNext) {
    Frames(1);
    animator->Play("Damage");
    // Play switches at once, before any frame has run.
    EXPECT_EQ(animator->currentState(), "Damage");
    // The Damage clip lasts 0.5 s, or 30 frames: after 29 the state still holds, and the next
    // frame hands over to Idle.
    Frames(29);
    EXPECT_EQ(animator->currentState(), "Damage");
    EXPECT_FLOAT_EQ(arm->localPosition().z, 9);
    Frames(1);
    EXPECT_EQ(animator->currentState(), "Idle");

    Log::ClearHistory();
    animator->Play("Dance");
    // An unknown state name is logged and the running state carries on.
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_TRUE(Log::Contains("no state \"Dance\""));
    animator->SetFloat("Speed", 3);
    EXPECT_TRUE(Log::Contains("declares no parameter \"Speed\""));
    // A parameter the controller does not declare is reported, yet its value is still stored and
    // can be read back.
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), 3);
}

TEST_F(StateAnimator, SwitchedOffAnimatorHoldsItsPose) {
    Frames(1);
    float y = arm->localPosition().y;
    animator->SetEnabled(false);
    // This value would move Idle to Walk in the next frame if the animator were running.
    animator->SetFloat("Idle_walk", 1);
    Frames(10);
    EXPECT_EQ(animator->currentState(), "Idle");
    EXPECT_FLOAT_EQ(arm->localPosition().y, y);
}

TEST(AnimatorControllers, BadControllersAreRejectedWithTheReason) {
    struct Case {
        const char* text;
        const char* reason;
    };
    // Each text fails at a different check: no states, a repeated name, a "next" or default that
    // names no state, an undeclared parameter, a transition with neither "greater" nor "less", and
    // a clip given by an asset name that cannot be loaded.
    for (Case c :
         {Case{R"({})", "\"states\""}, Case{R"({"states": [{"name": "A"}, {"name": "A"}]})", "twice"},
          Case{R"({"states": [{"name": "A", "next": "B"}]})", "unknown state B"},
          Case{R"({"states": [{"name": "A"}], "defaultState": "B"})", "defaultState"},
          Case{R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "parameter": "p",
                        "greater": 1}]})",
               "not declared"},
          Case{R"({"parameters": {"p": 0}, "states": [{"name": "A"}], "transitions": [{"from": "*",
                        "to": "A", "parameter": "p"}]})",
               "exactly one"},
          Case{R"({"states": [{"name": "A", "clip": "no/such/clip"}]})", "no/such/clip"}}) {
        std::string error;
        EXPECT_FALSE(AnimatorController::Parse("bad", c.text, error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace nyx
