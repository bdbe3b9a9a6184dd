#pragma once
// Car_Controller: the car's physics. The race flow needs only the driver contract's `controllable`
// flag and the display speed so far; the physics comes with the car work.

#include "platform/core/behaviour.h"

namespace redline {

class Car_Controller : public Behaviour {
    REDLINE_COMPONENT(Car_Controller)

    /// The car drives only while this is set; it is cleared before the first frame.
    bool controllable = false;
    /// Speed in the car's display unit.
    float currentSpeed = 0;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("controllable", controllable);
        v("currentSpeed", currentSpeed);
    }

protected:
    void OnStart() override { controllable = false; }
};

}  // namespace redline
