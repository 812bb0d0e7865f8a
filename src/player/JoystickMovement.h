#pragma once
// The on-screen joystick: an area with a handle. Dragging gives a vector of length at most 1,
// letting go gives zero and puts the handle back. A game controller's left stick drags it too,
// through the same drag step as a finger.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/ui/Image.h"
#include "platform/ui/PointerHandler.h"

namespace nyx {

class JoystickMovement : public Component, public PointerHandler {
    NYX_COMPONENT(JoystickMovement)
public:
    Ref<Image> joystickAreaImg;                // the image on the first child of this object
    Ref<Image> joystickHandleImg;              // the image on the first child of the area
    Vector2 joystickHandleImgInitialPosition;  // the handle's anchored position at rest
    Vector2 joystickInput;                     // length at most 1
    float handleArea = 0.6f;                   // divisor of the handle's travel

    template <class V>
    void fields(V& v) {
        v("handleArea", handleArea);
    }

    float HorizontalInput() const { return joystickInput.x; }
    float VerticalInput() const { return joystickInput.y; }

    void OnPointerDown(const PointerEvent& e) override { OnDrag(e); }
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

    /// The screen point (pixels) that a drag to `vector` touches: the area's centre plus the vector
    /// times half the area. False when the area has no size on screen.
    bool ScreenPointFor(Vector2 vector, Vector2& screen) const;
    /// Drags the handle to `vector`, as a finger at that point would.
    void DragTo(Vector2 vector);
    void Release();

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    bool stickHeld_ = false;
};

}  // namespace nyx
