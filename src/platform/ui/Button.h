#pragma once
// A push button: a click (down and up on it) raises `onClick`.
#include "platform/core/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace nyx {

class Button : public Selectable {
    NYX_COMPONENT(Button)
public:
    SceneEvent onClick;
    template <class V>
    void fields(V& v) {
        Selectable::fields(v);
        v("onClick", onClick);
    }
    void OnPointerClick(const PointerEvent&) override;
    /// What a click does, for code and the console.
    void Press();
    int clickCount() const { return clicks_; }

private:
    int clicks_ = 0;
};

}  // namespace nyx
