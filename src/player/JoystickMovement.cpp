#include "player/JoystickMovement.h"

#include "platform/core/GameObject.h"
#include "platform/input/Input.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace nyx {

namespace {
RectTransform* RectOf(const Ref<Image>& img) {
    return img ? img->GetComponent<RectTransform>() : nullptr;
}
}  // namespace

void JoystickMovement::Awake() {
    Transform* t = transform();
    if (t->childCount() > 0) joystickAreaImg = t->GetChild(0)->gameObject()->GetComponent<Image>();
    if (joystickAreaImg && joystickAreaImg->transform()->childCount() > 0)
        joystickHandleImg = joystickAreaImg->transform()->GetChild(0)->gameObject()->GetComponent<Image>();
    if (RectTransform* h = RectOf(joystickHandleImg)) joystickHandleImgInitialPosition = h->anchoredPosition;
}

void JoystickMovement::OnDrag(const PointerEvent& e) {
    RectTransform* area = RectOf(joystickAreaImg);
    if (!area) return;
    UiRect r = area->ScreenRect();
    if (!(r.w > 0) || !(r.h > 0)) return;  // the point cannot be placed in the area
    // The point relative to the area's pivot, as a fraction of the area's size, times 2: with the
    // pivot in the centre the edges give -1 and 1.
    Vector2 pivot{r.x + area->pivot.x * r.w, r.y + area->pivot.y * r.h};
    joystickInput = {(e.position.x - pivot.x) / r.w * 2.0f, (e.position.y - pivot.y) / r.h * 2.0f};
    if (joystickInput.magnitude() > 1.0f) joystickInput = joystickInput.normalized();
    if (RectTransform* h = RectOf(joystickHandleImg)) {
        Vector2 size = h->size();
        float travel = handleArea > 0 ? handleArea : 1.0f;  // a bad scene value must not fling the handle
        h->anchoredPosition = {joystickInput.x * size.x / travel, joystickInput.y * size.y / travel};
    }
}

void JoystickMovement::OnPointerUp(const PointerEvent&) {
    Release();
}

void JoystickMovement::Release() {
    joystickInput = {};
    if (RectTransform* h = RectOf(joystickHandleImg)) h->anchoredPosition = joystickHandleImgInitialPosition;
}

bool JoystickMovement::ScreenPointFor(Vector2 vector, Vector2& screen) const {
    RectTransform* area = RectOf(joystickAreaImg);
    if (!area) return false;
    UiRect r = area->ScreenRect();
    if (!(r.w > 0) || !(r.h > 0)) return false;
    Vector2 pivot{r.x + area->pivot.x * r.w, r.y + area->pivot.y * r.h};
    screen = {pivot.x + vector.x * r.w * 0.5f, pivot.y + vector.y * r.h * 0.5f};
    return true;
}

void JoystickMovement::DragTo(Vector2 vector) {
    PointerEvent e;
    if (!ScreenPointFor(vector, e.position)) return;
    OnDrag(e);
}

void JoystickMovement::Update() {
    // The controller's left stick holds the joystick while it is pushed and lets go once it is back.
    Vector2 stick{Input::GetAxisRaw("LeftStick X"), Input::GetAxisRaw("LeftStick Y")};
    if (stick.magnitude() > Input::kStickDeadZone) {
        stickHeld_ = true;
        DragTo(stick);
    } else if (stickHeld_) {
        stickHeld_ = false;
        Release();
    }
}

void JoystickMovement::OnDisable() {
    stickHeld_ = false;
    Release();
}

}  // namespace nyx
