/*
 * Registers the interface's components, draws its graphics and runs its buttons and sliders. A
 * pointer on a slider becomes a fraction of its width, which passes through SetNormalizedValue,
 * SetValue and Constrain before listeners hear of it; a button turns a click into Press. The
 * interaction checks go through IsInteractable, which climbs the canvas groups, and tint asks the
 * same question, so look and behaviour agree.
 */
#include <cmath>
#include <typeinfo>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventTrigger.h"
#include "platform/ui/Image.h"
#include "platform/ui/ProgressBar.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

namespace nyx {

NYX_REF_TARGET(Graphic);

NYX_REGISTER_COMPONENT(Canvas);
NYX_REGISTER_COMPONENT(CanvasGroup);
NYX_REGISTER_COMPONENT(RectTransform);
NYX_REGISTER_COMPONENT(Text);
NYX_REGISTER_COMPONENT(ProgressBar);
NYX_REGISTER_COMPONENT(Image);
NYX_REGISTER_COMPONENT(RawImage);
NYX_REGISTER_COMPONENT(Button);
NYX_REGISTER_COMPONENT(Slider);
NYX_REGISTER_COMPONENT(EventTrigger);

// ---- Drawing ---------------------------------------------------------------------------------

void Image::Draw(UiPainter& p, const UiRect& r, float alpha, float scale) {
    Color c = color;
    // The control must sit on this same object and have this image as its graphic; otherwise the
    // plain colour is used.
    if (auto* s = GetComponent<Selectable>(); s && s->graphic() == this)
        c = {c.r * s->tint().r, c.g * s->tint().g, c.b * s->tint().b, c.a * s->tint().a};
    c = WithAlpha(c, alpha);
    switch (shape) {
        case Shape::Ellipse:
            p.FillEllipse(r, c, sprite.get());
            break;
        case Shape::RoundedRectangle:
            p.FillRoundRect(r, c, cornerRadius * scale);
            break;
        case Shape::Rectangle:
            p.FillRect(r, c, sprite.get());
            break;
    }
}

void RawImage::Draw(UiPainter& p, const UiRect& r, float alpha, float) {
    p.FillRect(r, WithAlpha(color, alpha), texture.get(), uvRect);
}

void Text::Draw(UiPainter& p, const UiRect& r, float alpha, float scale) {
    if (text.empty() || fontSize <= 0) return;
    // Rounded to whole pixels: size 24 at scale 1.3 is 31.2, drawn at 31.
    p.DrawText(r, text, std::round(static_cast<float>(fontSize) * scale), WithAlpha(color, alpha), alignment,
               fontStyle == 1, lineSpacing);
}

void ProgressBar::Draw(UiPainter& p, const UiRect& r, float alpha, float) {
    p.FillRect(r, WithAlpha(trackColor, alpha));
    // The shown value is a percentage: 25 fills the left quarter, and 0 leaves the bare track.
    float t = static_cast<float>(shownValue_) / 100.0f;
    if (t > 0) p.FillRect({r.x, r.y, r.w * t, r.h}, WithAlpha(barColor, alpha));
}

// ---- Controls --------------------------------------------------------------------------------

bool GroupsAllowInteraction(const GameObject* go) {
    for (const GameObject* g = go; g;
         g = g->transform()->parent() ? g->transform()->parent()->gameObject() : nullptr) {
        // Acted on only after the object's other groups are checked, so a forbidding group beside
        // an ignoring one counts in either order.
        bool stop = false;
        for (const auto& c : g->components()) {
            // The class is final: its exact type is the cheap test (this runs every frame).
            const Component& any = *c;
            if (typeid(any) != typeid(CanvasGroup)) continue;
            const auto* cg = static_cast<const CanvasGroup*>(&any);
            // A disabled group neither forbids interaction nor ends the climb.
            if (!cg->enabled()) continue;
            if (!cg->interactable) return false;
            stop = stop || cg->ignoreParentGroups;
        }
        if (stop) break;
    }
    return true;
}

bool Selectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

Graphic* Selectable::graphic() const {
    if (Graphic* g = targetGraphic.get()) return g;
    return GetComponent<Graphic>();
}

// The order sets the priority: a control switched off while held shows disabledColor, not
// pressedColor.
Color Selectable::tint() const {
    if (!IsInteractable()) return disabledColor;
    if (pressed()) return pressedColor;
    return focused ? focusedColor : normalColor;
}

// Checked again here because the control may have been switched off since the pointer went down.
// Press itself checks nothing.
void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) Press();
}

