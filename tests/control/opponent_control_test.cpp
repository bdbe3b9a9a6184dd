// The computer driver on a test rig: a weightless body whose motorbike controller is switched
// off, so the test sets its speeds and reads the inputs the driver writes; a look-ahead target
// placed by hand; other racers as boxes.

#include "control/opponent_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>

#include "control/brakezone.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/physics/rigidbody.h"
#include "race/race_manager.h"
#include "support/engine_fixture.h"
#include "track/statistics.h"
#include "vehicle/motorbike_controller.h"

namespace redline::test {
namespace {

using nlohmann::json;

// Yaw is in degrees about the vertical axis; 0 faces +z.
json At(const Vector3& p, float yaw = 0) {
    return {{"position", {p.x, p.y, p.z}}, {"rotation", {0, yaw, 0}}};
}

// Each test loads the rig, sets speeds, target or neighbours by hand, runs frames and then
// compares the driver's own fields with the inputs it wrote into the motorbike. Since the
// controller is off, nothing turns those inputs into motion and the rig stays where a test puts
// it, apart from spin or a respawn.
class OpponentControlTest : public EngineTest {
protected:
    /// The rig at the origin facing +z, with `driver` fields on its OpponentControl, a race
    /// manager when `race`, and `extra` scene objects.
    void Load(json driver = json::object(), bool race = false, json extra = json::array()) {
        // These defaults take chance out of the driver: no random behaviour, no wander on the
        // throttle, and Custom, which keeps the values given. The test's own fields are merged
        // over them, so a test can put any of them back.
        json fields = {{"difficulty", "Custom"}, {"randomBehaviour", false}, {"accelerationWander", 0}};
        // Load({}) passes a null value, not an empty object, and update() throws when it is given
        // null.
        if (!driver.is_null()) fields.update(driver);
        json objects = extra;
        if (race)
            objects.push_back({{"name", "RaceManager"},
                               {"components", {{{"type", "RaceManager"},
                                                {"fields", {{"pathContainer", {{"ref", "Route"}}}}}}}}});
        // Both nodes lie behind the rig, which faces +z. The route is there with or without a race
        // manager, which refers to it by name.
        objects.push_back({{"name", "Route"},
                           {"components", {{{"type", "WaypointCircuit"},
                                            {"fields", {{"waypointList", {{"items", {{{"ref", "Route/Node"}}, {{"ref", "Route/Node2"}}}}}}}}}}},
                           {"children", {{{"name", "Node"}, {"transform", At({0, 0, -40})}},
                                         {{"name", "Node2"}, {"transform", At({0, 0, -80})}}}}});
        objects.push_back({{"name", "Target"}, {"transform", At({0, 0, 20})}});
        objects.push_back(
            {{"name", "Rig"},
             {"components",
              {{{"type", "Rigidbody"}, {"fields", {{"useGravity", false}, {"mass", 190}}}},
               {{"type", "BoxCollider"}, {"fields", {{"size", {0.4, 0.5, 1.3}}}}},
               {{"type", "Motorbike_Controller"}, {"fields", {{"enabled", false}, {"topSpeed", 100}}}},
               {{"type", "Statistics"}},
               {{"type", "OpponentControl"}, {"fields", fields}}}}});
        // A failed ASSERT leaves Load only, not the calling test, and the pointers below then stay
        // null.
        ASSERT_TRUE(LoadSceneText(json{{"objects", objects}}.dump()));
        ai = Find<OpponentControl>();
        bike = Find<Motorbike_Controller>();
        stats = Of<Statistics>("Rig");
        target = &FindByName("Target")->GetTransform();
        stats->target = target;
    }
    /// A racer box (a Statistics on its root) at `p`.
    static json Racer(const std::string& name, const Vector3& p) {
        return {{"name", name},
                {"transform", At(p)},
                {"components",
                 {{{"type", "Statistics"}}, {{"type", "BoxCollider"}, {"fields", {{"size", {1, 1, 1}}}}}}}};
    }
    // The bearing is in degrees from +z toward +x: 45 at 20 m gives (14.1, 0, 14.1). The yaw is
    // the target's own heading, which the driver judges separately as the bend to come.
    void PlaceTarget(float bearing, float distance = 20, float yaw = 0) {
        const float a = bearing * kDeg2Rad;
        target->SetPosition({distance * std::sin(a), 0, distance * std::cos(a)});
        target->SetEulerAngles({0, yaw, 0});
    }
    /// Two frames of one physics step each: the sensors of the first feed the vehicle in the
    /// physics step of the second.
    void Step() { Tick(2, 0.0201f); }
    template <class T>
    static T* Of(const std::string& name) {
        return FindByName(name)->GetComponent<T>();
    }

