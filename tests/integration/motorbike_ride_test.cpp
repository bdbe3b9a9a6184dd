// Every motorbike template on the flat test track: full throttle for 10 s, then full brake.

#include <cmath>

#include "platform/physics/wheel_collider.h"
#include "vehicle/skidmark.h"
#include "vehicle/wheels.h"
#include "vehicle/vehicle_fixture.h"

namespace redline::test {
namespace {

// Runs each listed motorbike template straight down the test track and judges the ride from
// figures gathered step by step. The bike gets full throttle and then full brake through its
// controller fields, while speed, roll, pitch and wheel contact are sampled after each physics
// step. The braking half starts from the speed the throttle half reached, so the two depend on
// their order.
class MotorbikeRideTest : public VehicleTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MotorbikeRideTest, FullThrottleNearsTopSpeedAndFullBrakeStopsItUpright) {
    ASSERT_TRUE(LoadTestTrack({Vehicle(GetParam())}));
    Steps(25);  // settle
    Motorbike_Controller& bike = *Bike();
    bike.controllable = true;
    const float top = bike.topSpeed;
    const Vector3 start = bike.GetTransform().Position();

    float last = 0, worstRoll = 0, worstPitch = 0, biggestStep = 0;
    int drops = 0;
    bike.motorInput = 1;
    for (int frame = 0; frame < 750; ++frame) {  // 15 s
        Steps(1);
        const Vector3 e = bike.GetTransform().EulerAngles();
        worstRoll = std::max(worstRoll, std::fabs(SignedAngle(e.z)));
        worstPitch = std::max(worstPitch, std::fabs(SignedAngle(e.x)));
        biggestStep = std::max(biggestStep, bike.currentSpeed - last);
        // A drop is a loss of more than 1 within one step, counted only while the earlier speed
        // was more than 2 below the top. With a top of 100, going from 50 to 48.5 counts, while
        // wavering around 99 does not.
        if (bike.currentSpeed < last - 1 && last < top - 2) ++drops;
        last = bike.currentSpeed;
    }
    const Vector3 end = bike.GetTransform().Position();
    EXPECT_GE(bike.currentSpeed, 0.9f * top);
    EXPECT_LE(bike.currentSpeed, top + 1);
    EXPECT_EQ(drops, 0) << "the speed fell back while accelerating";
    EXPECT_LE(biggestStep, 2) << "a jump in speed within one 0.02 s step";
    EXPECT_EQ(bike.currentGear, 5);
    EXPECT_LT(std::fabs(end.x - start.x), 1.0f);  // straight on
    EXPECT_LT(worstRoll, 0.1f);
    EXPECT_LT(worstPitch, 5.0f);
    RecordProperty("topSpeedReached", static_cast<int>(bike.currentSpeed));

    // Full brake until it stands, then let go: it stays on both wheels and does not roll.
    bike.motorInput = 0;
    bike.brakeInput = 1;
    const float brakeFrom = bike.GetTransform().Position().z;
    bool airborne = false, skidded = false;
    int frames = 0;
    // The cap of 500 steps, 10 s, ends the loop for a bike that never stops, and the limit on
    // frames then fails. The worst roll and pitch are not reset, so their second check covers both
    // halves.
    while (bike.velocityDir.z > 0.01f && frames < 500) {
        Steps(1);
        ++frames;
        const Vector3 e = bike.GetTransform().EulerAngles();
        worstRoll = std::max(worstRoll, std::fabs(SignedAngle(e.z)));
        worstPitch = std::max(worstPitch, std::fabs(SignedAngle(e.x)));
        airborne = airborne || !bike.frontWheelCollider->isGrounded || !bike.rearWheelCollider->isGrounded;
        skidded = skidded || bike.wheelsComponent[1]->shouldEmit;
    }
    bike.brakeInput = 0;
    Steps(50);
    // Taken after the 50 steps with the brake released, so creeping forward in that second adds to
    // the distance.
    const float distance = bike.GetTransform().Position().z - brakeFrom;
    EXPECT_LT(frames, 200) << "stopping took more than 4 s";
    EXPECT_LT(distance, 120.0f);
    EXPECT_LT(bike.currentSpeed, 2);
    EXPECT_FALSE(airborne) << "a wheel lifted while braking";
    EXPECT_TRUE(skidded) << "full brake locks the rear wheel";
    EXPECT_LT(worstRoll, 0.1f);
    EXPECT_LT(worstPitch, 5.0f);
    RecordProperty("stoppingDistance", static_cast<int>(distance));
    // The locked rear wheel left a mark on the asphalt.
    EXPECT_GT(engine->FindByName("Skidmarks")->GetComponent<Skidmark>()->markIndex, 3);
}

// GoogleTest allows only letters, digits and underscores in these test names, and the paths hold a
// slash, so TemplateName supplies the suffix.
INSTANTIATE_TEST_SUITE_P(Templates, MotorbikeRideTest,
                         ::testing::Values("PlayerVehicles/Sprite", "PlayerVehicles/Falcon",
                                           "PlayerVehicles/Titan", "Opponents/Sprite",
                                           "Opponents/Falcon", "Opponents/Titan"),
                         TemplateName);

}  // namespace
}  // namespace redline::test
