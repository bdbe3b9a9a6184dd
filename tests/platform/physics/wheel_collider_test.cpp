// Wheel colliders: the friction curve, suspension at rest, drive, brakes, slips and steering, on a
// two-wheeled rig with its roll frozen (a motorbike) and on a four-wheeled one (a car).

#include <cmath>

#include "physics_fixture.h"
#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/data/asset.h"
#include "platform/core/time.h"
#include "platform/core/transform.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/wheel_collider.h"

namespace redline::test {
namespace {

// The rows pin the curve's shape. Up to the extremum the force follows 2t - t², with t = slip /
// 0.4, so slip 0.1 gives t = 0.25 and 0.5 - 0.0625 = 0.4375. Between slips 0.4 and 0.8 it falls
// from 1 to 0.5, passing 0.75 halfway, and beyond that it stays at 0.5. A negative slip gives the
// same force with its sign turned.
TEST(WheelFrictionCurveTest, SlipToForceTable) {
    const WheelFrictionCurve forward{0.4f, 1.0f, 0.8f, 0.5f, 1.0f};
    struct Row {
        float slip, force;
    } rows[] = {
        {0.0f, 0.0f},   {0.1f, 0.4375f}, {0.2f, 0.75f}, {0.4f, 1.0f},  {0.6f, 0.75f},
        {0.8f, 0.5f},   {1.5f, 0.5f},    {-0.2f, -0.75f}, {-0.4f, -1.0f}, {-2.0f, -0.5f},
    };
    for (const Row& r : rows) EXPECT_NEAR(forward.Evaluate(r.slip), r.force, 1e-4f) << r.slip;
    // Stiffness scales the whole curve; zero takes the grip away.
    WheelFrictionCurve stiff = forward;
    stiff.stiffness = 1.5f;
    EXPECT_NEAR(stiff.Evaluate(0.4f), 1.5f, 1e-5f);
    EXPECT_NEAR(stiff.Peak(), 1.5f, 1e-5f);
    stiff.stiffness = 0;
    EXPECT_EQ(stiff.Evaluate(0.4f), 0.0f);
    // The curve rises monotonically to its extremum.
    const WheelFrictionCurve sideways{0.2f, 1.0f, 0.5f, 0.75f, 1.0f};
    float last = 0;
    // Each sample must be strictly larger than the one before it, so a flat stretch before the
    // peak fails as well as a dip.
    for (float s = 0.01f; s <= 0.2f; s += 0.01f) {
        EXPECT_GT(sideways.Evaluate(s), last);
        last = sideways.Evaluate(s);
    }
    EXPECT_NEAR(sideways.Evaluate(5.0f), 0.75f, 1e-5f);
}

// Where one wheel hangs, in the body's own x and z. The name is also the key that finds the
// wheel's object, and its first letter says which end it is on: tests steer the wheels that start
// with F and drive those that start with R.
struct WheelSpot {
    const char* name;
    float x, z;
};

class WheelRigTest : public PhysicsTest {
protected:
    // These four repeat the numbers written into the wheel text in Rig(), which does not read
    // them. Change both together, or the expected heights and speeds no longer describe the wheels
    // that were built.
    static constexpr float kRadius = 0.3f;
    static constexpr float kTravel = 0.2f;
    static constexpr float kSpring = 60000.0f;
    static constexpr float kTarget = 0.5f;

