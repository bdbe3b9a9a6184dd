#include "track/progress_tracker.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/math/mathf.h"
#include "race/race_manager.h"
#include "track/statistics.h"

namespace redline {
namespace {

// The progress point is left alone while it trails the racer by up to this many metres.
constexpr float kTrailingBand = 5.0f;

}  // namespace

void ProgressTracker::OnCreate() {
    target = &CreateGameObject("pt")->GetTransform();
    circuit = Find<WaypointCircuit>();
    _statistics = GetComponent<Statistics>();
    // Shares the target with the racer's statistics, whose node and wrong-way checks read it.
    if (_statistics) _statistics->target = target;
}

void ProgressTracker::OnStart() {
    if (target && _statistics)
        target->GetGameObject().SetName(_statistics->racerDetails.racerName + " Progress Tracker");
    // Measured from where the racer stands, so the first frame does not read the whole way from
    // the origin as speed.
    lastPosition = GetTransform().Position();
}

void ProgressTracker::OnFrame() {
    if (!RaceManager::instance || !circuit) return;
    const Vector3 position = GetTransform().Position();
    MeasureSpeed(position, Time::Delta());
    MoveTarget();
    AdvanceProgress(position);
    lastPosition = position;
    UpdateRaceCompletion();
}

void ProgressTracker::MeasureSpeed(const Vector3& position, float dt) {
    // A frame with no elapsed time would divide by zero.
    if (dt <= 0) return;
    const float measured = Vector3::Distance(lastPosition, position) / dt;
    // Blends by the elapsed seconds: at 0.02 s, a speed of 10 and a reading of 20 give 10.2. The
    // clamp keeps a long frame from overshooting the reading.
    speed += (measured - speed) * std::clamp(dt, 0.0f, 1.0f);
}

void ProgressTracker::MoveTarget() {
    Transform* point = target.Get();
    if (!point) return;
    WaypointCircuit& route = *circuit;
    const float ahead = progressDistance + lookAheadForTargetOffset + lookAheadForTargetFactor * speed;
    // Only the point's position is used here: no direction (a second route position) for it.
    const Vector3 position = route.GetRoutePosition(ahead);
    const float heading = progressDistance + lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed;
    // Placed and turned in one move (the values of SetPosition then SetForward).
    point->SetPositionAndRotation(
        position, Quaternion::LookRotation(route.GetRoutePoint(heading).direction, Vector3::Up()));
}

void ProgressTracker::AdvanceProgress(const Vector3& position) {
    // The point stays put while the racer is within the band ahead of it, often for frames on
    // end: its memory answers then.
    progressPoint = circuit->GetRoutePoint(progressDistance, progressMemo_);
    const Vector3 delta = progressPoint.position - position;
    const float along = Vector3::Dot(delta, progressPoint.direction);
    if (along < 0)
        progressDistance += delta.Magnitude() * 0.5f;
    else if (along > kTrailingBand)
        progressDistance -= delta.Magnitude() * 0.5f;
}

void ProgressTracker::UpdateRaceCompletion() {
    const Statistics* stats = _statistics.Get();
    const WaypointCircuit* route = circuit.Get();
    const RaceManager* managing = RaceManager::instance.Get();
    if (stats && stats->finishedRace) {
        raceCompletion = 100;
    } else if ((!stats || !stats->knockedOut) && route && managing) {
        const RaceManager& manager = *managing;
        const float laps = static_cast<float>(manager.totalLaps);
        const float race = route->Length * laps;
        if (race > 0) raceCompletion = progressDistance / race * 100.0f;
        // Where places go by distance, a racer is never further than the end of the lap it is
        // on: a lap the line has not counted does not rank it above the racers who finished.
        const bool rankedBySpeedOrMedal =
            manager._raceType == RaceType::SpeedTrap || manager._raceType == RaceType::Drift;
        if (stats && laps > 0 && !rankedBySpeedOrMedal)
            raceCompletion = std::min(raceCompletion, static_cast<float>(stats->lap) / laps * 100.0f);
    }
    raceCompletion = RoundHalfToEven(raceCompletion * 100.0f) / 100.0f;
}

void ProgressTracker::OnDestroy() {
    if (target) Destroy(&target->GetGameObject());
}

void ProgressTracker::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("circuit", circuit);
    v("lookAheadForTargetOffset", lookAheadForTargetOffset);
    v("lookAheadForTargetFactor", lookAheadForTargetFactor);
    v("lookAheadForSpeedOffset", lookAheadForSpeedOffset);
    v("lookAheadForSpeedFactor", lookAheadForSpeedFactor);
    v("target", target);
    v("_statistics", _statistics);
    v("progressDistance", progressDistance);
    v("raceCompletion", raceCompletion);
    v("lastPosition", lastPosition);
    v("speed", speed);
    v("progressPoint", progressPoint);
}

}  // namespace redline
