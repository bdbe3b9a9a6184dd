#include "platform/ui/button.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace redline {

void Button::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("onClick", onClick);
}

Image* Button::GetImage() const { return GetComponent<Image>(); }

Text* Button::GetLabel() const { return GetGameObject().GetComponentInChildren<Text>(true); }

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    if (!IsInteractable()) return;
    onClick.Invoke();
}

}  // namespace redline
