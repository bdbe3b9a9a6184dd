// A race on a real motorbike: the start signal releases the bike, a speed trap reads its display
// speed, and a respawn stops its body and sets it down on the route.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/layers.h"
#include "platform/physics/rigidbody.h"
#include "platform/math/number_text.h"
#include "support/race_scenes.h"
#include "track/statistics.h"
#include "vehicle/motorbike_controller.h"

namespace redline::test {
namespace {

using nlohmann::json;

// Adds to RaceTest a speed-trap race with one real motorbike, built on the game's own resources. A
// test calls LoadBikeRace first, because `bike` is null until then. It points at a component of
// the loaded scene, which owns it.
class MotorbikeRaceTest : public RaceTest {
protected:
    void LoadBikeRace() {
        CopyGameResources();
        // Nests the game's Falcon template and puts the race components beside what that template
        // brings, so the bike under test is the game's own.
        const json racer = {
            {"template", "Motorbikes/Falcon"},
            {"name", "Falcon"},
            {"tag", "Player"},
            {"components",
             {{{"type", "Statistics"},
               {"fields", {{"racerDetails", {{"racerName", "Ace"}, {"vehicleName", "Falcon"}}}}}},
              {{"type", "ProgressTracker"}},
              {{"type", "PlayerControl"}}}}};
        // The template has to be on disk before LoadRace, since playerCar below names it as
        // "Racers/Falcon".
        std::filesystem::create_directories(resources / "Racers");
        std::ofstream(resources / "Racers/Falcon.json") << racer.dump();

        RaceSceneOptions o;
        // The corners span x 0 to 60 and z 0 to 150, inside the ground tiles below, which cover x
        // -100 to 100 and z -100 to 300.
        o.route = {{0, 0, 0}, {0, 0, 150}, {60, 0, 150}, {60, 0, 0}};
        // From z = 5 the bike has 35 m of straight road to gain speed before the trap at z = 40.
        o.gridSlots = {{0, 0.05f, 5}};
        o.finishLine.clear();
        o.triggers = true;
        o.checkpoints = {{.name = "Trap", .type = "Speedtrap", .position = {0, 0, 40}}};
        o.raceManager = {{"playerCar", {{"template", "Racers/Falcon"}}},
                         {"_raceType", "SpeedTrap"},
                         {"totalRacers", 1},
                         {"countdownDelay", 0.5},
                         {"countdownFrom", 0},
                         {"_playerSpawnPosition", "Selected"}};
        // Flat ground of 200 m tiles, its top at y = 0.
        for (float z : {0.0f, 200.0f})
            o.extraObjects.push_back(
                {{"name", "Ground" + std::to_string(int(z))},
                 {"transform", {{"position", {0, -1, z}}}},
                 {"components", {{{"type", "BoxCollider"}, {"fields", {{"size", {200, 2, 200}}}}}}}});
        ASSERT_TRUE(LoadRace(o));
        Tick();
        ASSERT_NE(Player(), nullptr);
        bike = Player()->GetComponent<Motorbike_Controller>();
        ASSERT_NE(bike, nullptr);
    }
    Motorbike_Controller* bike = nullptr;
};

TEST_F(MotorbikeRaceTest, TheStartReleasesTheBikeAndASpeedTrapReadsItsSpeed) {
    LoadBikeRace();
    Tick(10);
    EXPECT_FALSE(bike->controllable);
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 5));
    EXPECT_TRUE(bike->controllable);

    // Holds the speed at the last check before the record appeared: once speedRecord is positive
    // the lambda returns without updating it. The tolerance of 3 below covers the change since
    // that check.
    float speedAtTrap = -1;
    ASSERT_TRUE(RunUntil(
        [&] {
            bike->motorInput = 1;
            if (Player()->speedRecord > 0) return true;
            speedAtTrap = bike->currentSpeed;
            return false;
        },
        15));
    EXPECT_GT(Player()->speedRecord, 20);
    EXPECT_NEAR(Player()->speedRecord, speedAtTrap, 3);
    EXPECT_NE(FindRaceCall("ShowRaceInfo + " + FormatFloat(Player()->speedRecord) + " mph"), nullptr);
    EXPECT_EQ(Player()->checkpoints.size(), 1u);
}

TEST_F(MotorbikeRaceTest, ARespawnStopsTheBikeOnItsNode) {
    LoadBikeRace();
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 5));
    Rigidbody& body = *Player()->GetComponent<Rigidbody>();
    // The bike must be moving first, or the zero velocities expected after the respawn would show
    // nothing.
    ASSERT_TRUE(RunUntil(
        [&] {
            bike->motorInput = 1;
            return body.Velocity().Magnitude() > 8;
        },
        10));
    // With the throttle left open the bike would drive away from the node during the second
    // simulated below.
    bike->motorInput = 0;
    Transform& node = *Race().pathContainer->GetChild(1);
    Race().RespawnRacer(&Player()->GetTransform(), &node, 3);
    // No step runs between the respawn and these checks, so they can ask for exact values.
    EXPECT_EQ(body.Velocity(), Vector3::Zero());
    EXPECT_EQ(body.AngularVelocity(), Vector3::Zero());
    EXPECT_EQ(Player()->GetTransform().Position(), node.Position() + Vector3(0, 0.1f, 0));
    const int ignore = LayerTable::NameToLayer("IgnoreCollision");
    EXPECT_EQ(Player()->GetTransform().GetChild(0)->GetGameObject().Layer(), ignore);
    Simulate(1);
    // Set down on the route, it rests on the ground, upright and along the node's heading.
    const Vector3 p = Player()->GetTransform().Position();
    EXPECT_NEAR(p.y, 0, 0.3f);
    EXPECT_NEAR(p.z, node.Position().z, 0.5f);
    EXPECT_GT(Vector3::Dot(Player()->GetTransform().Up(), Vector3::Up()), 0.9f);
    // Together with the second above this makes 3.1 s, just past the 3 s given to RespawnRacer, so
    // the body is back on its default layer.
    Simulate(2.1);
    EXPECT_EQ(Player()->GetTransform().GetChild(0)->GetGameObject().Layer(), LayerTable::kDefault);
}

}  // namespace
}  // namespace redline::test
