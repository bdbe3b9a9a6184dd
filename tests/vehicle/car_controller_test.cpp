// The car on the flat: how fast it goes and stops, that full steering at speed never rolls it,
// what the handbrake does to the brakes and the tail, the anti-roll bars, and how a drift race
// sets it up.

#include <cmath>
#include <cstdio>

#include "platform/base/log.h"
#include "platform/math/mathf.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "vehicle/wheels.h"
#include "vehicle_fixture.h"

namespace redline::test {
namespace {

class CarControllerTest : public VehicleTest {
protected:
    /// The car on a long flat ground, settled on its springs and released.
    Car_Controller& Drive(const std::string& fields = "{}", const std::string& more = "") {
        EXPECT_TRUE(LoadSceneText(Scene({Ground(400, 400, 6000), CarNode(fields, more)})));
        Steps(25);
        Car_Controller& car = *Car();
        car.controllable = true;
        return car;
    }
    void RideUpTo(Car_Controller& car, float speed) {
        car.motorInput = 1;
        for (int i = 0; i < 3000 && car.currentSpeed < speed; ++i) Steps(1);
        car.motorInput = 0;
    }
    static float Roll(const Car_Controller& car) {
        return SignedAngle(car.GetTransform().EulerAngles().z);
    }
};

// Figures of the Comet: 0-60 mph in 6-7 s, its 150 mph top speed held by the limiter, and a stop
// from 60 mph in under 30 m on its foot brake.
TEST_F(CarControllerTest, AcceleratesToItsTopSpeedAndStopsShort) {
    Car_Controller& car = Drive();
    car.motorInput = 1;
    float zeroToSixty = -1, fastest = 0;
    for (int i = 0; i < 2500; ++i) {  // 50 s
        Steps(1);
        if (zeroToSixty < 0 && car.currentSpeed >= 60) zeroToSixty = (i + 1) * 0.02f;
        fastest = std::max(fastest, car.currentSpeed);
    }
    RecordProperty("zeroToSixty", std::to_string(zeroToSixty));
    EXPECT_GT(zeroToSixty, 5.0f);
    EXPECT_LT(zeroToSixty, 7.5f);
    EXPECT_NEAR(car.currentSpeed, car.topSpeed, 2);
    EXPECT_LE(fastest, car.topSpeed + 2);
    EXPECT_GT(car.currentGear, 4);

    Car_Controller& fresh = Drive();
    RideUpTo(fresh, 60);
    const Vector3 start = fresh.GetTransform().Position();
    fresh.brakeInput = 1;
    int steps = 0;
    while (fresh.velocityDir.z > 0.05f && steps < 500) {
        Steps(1);
        ++steps;
    }
    const float distance = Vector3::Distance(start, fresh.GetTransform().Position());
    RecordProperty("stopFrom60", std::to_string(distance));
    EXPECT_LT(distance, 30);
    EXPECT_GT(distance, 12);  // a car, not a wall
    EXPECT_LT(std::fabs(SignedAngle(fresh.GetTransform().EulerAngles().x)), 5);
}

TEST_F(CarControllerTest, FullSteeringAtSpeedTurnsWithoutRollingOver) {
    for (float share : {0.5f, 0.9f}) {
        Car_Controller& car = Drive();
        RideUpTo(car, share * car.topSpeed);
        car.motorInput = 1;
        float worstRoll = 0, lowestUp = 1;
        int airborne = 0;
        const float heading = car.GetTransform().EulerAngles().y;
        for (int i = 0; i < 300; ++i) {  // 6 s, full lock one way then the other
            car.steerInput = i < 150 ? 1.0f : -1.0f;
            Steps(1);
            worstRoll = std::max(worstRoll, std::fabs(Roll(car)));
            lowestUp = std::min(lowestUp, car.GetTransform().Up().y);
            for (const auto& wheel : car.wheelcolliderList) airborne += wheel->isGrounded ? 0 : 1;
            if (i == 149) {
                EXPECT_GT(DeltaAngle(heading, car.GetTransform().EulerAngles().y), 30) << share;
            }
        }
        // At the speed-reduced limit: 3/4 of the lock at top speed.
        EXPECT_NEAR(car.currentSteerAngle,
                    Lerp(car.maxSteerAngle, car.maxSteerAngle / 2, car.currentSpeed / (2 * car.topSpeed)),
                    0.5f);
        EXPECT_LT(worstRoll, 6) << share;
        EXPECT_GT(lowestUp, 0.98f) << share;
        EXPECT_LT(airborne, 10) << share;
    }
}

TEST_F(CarControllerTest, TheHandbrakeTakesOverFromTheFootBrakeAtOneTenth) {
    // A front-driven car, so the foot brake's wheels (driven) and the handbrake's (rear) differ.
    const struct {
        float handbrake, brake;
        float front, rear;  // brake torques
        bool pushed, lights;
    } cases[] = {
        {0, 1, 2000, 0, true, true},      {0.05f, 1, 2000, 300, true, true},
        {0.1f, 1, 0, 600, false, true},   {1, 0, 0, 6000, false, false},
        {0, 0.31f, 620, 0, true, true},   {0, 0.3f, 600, 0, true, false},
    };
    for (const auto& c : cases) {
        Car_Controller& car = Drive(R"({"_propulsion": "FWD"})");
        RideUpTo(car, 40);
        const float before = car.rigid->Velocity().z;
        car.handbrakeInput = c.handbrake;
        car.brakeInput = c.brake;
        Steps(1);
        const std::string name = "handbrake " + std::to_string(c.handbrake) + " brake " + std::to_string(c.brake);
        EXPECT_FLOAT_EQ(car.FL_WheelCollider->brakeTorque, c.front) << name;
        EXPECT_FLOAT_EQ(car.FR_WheelCollider->brakeTorque, c.front) << name;
        EXPECT_FLOAT_EQ(car.RL_WheelCollider->brakeTorque, c.rear) << name;
        EXPECT_FLOAT_EQ(car.RR_WheelCollider->brakeTorque, c.rear) << name;
        // The foot brake's 15 kN push takes about 0.2 m/s off the car in one step.
        EXPECT_EQ(before - car.rigid->Velocity().z > 0.1f, c.pushed) << name;
        EXPECT_EQ(car.brakelightGroup->ActiveSelf(), c.lights) << name;
    }
}

// Locked rear wheels slow the car and tighten its turn.
TEST_F(CarControllerTest, TheHandbrakeLocksTheRearWheelsAndTightensTheTurn) {
    float turned[2] = {}, speed[2] = {};
    for (int pull = 0; pull < 2; ++pull) {
        Car_Controller& car = Drive();
        RideUpTo(car, 60);
        const float heading = car.GetTransform().EulerAngles().y;
        car.steerInput = 0.5f;
        car.handbrakeInput = static_cast<float>(pull);
        for (int i = 0; i < 40; ++i) {
            Steps(1);
            if (pull && i > 10) {
                EXPECT_NEAR(car.RL_WheelCollider->rpm, 0, 30) << "locked";
                EXPECT_NEAR(car.RR_WheelCollider->rpm, 0, 30) << "locked";
            }
        }
        turned[pull] = DeltaAngle(heading, car.GetTransform().EulerAngles().y);
        speed[pull] = car.currentSpeed;
        EXPECT_GT(car.GetTransform().Up().y, 0.98f);
    }
    RecordProperty("turnedWithout", std::to_string(turned[0]));
    RecordProperty("turnedWith", std::to_string(turned[1]));
    EXPECT_GT(turned[1], turned[0] + 5);
    EXPECT_LT(speed[1], speed[0] - 8);
}

// A drift race's trim (no steer helper, rear stiffness 1) lets the tail go in a turn that the
// race trim holds; the scorer's flag follows the rear left tyre's slide frame by frame.
TEST_F(CarControllerTest, InDriftTrimTheTailLetsGoAndTheScorerHearsIt) {
    const std::string scorer = R"({"type": "DriftPointController"})";
    for (const bool driftTrim : {false, true}) {
        Car_Controller& car =
            Drive(driftTrim ? R"({"traction": 0, "steerHelper": 0})" : "{}", scorer);
        const auto& drift = *car.GetComponent<DriftPointController>();
        RideUpTo(car, 60);
        car.steerInput = 0.5f;
        int sliding = 0;
        for (int i = 0; i < 60; ++i) {
            Steps(1);
            WheelHit hit;
            car.RL_WheelCollider->GetGroundHit(hit);
            EXPECT_EQ(drift.drifting, std::fabs(hit.sidewaysSlip) > car.sidewaySlipLimit);
            sliding += drift.drifting ? 1 : 0;
        }
        if (driftTrim) {
            EXPECT_GT(sliding, 10);
        } else {
            EXPECT_EQ(sliding, 0);
        }
        EXPECT_GT(car.GetTransform().Up().y, 0.98f);
    }
}

TEST_F(CarControllerTest, AntiRollBarsHoldTheBodyFlatterInATurn) {
    float roll[2] = {};
    for (int bars = 0; bars < 2; ++bars) {
        Car_Controller& car = Drive(bars ? "{}" : R"({"antiRollAmount": 0})");
        RideUpTo(car, 50);
        car.motorInput = 0.3f;
        car.steerInput = 1;
        for (int i = 0; i < 150; ++i) {
            Steps(1);
            roll[bars] = std::max(roll[bars], std::fabs(Roll(car)));
        }
        // In a right turn the body leans out, to the left (positive roll about the forward axis).
        EXPECT_GT(Roll(car), 0);
    }
    RecordProperty("rollWithoutBars", std::to_string(roll[0]));
    RecordProperty("rollWithBars", std::to_string(roll[1]));
    EXPECT_LT(roll[1], 0.7f * roll[0]);
}

TEST_F(CarControllerTest, ADriftRaceDrivesTheRearLooselyWithoutHelp) {
    LogCapture log;
    ASSERT_TRUE(LoadSceneText(Scene({
        R"({"name": "Race", "components": [{"type": "RaceManager", "fields": {"enabled": false, "_raceType": "Drift"}}]})",
        Ground(), CarNode(R"({"_propulsion": "FWD"})")})));
    Steps(2);
    Car_Controller& car = *Car();
    EXPECT_EQ(car._propulsion, Propulsion::RWD);
    EXPECT_EQ(car.steerHelper, 0);
    EXPECT_FALSE(car.controllable);  // the race start releases it
    car.controllable = true;
    Steps(1);
    EXPECT_EQ(car.RL_WheelCollider->sidewaysFriction.stiffness, 1);
    EXPECT_EQ(car.RR_WheelCollider->sidewaysFriction.stiffness, 1);
    EXPECT_TRUE(log.Contains("Setting propulsion to RWD for the drift race"));
}

TEST_F(CarControllerTest, ACarMissingAWheelStaysParkedAndSaysWhy) {
    LogCapture log;
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), CarNode(R"({"RR_WheelCollider": null})")})));
    Steps(2);
    EXPECT_FALSE(Car()->Enabled());
    EXPECT_TRUE(log.Contains("Car: the car cannot drive without RR_WheelCollider"));
}

}  // namespace
}  // namespace redline::test
