// The motorbike controller's rules, one at a time: display speed, gears, engine sound, reverse,
// brakes, coasting, steering, steer help, nitro, slipstream, lean, crash sounds, and bikes that
// lack optional or required parts.

#include <cmath>

#include "camera_audio/sound_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/core/time.h"
#include "platform/physics/collision.h"
#include "platform/render/particle_system.h"
#include "race/race_manager.h"
#include "track/statistics.h"
#include "vehicle/speed_unit.h"
#include "vehicle/wheels.h"
#include "vehicle_fixture.h"

namespace redline::test {
namespace {

// Tests needing wheels on the ground use the ground builder. Those measuring a force use the
// floating one, where gravity and tyre contact add nothing to the change in speed. Both load a new
// scene on each call, so a bike built inside a loop carries nothing over from the case before.
class MotorbikeControllerTest : public VehicleTest {
protected:
    /// A Falcon standing on the ground, set up and settled, ready to ride.
    Motorbike_Controller& GroundBike(const std::string& fields = "{}") {
        EXPECT_TRUE(LoadSceneText(Scene({Ground(), Vehicle("PlayerVehicles/Falcon", "Bike",
                                                           {0, 0.05f, 0}, fields)})));
        // The bike is placed 5 cm up, so it needs time to drop and come to rest on its wheels. A
        // step is 0.02 s, which makes this one second.
        Steps(50);
        Motorbike_Controller* bike = Bike();
        bike->controllable = true;
        return *bike;
    }
    /// A Falcon floating high above the ground without gravity.
    Motorbike_Controller& AirBike(const std::string& fields = "{}") {
        EXPECT_TRUE(LoadSceneText(Scene({Ground(), FloatingVehicle(fields)})));
        // One step is enough for the bike to set itself up, since without gravity there is no fall
        // to wait for.
        Steps(1);
        Motorbike_Controller* bike = Bike();
        bike->controllable = true;
        return *bike;
    }
    /// The "One shot audio" sources playing in the scene.
    std::vector<AudioSource*> OneShots() {
        // One-shot sources are told apart by the name of their object, which keeps the bike's own
        // engine and nitro sources out of the result.
        std::vector<AudioSource*> out;
        for (AudioSource* s : engine->FindAll<AudioSource>())
            if (s->GetGameObject().Name() == "One shot audio") out.push_back(s);
        return out;
    }
};

TEST_F(MotorbikeControllerTest, DisplaySpeedIsWholeRoundedHalfToEvenAndNeverNegative) {
    const struct {
        float in, shown;
    } cases[] = {{0.5f, 0}, {1.5f, 2}, {2.5f, 2}, {3.5f, 4}, {0.49f, 0}, {-2.5f, 2}, {-7.6f, 8}};
    // Ties go to the even neighbour, so 0.5 shows 0 and 2.5 shows 2, where ordinary rounding would
    // give 1 and 3. The sign is dropped: -7.6 shows 8.
    for (const auto& c : cases) EXPECT_EQ(WholeDisplaySpeed(c.in), c.shown) << c.in;

    // Rolling backwards at 10 m/s shows 22 in MPH, 36 in KPH.
    for (auto [unit, shown] : {std::pair{"MPH", 22.0f}, std::pair{"KPH", 36.0f}}) {
        // 10 m/s is 22.37 miles or exactly 36 kilometres an hour, and the first must come out as
        // the whole number 22.
        Motorbike_Controller& bike = AirBike(std::string(R"({"_speedUnit": ")") + unit + "\"}");
        bike.rigid->SetVelocity(bike.GetTransform().Forward() * -10.0f);
        // At 0.005 s the frame is shorter than the 0.02 s physics step, so the velocity set above
        // is still untouched when the display speed is worked out from it.
        Tick(1, 0.005f);  // a frame without a physics step
        EXPECT_EQ(bike.currentSpeed, shown) << unit;
    }
}

TEST_F(MotorbikeControllerTest, GearsFollowTheSpeedAndShiftUpOnlyWithTheRearWheelTurningForward) {
    Motorbike_Controller& bike = GroundBike();
    // Gear g covers the speeds from entry g - 1 to entry g. Gear 3, for example, runs from 50 to
    // 75, which is why 60 keeps it in the table below.
    EXPECT_EQ(bike.gearSpeeds, (std::vector<float>{0, 25, 50, 75, 100, 210}));
    EXPECT_EQ(bike.currentGear, 1);

    const struct {
        int gear;
        float speed, rearRpm;
        int after;
    } cases[] = {
        {1, 25, 10, 2},   // reaches the gear's top while rolling forward
        {1, 24, 10, 1},
        {1, 30, -10, 1},  // rolling backwards at 30 keeps gear 1
        {2, 24, 10, 1},   // below the gear's floor: down
        {3, 60, 10, 3},
        {5, 209, 10, 5},  // the top gear's threshold lies above the limiter
    };
    // The inputs are written straight into the fields and ShiftGears is called with no step in
    // between, because a frame would work out currentSpeed anew from the bike's real motion.
    for (const auto& c : cases) {
        bike.currentGear = c.gear;
        bike.currentSpeed = c.speed;
        bike.rearWheelCollider->rpm = c.rearRpm;
        bike.ShiftGears();
        EXPECT_EQ(bike.currentGear, c.after) << c.gear << " at " << c.speed;
    }
}

TEST_F(MotorbikeControllerTest, EnginePitchClimbsThroughEachGearAtAStepOfAFrame) {
    Motorbike_Controller& bike = GroundBike();
    AudioSource& engineSource = *bike.engineAudioSource;
    EXPECT_TRUE(engineSource.IsPlaying());
    EXPECT_TRUE(engineSource.loop);
    EXPECT_EQ(engineSource.spatialBlend, 1);
    EXPECT_EQ(engineSource.minDistance, 3);
    EXPECT_EQ(engineSource.clip, bike.engineSound);

    // Gear 2 ends at 50, so a speed of 40 aims for a pitch of 40 / 50 + 1 = 1.8. Pitch and volume
    // both move towards their targets by 0.05 a call, hence 1.05 and 0.55 after the first one.
    bike.currentGear = 2;
    bike.currentSpeed = 40;
    bike.motorInput = 0;
    engineSource.pitch = 1;
    engineSource.volume = 0.5f;
    bike.EngineSound();
    EXPECT_NEAR(engineSource.pitch, 1.05f, 1e-6f);
    EXPECT_NEAR(engineSource.volume, 0.55f, 1e-6f);
    // From 1.05 the pitch needs 15 more calls to reach 1.8, and the volume 4 more to reach 0.75.
    // The remaining calls show that both stay at their targets without overshooting.
    for (int i = 0; i < 30; ++i) bike.EngineSound();
    EXPECT_NEAR(engineSource.pitch, 1.8f, 1e-6f);  // 40 / 50 + 1
    EXPECT_NEAR(engineSource.volume, 0.75f, 1e-6f);
}

TEST_F(MotorbikeControllerTest, HoldingBrakeAtAStandstillReversesUnderTheLimitOf10) {
    Motorbike_Controller& bike = GroundBike();
    bike.brakeInput = 1;
    Steps(1);
    EXPECT_TRUE(bike.reversing);
    EXPECT_EQ(bike.speedLimit, 10);
    Steps(1);
    EXPECT_EQ(bike.rearWheelCollider->motorTorque, -bike.engineTorque);
    EXPECT_EQ(bike.rearWheelCollider->brakeTorque, 0);

    float fastest = 0;
    for (int i = 0; i < 250; ++i) {
        Steps(1);
        fastest = std::max(fastest, bike.currentSpeed);
    }
    EXPECT_LT(bike.velocityDir.z, -3.0f);  // rolling backwards
    EXPECT_GE(fastest, 9);
    EXPECT_LE(fastest, 11);  // the limiter acts on the speed of the last frame

    bike.brakeInput = 0;
    Steps(1);
    EXPECT_FALSE(bike.reversing);
    EXPECT_EQ(bike.speedLimit, bike.topSpeed);
}

TEST_F(MotorbikeControllerTest, BrakingPushesBackAndBrakesTheRearWheel) {
    Motorbike_Controller& bike = AirBike(R"({"airResistance": 0})");  // the air's share on its own below
    EXPECT_FALSE(bike.brakelightGroup->ActiveSelf());
    const Vector3 forward = bike.GetTransform().Forward();
    bike.rigid->SetVelocity(forward * 20.0f);
    Steps(1);  // the bike now knows it moves forward
    bike.rearWheelCollider->motorTorque = 500;
    bike.brakeInput = 0.5f;
    const float before = Vector3::Dot(bike.rigid->Velocity(), forward);
    Steps(1);
    const float after = Vector3::Dot(bike.rigid->Velocity(), forward);
    const float drag = before * 0.01f * 0.02f;
    EXPECT_NEAR(before - after - drag, 8000.0f / bike.rigid->mass * 0.02f, 1e-3f);
    EXPECT_EQ(bike.rearWheelCollider->brakeTorque, 500);
    EXPECT_EQ(bike.rearWheelCollider->motorTorque, 0);
    EXPECT_EQ(bike.frontWheelCollider->brakeTorque, 0);
    EXPECT_TRUE(bike.brakelightGroup->ActiveSelf());

    bike.brakeInput = 0;
    Steps(1);
    EXPECT_EQ(bike.rearWheelCollider->brakeTorque, 0);
    EXPECT_FALSE(bike.brakelightGroup->ActiveSelf());

    // In the step it comes to rest the push only stops the bike; it never throws it backwards.
    bike.rigid->SetVelocity(forward * 0.3f);
    Steps(1);
    bike.brakeInput = 1;
    Steps(1);
    EXPECT_NEAR(Vector3::Dot(bike.rigid->Velocity(), forward), 0, 1e-3f);
}

TEST_F(MotorbikeControllerTest, CoastingDragActsOnlyAbove1MetrePerSecond) {
    const struct {
        float speed;   // m/s along the bike's forward axis
        float change;  // newtons of drag along forward
    } cases[] = {{0.9f, 0}, {1.0f, 0}, {1.5f, -250}, {12, -250}, {-2, 250}};
    for (const auto& c : cases) {
        Motorbike_Controller& bike = AirBike(R"({"airResistance": 0})");
        const Vector3 forward = bike.GetTransform().Forward();
        bike.rigid->SetVelocity(forward * c.speed);
        Steps(1);
        bike.rigid->SetVelocity(forward * c.speed);
        Steps(1);
        const float after = Vector3::Dot(bike.rigid->Velocity(), forward);
        const float drag = -c.speed * 0.01f * 0.02f;
        EXPECT_NEAR(after - c.speed - drag, c.change / bike.rigid->mass * 0.02f, 1e-4f) << c.speed;
    }
}

// The air pushes back with the square of the speed, whichever way the bike moves, throttle or not.
TEST_F(MotorbikeControllerTest, AirResistanceGrowsWithTheSquareOfTheSpeed) {
    const struct {
        float speed;     // m/s along forward
        float throttle;
    } cases[] = {{20, 0}, {40, 0}, {40, 1}, {-10, 0}};
    for (const auto& c : cases) {
        Motorbike_Controller& bike = AirBike(R"({"airResistance": 0.5})");
        const Vector3 forward = bike.GetTransform().Forward();
        bike.rigid->SetVelocity(forward * c.speed);
        Steps(1);
        bike.rigid->SetVelocity(forward * c.speed);
        bike.motorInput = c.throttle;
        Steps(1);
        const float after = Vector3::Dot(bike.rigid->Velocity(), forward);
        const float linearDrag = -c.speed * 0.01f * 0.02f;
        const float coasting = c.throttle > 0 ? 0 : (c.speed > 0 ? -250 : 250);
        const float push = c.throttle > 0 ? bike.boost : 0;  // airborne: the wheel drives nothing
        const float air = -0.5f * c.speed * std::fabs(c.speed);
        EXPECT_NEAR(after - c.speed - linearDrag, (coasting + push + air) / bike.rigid->mass * 0.02f, 1e-3f)
            << c.speed << " at throttle " << c.throttle;
    }
}

TEST_F(MotorbikeControllerTest, TheSteerLimitShrinksWithSpeed) {
    Motorbike_Controller& bike = GroundBike();
    // The limit goes from 30 degrees towards 15 as speed nears three times the top speed of 150.
    // At 75 that is a sixth of the way, 30 - 15 / 6 = 27.5, and at 150 a third, 25.
    const struct {
        float speed, input, limit, steer;
    } cases[] = {
        {0, 1, 30, 30}, {0, -0.5f, 30, -15}, {0, 2.5f, 30, 30},  // beyond ±1 is clamped
        {75, 1, 27.5f, 27.5f}, {150, 1, 25, 25}, {150, -1, 25, -25},
    };
    for (const auto& c : cases) {
        bike.currentSpeed = c.speed;
        bike.steerInput = c.input;
        // The step works out the limit from the speed set by hand, before the frame replaces that
        // speed with the real one of a standing bike.
        Steps(1);
        EXPECT_NEAR(bike.currentSteerAngle, c.limit, 1e-4f) << c.speed;
        EXPECT_NEAR(bike.frontWheelCollider->steerAngle, c.steer, 1e-4f) << c.speed;
    }
    // The handlebars and the front wheel turn with the steering.
    const float steer = bike.frontWheelCollider->steerAngle;
    // The steering is multiplied on the right, so it turns about the wheel's own up axis and not
    // the world's.
    const Quaternion expected = bike.frontWheelCollider->GetTransform().Rotation() *
                                Quaternion::AngleAxis(steer, Vector3::Up());
    EXPECT_LT(Quaternion::Angle(bike.handlebars->GetTransform().Rotation(), expected), 0.01f);
    // The last case steers to -25, which an Euler angle may report as 335, so the reading is
    // brought back to a signed angle before comparing.
    EXPECT_NEAR(SignedAngle(bike.frontWheelTransform->LocalEulerAngles().y), steer, 0.01f);
}

TEST_F(MotorbikeControllerTest, SteerHelpTurnsTheVelocityWithSmallYawStepsOnTheGround) {
    Motorbike_Controller& bike = GroundBike();
    bike.rigid->SetVelocity(bike.GetTransform().Forward() * 10.0f);
    // currentRotation holds the yaw remembered from the previous call. Setting it a few degrees
    // behind the real yaw imitates a body that has turned right by that much since then.
    const float yaw = bike.rigid->Rotation().EulerAngles().y;
    // A 4 degree step: half of it goes to the velocity.
    bike.currentRotation = yaw - 4;
    const Vector3 v = bike.rigid->Velocity();
    bike.SteerHelper();
    EXPECT_NEAR(bike.currentRotation, yaw, 1e-4f);
    const Vector3 turned = bike.rigid->Velocity();
    EXPECT_NEAR(Vector3::Angle(v, turned), 2.0f, 0.01f);
    EXPECT_GT(Vector3::Dot(Vector3::Cross(v, turned), Vector3::Up()), 0);  // turned right
    // A 10 degree step is not helped, but remembered.
    bike.currentRotation = yaw - 10;
    // The jump of 10 degrees must still be stored. Otherwise the next call would measure from the
    // old yaw and go on refusing to help.
    bike.SteerHelper();
    EXPECT_EQ(bike.rigid->Velocity(), turned);
    EXPECT_NEAR(bike.currentRotation, yaw, 1e-4f);

    // In the air nothing changes, not even the remembered yaw.
    Motorbike_Controller& flying = AirBike();
    flying.rigid->SetVelocity({0, 0, 10});
    flying.currentRotation = 358;
    flying.SteerHelper();
    EXPECT_EQ(flying.rigid->Velocity(), Vector3(0, 0, 10));
    EXPECT_EQ(flying.currentRotation, 358);
}

TEST_F(MotorbikeControllerTest, NitroBurnsFourSecondsRaisesTheTopSpeedAndRefillsInTen) {
    Motorbike_Controller& bike = GroundBike();
    ParticleSystem* flames =
        bike.nitroGroup->GetTransform().Find("Flame")->GetGameObject().GetComponent<ParticleSystem>();
    ASSERT_NE(flames, nullptr);
    EXPECT_FALSE(flames->emission.enabled);
    EXPECT_EQ(bike.nitroTopSpeed, 170);
    EXPECT_FALSE(bike.nitroAudioSource->IsPlaying());

    bike.motorInput = 1;
    bike.usingNitro = true;
    // A full tank of 1 loses 0.005 a step, so 100 steps leave about 0.5. The tolerance allows for
    // roughly two steps more or less.
    Steps(100);
    EXPECT_EQ(bike.topSpeed, 170);
    EXPECT_NEAR(bike.nitroCapacity, 0.5f, 0.011f);
    EXPECT_TRUE(bike.nitroAudioSource->IsPlaying());
    EXPECT_GT(bike.nitroAudioSource->pitch, 1.4f);
    EXPECT_GT(flames->ParticleCount(), 0);
    EXPECT_EQ(bike.gearSpeeds.back(), 210);  // gears stay those of the plain top speed

    // Letting go restores the top speed in the same step; the tank starts refilling.
    bike.usingNitro = false;
    Steps(1);
    EXPECT_EQ(bike.topSpeed, 150);
    const float left = bike.nitroCapacity;
    Steps(1);
    EXPECT_NEAR(bike.nitroCapacity, left + 0.1f * 0.02f, 1e-5f);

    // The rest of the tank: four seconds from full in all.
    bike.usingNitro = true;
    // The tank holds slightly over 0.5 after the short refill. 99 steps burn 0.495 and leave a
    // little, and three more would go below zero, so the capacity must stop at exactly 0.
    Steps(99);
    EXPECT_GT(bike.nitroCapacity, 0);
    Steps(3);
    EXPECT_EQ(bike.nitroCapacity, 0);
    EXPECT_EQ(bike.topSpeed, 150);
    // Held with an empty tank: neither burning nor refilling.
    Steps(50);
    EXPECT_EQ(bike.nitroCapacity, 0);
    EXPECT_LT(bike.nitroAudioSource->volume, 0.5f);

    bike.usingNitro = false;
    // Refilling adds 0.002 a step: 499 steps give 0.998, just short of full, and two more would
    // pass 1, where the capacity must stop.
    Steps(499);
    EXPECT_LT(bike.nitroCapacity, 1);
    EXPECT_GT(bike.nitroCapacity, 0.99f);
    Steps(2);
    EXPECT_EQ(bike.nitroCapacity, 1);
}

TEST_F(MotorbikeControllerTest, SlipstreamPullsOnlyBehindARacerAbove40) {
    struct Case {
        const char* what;
        float speed, throttle, gap;
        bool racer, ignored;
        bool pulls;
    } cases[] = {
        {"behind a racer at 41", 41, 1, 10, true, false, true},
        {"at 40 exactly", 40, 1, 10, true, false, false},
        {"without throttle", 41, 0, 10, true, false, false},
        {"the racer beyond the ray", 41, 1, 25, true, false, false},
        {"an object that is no racer", 41, 1, 10, false, false, false},
        {"a racer on IgnoreCollision", 41, 1, 10, true, true, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(LoadSceneText(Scene(
            {Ground(), FloatingVehicle(), Vehicle("Opponents/Titan", "Leader", {0, 50, c.gap}, "{}",
                                                  R"({"type": "Rigidbody", "fields": {"useGravity": false}})")})));
        GameObject* leader = engine->FindByName("Leader");
        if (c.ignored) leader->GetTransform().Find("Body")->GetGameObject().SetLayer(LayerTable::kIgnoreCollision);
        Steps(1);
        // Away from a race a racer's scorecard switches itself off; here it races or it does not.
        leader->GetComponent<Statistics>()->SetEnabled(c.racer);
        Motorbike_Controller& bike = *Bike();
        bike.controllable = false;  // only the slipstream pushes
        bike.currentSpeed = c.speed;
        bike.motorInput = c.throttle;
        const float before = bike.rigid->Velocity().z;
        bike.Slipstream();
        Steps(1);
        EXPECT_NEAR(bike.rigid->Velocity().z - before, c.pulls ? 2.5f * 0.02f : 0.0f, 1e-4f) << c.what;
    }
}

// The ray starts inside the bike's own body: pitched far enough nose down, the body's upper part
// lies across it, and that must not count as a racer ahead.
TEST_F(MotorbikeControllerTest, SlipstreamNeverPullsOnTheBikesOwnBody) {
    for (const float pitch : {0.0f, 45.0f, 60.0f, 80.0f}) {
        ASSERT_TRUE(LoadSceneText(Scene({Ground(), FloatingVehicle()})));
        Steps(1);
        Motorbike_Controller& bike = *Bike();
        auto* own = bike.GetGameObject().GetComponent<Statistics>();
        ASSERT_NE(own, nullptr);
        own->SetEnabled(true);  // as in a race: the bike is a racer itself
        bike.rigid->SetRotation(Quaternion::Euler(pitch, 0, 0));
        bike.controllable = false;
        bike.currentSpeed = 41;
        bike.motorInput = 1;
        const Vector3 before = bike.rigid->Velocity();
        bike.Slipstream();
        Steps(1);
        EXPECT_NEAR((bike.rigid->Velocity() - before).Magnitude(), 0.0f, 1e-4f) << pitch;
    }
}

TEST_F(MotorbikeControllerTest, TheChassisLeansIntoTheTurnWhileTheBodyStaysUpright) {
    // Lean depends on the yaw rate and the direction of travel, not on how fast the bike goes: 0.5
    // gives 30 degrees at both 10 and 5 m/s. Doubling the rate gives 40 and not 60, because the
    // lean is capped there. Rolling backwards flips the side.
    const struct {
        float forward, yawRate, lean;
    } cases[] = {{10, 0.5f, -30}, {10, 1.0f, -40}, {10, -0.5f, 30}, {-5, 0.5f, 30}, {10, 0, 0}};
    for (const auto& c : cases) {
        // A damping of 50 times the 0.02 s step is 1, so one call covers the whole way to the
        // target.
        Motorbike_Controller& bike = AirBike(R"({"leanDamping": 50})");  // reaches its target at once
        bike.rigid->SetVelocity(bike.GetTransform().Forward() * c.forward);
        bike.rigid->SetAngularVelocity({0, c.yawRate, 0});
        bike.LeanChassis();
        EXPECT_NEAR(bike.lean, c.lean, 1e-3f) << c.yawRate;
        const Vector3 e = bike.chassis->GetTransform().LocalEulerAngles();
        EXPECT_NEAR(SignedAngle(e.z), c.lean, 1e-3f);
        EXPECT_NEAR(SignedAngle(e.x), 0, 1e-3f);
    }
    // With the default damping the lean follows at 2.5 per second.
    Motorbike_Controller& bike = AirBike();
    bike.rigid->SetVelocity(bike.GetTransform().Forward() * 10.0f);
    bike.rigid->SetAngularVelocity({0, 0.5f, 0});
    bike.LeanChassis();
    // One call covers 0.02 * 2.5 = 5% of the way from 0 to -30, which is -1.5 degrees.
    EXPECT_NEAR(bike.lean, -30 * 0.02f * 2.5f, 1e-3f);
    // A rolled body is stood back up; the centre of mass follows the object's scale.
    bike.rigid->SetRotation(Quaternion::Euler(5, 30, 20));
    bike.LeanChassis();
    const Vector3 e = bike.rigid->Rotation().EulerAngles();
    EXPECT_NEAR(SignedAngle(e.z), 0, 1e-3f);
    EXPECT_NEAR(e.x, 5, 1e-3f);
    EXPECT_NEAR(e.y, 30, 1e-3f);
    EXPECT_EQ(bike.rigid->CenterOfMass(), bike.centerOfMass);
}

TEST_F(MotorbikeControllerTest, CrashSoundsPlayPerContactPointAboveFiveMetresPerSecond) {
    Motorbike_Controller& bike = GroundBike();
    Collision hit;
    // The three contact points differ in x, so each sound can be matched to its own point further
    // down.
    hit.contacts.resize(3);
    for (int i = 0; i < 3; ++i) hit.contacts[i].point = {float(i), 1, 5};

    // Without a sound manager nothing plays.
    hit.relativeVelocity = {0, 0, 20};
    bike.OnCollisionEnter(hit);
    Tick();
    EXPECT_TRUE(OneShots().empty());

    engine->FindByName("Ground")->AddComponent<SoundManager>();
    // 4.9 stays silent and exactly 5 plays, so the threshold itself counts as a crash.
    hit.relativeVelocity = {0, 0, 4.9f};
    bike.OnCollisionEnter(hit);
    Tick();
    EXPECT_TRUE(OneShots().empty());

    hit.relativeVelocity = {0, 0, 5};
    // The speed is set with no frame before the call, as a frame would overwrite it with that of
    // the standing bike. The volume of 0.5 is expected for this value.
    bike.currentSpeed = 52.5f;
    bike.OnCollisionEnter(hit);
    const std::vector<AudioSource*> played = OneShots();
    // This has to be an ASSERT, because the loop below indexes three entries and would read past
    // the end of a shorter list.
    ASSERT_EQ(played.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(played[i]->volume, 0.5f);
        EXPECT_EQ(played[i]->minDistance, 1);
        EXPECT_EQ(played[i]->spatialBlend, 1);
        EXPECT_TRUE(played[i]->IsPlaying());
        EXPECT_EQ(played[i]->GetTransform().Position(), hit.contacts[i].point);
        // Which crash sound gets picked is left open; the clip just has to be one from the bike's
        // list.
        EXPECT_NE(std::find(bike.crashSounds.begin(), bike.crashSounds.end(), played[i]->clip),
                  bike.crashSounds.end());
    }
    // They go once their clip has played.
    Simulate(played[0]->clip->length + 1.5f);
    EXPECT_TRUE(OneShots().empty());
}

TEST_F(MotorbikeControllerTest, ARaceManagerTakesTheControlsAwayUntilTheStart) {
    // No race manager (a showroom): a designer's controllable stays.
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Vehicle("PlayerVehicles/Falcon", "Bike", {0, 0.05f, 0},
                                                       R"({"controllable": true})")})));
    Steps(1);
    EXPECT_TRUE(Bike()->controllable);

    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Vehicle("PlayerVehicles/Falcon", "Bike", {0, 0.05f, 0},
                                                       R"({"controllable": true})")})));
    // A race manager without a route: it never starts the race.
    engine->FindByName("Ground")->AddComponent<RaceManager>();
    Steps(1);
    Motorbike_Controller& bike = *Bike();
    EXPECT_FALSE(bike.controllable);
    // Not controllable: full throttle does nothing.
    bike.motorInput = 1;
    Steps(50);
    EXPECT_EQ(bike.rearWheelCollider->motorTorque, 0);
    EXPECT_LT(bike.rigid->Velocity().Magnitude(), 0.1f);
}

