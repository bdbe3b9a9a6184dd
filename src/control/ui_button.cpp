/*
 * Moves `inputValue` towards 1 while the button is pressed and towards 0 otherwise; the pointer
 * handlers only set the flag that OnFrame reads.
 */
#include "control/ui_button.h"

#include "platform/core/time.h"
#include "platform/math/mathf.h"

namespace redline {

void UIButton::OnPointerDown(const PointerEventData&) { buttonPressed = true; }

void UIButton::OnPointerUp(const PointerEventData&) { buttonPressed = false; }

void UIButton::OnFrame() {
    // At the default 1.5, a frame of 0.02 s moves the value by 0.03.
    const float step = inputSensitivity * Time::Delta();
    inputValue = Clamp01(inputValue + (buttonPressed ? step : -step));
}

void UIButton::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("buttonAction", buttonAction);
    v("inputValue", inputValue);
    v("inputSensitivity", inputSensitivity);
    v("buttonPressed", buttonPressed);
}

}  // namespace redline
