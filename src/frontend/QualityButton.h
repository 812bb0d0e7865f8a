#pragma once
// The level's quality button: a press toggles the stored render-quality choice between high and
// low and shows it on the button's label.
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/PointerHandler.h"
#include "platform/ui/Text.h"

namespace nyx {

class GameMaster;

class QualityButton : public Component, public PointerHandler {
    NYX_COMPONENT(QualityButton)
public:
    int savedQuality = 1;  // 1 high, 0 low
    Ref<Text> text;
    Ref<GameMaster> gm;  // may be absent
    template <class V>
    void fields(V& v) {
        v("text", text);
        v("gm", gm);
    }
    void Awake() override;
    void OnPointerDown(const PointerEvent&) override;
    /// The label: "High" or "Low".
    void UpdateLabel();
};

}  // namespace nyx
