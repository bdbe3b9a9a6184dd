#pragma once
// Checkpoint: a trigger volume on the track that counts once per lap. A time checkpoint adds
// seconds to a racer's clock; a speed trap measures the racer's speed in a speed-trap race.

#include "platform/core/component.h"
#include "platform/core/field.h"

namespace redline {

REDLINE_ENUM(CheckpointType, Speedtrap = 0, TimeCheckpoint = 1)

class Checkpoint : public Component {
    REDLINE_COMPONENT(Checkpoint)

    CheckpointType checkpointType = CheckpointType::Speedtrap;
    /// Seconds a time checkpoint adds to the racer's clock.
    float timeToAdd = 10;

    void Fields(FieldVisitor& v) override {
        v("checkpointType", checkpointType);
        v("timeToAdd", timeToAdd);
    }
};

/// Marks the object whose descendants are the track's checkpoints.
class CheckpointContainer : public Component {
    REDLINE_COMPONENT(CheckpointContainer)
};

}  // namespace redline