    OpponentControl* ai = nullptr;
    Motorbike_Controller* bike = nullptr;
    Statistics* stats = nullptr;
    Transform* target = nullptr;
};

TEST_F(OpponentControlTest, SteersByTheBearingOfTheTarget) {
    Load({});
    struct Case {
        float bearing;
        float steer;
    } cases[] = {{0, 0}, {45, 0.45f}, {-30, -0.3f}, {100, 1}, {-120, -1}, {179, 1}};
    for (const Case& c : cases) {
        PlaceTarget(c.bearing, 20, c.bearing);
        // Load({}) leaves the wander distance at its default. It is zeroed before the Step because
        // a shifted aim point would spoil an angle checked to 0.01 degree.
        ai->maxWanderDistance = 0;
        Step();
        EXPECT_NEAR(ai->targetAngle, c.bearing, 0.01f) << c.bearing;
        EXPECT_NEAR(ai->newSteer, c.steer, 1e-4f) << c.bearing;
        EXPECT_NEAR(bike->steerInput, c.steer, 1e-4f) << c.bearing;
    }
}

TEST_F(OpponentControlTest, SpeedShortfallThrottlesAndExcessBrakes) {
    Load({{"maxWanderDistance", 0}});
    // The throttle is the wanted speed minus the current one, times the sensitivity, held to
    // -1..1; the wander then takes off up to its share. At 99.5 of 100 and a sensitivity of 0.5 it
    // is 0.25. At 100.5 and 0.8 it is -0.4, which a wander of 0.1 may weaken to -0.36.
    struct Case {
        float top, speed, accelSens, brakeSens, wander;
        float lo, hi;  // throttle range
    } cases[] = {
        {100, 90, 1, 1, 0.1f, 0.9f, 1.0f},       // shortfall 10: full throttle within the wander
        {100, 100.5f, 1, 0.8f, 0, -0.4f, -0.4f},  // excess 0.5 at 0.8: brake 0.4
        {100, 100.5f, 1, 0.8f, 0.1f, -0.4f, -0.36f},
        {100, 99.5f, 0.5f, 1, 0, 0.25f, 0.25f},
        {100, 300, 1, 1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        bike->topSpeed = c.top;
        bike->currentSpeed = c.speed;
        ai->accelerationSensitivity = c.accelSens;
        ai->brakeSensitivity = c.brakeSens;
        ai->accelerationWander = c.wander;
        Step();
        EXPECT_GE(ai->throttle, c.lo - 1e-5f) << c.speed;
        EXPECT_LE(ai->throttle, c.hi + 1e-5f) << c.speed;
        // One signed throttle feeds two inputs: its positive part drives, its negative part
        // brakes, so the two are never applied together.
        EXPECT_FLOAT_EQ(bike->motorInput, std::fmax(ai->throttle, 0.0f));
        EXPECT_FLOAT_EQ(bike->brakeInput, std::fmax(-ai->throttle, 0.0f));
        // Which sensitivity applies depends on the side of the wanted 100: the brake's above it,
        // the accelerator's below.
        EXPECT_FLOAT_EQ(ai->throttleSensitvity, c.speed > 100 ? c.brakeSens : c.accelSens);
    }
}

TEST_F(OpponentControlTest, CautionComesFromTheBendAngleAndFromSpin) {
    Load({{"maxWanderDistance", 0}});
    Rigidbody& body = *Of<Rigidbody>("Rig");
    // Caution grows with the target's yaw up to 45 degrees and with spin up to 1.5 rad/s, then
    // stays at 1: 22.5 degrees and 0.75 rad/s both give 0.5.
    struct Case {
        float targetYaw;
        float spin;  // rad/s
        float caution;
    } cases[] = {{0, 0, 0}, {22.5f, 0, 0.5f}, {45, 0, 1}, {90, 0, 1}, {0, 0.75f, 0.5f}, {0, 1.5f, 1}};
    for (const Case& c : cases) {
        PlaceTarget(0, 20, c.targetYaw);
        body.SetAngularVelocity({0, c.spin, 0});
        // The spin of an earlier case has turned the body, so it is set straight again; otherwise
        // the leftover turn would count toward the next case's bend angle.
        body.SetRotation(Quaternion::Identity());
        Step();
        EXPECT_NEAR(ai->cautionRequired, c.caution, 2e-3f) << c.targetYaw << " " << c.spin;
        // Full caution takes 70% off the top speed: of 100, caution 0.5 leaves 65 and caution 1
        // leaves 30.
        EXPECT_NEAR(ai->requiredSpeed, 100 * (1 - 0.7f * c.caution), 0.1f);
    }
}

TEST_F(OpponentControlTest, ARacerOnTheRightDiagonalSteersLeftTwiceTheAvoidance) {
    // 5 m out on the 30-degree ray: no forward or sideways ray reaches it.
    const float a = 30 * kDeg2Rad;
    Load({{"maxWanderDistance", 0}}, false, json::array({Racer("Other", {5 * std::sin(a), 0, 5 * std::cos(a)})}));
    PlaceTarget(20, 20, 0);
    Step();
    EXPECT_TRUE(ai->somethingRight);
    EXPECT_FALSE(ai->somethingLeft);
    EXPECT_FALSE(ai->somethingFront);
    EXPECT_FLOAT_EQ(ai->avoidanceSteer, -0.05f);
    // newSteer holds the path steering alone. A target at 20 degrees gives 0.2, and twice the
    // -0.05 leaves 0.1 on the bike.
    EXPECT_NEAR(bike->steerInput, ai->newSteer - 0.1f, 1e-5f);
    EXPECT_EQ(ai->aiState, AiState::FollowingPath);
}

TEST_F(OpponentControlTest, ARacerStraightAheadStartsAnOvertakeToTheOtherSide) {
    Load({{"maxWanderDistance", 0}}, false, json::array({Racer("Other", {0.5f, 0, 10})}));
    Step();
    EXPECT_TRUE(ai->somethingFront);
    EXPECT_EQ(ai->aiState, AiState::Overtaking);
    EXPECT_EQ(ai->overtakeTarget.Get(), &FindByName("Other")->GetTransform());
    EXPECT_FLOAT_EQ(ai->avoidOffset, -1.5f);  // the racer is to the right: pass on the left
    // The side is chosen during the first Step; a second one lets the aim point take up the
    // offset.
    Step();
    EXPECT_NEAR(ai->offsetTargetPos.x, target->Position().x - 1.5f, 1e-4f);
    // It falls back 20 m: the overtake ends.
    FindByName("Other")->GetTransform().SetPosition({0.5f, 0, -30});
    Step();
    Step();
    EXPECT_EQ(ai->aiState, AiState::FollowingPath);
    EXPECT_FALSE(ai->overtakeNow);
}

TEST_F(OpponentControlTest, AnOvertakeTimesOut) {
    Load({{"maxWanderDistance", 0}, {"maxOvertakeTime", 1}}, false,
         json::array({Racer("Other", {-0.5f, 0, 10})}));
    Step();
    EXPECT_FLOAT_EQ(ai->avoidOffset, 1.5f);
    FindByName("Other")->GetTransform().SetPosition({-3, 0, 10});  // beside, off every ray
    // Twenty Steps are 40 frames of 0.0201 s, about 0.8 s, which stays below the limit of 1 s even
    // with the Step above. The ten after them bring the total to about 1.25 s. With the other
    // racer off the rays, no new overtake can begin after the time-out.
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(ai->aiState, AiState::Overtaking);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(ai->aiState, AiState::FollowingPath);
    EXPECT_FLOAT_EQ(ai->overtakeCounter, 0);
}

// A racer that stays ahead: each overtake that times out is followed by a new one in the next
// frame, and only one routine may count its time.
TEST_F(OpponentControlTest, AnOvertakeRestartedAtOnceCountsItsTimeOnce) {
    Load({{"maxWanderDistance", 0}, {"maxOvertakeTime", 1}}, false,
         json::array({Racer("Other", {0.5f, 0, 10})}));
    constexpr float kFrame = 0.0201f;
    int restarts = 0;
    float longest = 0, overtaking = 0;
    // 250 frames are about 5 s, enough for at least four overtakes of 1 s with a frame between
    // them. The first start is counted as well.
    for (int frame = 0; frame < 250; ++frame) {
        const float before = ai->overtakeCounter;
        const bool was = ai->aiState == AiState::Overtaking;
        Tick(1, kFrame);
        // Only rises are checked, as a reset makes the counter fall. Two routines running side by
        // side would add two frame times in one frame, 0.0402 s instead of 0.0201 s.
        if (ai->overtakeCounter > before) {
            EXPECT_LE(ai->overtakeCounter - before, kFrame * 1.01f) << "frame " << frame;
        }
        if (ai->aiState == AiState::Overtaking) {
            overtaking += kFrame;
            longest = std::max(longest, overtaking);
            if (!was) ++restarts;
        } else {
            // The time of one unbroken overtake is measured here independently of the driver's
            // counter, and starts afresh once the driver is back on the path.
            overtaking = 0;
        }
    }
    EXPECT_GE(restarts, 4);
    EXPECT_NEAR(longest, 1.0f, 0.05f);
}

TEST_F(OpponentControlTest, SwitchedOffMidOvertakeTheDriverComesBackOnTheLine) {
    Load({{"maxWanderDistance", 0}}, false, json::array({Racer("Other", {0.5f, 0, 10})}));
    Step();
    ASSERT_EQ(ai->aiState, AiState::Overtaking);
    // The checks follow without a frame in between, so switching off must itself end the overtake
    // and clear its counter and offset.
    ai->SetEnabled(false);
    EXPECT_EQ(ai->aiState, AiState::FollowingPath);
    EXPECT_FALSE(ai->overtakeNow);
    EXPECT_FLOAT_EQ(ai->overtakeCounter, 0);
    EXPECT_FLOAT_EQ(ai->avoidOffset, 0);
    FindByName("Other")->GetTransform().SetPosition({30, 0, 0});  // out of every ray
    // With the other racer out of reach no new overtake can start, so if the state or counter
    // moved now, it would be a leftover of the old routine.
    ai->SetEnabled(true);
    for (int i = 0; i < 10; ++i) Step();
    EXPECT_EQ(ai->aiState, AiState::FollowingPath);
    EXPECT_FLOAT_EQ(ai->overtakeCounter, 0);
    EXPECT_NEAR(ai->offsetTargetPos.x, target->Position().x, 1e-4f);
}

TEST_F(OpponentControlTest, ABrakeZoneCapsTheTargetSpeed) {
    Load({{"maxWanderDistance", 0}});
    bike->topSpeed = 150;
    ai->brakezone = true;
    ai->brakeSpeed = 50;
    // 80 against a cap of 50 is 30 too fast, far past full braking; 40 further down is 10 too slow
    // and calls for full throttle.
    bike->currentSpeed = 80;
    Step();
    EXPECT_FLOAT_EQ(ai->topSpeed, 50);
    EXPECT_FLOAT_EQ(bike->brakeInput, 1);
    EXPECT_FLOAT_EQ(bike->motorInput, 0);
    bike->currentSpeed = 40;
    Step();
    EXPECT_GT(bike->motorInput, 0.9f);
    // Outside a zone the wanted top speed is the motorbike's own again, though brakeSpeed keeps
    // its 50.
    ai->brakezone = false;
    Step();
    EXPECT_FLOAT_EQ(ai->topSpeed, 150);
    // A knocked-out racer keeps the last zone's speed.
    stats->knockedOut = true;
    Step();
    EXPECT_FLOAT_EQ(ai->topSpeed, 50);
}

TEST_F(OpponentControlTest, BrakeZonesAndNitroTriggersAreFeltThroughTheirVolumes) {
    json zone = {{"name", "Zone"},
                 {"transform", At({0, 0, 0})},
                 {"components",
                  {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {10, 10, 10}}}}},
                   {{"type", "Brakezone"}, {"fields", {{"targetSpeed", 70}}}}}}};
    json nitro = {{"name", "Nitro"},
                  {"tag", "NitroTrigger"},
                  {"transform", At({0, 0, 0})},
                  {"components",
                   {{{"type", "BoxCollider"}, {"fields", {{"isTrigger", true}, {"size", {10, 10, 10}}}}}}}};
    // A probability of 1 makes the nitro draw certain. Both volumes are 10 m cubes around the rig,
    // so it is inside them from the start.
    Load({{"nitroProbability", 1}}, false, json::array({zone, nitro}));
    Step();
    EXPECT_TRUE(ai->brakezone);
    EXPECT_FLOAT_EQ(ai->brakeSpeed, 70);
    EXPECT_TRUE(bike->usingNitro);
    ai->GetTransform().SetPosition({0, 0, 100});
    // The body is moved along with the transform, 100 m away and well outside volumes that reach 5
    // m from the origin.
    Of<Rigidbody>("Rig")->SetPosition({0, 0, 100});
    Step();
    EXPECT_FALSE(ai->brakezone);
    // Leaving clears the flag but not the speed, which a knocked-out racer goes on using.
    EXPECT_FLOAT_EQ(ai->brakeSpeed, 70);
    // The nitro burns for about 5 s from the trigger. The two Steps and 4.8 s make about 4.9 s,
    // still burning; 0.3 s more takes it past the end.
    Simulate(4.8, 0.02f);
    EXPECT_TRUE(bike->usingNitro);
    Simulate(0.3, 0.02f);
    EXPECT_FALSE(bike->usingNitro);
}

