#pragma once
// A horizontal slider from minValue (left) to maxValue (right). Dragging it, or SetValue, changes
// `value` and raises `onValueChanged` (whose listeners read `value`). Assigning `value` directly
// raises nothing. Drawn as a track, a fill up to the value and a round handle, unless the scene
// gives its own fill and handle rectangles, which it then moves.
#include "platform/core/SceneEvent.h"
#include "platform/ui/Selectable.h"

namespace nyx {

class RectTransform;

class Slider : public Selectable {
    NYX_COMPONENT(Slider)
public:
    float minValue = 0;
    float maxValue = 1;
    float value = 0;
    bool wholeNumbers = false;
    SceneEvent onValueChanged;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    Color trackColor{0.15f, 0.15f, 0.15f, 0.9f};
    Color fillColor{0.55f, 0.55f, 0.6f, 1};
    Color handleColor{0.92f, 0.92f, 0.92f, 1};
    template <class V>
    void fields(V& v) {
        Selectable::fields(v);
        v("minValue", minValue);
        v("maxValue", maxValue);
        v("value", value);
        v("wholeNumbers", wholeNumbers);
        v("onValueChanged", onValueChanged);
        v("fillRect", fillRect);
        v("handleRect", handleRect);
        v("trackColor", trackColor);
        v("fillColor", fillColor);
        v("handleColor", handleColor);
    }
    /// Clamps (and rounds, for whole numbers) `v`; raises onValueChanged when the value changes.
    void SetValue(float v);
    /// Sets the value without raising the event.
    void SetValueWithoutNotify(float v);
    /// 0 at minValue, 1 at maxValue.
    float normalizedValue() const;
    void SetNormalizedValue(float t) { SetValue(minValue + (maxValue - minValue) * t); }
    int changeCount() const { return changes_; }
    /// The slider whose onValueChanged is being raised, for listeners that serve several
    /// sliders; null outside such a call.
    static Slider* Raising() { return raising_; }

    void OnPointerDown(const PointerEvent& e) override;
    void OnDrag(const PointerEvent& e) override;
    void LateUpdate() override;  // keeps scene-given fill and handle rectangles in step
    /// The built-in look (track, fill, handle) when the scene gives no fill or handle rectangle.
    void DrawDefault(UiPainter& p, const UiRect& r, float alpha, float scale);

private:
    float Constrain(float v) const;
    void FollowPointer(const PointerEvent& e);
    int changes_ = 0;
    static inline Slider* raising_ = nullptr;
};

}  // namespace nyx
