/*
 * Routes both a pointer click and a call from code through Press(), so the interactable check
 * guards `onClick` in one place. The picture and label are looked up on each call, not stored.
 */
#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/text.h"

namespace redline {

void Button::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("onClick", onClick);
}

UiImage* Button::GetImage() const { return GetComponent<UiImage>(); }

Text* Button::GetLabel() const { return GetGameObject().GetComponentInChildren<Text>(true); }

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace redline
