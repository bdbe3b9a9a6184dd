#pragma once
// TimeTrialConfig: starts a time trial. Added to the player's vehicle at spawn, it lets the
// vehicle roll up to the finish line (driven by the computer when the race manager asks for auto
// drive) and starts the clock at the first crossing, then removes itself.

#include "platform/core/behaviour.h"

namespace redline {

class TimeTrialConfig : public Behaviour {
    REDLINE_COMPONENT(TimeTrialConfig)

    /// True once the start routine has begun.
    bool runningRoutine = false;

    Routine StartTimeTrial();

    /// Entering the finish line starts the time trial (once).
    void EnterTriggerVolume(GameObject& volume);

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("runningRoutine", runningRoutine);
    }

protected:
    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace redline
