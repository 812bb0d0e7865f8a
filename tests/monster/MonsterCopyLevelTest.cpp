// The shipped house: a copy of the monster made with Instantiate moves its own skeleton and skin,
// and the original keeps its own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monster/Evil.h"
#include "platform/animation/Animation.h"
#include "platform/app/Console.h"
#include "platform/core/EngineFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneManager.h"
#include "platform/render/SkinnedMeshRenderer.h"

namespace nyx {
namespace {

class MonsterCopyInTheHouse : public test::EngineTest {};

/// The local rotations of the monster's limbs, in a fixed order.
std::vector<Quaternion> LimbPose(GameObject* monster) {
    std::vector<Quaternion> out;
    for (const char* path : {"Body/Hips/Thigh L", "Body/Hips/Thigh R", "Body/Hips/Spine/Shoulder L"}) {
        Transform* t = monster->transform()->Find(path);
        EXPECT_NE(t, nullptr) << path;
        out.push_back(t ? t->localRotation() : Quaternion::identity());
    }
    return out;
}

TEST_F(MonsterCopyInTheHouse, ACopiedMonsterWalksOnItsOwnBones) {
    std::string error;
    ASSERT_TRUE(engine().scenes().LoadNow("Level1", error)) << error;
    RunCommand("wait 1");  // the level's start-up
    RunCommand("monster wake");
    Evil* evil = FindObjectOfType<Evil>();
    ASSERT_NE(evil, nullptr);
    GameObject* original = evil->gameObject();
    GameObject* copy = Instantiate(*original, original->transform()->position() + Vector3{0, 0, 2},
                                   original->transform()->rotation());
    Frames(1);

    // The copy's skin follows the copy's bones.
    auto* skin = copy->GetComponentInChildren<SkinnedMeshRenderer>();
    ASSERT_NE(skin, nullptr);
    ASSERT_FALSE(skin->bones.empty());
    for (auto& bone : skin->bones) {
        ASSERT_TRUE(bone);
        Transform* t = bone.get();
        while (t && t != copy->transform())
            t = t->parent();
        EXPECT_EQ(t, copy->transform()) << bone->gameObject()->name << " is not the copy's";
    }

    // Each monster in turn plays alone (the other's clip player switched off): only its own limbs move.
    auto* originalClips = original->GetComponent<Animation>();
    auto* copyClips = copy->GetComponent<Animation>();
    for (auto [player, other] : {std::pair{copy, original}, std::pair{original, copy}}) {
        SCOPED_TRACE(player == copy ? "the copy plays" : "the original plays");
        (player == copy ? originalClips : copyClips)->SetEnabled(false);
        (player == copy ? copyClips : originalClips)->SetEnabled(true);
        std::vector<Quaternion> playerWas = LimbPose(player), otherWas = LimbPose(other);
        Frames(20);
        EXPECT_TRUE(player->GetComponent<Animation>()->IsPlaying());
        EXPECT_NE(LimbPose(player), playerWas);
        EXPECT_EQ(LimbPose(other), otherWas);
    }
}

}  // namespace
}  // namespace nyx