    /// A body of `mass` kg standing on wheels at `spots`, its centre of mass over their middle.
    /// Wheel centres sit 0.4 m below the body's origin at full compression.
    std::string Rig(float mass, const std::vector<WheelSpot>& spots, bool frozenRoll,
                    float y = 0.95f) {
        // A bike's frame, or a car's body as broad and long as its wheel base.
        const std::string size = spots.size() == 2 ? "[0.5, 0.3, 1.6]" : "[1.6, 0.5, 4]";
        std::string wheels;
        // Wheels hang 0.4 m below the origin. At the default y of 0.95 a wheel's centre starts at
        // 0.55, and at full extension its lowest point is 0.55 - 0.2 - 0.3 = 0.05 m above a road
        // at y = 0, so the rig drops a little before it settles.
        for (const WheelSpot& s : spots) {
            wheels += R"(,{"name": ")" + std::string(s.name) + R"(", "transform": {"position": [)" +
                      std::to_string(s.x) + ", -0.4, " + std::to_string(s.z) +
                      R"(]}, "components": [{"type": "WheelCollider", "fields": {
                        "radius": 0.3, "mass": 20, "suspensionDistance": 0.2,
                        "suspensionSpring": {"spring": 60000, "damper": 4500, "targetPosition": 0.5}}}]})";
        }
        // The chassis box is a child centred on the body's origin, and the wheels follow as its
        // siblings, so the Rig object itself carries the body but no collider. Tests that set a
        // layer must therefore do so on the children.
        return R"({"name": "Rig", "transform": {"position": [0, )" + std::to_string(y) +
               R"(, 0]}, "components": [{"type": "Rigidbody", "fields": {"mass": )" +
               std::to_string(mass) + R"(, "drag": 0, "angularDrag": 0.05)" +
               (frozenRoll ? R"(, "constraints": "FreezeRotationZ")" : "") +
               R"(}}], "children": [{"name": "Chassis", "components": [{"type": "BoxCollider",
                   "fields": {"size": )" + size + "}}]}" + wheels + "]}";
    }
    static std::vector<WheelSpot> Bike() { return {{"Front", 0, 0.7f}, {"Rear", 0, -0.7f}}; }
    static std::vector<WheelSpot> Car() {
        return {{"FL", -0.8f, 1.2f}, {"FR", 0.8f, 1.2f}, {"RL", -0.8f, -1.2f}, {"RR", 0.8f, -1.2f}};
    }

    WheelCollider* Wheel(const std::string& name) {
        return Object(name)->GetComponent<WheelCollider>();
    }
    // Without arguments this finds the loaded body; the overload with arguments only builds scene
    // text.
    Rigidbody* Rig() { return Body("Rig"); }
    /// Metres the suspension is compressed, from the contact point as the car's anti-roll bars read it.
    float Compression(const std::string& name) {
        WheelCollider* w = Wheel(name);
        // The contact point lies one extension plus one radius below the wheel's centre. A bike at
        // rest reads y = -0.38365, so the extension is 0.08365 and the compression 0.11635. Ask
        // only for a grounded wheel: in the air the contact point is zero, which would give a
        // compression of 0.5, more than the travel.
        const float extension = -w->LocalContactPoint().y - w->radius;
        return w->suspensionDistance - extension;
    }
    // Signed speed along the body's own forward axis: negative when it rolls backwards, and blind
    // to sideways motion.
    float ForwardSpeed() { return Vector3::Dot(Rig()->Velocity(), Rig()->GetTransform().Forward()); }
    void ForEachWheel(const std::vector<WheelSpot>& spots, const std::function<void(WheelCollider&)>& f) {
        for (const WheelSpot& s : spots) f(*Wheel(s.name));
    }
};

// Runs each TEST_P twice, with true for the bike and false for the car. The bike's roll is frozen
// because two wheels in line cannot hold it upright; the car has to stay level on its four
// springs.
class WheelRigKinds : public WheelRigTest, public ::testing::WithParamInterface<bool> {
protected:
    bool IsBike() const { return GetParam(); }
    std::vector<WheelSpot> Spots() const { return IsBike() ? Bike() : Car(); }
    float Mass() const { return IsBike() ? 200.0f : 1200.0f; }
    void Load() { ASSERT_TRUE(LoadSceneText(Scene({Ground(), Rig(Mass(), Spots(), IsBike())}))); }
    /// The driven wheels: the rear one(s).
    void Drive(float motor, float brake) {
        // Both torques are written on every wheel, zeros included, so a call replaces whatever the
        // previous one set. Drive(0, 5000) cuts the motor, and a later Drive(-150, 0) releases the
        // brake again. The values stay in force until the next call.
        ForEachWheel(Spots(), [&](WheelCollider& w) {
            const bool rear = w.Name()[0] == 'R';
            w.motorTorque = rear ? motor : 0;
            w.brakeTorque = rear ? brake : 0;
        });
    }
};

