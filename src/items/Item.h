#pragma once
// A pick-up item in the world. Looking at it and picking it up are filled in with the items code.
#include "platform/core/Component.h"

namespace nyx {

enum class ItemType : int { Key = 0, Crowbar = 1, Lockpick = 2, Doll = 3 };

class Item : public Component {
    NYX_COMPONENT(Item)
public:
    ItemType type = ItemType::Key;
    int itemId = 0;
    template <class V>
    void fields(V& v) {
        v("type", type);
        v("itemId", itemId);
    }
    virtual void SeeObject();
    virtual void LoseObject();
};

}  // namespace nyx
