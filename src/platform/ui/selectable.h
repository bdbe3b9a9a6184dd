#pragma once
// Selectable: the base of the controls (button, toggle, slider, dropdown, input field). It knows
// whether the control takes input and tints its target graphic for the normal, highlighted,
// pressed and disabled looks.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/core/field.h"
#include "platform/math/color.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_event.h"

namespace redline {

/// Tints a control's graphic takes in each state (multiplied into the graphic's own colour).
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void Fields(FieldVisitor& v) {
        v("normalColor", normalColor);
        v("highlightedColor", highlightedColor);
        v("pressedColor", pressedColor);
        v("disabledColor", disabledColor);
    }
};

class Selectable : public Behaviour,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public PointerEnterHandler,
                   public PointerExitHandler {
public:
    /// False: the control ignores the pointer and shows its disabled tint.
    bool interactable = true;
    /// The graphic that shows the control's state; the Graphic on this object when not set.
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    /// Interactable, enabled and not inside a canvas group that locks it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    bool IsHighlighted() const { return hovered_; }
    /// `targetGraphic`, or the Graphic on this object.
    Graphic* TargetGraphic() const;

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;
    void OnPointerEnter(const PointerEventData& event) override;
    void OnPointerExit(const PointerEventData& event) override;

    void Fields(FieldVisitor& v) override;

protected:
    void OnLateFrame() override;
    void OnDisable() override;

private:
    bool pressed_ = false;
    bool hovered_ = false;
    int pressPointer_ = kMousePointerId;
};

}  // namespace redline
