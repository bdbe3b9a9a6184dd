// Every motorbike template through turns: the steer limit that shrinks with speed, the chassis
// leaning into the turn, and a body that never rolls over however hard it is steered.

#include <cmath>
#include <cstdio>

#include "platform/math/mathf.h"
#include "vehicle_fixture.h"

namespace redline::test {
namespace {

class MotorbikeHandlingTest : public VehicleTest, public ::testing::WithParamInterface<const char*> {
protected:
    Motorbike_Controller& RideUpTo(float share) {
        EXPECT_TRUE(LoadTestTrack({Vehicle(GetParam())}));
        Steps(25);
        Motorbike_Controller& bike = *Bike();
        bike.controllable = true;
        bike.motorInput = 1;
        for (int i = 0; i < 600 && bike.currentSpeed < share * bike.topSpeed; ++i) Steps(1);
        return bike;
    }
    /// Tracks the worst attitude of the body over a ride.
    struct Attitude {
        float roll = 0, pitch = 0, lowestUp = 1;
        int airborneSteps = 0;
        void Note(const Motorbike_Controller& bike) {
            const Vector3 e = bike.GetTransform().EulerAngles();
            roll = std::max(roll, std::fabs(SignedAngle(e.z)));
            pitch = std::max(pitch, std::fabs(SignedAngle(e.x)));
            lowestUp = std::min(lowestUp, bike.GetTransform().Up().y);
            if (!bike.frontWheelCollider->isGrounded || !bike.rearWheelCollider->isGrounded)
                ++airborneSteps;
        }
    };
};

TEST_P(MotorbikeHandlingTest, TurnsAtTheSpeedDependentLimitAndLeansIntoTheTurn) {
    Motorbike_Controller& bike = RideUpTo(0.6f);
    Attitude attitude;
    for (float steer : {1.0f, -1.0f}) {
        bike.steerInput = steer;
        const float headingBefore = bike.GetTransform().EulerAngles().y;
        float strongestLean = 0;
        for (int i = 0; i < 100; ++i) {  // 2 s
            const float speedSeen = bike.currentSpeed;
            Steps(1);
            const float limit =
                Lerp(bike.maxSteerAngle, bike.maxSteerAngle * 0.5f, speedSeen / (bike.topSpeed * 3));
            ASSERT_NEAR(bike.currentSteerAngle, limit, 1e-3f);
            ASSERT_NEAR(bike.frontWheelCollider->steerAngle, limit * steer, 1e-3f);
            strongestLean = steer > 0 ? std::min(strongestLean, bike.lean) : std::max(strongestLean, bike.lean);
            attitude.Note(bike);
        }
        const float turned = DeltaAngle(headingBefore, bike.GetTransform().EulerAngles().y);
        EXPECT_GT(turned * steer, 45) << "steer " << steer;    // turned the way it was steered
        EXPECT_GT(-strongestLean * steer, 15) << "steer " << steer;  // leaned into the turn
        EXPECT_GT(bike.currentSpeed, 0.3f * bike.topSpeed);    // and kept going
        RecordProperty(steer > 0 ? "leanRight" : "leanLeft", static_cast<int>(strongestLean));
        // The chassis shows the lean, the body does not roll.
        EXPECT_NEAR(SignedAngle(bike.chassis->GetTransform().LocalEulerAngles().z), bike.lean, 1e-3f);
    }
    EXPECT_LT(attitude.roll, 0.5f);
    EXPECT_LT(attitude.pitch, 10.0f);
    EXPECT_LT(attitude.airborneSteps, 5);
}

TEST_P(MotorbikeHandlingTest, NeverFlipsFromSteeringAlone) {
    Motorbike_Controller& bike = RideUpTo(0.95f);
    Attitude attitude;
    // Full lock from side to side at top speed, then a tight circle from a standstill.
    for (int i = 0; i < 400; ++i) {
        bike.steerInput = (i / 25) % 2 ? -1.0f : 1.0f;
        Steps(1);
        attitude.Note(bike);
    }
    bike.motorInput = 0;
    bike.brakeInput = 1;
    Steps(200);
    bike.brakeInput = 0;
    bike.motorInput = 1;
    bike.steerInput = 1;
    for (int i = 0; i < 250; ++i) {
        Steps(1);
        attitude.Note(bike);
    }
    EXPECT_GT(attitude.lowestUp, 0.98f);
    EXPECT_LT(attitude.roll, 0.5f);
    EXPECT_LT(attitude.pitch, 10.0f);
    EXPECT_LT(attitude.airborneSteps, 10);
    EXPECT_LT(std::fabs(bike.GetTransform().Position().y), 0.3f);  // still on the ground
}

// Full throttle, then nitro, from a standstill on the flat: the engine's torque lifts the nose a
// little and no more; both wheels stay on the road.
TEST_P(MotorbikeHandlingTest, FullThrottleFromRestKeepsTheFrontWheelDown) {
    EXPECT_TRUE(LoadTestTrack({Vehicle(GetParam())}));
    Steps(25);
    Motorbike_Controller& bike = *Bike();
    bike.controllable = true;
    bike.motorInput = 1;
    Attitude attitude;
    for (int i = 0; i < 400; ++i) {  // 8 s, nitro from the fourth
        bike.usingNitro = i >= 150;
        Steps(1);
        attitude.Note(bike);
    }
    std::printf("%s: largest pitch %.2f deg, %d steps with a wheel off the ground\n", GetParam(),
                attitude.pitch, attitude.airborneSteps);
    RecordProperty("largestPitchCentidegrees", static_cast<int>(attitude.pitch * 100));
    EXPECT_LT(attitude.pitch, 5.0f);
    EXPECT_EQ(attitude.airborneSteps, 0);
}

INSTANTIATE_TEST_SUITE_P(Templates, MotorbikeHandlingTest,
                         ::testing::Values("PlayerVehicles/Sprite", "PlayerVehicles/Falcon",
                                           "PlayerVehicles/Titan"),
                         TemplateName);

}  // namespace
}  // namespace redline::test
