#pragma once
// Button: raises `onClick` when clicked (pressed and released over it) while interactable. Its
// picture is the UiImage on its object and its label the Text below it.

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace redline {

class UiImage;
class Text;

class Button : public Selectable, public PointerClickHandler {
    REDLINE_COMPONENT(Button)

    UiEvent<> onClick;

    /// The UiImage on the button's object (its face), or null.
    UiImage* GetImage() const;
    /// The first Text on the button's object or below it (its label), or null.
    Text* GetLabel() const;

    void OnPointerClick(const PointerEventData& event) override;
    /// Clicks the button from code, as the pointer would (nothing when not interactable).
    void Press();

    void Fields(FieldVisitor& v) override;
};

}  // namespace redline
