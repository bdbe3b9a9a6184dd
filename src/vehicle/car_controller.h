#pragma once
// Car_Controller: the car's physics. The race flow, the replay and the ghost need only the driver
// contract (inputs, `controllable`) and the display speed so far; the physics comes with the car
// work.

#include "platform/core/behaviour.h"

namespace redline {

class Car_Controller : public Behaviour {
    REDLINE_COMPONENT(Car_Controller)

    /// The car drives only while this is set; it is cleared before the first frame.
    bool controllable = false;
    /// Speed in the car's display unit.
    float currentSpeed = 0;
    /// Throttle 0 .. 1, brake 0 .. 1, handbrake 0 .. 1, steer -1 (full left) .. +1 (full right).
    float motorInput = 0;
    float brakeInput = 0;
    float handbrakeInput = 0;
    float steerInput = 0;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("controllable", controllable);
        v("currentSpeed", currentSpeed);
        v("motorInput", motorInput);
        v("brakeInput", brakeInput);
        v("handbrakeInput", handbrakeInput);
        v("steerInput", steerInput);
    }

protected:
    void OnStart() override { controllable = false; }
};

}  // namespace redline
