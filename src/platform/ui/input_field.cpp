/*
 * Keeps a one-line string and a caret that edits it while the field has the focus. Gaining the
 * focus leads through OnSelect to BeginEdit and losing it through OnDeselect to EndEdit, and the
 * editing_ flag turns a repeated call of either into nothing. Typing, deleting and Escape go
 * through Replace, which stores the text, limits the caret and reports a change. The caret counts
 * decoded characters, not bytes, so an edit decodes the UTF-8 text, changes it and encodes it
 * again.
 */
#include "platform/ui/input_field.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/ui/ui_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/utf8.h"

namespace redline {

void InputField::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("text", text);
    v("characterLimit", characterLimit);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("caretColor", caretColor);
    v("caretWidth", caretWidth);
    v("caretBlinkRate", caretBlinkRate);
    v("onValueChanged", onValueChanged);
    v("onEndEdit", onEndEdit);
}

void InputField::ActivateInputField() {
    if (!IsInteractable()) return;
    UiSystem& ui = UiSystem::Current();
    if (ui.Selected() == &GetGameObject()) BeginEdit();
    else ui.SetSelected(&GetGameObject());
}

void InputField::DeactivateInputField() {
    // Editing ends first, so an OnDeselect that follows finds editing_ false and onEndEdit does
    // not run twice.
    EndEdit(true);
    UiSystem& ui = UiSystem::Current();
    // An onEndEdit listener may have moved the focus by now, so it is cleared only if this field
    // still holds it.
    if (ui.Selected() == &GetGameObject()) ui.SetSelected(nullptr);
}

void InputField::OnSelect() { BeginEdit(); }

void InputField::OnDeselect() { EndEdit(true); }

void InputField::BeginEdit() {
    if (editing_ || !IsInteractable()) return;
    editing_ = true;
    original_ = text;
    caret_ = DecodeUtf8(text).size();
    focusTime_ = Time::Realtime();
    UiSystem::Current().RequestTextInput(true);
}

void InputField::EndEdit(bool notify) {
    if (!editing_) return;
    editing_ = false;
    if (GameObject* caret = caretObject_.Get()) Destroy(caret);
    caretObject_.Reset();
    UiSystem::Current().RequestTextInput(false);
    ShowText();
    if (notify) onEndEdit.Invoke(text);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    // Leaving the scene or hiding the panel is not the player finishing an edit.
    EndEdit(false);
}

void InputField::Replace(const std::u32string& chars, size_t caret) {
    const std::string before = text;
    text = EncodeUtf8(chars);
    caret_ = std::min(caret, chars.size());
    focusTime_ = Time::Realtime();
    ShowText();
    if (text != before) onValueChanged.Invoke(text);
}

void InputField::OnTextInput(std::string_view utf8) {
    if (!editing_) return;
    std::u32string chars = DecodeUtf8(text);
    std::u32string typed;
    for (char32_t c : DecodeUtf8(utf8))
        if (c >= 0x20 && c != 0x7F) typed.push_back(c);  // one line: no breaks or controls
    if (characterLimit > 0) {
        // With a limit of 10 and 8 characters present, 5 typed ones are cut to the first 2. Text
        // already over the limit leaves no room, and the test keeps the unsigned subtraction from
        // wrapping.
        const size_t room = chars.size() >= static_cast<size_t>(characterLimit)
                                ? 0
                                : static_cast<size_t>(characterLimit) - chars.size();
        typed.resize(std::min(typed.size(), room));
    }
    if (typed.empty()) return;
    // The game can write text directly during editing, so the stored caret may lie past the end.
    const size_t at = std::min(caret_, chars.size());
    chars.insert(at, typed);
    Replace(chars, at + typed.size());
}