TEST_P(WheelRigKinds, SettlesAtTheCompressionWeightAndSpringPredictAndStaysPut) {
    Load();
    Steps(150);
    const std::vector<WheelSpot> spots = Spots();
    // The weight is shared equally because the wheels sit symmetrically about the origin: 200 *
    // 9.81 / 2 = 981 N for a bike wheel, 1200 * 9.81 / 4 = 2943 N for a car wheel.
    const float load = Mass() * 9.81f / spots.size();
    for (const WheelSpot& s : spots) {
        WheelHit hit;
        ASSERT_TRUE(Wheel(s.name)->GetGroundHit(hit)) << s.name;
        // The spring pushes nothing at its target, half the travel or 0.1 m, and the load
        // compresses it further from there. The bike gives 0.1 + 981 / 60000 = 0.11635 m, the car
        // 0.1 + 2943 / 60000 = 0.14905 m.
        EXPECT_NEAR(Compression(s.name), kTarget * kTravel + load / kSpring, 2e-3f) << s.name;
        EXPECT_NEAR(hit.force, load, 0.03f * load) << s.name;
        EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
        EXPECT_EQ(hit.collider->Name(), "Ground");
        EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    }
    const Vector3 rest = Rig()->Position();
    Steps(500);  // 10 s: no creep, no rock
    EXPECT_LT(Vector3::Distance(Rig()->Position(), rest), 2e-3f);
    EXPECT_LT(Quaternion::Angle(Rig()->Rotation(), Quaternion::Identity()), 0.2f);
    ForEachWheel(spots, [](WheelCollider& w) { EXPECT_NEAR(w.rpm, 0.0f, 0.5f); });
}

TEST_P(WheelRigKinds, MotorTorqueAcceleratesAndRpmCarriesTheSign) {
    Load();
    Steps(50);
    Drive(IsBike() ? 150.0f : 400.0f, 0);
    Steps(150);  // 3 s
    const float speed = ForwardSpeed();
    EXPECT_GT(speed, 4.0f);
    EXPECT_LT(std::fabs(Rig()->Position().x), 0.05f * Rig()->Position().z);  // goes straight
    // Rolling wheels turn at speed / radius; the driven ones a little faster (their slip).
    const float rolling = speed / kRadius * 60.0f / (2 * kPi);
    ForEachWheel(Spots(), [&](WheelCollider& w) {
        EXPECT_NEAR(w.rpm, rolling, 0.1f * rolling) << w.Name();
        WheelHit hit;
        w.GetGroundHit(hit);
        if (w.Name()[0] == 'R') {
            EXPECT_GT(hit.forwardSlip, 0.0f);
        }
        EXPECT_LT(hit.forwardSlip, 0.4f);
    });

    // Backwards: the rpm turns negative.
    Drive(0, 5000);
    Steps(150);
    Drive(IsBike() ? -150.0f : -400.0f, 0);
    Steps(100);
    EXPECT_LT(ForwardSpeed(), -2.0f);
    ForEachWheel(Spots(), [](WheelCollider& w) { EXPECT_LT(w.rpm, -20.0f) << w.Name(); });
}

TEST_P(WheelRigKinds, BrakeTorqueStopsTheBodyAndHoldsIt) {
    Load();
    Steps(50);
    Rig()->SetVelocity({0, 0, 15});
    ForEachWheel(Spots(), [](WheelCollider& w) { w.motorTorque = 0; });
    // A few steps without brakes let the wheels pick up the speed that was just given to the body,
    // so the braking starts from rolling wheels.
    Steps(10);
    Drive(0, IsBike() ? 1000.0f : 2000.0f);
    // A negative value means not stopped yet and keeps the loop going, for at most 500 steps or 10
    // s. Each step is 0.02 s, so stopping in the step with i = 200 records 4 s.
    float stoppedAfter = -1;
    for (int i = 0; i < 500 && stoppedAfter < 0; ++i) {
        Steps(1);
        if (ForwardSpeed() < 0.05f) stoppedAfter = i * 0.02f;
    }
    ASSERT_GT(stoppedAfter, 0.0f) << "never stopped";
    EXPECT_LT(stoppedAfter, 8.0f);
    const Vector3 stop = Rig()->Position();
    Steps(250);  // held, no creep either way
    EXPECT_LT(Vector3::Distance(Rig()->Position(), stop), 0.02f);
    ForEachWheel(Spots(), [](WheelCollider& w) { EXPECT_NEAR(w.rpm, 0.0f, 1.0f); });
}

