#pragma once
// The rewarded-advertisement controller. Filled in with the rewards code.
#include "platform/core/Component.h"

namespace nyx {

class AdManager : public Component {
    NYX_COMPONENT(AdManager)
public:
    /// The game shows no interstitial advertisements: deliberately does nothing.
    void ShowInterstitial() {}
};

}  // namespace nyx
