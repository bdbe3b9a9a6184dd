#pragma once
// RacerName: the floating name tag over an opponent. The race manager sets `target` and calls
// Initialize(); the tag's display comes with the racer markers' work.

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"

namespace redline {

class RacerName : public Behaviour {
    REDLINE_COMPONENT(RacerName)

    /// The racer this tag labels.
    Ref<Transform> target;

    /// Called once by the race manager after `target` is set.
    void Initialize() {}

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("target", target);
    }
};

}  // namespace redline