TEST_P(WheelRigKinds, FreeRollingGivesNearZeroSlipsAndSteeringTurnsWithSidewaysSlip) {
    Load();
    Steps(50);
    Rig()->SetVelocity({0, 0, 12});
    Steps(25);  // the wheels spin up
    const float rolling = ForwardSpeed();
    Steps(25);
    ForEachWheel(Spots(), [](WheelCollider& w) {
        WheelHit hit;
        // A failed ASSERT inside the lambda leaves only this call of it, so the remaining wheels
        // are still checked.
        ASSERT_TRUE(w.GetGroundHit(hit));
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.02f) << w.Name();
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.01f) << w.Name();
    });
    EXPECT_GT(ForwardSpeed(), rolling - 0.2f);  // rolling loses little

    // Steer right: the body turns right (yaw grows) and the tyres slip sideways. A car with its
    // weight as high as the test rig's would tip onto two wheels in this turn; a low one does not.
    if (!IsBike()) Rig()->SetCenterOfMass({0, -0.4f, 0});
    ForEachWheel(Spots(), [](WheelCollider& w) {
        if (w.Name()[0] == 'F') w.steerAngle = 8;
    });
    Drive(IsBike() ? 60.0f : 200.0f, 0);  // keep the speed up
    Steps(50);
    const float yaw = Rig()->GetTransform().EulerAngles().y;
    EXPECT_GT(yaw, 10.0f);
    // Euler angles are read as 0 to 360, so a turn to the left by 10 degrees would show as 350 and
    // pass the lower bound alone. The upper bound rules that out.
    EXPECT_LT(yaw, 180.0f);
    EXPECT_GT(Rig()->Position().x, 0.5f);
    float largest = 0;
    ForEachWheel(Spots(), [&](WheelCollider& w) {
        WheelHit hit;
        ASSERT_TRUE(w.GetGroundHit(hit));
        largest = std::max(largest, std::fabs(hit.sidewaysSlip));
    });
    EXPECT_GT(largest, 0.01f);
    if (IsBike()) {  // the roll stays frozen through the turn
        const float roll = Rig()->GetTransform().EulerAngles().z;
        // Folds the angle around zero: a roll of 359.8 counts as 0.2 degrees, not as nearly a full
        // turn.
        EXPECT_LT(std::min(roll, 360.0f - roll), 0.5f);
    }
}

TEST_P(WheelRigKinds, RollsStraightAndSteadyAt200KilometresAnHour) {
    Load();
    Steps(50);
    const Vector3 rest = Rig()->Position();
    // Moving the body at its settled height avoids a fresh drop that would spoil the height
    // readings. Starting at z = -95 leaves room for the run: 100 steps at 56 m/s cover at most 112
    // m.
    Object("Rig")->GetTransform().SetPosition({0, rest.y, -95});
    Steps(2);
    Rig()->SetVelocity({0, 0, 56});
    Steps(25);  // the wheels spin up
    // Both start on the wrong side of the resting height, about 0.78 m for the bike and 0.75 m for
    // the car, so the first step replaces them.
    float lowest = 10, highest = 0;
    for (int i = 0; i < 75; ++i) {
        Steps(1);
        lowest = std::min(lowest, Rig()->Position().y);
        highest = std::max(highest, Rig()->Position().y);
        ForEachWheel(Spots(), [&](WheelCollider& w) { ASSERT_TRUE(w.isGrounded) << w.Name() << i; });
    }
    EXPECT_LT(highest - lowest, 0.01f);
    EXPECT_GT(ForwardSpeed(), 45.0f);  // the wheels' damping costs some speed
    EXPECT_LT(std::fabs(Rig()->Position().x), 0.05f);
    const float rolling = ForwardSpeed() / kRadius * 60 / (2 * kPi);
    ForEachWheel(Spots(), [&](WheelCollider& w) {
        WheelHit hit;
        w.GetGroundHit(hit);
        EXPECT_LT(std::fabs(hit.forwardSlip), 0.05f) << w.Name();
        EXPECT_LT(std::fabs(hit.sidewaysSlip), 0.01f) << w.Name();
        EXPECT_NEAR(w.rpm, rolling, 0.05f * rolling) << w.Name();
    });
}

