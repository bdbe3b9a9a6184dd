#pragma once
// RacerPointer: a racer's marker on the minimap, high above the racer: it follows the racer
// over the ground at the height it started at and turns only about the vertical. The race
// manager sets `target`.

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"

namespace redline {

class RacerPointer : public Behaviour {
    REDLINE_COMPONENT(RacerPointer)

    /// The racer this pointer follows.
    Ref<Transform> target;
    /// Metres above the racer's starting height.
    float height = 25;
    /// The pointer's height, set before its first frame.
    float wantedHeight = 0;

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace redline
