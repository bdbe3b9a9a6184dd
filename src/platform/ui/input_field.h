#pragma once
// InputField: a one-line text entry. Pressing it takes the keyboard focus and starts editing;
// typed text goes in at the caret (up to `characterLimit` characters). Editing ends with Return,
// with Escape (which restores the text it started with), or when something else takes the
// focus; `onEndEdit` then runs once with the final text. `textComponent` shows the text and
// `placeholder` shows while the text is empty.

#include <string>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace redline {

class Text;

class InputField : public Selectable,
                   public PointerClickHandler,
                   public SelectHandler,
                   public TextInputHandler {
    REDLINE_COMPONENT(InputField)

    std::string text;
    /// Most characters the player can type in; 0: no limit.
    int32_t characterLimit = 0;
    Ref<Text> textComponent;
    Ref<Graphic> placeholder;
    Color caretColor{0.1f, 0.1f, 0.1f, 1.0f};
    /// Canvas units.
    float caretWidth = 2;
    /// Blinks per second (0: steady).
    float caretBlinkRate = 0.85f;
    UiEvent<std::string> onValueChanged;
    UiEvent<std::string> onEndEdit;

    bool IsFocused() const { return editing_; }
    /// Characters before the caret.
    size_t CaretPosition() const { return caret_; }
    /// Takes the focus and starts editing.
    void ActivateInputField();
    /// Ends editing (running `onEndEdit`) and lets the focus go.
    void DeactivateInputField();

    void OnPointerClick(const PointerEventData& event) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(std::string_view utf8) override;
    void OnKey(UiKey key) override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnLateFrame() override;
    void OnDisable() override;

private:
    void BeginEdit();
    void EndEdit(bool notify);
    void Replace(const std::u32string& chars, size_t caret);
    void ShowText();
    void PlaceCaret();

    bool editing_ = false;
    size_t caret_ = 0;
    std::string original_;
    double focusTime_ = 0;
    Ref<GameObject> caretObject_;
};

}  // namespace redline