TEST_F(OpponentControlTest, StandingWithSomethingAheadReversesAfterThreeSeconds) {
    Load({{"maxWanderDistance", 0}}, true, json::array({Racer("Wall", {0, 0, 5})}));
    // The stuck timer runs only during a race, so the start is set by hand; the instance exists
    // because Load was asked for a race manager.
    RaceManager::instance->raceStarted = true;
    Simulate(2.9, 0.02f);
    EXPECT_FALSE(ai->reverse);
    Simulate(0.2, 0.02f);
    EXPECT_TRUE(ai->reverse);
    Step();
    EXPECT_FLOAT_EQ(bike->brakeInput, 1);
    EXPECT_FLOAT_EQ(bike->motorInput, 0);
    // Going backwards, the path steering is mirrored, while the avoidance keeps its sign and still
    // counts twice.
    EXPECT_NEAR(bike->steerInput, -ai->newSteer + 2 * ai->avoidanceSteer, 1e-5f);
    // It backs up for about 3 s; with the way clear it does not start again.
    FindByName("Wall")->GetTransform().SetPosition({0, 0, 50});
    Simulate(3.1, 0.02f);
    EXPECT_FALSE(ai->reverse);
}

TEST_F(OpponentControlTest, StandingWithNothingAheadIsRespawnedAfterRespawnTime) {
    Load({{"maxWanderDistance", 0}}, true);
    RaceManager::instance->raceStarted = true;
    Transform& rig = ai->GetTransform();
    // The respawn time is left at its default: nothing happens by 9.9 s, and by 10.1 s the rig has
    // been moved.
    Simulate(9.9, 0.02f);
    EXPECT_FALSE(ai->reverse);
    EXPECT_NEAR(rig.Position().z, 0, 0.01f);
    Simulate(0.2, 0.02f);
    EXPECT_NEAR(rig.Position().z, -40, 0.2f);  // on its last passed node
    // The timer must start again with the respawn. At most about 0.2 s can have passed since then,
    // hence the loose bound.
    EXPECT_LT(ai->stuckTimer, 0.5f);
}

