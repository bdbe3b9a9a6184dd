/*
 * Scores a car's drifts during a race. OnFrame adds points and time while the car drifts fast
 * enough, and banks them through SuccessfulDrift once the drift has been over for driftSuccessTime
 * seconds or the car has finished. Drifting again within that time continues the same drift with
 * its points and multiplier. A hard collision goes to FailedDrift, which discards the running
 * points.
 */
#include "race/drift_point_controller.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/time.h"
#include "platform/core/field.h"
#include "platform/math/color.h"
#include "platform/math/number_text.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "race/race_manager.h"
#include "race_ui/race_ui.h"
#include "track/statistics.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline {

namespace {

constexpr float kPointsPerSecond = 500;
/// The status line shows a drift's outcome this long.
constexpr float kMessageSeconds = 2;
/// A hit at this relative speed or more loses the running drift.
constexpr float kHardHitSpeed = 5;
// Converts to the unit minDriftSpeed is compared in: 10 metres per second is 22.37 mph.
constexpr float kMphPerMetrePerSecond = 2.237f;

void ShowMessage(const std::string& text, Color colour) {
    if (RaceUI* ui = RaceUI::instance.Get()) ui->ShowRaceInfo(text, kMessageSeconds, colour);
}

}  // namespace

void DriftPointController::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("stats", stats);
    v("controller", controller);
    v("rigid", rigid);
    v("drifting", drifting);
    v("minDriftSpeed", minDriftSpeed);
    v("driftSuccessTime", driftSuccessTime);
    v("multiplyRate", multiplyRate);
    v("maxMultiply", maxMultiply);
    v("driftMultiplier", driftMultiplier);
    v("lastMultiply", lastMultiply);
    v("totalDriftPoints", totalDriftPoints);
    v("currentDriftPoints", currentDriftPoints);
    v("currentDriftTime", currentDriftTime);
    v("bestDrift", bestDrift);
    v("longestDrift", longestDrift);
    v("driftSuccessCounter", driftSuccessCounter);
    v("lastcrash", lastcrash);
    v("countedLastDrift", countedLastDrift);
    v("countedFinalDrift", countedFinalDrift);
}

void DriftPointController::OnEnable() {
    if (GetComponent<Motorbike_Controller>()) SetEnabled(false);
}

void DriftPointController::OnStart() {
    controller = GetComponent<Car_Controller>();
    stats = GetComponent<Statistics>();
    rigid = GetComponent<Rigidbody>();
    // Nothing is waiting to be banked yet, so the success timer may run out before the first drift
    // without effect.
    countedLastDrift = true;
    driftMultiplier = 1;
    lastMultiply = multiplyRate;
}

void DriftPointController::OnFrame() {
    const RaceManager* race = RaceManager::instance.Get();
    if (!race || race->_raceState != RaceState::Racing) return;
    const float dt = Time::Delta();

    const float mph = rigid ? rigid->Velocity().Magnitude() * kMphPerMetrePerSecond : 0;
    const bool wrongWay = stats && stats->goingWrongway;
    if (drifting && mph > minDriftSpeed && !wrongWay) {
        // On a penalty surface the drift neither grows nor ends.
        if (controller && controller->onPenaltySurface) return;
        countedLastDrift = false;
        currentDriftPoints += kPointsPerSecond * dt;
        currentDriftTime += dt;
        // Restarts the wait on each drifting frame, so only an unbroken pause of driftSuccessTime
        // ends the drift.
        driftSuccessCounter = 0;
        CountDriftMultiplier();
    } else if (driftSuccessCounter >= driftSuccessTime) {
        if (countedLastDrift) return;
        countedLastDrift = true;
        SuccessfulDrift();
    } else {
        driftSuccessCounter += dt;
    }

    // Banks the running drift at the finish without the wait. The flag lets this happen once.
    if (stats && stats->finishedRace && currentDriftPoints > 0 && !countedFinalDrift) {
        countedFinalDrift = true;
        SuccessfulDrift();
    }
}

void DriftPointController::CountDriftMultiplier() {
    // With multiplyRate 2 and maxMultiply 3, the multiplier becomes 2 just after 2 seconds of
    // drifting and 3 just after 4, then stays.
    if (driftMultiplier < maxMultiply && currentDriftTime > lastMultiply) {
        driftMultiplier += 1;
        lastMultiply += multiplyRate;
    }
}

void DriftPointController::SuccessfulDrift() {
    // After a failed drift countedLastDrift is still false, so OnFrame calls this once more when
    // the wait ends; with no points left it must show nothing.
    if (currentDriftPoints <= 0) return;
    // With 250.8 points and multiplier 3 the score shown and kept as best is based on 752.4, while
    // the total grows by 750.
    const float score = currentDriftPoints * static_cast<float>(driftMultiplier);
    longestDrift = std::max(longestDrift, currentDriftTime);
    bestDrift = std::max(bestDrift, score);
    ShowMessage("+ " + FormatN0(score), Color::Green());
    // The fraction of a point is dropped before multiplying.
    totalDriftPoints += static_cast<float>(driftMultiplier) * std::floor(currentDriftPoints);
    ResetDrift();
}

void DriftPointController::FailedDrift() {
    ShowMessage("Drift Failed!", Color::Red());
    ResetDrift();
}

void DriftPointController::ResetDrift() {
    currentDriftPoints = 0;
    currentDriftTime = 0;
    driftMultiplier = 1;
    lastMultiply = multiplyRate;
}

void DriftPointController::OnCollisionEnter(const Collision& collision) {
    const float now = static_cast<float>(Time::Now());
    // Despite its name, lastcrash holds the time up to which hits are ignored: a hit at 10 sets it
    // to 11, whatever its strength.
    if (now <= lastcrash) return;
    lastcrash = now + 1;
    // The drift time stays above zero until banking, so a crash during the wait after a slide
    // still loses it.
    if (currentDriftTime > 0 && collision.relativeVelocity.Magnitude() >= kHardHitSpeed)
        FailedDrift();
}

}  // namespace redline
