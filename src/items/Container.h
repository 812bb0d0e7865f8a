#pragma once
// A searchable piece of furniture. Locks, looking at it and searching are filled in with the items code.
#include "platform/core/Component.h"

namespace nyx {

class Container : public Component {
    NYX_COMPONENT(Container)
public:
    int containerId = 0;
    template <class V>
    void fields(V& v) {
        v("containerId", containerId);
    }
    virtual void SeeObject();
    virtual void LoseObject();
};

}  // namespace nyx