INSTANTIATE_TEST_SUITE_P(Rigs, WheelRigKinds, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "TwoWheels" : "FourWheels"; });

TEST_F(WheelRigTest, BrakesHoldOnASlopeAndFreeWheelsRollDownIt) {
    // A 10 degree slope rising towards +z.
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Hill", "transform": {"position": [0, -1, 0], "rotation": [-10, 0, 0]},
            "components": [{"type": "BoxCollider", "fields": {"size": [200, 2, 200]}}]})",
        Rig(1200, Car(), false, 0.95f)})));
    // The rig is pitched like the hill, so its wheels meet the surface together instead of the
    // rear pair or the front pair landing first.
    Object("Rig")->GetTransform().SetRotation(Quaternion::Euler(-10, 0, 0));
    // The brakes go on before the first step; otherwise the rig would start rolling while it
    // settles. Unlike Drive, this brakes the front wheels too.
    for (const WheelSpot& s : Car()) Wheel(s.name)->brakeTorque = 3000;
    Steps(100);
    const Vector3 parked = Rig()->Position();
    Steps(250);
    EXPECT_LT(Vector3::Distance(Rig()->Position(), parked), 0.01f);
    for (const WheelSpot& s : Car()) Wheel(s.name)->brakeTorque = 0;
    Steps(100);
    // Gravity along a 10 degree slope is 9.81 * sin 10 = 1.7 m/s², which from rest would cover
    // about 3.4 m in these 2 s. One metre leaves room for the wheels' inertia and damping.
    EXPECT_LT(Rig()->Position().z, parked.z - 1.0f);  // rolled back down
    EXPECT_LT(Wheel("RL")->rpm, -5.0f);
}

TEST_F(WheelRigTest, InTheAirTheContactIsAllZeroAndTheWheelSpinsFree) {
    // The scene has no ground at all, so the wheels cannot find a contact however far the rig
    // falls.
    ASSERT_TRUE(LoadSceneText(Scene({Rig(200, Bike(), true, 20.0f)})));
    WheelCollider* rear = Wheel("Rear");
    rear->motorTorque = 50;
    Steps(10);
    WheelHit hit;
    EXPECT_FALSE(rear->GetGroundHit(hit));
    EXPECT_FALSE(rear->isGrounded);
    EXPECT_EQ(hit.normal, Vector3::Zero());
    EXPECT_EQ(hit.forwardSlip, 0.0f);
    EXPECT_EQ(hit.sidewaysSlip, 0.0f);
    EXPECT_EQ(hit.collider, nullptr);
    EXPECT_GT(rear->rpm, 10.0f);
    EXPECT_EQ(rear->LocalContactPoint(), Vector3::Zero());
    // The wheel hangs at full extension: its pose is a whole travel below the centre.
    Vector3 position;
    Quaternion rotation;
    rear->GetWorldPose(position, rotation);
    const Vector3 centre = rear->GetTransform().TransformPoint(rear->center);
    EXPECT_NEAR(centre.y - position.y, kTravel, 1e-4f);
}

TEST_F(WheelRigTest, WheelsOfABodyMovedByCodeRollWithTheRoad) {
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Rig(200, Bike(), true, 0.8f)})));
    Rig()->isKinematic = true;
    for (int i = 1; i <= 50; ++i) {
        // 0.1 m in each 0.02 s step is 5 m/s. At y = 0.8 the wheel centres are at 0.4, so the
        // tyres reach the road with 0.1 m of the travel left and the wheels stay grounded.
        Rig()->MovePosition({0, 0.8f, 0.1f * i});  // 5 m/s
        Steps(1);
    }
    EXPECT_TRUE(Wheel("Front")->isGrounded);
    EXPECT_NEAR(Wheel("Front")->rpm, 5.0f / kRadius * 60 / (2 * kPi), 1.0f);
    EXPECT_NEAR(Rig()->Position().y, 0.8f, 1e-5f);  // the wheels do not push it
}

