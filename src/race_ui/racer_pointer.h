#pragma once
// RacerPointer: the minimap marker high above a racer. The race manager sets `target`.

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"

namespace redline {

class RacerPointer : public Behaviour {
    REDLINE_COMPONENT(RacerPointer)

    /// The racer this pointer follows.
    Ref<Transform> target;

    void Fields(FieldVisitor& v) override {
        Behaviour::Fields(v);
        v("target", target);
    }
};

}  // namespace redline
