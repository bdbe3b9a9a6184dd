#pragma once
// UIButton: an on-screen touch button that turns press and release into an analogue value that
// ramps up while held and back down when let go, so a tapped throttle or steer button acts like
// a half-pressed pedal. Its object needs a graphic that takes pointer hits.

#include "platform/core/behaviour.h"
#include "platform/core/enum_names.h"
#include "platform/ui/pointer_event.h"

namespace redline {

REDLINE_ENUM(ButtonAction, Accelerate = 0, Brake = 1, Handbrake = 2, SteerLeft = 3, SteerRight = 4,
             Nitro = 5, SwitchCamera = 6, Respawn = 7, Pause = 8)

class UIButton : public Behaviour, public PointerDownHandler, public PointerUpHandler {
    REDLINE_COMPONENT(UIButton)

    ButtonAction buttonAction = ButtonAction::Accelerate;
    /// The analogue value the player's control reads, 0..1.
    float inputValue = 0;
    /// Ramp rate, units per second, both up and down.
    float inputSensitivity = 1.5f;
    /// A pointer is down on the button.
    bool buttonPressed = false;

    void OnPointerDown(const PointerEventData& event) override;
    void OnPointerUp(const PointerEventData& event) override;

    void Fields(FieldVisitor& v) override;

protected:
    void OnFrame() override;
};

}  // namespace redline