TEST_F(WheelRigTest, WorldPoseFollowsSteerAndSpin) {
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Rig(200, Bike(), true)})));
    Steps(50);
    WheelCollider* front = Wheel("Front");
    front->steerAngle = 30;
    Steps(1);
    Vector3 position;
    Quaternion rotation;
    front->GetWorldPose(position, rotation);
    EXPECT_NEAR(position.y, kRadius, 2e-3f);  // the wheel's centre a radius above the road
    // Spin turns the wheel about this very axis and leaves it where it is, so the axle's direction
    // shows the steering alone, whatever angle the wheel has rolled to.
    const Vector3 axle = rotation * Vector3::Right();
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Right(), axle, Vector3::Up()), 30.0f, 0.5f);
}

TEST_F(WheelRigTest, TriggerOverTheRoadDoesNotLiftTheWheels) {
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Rig(200, Bike(), true),
        R"({"name": "Checkpoint", "transform": {"position": [0, 1, 0]}, "components": [
            {"type": "BoxCollider", "fields": {"isTrigger": true, "size": [10, 2, 10]}}]})"})));
    Steps(100);
    WheelHit hit;
    ASSERT_TRUE(Wheel("Front")->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->Name(), "Ground");
    // Radius, wheel offset and full travel, less the compression at 981 N a wheel: 0.9 - 0.1 -
    // 0.01635 = 0.78365 m. It is the height the rig has without the trigger, whose box fills y = 0
    // to 2 around the wheels.
    EXPECT_NEAR(Rig()->Position().y, 0.3f + 0.4f + kTravel - kTarget * kTravel - 981.0f / kSpring, 3e-3f);
}

TEST_F(WheelRigTest, WheelIgnoresItsOwnBodyAndOtherRacersOnIgnoreCollision) {
    EXPECT_TRUE(LayerTable::LoadSettings(ResourceDirectory() / "layers.json"));
    // A racer body lying under the rig's front wheel: the rig on IgnoreCollision rolls through it.
    ASSERT_TRUE(LoadSceneText(Scene({Ground("Track"), Rig(200, Bike(), true),
        R"({"name": "Wreck", "transform": {"position": [0, 0.1, 0.7]}, "components": [
            {"type": "Rigidbody", "fields": {"mass": 100}}, {"type": "BoxCollider", "fields": {"size": [1, 0.2, 1]}}]})"})));
    // A collider's layer is that of its own object, and these three children hold the rig's
    // colliders. The wreck's box spans z = 0.2 to 1.2 and rises to y = 0.2, right under the front
    // wheel at z = 0.7.
    for (const char* name : {"Chassis", "Front", "Rear"})
        Object(name)->SetLayer(LayerTable::NameToLayer("IgnoreCollision"));
    Steps(100);
    WheelHit hit;
    ASSERT_TRUE(Wheel("Front")->GetGroundHit(hit));
    EXPECT_EQ(hit.collider->Name(), "Ground");
}

TEST_F(WheelRigTest, BadWheelInputIsRefusedOnceAndDoesNotPoisonTheBody) {
    LogCapture log;
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), Rig(200, Bike(), true)})));
    Steps(50);
    WheelCollider& rear = *Wheel("Rear");
    for (const float bad : {std::nanf(""), kInfinity, -kInfinity}) {
        for (float* input : {&rear.motorTorque, &rear.center.y}) {
            SCOPED_TRACE(testing::Message() << bad << (input == &rear.center.y ? " centre" : ""));
            // Clearing here makes every round show its own message; one left from the round before
            // would otherwise satisfy the check.
            log.Clear();
            const float good = *input;
            *input = bad;
            Steps(20);
            EXPECT_TRUE(log.ContainsPart(
                "WheelCollider on Rig/Rear: a setting or input is not a number"));
            EXPECT_TRUE(std::isfinite(Rig()->Position().y));
            EXPECT_TRUE(std::isfinite(rear.rpm));
            *input = good;
            // With the good value back, the rig gets 2 s to return to its resting height of
            // 0.78365 m. This shows that the bad value left nothing behind, and gives the next
            // round a settled start.
            Steps(100);
            EXPECT_NEAR(Rig()->Position().y, 0.9f - kTarget * kTravel - 981.0f / kSpring, 0.01f);
        }
    }
}

