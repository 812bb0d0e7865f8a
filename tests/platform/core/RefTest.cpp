// Handles whose holder knows the target type only by name: the holder below is declared before
// its target types are.
#include <gtest/gtest.h>

#include "platform/core/EngineFixture.h"
#include "platform/core/Ref.h"

namespace nyx {
namespace {

class Lantern;
class Unlisted;

class Keeper : public Component {
    NYX_COMPONENT(Keeper)
public:
    Ref<Lantern> lantern;
    RefList<Lantern> spares;
    Ref<Unlisted> unlisted;
    template <class V>
    void fields(V& v) {
        v("lantern", lantern);
        v("spares", spares);
        v("unlisted", unlisted);
    }
};

class Lantern : public Component {
    NYX_COMPONENT(Lantern)
};
class Unlisted : public Component {  // never registered as a handle target
    NYX_COMPONENT(Unlisted)
};

using Handles = test::EngineTest;

TEST_F(Handles, HandlesToTypesKnownOnlyByNameAreSetCopiedAndReported) {
    GameObject* lamp = scene().CreateGameObject("Lamp");
    Lantern* lantern = lamp->AddComponent<Lantern>();
    lamp->AddComponent<Unlisted>();
    GameObject* chair = scene().CreateGameObject("Chair");
    auto* keeper = chair->AddComponent<Keeper>();

    RefBase& byName = keeper->lantern;
    EXPECT_TRUE(byName.AssignFrom(lamp));
    EXPECT_EQ(keeper->lantern.get(), lantern);
    EXPECT_EQ(byName.ownerObject(), lamp);
    EXPECT_FALSE(byName.AssignFrom(chair)) << "the chair has no lantern";
    EXPECT_EQ(keeper->lantern.get(), nullptr);

    keeper->spares.resize(1);
    EXPECT_TRUE(keeper->spares[0].AssignFrom(lamp));
    EXPECT_EQ(keeper->spares[0].get(), lantern);

    // A type nobody registered cannot be found on an object; the handle stays empty.
    RefBase& unlisted = keeper->unlisted;
    EXPECT_FALSE(unlisted.AssignFrom(lamp));
    EXPECT_EQ(keeper->unlisted.get(), nullptr);
    EXPECT_STREQ(unlisted.targetTypeName(), "an unregistered type");
}

}  // namespace
NYX_REF_TARGET(Lantern);
}  // namespace nyx
