#pragma once
// ProgressTracker: follows its racer along the route. It keeps the racer's distance along the
// route over all laps and the share of the race covered (which ranks the racers), and moves the
// look-ahead target that the computer driver steers at and the wrong-way check compares with.

#include "platform/core/behaviour.h"
#include "platform/core/transform.h"
#include "track/waypoint_circuit.h"

namespace redline {

class Statistics;

class ProgressTracker : public Behaviour {
    REDLINE_COMPONENT(ProgressTracker)

    /// The scene's route, found at creation.
    Ref<WaypointCircuit> circuit;
    /// Metres the target is placed ahead of the progress point.
    float lookAheadForTargetOffset = 20;
    /// Extra metres ahead per metre per second of speed.
    float lookAheadForTargetFactor = 0.1f;
    /// Metres ahead of the point whose heading the target takes.
    float lookAheadForSpeedOffset = 20;
    /// Extra metres per metre per second of speed for that heading.
    float lookAheadForSpeedFactor = 0.5f;
    /// The look-ahead target object, made at creation and destroyed with the tracker.
    Ref<Transform> target;
    Ref<Statistics> _statistics;
    /// Metres along the route, counted over all laps; never wraps.
    float progressDistance = 0;
    /// Percent of the race covered, two decimals; 100 once finished.
    float raceCompletion = 0;
    /// The racer's position in the previous frame.
    Vector3 lastPosition;
    /// Smoothed speed, metres per second.
    float speed = 0;
    /// The route point at `progressDistance`.
    RoutePoint progressPoint;

    /// Recomputes `raceCompletion` from the progress, the laps and whether the racer finished;
    /// every frame, and when the ranking must be right at once (a racer finishing).
    void UpdateRaceCompletion();

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void MeasureSpeed(const Vector3& position, float dt);
    void MoveTarget();
    void AdvanceProgress(const Vector3& position);

    WaypointCircuit::PointMemo progressMemo_;
};

}  // namespace redline
