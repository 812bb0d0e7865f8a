#pragma once
// The search progress bar: the game sets a whole-number value 0..100 and asks it to redraw.
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace nyx {

class ProgressBar : public Component {
    NYX_COMPONENT(ProgressBar)
public:
    int BarValue = 0;           // 0..100 as last set by the game
    Color barColor{0.75f, 0.1f, 0.1f, 1};
    template <class V>
    void fields(V& v) {
        v("BarValue", BarValue);
        v("barColor", barColor);
    }
    /// Shows the current value (the drawn fill follows BarValue, clamped to 0..100).
    void Redraw() { shownValue_ = BarValue < 0 ? 0 : (BarValue > 100 ? 100 : BarValue); }
    int shownValue() const { return shownValue_; }

private:
    int shownValue_ = 0;
};

}  // namespace nyx
