#pragma once
// Toggle: an on/off control. A click flips it; `graphic` (the check mark) shows while it is on.

#include "platform/ui/selectable.h"
#include "platform/ui/ui_event.h"

namespace redline {

class Toggle : public Selectable, public PointerClickHandler {
    REDLINE_COMPONENT(Toggle)

    /// Enabled exactly while the toggle is on.
    Ref<Graphic> graphic;
    UiEvent<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    /// Sets the state; `onValueChanged` runs when it changed.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);

    void OnPointerClick(const PointerEventData& event) override;
    void Fields(FieldVisitor& v) override;

protected:
    void OnEnable() override;

private:
    void Show() const;
    bool isOn_ = true;
};

}  // namespace redline