void InputField::OnKey(UiKey key) {
    if (!editing_) return;
    std::u32string chars = DecodeUtf8(text);
    const size_t at = std::min(caret_, chars.size());
    switch (key) {
        case UiKey::Backspace:
            if (at > 0) {
                chars.erase(at - 1, 1);
                Replace(chars, at - 1);
            }
            break;
        case UiKey::Delete:
            if (at < chars.size()) {
                chars.erase(at, 1);
                Replace(chars, at);
            }
            break;
        case UiKey::Left: caret_ = at > 0 ? at - 1 : 0; break;
        case UiKey::Right: caret_ = std::min(at + 1, chars.size()); break;
        case UiKey::Home: caret_ = 0; break;
        case UiKey::End: caret_ = chars.size(); break;
        case UiKey::Return: DeactivateInputField(); break;
        case UiKey::Escape:
            // Restored before editing ends, so onEndEdit gets the original text; onValueChanged
            // runs as well if the text differed.
            Replace(DecodeUtf8(original_), 0);
            DeactivateInputField();
            break;
    }
}

void InputField::OnPointerClick(const PointerEventData& event) {
    // A press selects the field before the click arrives, so the click that gives the focus can
    // also place the caret.
    if (!editing_) return;
    const Text* label = textComponent.Get();
    const RectTransform* rt = label ? label->GetComponent<RectTransform>() : nullptr;
    const auto local = rt ? rt->ScreenToLocal(event.position) : std::nullopt;
    if (!local) return;
    // The caret goes to the character boundary nearest the click.
    const UiTextLayout& layout = label->Layout();
    size_t best = DecodeUtf8(text).size();
    float bestDistance = INFINITY;
    for (const UiTextLayout::Glyph& g : layout.glyphs) {
        // Both edges of a glyph are tried: if index 3 spans x = 40 to 50, a click at 47 is nearer
        // the right edge and the caret becomes 4. Without glyphs the caret goes to the end of the
        // text.
        for (size_t side = 0; side < 2; ++side) {
            const float x = g.origin.x + (side ? g.advance : 0);
            if (std::fabs(x - local->x) < bestDistance) {
                bestDistance = std::fabs(x - local->x);
                best = g.index + side;
            }
        }
    }
    caret_ = best;
}

// Also run in OnLateFrame, so text the game writes without a call still appears.
void InputField::ShowText() {
    if (Text* label = textComponent.Get()) label->text = text;
    if (Graphic* p = placeholder.Get()) p->SetEnabled(text.empty());
}

void InputField::PlaceCaret() {
    const Text* label = textComponent.Get();
    if (!label) return;  // nowhere to show it
    GameObject* caret = caretObject_.Get();
    if (!caret) {
        caret = CreateGameObject("Caret", &label->GetGameObject().GetTransform());
        caret->AddComponent<RectTransform>()->SetAnchors({0, 0}, {0, 0});
        caret->AddComponent<UiImage>()->raycastTarget = false;
        caretObject_ = caret;
    }
    auto* rt = caret->GetComponent<RectTransform>();
    auto* image = caret->GetComponent<UiImage>();
    image->color = caretColor;
    const double period = caretBlinkRate > 0 ? 1.0 / caretBlinkRate : 0;
    // At 0.85 blinks a second the period is about 1.18 s and the caret shows for the first half,
    // 0.59 s. Replace resets focusTime_, so the caret is visible right after a change.
    const bool on = period <= 0 || std::fmod(Time::Realtime() - focusTime_, period) < period * 0.5;
    image->SetEnabled(on);

    const FontFace& face = label->Face();
    const RectTransform* host = label->GetComponent<RectTransform>();
    const UiRect r = host->Rect();
    const TextSettings s = label->Settings();
    const Vector2 at = label->Layout().CaretPosition(caret_, face, s, r);
    // The bottom-centre pivot puts the middle of the caret on the character boundary and its foot
    // on the descent line; the position is relative to the label's lower-left corner, where the
    // caret is anchored.
    rt->pivot = {0.5f, 0};
    rt->anchoredPosition = {at.x - r.x, at.y + face.Descent() * s.fontSize - r.y};
    rt->sizeDelta = {caretWidth, (face.Ascent() - face.Descent()) * s.fontSize};
}

void InputField::OnLateFrame() {
    Selectable::OnLateFrame();
    ShowText();
    if (editing_) PlaceCaret();
}

}  // namespace redline
