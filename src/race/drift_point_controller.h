#pragma once
// DriftPointController: turns a car's drifts into points in a drift race. While the car slides
// fast enough the right way round, points build up at 500 a second and a multiplier grows with
// the drift's length; three seconds after the slide ends the drift is banked into the total (and
// at the finish, whatever is still running); a hard hit during a drift loses it. The car's
// physics writes `drifting`; the ranking turns the total into a medal.
//
// Motorbikes score nothing: on a vehicle with a Motorbike_Controller it switches itself off.

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace redline {

class Car_Controller;
class Rigidbody;
class Statistics;

class DriftPointController : public Behaviour {
    REDLINE_COMPONENT(DriftPointController)

    Ref<Statistics> stats;
    Ref<Car_Controller> controller;
    Ref<Rigidbody> rigid;
    /// Written by the car's physics: the tail slides.
    bool drifting = false;
    /// Miles per hour a drift must exceed to score.
    float minDriftSpeed = 10;
    /// Seconds without drifting after which a drift is banked.
    float driftSuccessTime = 3;
    /// Seconds of drifting per multiplier step.
    float multiplyRate = 5;
    int maxMultiply = 10;
    int driftMultiplier = 1;
    /// Drift time at which the multiplier next grows.
    float lastMultiply = 0;
    /// Banked points of the race.
    float totalDriftPoints = 0;
    /// Points of the drift still running, not yet multiplied.
    float currentDriftPoints = 0;
    float currentDriftTime = 0;
    /// Highest banked drift score (points times multiplier).
    float bestDrift = 0;
    /// Longest banked drift, seconds.
    float longestDrift = 0;
    /// Seconds since the car last drifted.
    float driftSuccessCounter = 0;
    /// Game time before which collisions are not looked at.
    float lastcrash = 0;
    bool countedLastDrift = false;
    bool countedFinalDrift = false;

    /// Banks the running drift: its score is the points times the multiplier.
    void SuccessfulDrift();
    /// Loses the running drift.
    void FailedDrift();
    /// One multiplier step once the drift has run past `lastMultiply`, up to `maxMultiply`.
    void CountDriftMultiplier();

    void Fields(FieldVisitor& v) override;
    void OnEnable() override;
    void OnStart() override;
    void OnFrame() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    void ResetDrift();
};

}  // namespace redline
