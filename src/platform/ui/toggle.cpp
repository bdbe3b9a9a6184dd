/*
 * Keeps the check mark's enabled flag in step with the on/off state. A click on an interactable
 * toggle goes through the notifying setter, which does nothing when the state would stay the same.
 */
#include "platform/ui/toggle.h"

namespace redline {

void Toggle::Fields(FieldVisitor& v) {
    Selectable::Fields(v);
    v("isOn", isOn_);
    v("graphic", graphic);
    v("onValueChanged", onValueChanged);
}

void Toggle::OnEnable() { Show(); }

void Toggle::Show() const {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
    isOn_ = on;
    Show();
}

void Toggle::SetIsOn(bool on) {
    if (on == isOn_) return;
    SetIsOnWithoutNotify(on);
    onValueChanged.Invoke(on);
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (IsInteractable()) SetIsOn(!isOn_);
}

}  // namespace redline
