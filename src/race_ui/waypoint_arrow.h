#pragma once
// WaypointArrow: turns the scene's arrow (the object named "WaypointArrow") toward the racer's
// next route node while the race runs, about the vertical only; hidden before the start and
// after the finish. It sits on the player's vehicle.

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"

namespace redline {

class Statistics;

class WaypointArrow : public Behaviour {
    REDLINE_COMPONENT(WaypointArrow)

    Ref<Statistics> _stats;
    Ref<Transform> waypointArrow;
    /// How fast the arrow turns toward the node (interpolation factor per second).
    float rotateSpeed = 2;
    bool show = true;

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrame() override;
};

}  // namespace redline