TEST_F(OpponentControlTest, NoStuckHandlingBeforeTheStartOrAfterTheFinish) {
    Load({}, true, json::array({Racer("Wall", {0, 0, 5})}));
    // Four seconds with a wall ahead would be enough to start reversing, which takes about three
    // in a running race.
    Simulate(4, 0.02f);
    EXPECT_FALSE(ai->reverse);
    EXPECT_FLOAT_EQ(ai->stuckTimer, 0);
    RaceManager::instance->raceStarted = true;
    stats->finishedRace = true;
    Simulate(4, 0.02f);
    EXPECT_FALSE(ai->reverse);
}

TEST_F(OpponentControlTest, DifficultyPresets) {
    Load({{"nitroProbability", 0.42}});
    struct Case {
        AiDifficulty difficulty;
        float sens;
        float wanderLo, wanderHi, nitroLo, nitroHi;
    } cases[] = {{AiDifficulty::Easy, 0.5f, 0.5f, 0.75f, 0, 0.25f},
                 {AiDifficulty::Meduim, 0.8f, 0.1f, 0.25f, 0.25f, 0.75f},
                 {AiDifficulty::Hard, 1, 0, 0, 0.5f, 1}};
    for (const Case& c : cases) {
        // The presets draw wander and nitro at random within a range, so each is applied 20 times;
        // a single draw could land inside the range by luck.
        for (int draw = 0; draw < 20; ++draw) {
            ai->SetDifficulty(c.difficulty);
            EXPECT_EQ(ai->difficulty, c.difficulty);
            EXPECT_FLOAT_EQ(ai->brakeSensitivity, c.sens);
            EXPECT_FLOAT_EQ(ai->accelerationSensitivity, c.sens);
            EXPECT_GE(ai->accelerationWander, c.wanderLo);
            EXPECT_LE(ai->accelerationWander, c.wanderHi);
            EXPECT_GE(ai->nitroProbability, c.nitroLo);
            EXPECT_LE(ai->nitroProbability, c.nitroHi);
        }
    }
    // Custom keeps every value, the stored difficulty too.
    ai->brakeSensitivity = 0.33f;
    ai->SetDifficulty(AiDifficulty::Custom);
    EXPECT_EQ(ai->difficulty, AiDifficulty::Hard);
    EXPECT_FLOAT_EQ(ai->brakeSensitivity, 0.33f);
}

