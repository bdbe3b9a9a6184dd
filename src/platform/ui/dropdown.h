#pragma once
// Dropdown: picks one of `options`. A click opens a list of the options over the rest of the
// interface; clicking an option picks it and closes the list, clicking anywhere else closes it.
// `captionText` shows the picked option.

#include <string>
#include <vector>

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace redline {

class Text;

class Dropdown : public Selectable, public PointerClickHandler {
    REDLINE_COMPONENT(Dropdown)

    std::vector<std::string> options;
    Ref<Text> captionText;
    /// Height of one row of the open list, canvas units; 0: the dropdown's own height.
    float itemHeight = 0;
    Color listColor{0.15f, 0.15f, 0.15f, 0.95f};
    Color itemColor{0.25f, 0.25f, 0.25f, 1.0f};
    Color selectedItemColor{0.35f, 0.45f, 0.6f, 1.0f};
    Color itemTextColor = Color::White();
    UiEvent<int> onValueChanged;

    /// The index of the picked option.
    int Value() const { return value_; }
    /// Picks option `value`, brought into the options' range (0 when there are none);
    /// `onValueChanged` runs when it changed.
    void SetValue(int value);
    void SetValueWithoutNotify(int value);
    /// Writes the picked option into `captionText` (after changing `options`).
    void RefreshShownValue();

    void Show();
    void Hide();
    bool IsExpanded() const { return static_cast<bool>(list_); }

    void OnPointerClick(const PointerEventData& event) override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    int Constrain(int value) const;
    GameObject* BuildList(GameObject& canvas);
    int value_ = 0;
    Ref<GameObject> list_;
    Ref<GameObject> blocker_;
};

/// One row of an open dropdown's list.
class DropdownItem final : public Behaviour, public PointerClickHandler {
    REDLINE_COMPONENT(DropdownItem)

    Ref<Dropdown> dropdown;
    int32_t index = 0;

    void OnPointerClick(const PointerEventData& event) override;
};

/// The screen-wide catcher behind an open list: a click on it closes the list.
class DropdownBlocker final : public Behaviour, public PointerClickHandler {
    REDLINE_COMPONENT(DropdownBlocker)

    Ref<Dropdown> dropdown;

    void OnPointerClick(const PointerEventData& event) override;
};

}  // namespace redline