TEST_F(MotorbikeControllerTest, ABikeWithoutItsOptionalPartsStillRides) {
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Vehicle("PlayerVehicles/Falcon", "Bike", {0, 0.05f, 0},
        R"({"chassis": null, "handlebars": null, "brakelightGroup": null, "nitroGroup": null,
            "nitroAudioSource": null, "crashSounds": [], "frontWheelTransform": null,
            "rearWheelTransform": null, "enableNitro": true, "enableSlipstream": true})")})));
    Steps(1);
    Motorbike_Controller& bike = *Bike();
    // Missing optional parts must not switch the bike off, as missing required ones do. The test
    // ends here if they did, since nothing after it would mean anything.
    ASSERT_TRUE(bike.Enabled());
    bike.controllable = true;
    bike.motorInput = 1;
    bike.usingNitro = true;
    bike.steerInput = 0.3f;
    Steps(150);
    // At 30 m/s this hit is well above the crash threshold, and the handler has to get through it
    // with null pointers and an empty crashSounds list.
    bike.OnCollisionEnter(Collision{nullptr, nullptr, nullptr, {0, 0, 30}, {ContactPoint{}}});
    EXPECT_GT(bike.currentSpeed, 60);
    EXPECT_EQ(bike.lean, 0);  // nothing to lean
    bike.motorInput = 0;
    bike.brakeInput = 1;
    int steps = 0;
    // The loop ends as soon as forward motion is gone, because holding the brake longer would
    // start the bike in reverse. Reaching 200 steps, four seconds, means it never stopped.
    for (; steps < 200 && bike.velocityDir.z > 0.01f; ++steps) Steps(1);
    EXPECT_LT(steps, 200) << "it did not stop";
}

TEST_F(MotorbikeControllerTest, ABikeMissingARequiredPartSaysSoAndStaysParked) {
    // The capture must exist before the scene loads and the bike sets itself up, or it could miss
    // the message.
    LogCapture log;
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Vehicle("PlayerVehicles/Falcon", "Bike", {0, 0.05f, 0},
        R"({"engineAudioSource": null, "rearWheelCollider": null, "controllable": true, "motorInput": 1})")})));
    Steps(20);
    // One message names both missing parts, in an order that does not follow the scene text, where
    // engineAudioSource comes first.
    EXPECT_TRUE(log.Contains(
        "Bike: the motorbike cannot ride without rearWheelCollider, engineAudioSource"));
    // The scene asks for controls and full throttle, yet the component ends up disabled, so
    // neither can move the bike.
    EXPECT_FALSE(Bike()->Enabled());
}

}  // namespace
}  // namespace redline::test
