/*
 * Pointer events only record flags here, and the late frame step turns those flags into the target
 * graphic's tint. It picks one look in a fixed order: disabled, pressed, highlighted, normal.
 * Whether the control takes input is asked afresh each time, so a canvas group that locks it shows
 * without any event.
 */
#include "platform/ui/selectable.h"

#include "platform/core/game_object.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/ui_system.h"

namespace redline {

void Selectable::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("interactable", interactable);
    v("targetGraphic", targetGraphic);
    v("colors", colors);
}

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() &&
           CanvasGroup::EffectOn(GetGameObject()).interactable;
}

Graphic* Selectable::TargetGraphic() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return GetComponent<Graphic>();
}

// The first pointer owns the press: while finger 0 holds, the down and up of finger 1 change
// nothing.
void Selectable::OnPointerDown(const PointerEventData& event) {
    if (!IsInteractable() || pressed_) return;
    pressed_ = true;
    pressPointer_ = event.pointerId;
}

void Selectable::OnPointerUp(const PointerEventData& event) {
    if (event.pointerId == pressPointer_) pressed_ = false;
}

void Selectable::OnPointerEnter(const PointerEventData&) { hovered_ = true; }

void Selectable::OnPointerExit(const PointerEventData&) { hovered_ = false; }

void Selectable::OnLateFrame() {
    Graphic* g = TargetGraphic();
    if (!g || !RenderSystem::FramesDrawn()) return;
    if (!IsInteractable()) g->tint = colors.disabledColor;
    else if (pressed_) g->tint = colors.pressedColor;
    else if (hovered_ || UiSystem::Current().Selected() == &GetGameObject())
        g->tint = colors.highlightedColor;
    else g->tint = colors.normalColor;
}

void Selectable::OnDisable() {
    // Cleared so that a press or hover from before does not show again after enabling.
    pressed_ = false;
    hovered_ = false;
    if (Graphic* g = TargetGraphic()) g->tint = colors.normalColor;
}

}  // namespace redline