TEST_F(WheelRigTest, SameInputsGiveTheSamePosesBitForBit) {
    const auto run = [&] {
        // The old engine is destroyed before the new one is built. Assigning the new one directly
        // would construct it while the old one was still alive, and the second run might not start
        // from the same state.
        engine.reset();
        engine = std::make_unique<Engine>();
        EXPECT_TRUE(LoadSceneText(Scene({Ground(), Rig(200, Bike(), true)})));
        std::vector<float> poses;
        for (int i = 0; i < 300; ++i) {
            // The script covers driving for 3 s, coasting for 1 s and braking for 2 s, with the
            // steering swinging 10 degrees to either side throughout. Wheels are looked up anew
            // because each run loads its own scene.
            Wheel("Rear")->motorTorque = i < 150 ? 120.0f : 0.0f;
            Wheel("Rear")->brakeTorque = i >= 200 ? 800.0f : 0.0f;
            Wheel("Front")->steerAngle = 10.0f * std::sin(i * 0.05f);
            Steps(1);
        }
        const Vector3 p = Rig()->Position();
        const Quaternion q = Rig()->Rotation();
        return std::vector<float>{p.x, p.y, p.z, q.x, q.y, q.z, q.w, Wheel("Rear")->rpm};
    };
    const std::vector<float> first = run();
    const std::vector<float> second = run();
    // Exact comparison without a tolerance: a difference in the last bit of the final pose or rpm
    // fails. So would a NaN, since it is not equal to itself.
    EXPECT_EQ(first, second);
    EXPECT_GT(first[2], 2.0f);  // it did ride
}

/// Drives a two-wheeled rig the way a motorbike controller does: rear-wheel drive and brake,
/// front steering, roll kept at zero, over a script of (seconds, throttle, brake, steer).
class BikeRider : public Behaviour {
    REDLINE_COMPONENT(BikeRider)

    struct Phase {
        // The phase holds until this many seconds after the start, not for this long. Phases must
        // be listed with rising times.
        float until, throttle, brake, steer;
    };
    std::vector<Phase> script;
    // Both wheels must be set before the first physics step, which uses them without a check.
    WheelCollider* front = nullptr;
    WheelCollider* rear = nullptr;
    float elapsed = 0;
    bool bothGroundedAlways = true;

    void OnPhysicsStep() override {
        elapsed += Time::FixedDelta();
        // Before the first listed time runs out the first phase applies; after the last one no
        // phase matches, and these zeros release throttle, brake and steering.
        Phase phase{0, 0, 0, 0};
        for (const Phase& p : script)
            if (elapsed <= p.until) {
                // The first phase that has not ended wins. With the ride test's script, 7.5 s
                // falls in the phase ending at 9, which gives 0.3 * 1000 = 300 of motor torque and
                // 0.25 * 30 = 7.5 degrees of steering.
                phase = p;
                break;
            }
        rear->motorTorque = 1000 * phase.throttle;
        rear->brakeTorque = 1000 * phase.brake;
        front->steerAngle = 30 * phase.steer;
        Transform& t = GetTransform();
        // Like the game's controller, braking also pushes the body back while it rolls forward.
        Rigidbody* body = GetComponent<Rigidbody>();
        // The push ends once the body barely rolls forward; without this condition it would go on
        // to drive the bike backwards.
        if (phase.brake > 0 && Vector3::Dot(body->Velocity(), t.Forward()) > 0.01f)
            body->AddForce(-t.Forward() * 1500 * phase.brake);
        const Vector3 e = t.EulerAngles();
        // Roll is set back to zero on every step, on top of the frozen axis, while pitch and yaw
        // keep what the physics gave them.
        t.SetEulerAngles({e.x, e.y, 0});
        // The first second is left out because the bike starts slightly above the road and has to
        // settle on its springs. After that, a single step with either wheel off the ground clears
        // the flag for good.
        if (Time::Now() > 1 && (!front->isGrounded || !rear->isGrounded)) bothGroundedAlways = false;
    }
};