TEST_F(OpponentControlTest, RandomBehaviourDrawsRatesBeforeTheFirstFrame) {
    // The difficulty is read by its name, so the scene must use the enumerator's exact spelling.
    Load({{"randomBehaviour", true}, {"difficulty", "Meduim"}});
    Step();
    EXPECT_GE(ai->wanderRate, 0.01f);
    EXPECT_LE(ai->wanderRate, 0.25f);
    EXPECT_GE(ai->accelerationFluctationRate, 0.1f);
    EXPECT_LE(ai->accelerationFluctationRate, 1.0f);
    // Drawing the rates does not replace the preset: the sensitivity is still the 0.8 of the
    // chosen difficulty.
    EXPECT_FLOAT_EQ(ai->brakeSensitivity, 0.8f);
    EXPECT_GE(ai->randomValue, 0);
    EXPECT_LE(ai->randomValue, 100);
}

TEST_F(OpponentControlTest, WithoutStatisticsTheDriverDoesNothing) {
    Load({});
    DestroyNow(stats);
    // A rig standing below its top speed would get full throttle, so finding this odd value again
    // shows that the driver wrote nothing.
    bike->motorInput = 0.123f;
    Step();
    EXPECT_FLOAT_EQ(bike->motorInput, 0.123f);
}

TEST_F(OpponentControlTest, SwitchedOffTheDriverLetsGo) {
    Load({});
    bike->topSpeed = 100;
    Step();
    EXPECT_GT(bike->motorInput, 0);
    ai->SetEnabled(false);
    // No frame runs after the switch, so disabling must itself clear the inputs; otherwise the
    // motorbike would keep the last throttle with nobody left to change it.
    EXPECT_FLOAT_EQ(bike->motorInput, 0);
    EXPECT_FLOAT_EQ(bike->brakeInput, 0);
    EXPECT_FLOAT_EQ(bike->steerInput, 0);
}

}  // namespace
}  // namespace redline::test