void Button::Press() {
    ++clicks_;
    onClick.Invoke();
}

float Slider::Constrain(float v) const {
    // Sorting the limits allows a reversed range; std::clamp needs lo <= hi.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    // NaN would pass through std::clamp unchanged, so it and the infinities become the lower
    // limit.
    if (!std::isfinite(v)) v = lo;
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::SetValueWithoutNotify(float v) {
    value = Constrain(v);
}

void Slider::SetValue(float v) {
    float nv = Constrain(v);
    // Compared after limiting: at 10 in a range of 0 to 10, SetValue(12) gives 10 again and raises
    // nothing.
    if (nv == value) return;
    value = nv;
    ++changes_;
    // A listener may set another slider, which nests this call. Putting the outer one back keeps
    // Raising() right for the listeners still to run.
    Slider* outer = raising_;
    raising_ = this;
    onValueChanged.Invoke();
    raising_ = outer;
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero below.
    if (maxValue == minValue) return 0;
    // Clamped because `value` can be assigned directly, outside the range. A reversed range works
    // too: from 10 to 0, the value 2.5 gives 0.75.
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::FollowPointer(const PointerEvent& e) {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    UiRect r = rt->ScreenRect();
    if (r.w <= 0) return;
    // With the rectangle at x 100 and 200 wide, a pointer at 150 gives 0.25, which is 2 in a range
    // of 0 to 8.
    SetNormalizedValue(std::clamp((e.position.x - r.x) / r.w, 0.0f, 1.0f));
}

void Slider::OnPointerDown(const PointerEvent& e) {
    // The base counts the press even when the control is switched off, so the matching OnPointerUp
    // balances it.
    Selectable::OnPointerDown(e);
    if (IsInteractable()) FollowPointer(e);
}

void Slider::OnDrag(const PointerEvent& e) {
    if (IsInteractable()) FollowPointer(e);
}

void Slider::DrawDefault(UiPainter& p, const UiRect& r, float alpha, float scale) {
    // Either rectangle alone turns off the whole built-in look.
    if (fillRect || handleRect) return;  // the scene draws its own
    Color k = tint();
    auto tinted = [&](Color c) {
        return WithAlpha(Color{c.r * k.r, c.g * k.g, c.b * k.b, c.a * k.a}, alpha);
    };
    // For a height of 40 the track is 12 thick and the handle's radius is 20. The minimums keep
    // both visible on very flat sliders.
    float trackH = std::max(2.0f, r.h * 0.3f);
    float radius = std::max(3.0f, r.h * 0.5f);
    UiRect track{r.x, r.y + (r.h - trackH) * 0.5f, r.w, trackH};
    p.FillRoundRect(track, tinted(trackColor), trackH * 0.5f);
    float x = r.x + r.w * normalizedValue();
    if (x > r.x) p.FillRoundRect({r.x, track.y, x - r.x, trackH}, tinted(fillColor), trackH * 0.5f);
    // Centred on the value, so at either end half the handle lies outside the rectangle.
    p.FillEllipse({x - radius, r.y + r.h * 0.5f - radius, radius * 2, radius * 2}, tinted(handleColor));
    (void)scale;
}

// Works from the current `value`, so a direct assignment moves the rectangles too, though it
// raises no event.
void Slider::LateUpdate() {
    float t = normalizedValue();
    if (RectTransform* f = fillRect.get()) {
        f->anchorMin = {0, 0};
        f->anchorMax = {t, 1};
    }
    if (RectTransform* h = handleRect.get()) {
        // Both horizontal anchors sit at t, while the fill's run from 0 to t.
        h->anchorMin = {t, 0};
        h->anchorMax = {t, 1};
    }
}

}  // namespace nyx