TEST_F(WheelRigTest, MotorbikeRidesBrakesAndTurnsOnItsController) {
    // The motorbike's own values: heavy wheels, stiff springs, roll frozen, a low centre of mass.
    ASSERT_TRUE(LoadSceneText(Scene({Ground(), R"({"name": "Rig", "transform": {"position": [0, 0.95, -80]},
        "components": [{"type": "Rigidbody", "fields": {"mass": 200, "drag": 0.01, "angularDrag": 0,
                        "maxAngularVelocity": 2, "constraints": "FreezeRotationZ"}}, {"type": "BikeRider"}],
        "children": [{"name": "Frame", "components": [{"type": "BoxCollider", "fields": {"size": [0.4, 0.5, 1.6]}}]},
          {"name": "Front", "transform": {"position": [0, -0.4, 0.75]}, "components": [{"type": "WheelCollider", "fields": {
            "radius": 0.32, "mass": 150, "wheelDampingRate": 1, "suspensionDistance": 0.2,
            "suspensionSpring": {"spring": 60000, "damper": 4500, "targetPosition": 0.5}}}]},
          {"name": "Rear", "transform": {"position": [0, -0.4, -0.75]}, "components": [{"type": "WheelCollider", "fields": {
            "radius": 0.32, "mass": 150, "wheelDampingRate": 1, "suspensionDistance": 0.2,
            "suspensionSpring": {"spring": 60000, "damper": 4500, "targetPosition": 0.5},
            "sidewaysFriction": {"extremumSlip": 0.2, "extremumValue": 1, "asymptoteSlip": 0.5,
                                 "asymptoteValue": 0.75, "stiffness": 1.5}}}]}]})"})));
    Rig()->SetCenterOfMass({0, -0.3f, 0});
    auto* rider = Object("Rig")->GetComponent<BikeRider>();
    rider->front = Wheel("Front");
    rider->rear = Wheel("Rear");
    // A third of the torque is about what the rear tyre can put down; full throttle spins it.
    rider->script = {{1, 0, 0, 0}, {6, 0.35f, 0, 0}, {9, 0.3f, 0, 0.25f}, {15, 0, 1, 0}};
    // The three runs of 6, 3 and 6 s end where the script's phases end, so each group of checks
    // sees the result of one manoeuvre.
    Simulate(6);
    EXPECT_GT(ForwardSpeed(), 12.0f);
    EXPECT_LT(std::fabs(Rig()->Position().x), 1.0f);
    Simulate(3);  // a right-hand bend at part throttle
    const float heading = Rig()->GetTransform().EulerAngles().y;
    EXPECT_GT(heading, 30.0f);
    EXPECT_LT(heading, 300.0f);
    Simulate(6);  // brakes hard
    EXPECT_LT(Rig()->Velocity().Magnitude(), 0.1f);
    EXPECT_TRUE(rider->bothGroundedAlways);
    // Never tipped over or flipped: pitch stayed small all along, and it is upright now.
    const float pitch = Rig()->GetTransform().EulerAngles().x;
    EXPECT_LT(std::min(pitch, 360 - pitch), 5.0f);
    EXPECT_GT(Rig()->GetTransform().Up().y, 0.99f);
}

TEST_F(WheelRigTest, FastBodyDoesNotPassThroughAThickBarrier) {
    ASSERT_TRUE(LoadSceneText(Scene({R"({"name": "Barrier", "transform": {"position": [0, 0, 10]},
            "components": [{"type": "BoxCollider", "fields": {"size": [10, 10, 0.5]}}]})",
        R"({"name": "Bullet", "components": [{"type": "Rigidbody", "fields": {"useGravity": false}},
            {"type": "SphereCollider", "fields": {"radius": 0.3}}]})"})));
    // At 70 m/s the body moves 1.4 m in a 0.02 s step, more than the barrier's 0.5 m and the
    // sphere's 0.6 m together. Checking only the positions at the ends of steps could miss the
    // contact altogether.
    Body("Bullet")->SetVelocity({0, 0, 70});
    Steps(20);
    // Unhindered, 20 steps would carry it 28 m, so staying short of the barrier's middle means
    // that it was stopped.
    EXPECT_LT(Body("Bullet")->Position().z, 10.0f);
}

}  // namespace
}  // namespace redline::test
