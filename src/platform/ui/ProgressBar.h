#pragma once
// The search progress bar: the game sets a whole-number value 0..100 and asks it to redraw.
// It draws a dark track with a fill from the left in `barColor`.
#include "platform/core/Math.h"
#include "platform/ui/Graphic.h"

namespace nyx {

class ProgressBar : public Graphic {
    NYX_COMPONENT(ProgressBar)
public:
    int BarValue = 0;  // 0..100 as last set by the game
    Color barColor{0.75f, 0.1f, 0.1f, 1};
    Color trackColor{0.05f, 0.05f, 0.05f, 0.75f};
    ProgressBar() { raycastTarget = false; }
    template <class V>
    void fields(V& v) {
        v("BarValue", BarValue);
        v("barColor", barColor);
        v("trackColor", trackColor);
    }
    /// Shows the current value (the drawn fill follows BarValue, clamped to 0..100).
    void Redraw() { shownValue_ = BarValue < 0 ? 0 : (BarValue > 100 ? 100 : BarValue); }
    int shownValue() const { return shownValue_; }
    void Draw(UiPainter& p, const UiRect& r, float alpha, float scale) override;

private:
    int shownValue_ = 0;
};

}  // namespace nyx
