// Drift scoring on a body that slides at a set speed: the test plays the car's physics and sets
// `drifting` itself. Frames of 1/64 s keep the point sums exact (500 points a second is 7.8125 a
// frame).

#include <gtest/gtest.h>

#include "platform/core/game_object.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "support/engine_fixture.h"
#include "support/race_recorders.h"
#include "track/statistics.h"
#include "vehicle/car_controller.h"
#include "vehicle/motorbike_controller.h"

namespace redline::test {
namespace {

constexpr float kFrame = 1.0f / 64;

class DriftPointControllerTest : public EngineTest {
protected:
    /// A race in progress with a recording interface and a "Car" moving at `speed` m/s without
    /// gravity; `vehicle` adds its controller (disabled: the test stands in for its physics).
    void Load(float speed = 10, const std::string& vehicle = "Car_Controller") {
        RaceCalls().clear();
        ASSERT_TRUE(LoadSceneText(R"({"objects": [
            {"name": "Race", "components": [{"type": "RaceManager", "fields": {
                "enabled": false, "_raceType": "Drift", "_raceState": "Racing"}}]},
            {"name": "UI", "components": [{"type": "RecordingRaceUI"}]},
            {"name": "Car", "components": [
                {"type": "Rigidbody", "fields": {"useGravity": false}},
                {"type": "BoxCollider"},
                {"type": "Statistics", "fields": {"enabled": false}},
                {"type": ")" + vehicle + R"(", "fields": {"enabled": false}},
                {"type": "DriftPointController"}]}]})"));
        car = engine->FindByName("Car");
        drift = car->GetComponent<DriftPointController>();
        stats = car->GetComponent<Statistics>();
        Tick(1, kFrame);
        car->GetComponent<Rigidbody>()->SetVelocity({speed, 0, 0});
    }
    void Drift(float seconds, bool drifting = true) {
        const int frames = static_cast<int>(seconds * 64 + 0.5f);
        for (int i = 0; i < frames; ++i) {
            drift->drifting = drifting;
            Tick(1, kFrame);
        }
    }
    void Hit(float relativeSpeed) {
        Collision hit;
        hit.relativeVelocity = {0, 0, -relativeSpeed};
        drift->OnCollisionEnter(hit);
    }
    static std::vector<std::string> Messages() { return RaceCallTexts("RaceInfo "); }

    GameObject* car = nullptr;
    DriftPointController* drift = nullptr;
    Statistics* stats = nullptr;
};

TEST_F(DriftPointControllerTest, PointsBuildUpAndAreBankedThreeSecondsAfterTheSlide) {
    Load();
    Drift(6);
    EXPECT_FLOAT_EQ(drift->currentDriftPoints, 3000);
    EXPECT_EQ(drift->driftMultiplier, 2);
    EXPECT_EQ(drift->totalDriftPoints, 0);

    Drift(2.9f, false);
    EXPECT_EQ(drift->totalDriftPoints, 0);  // not yet
    Drift(0.2f, false);
    EXPECT_FLOAT_EQ(drift->totalDriftPoints, 6000);
    EXPECT_EQ(Messages(), std::vector<std::string>{"+ 6,000 for 2 green"});
    EXPECT_FLOAT_EQ(drift->bestDrift, 6000);
    EXPECT_FLOAT_EQ(drift->longestDrift, 6);
    EXPECT_EQ(drift->currentDriftPoints, 0);
    EXPECT_EQ(drift->driftMultiplier, 1);

    Drift(5, false);  // banked once
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(DriftPointControllerTest, TheMultiplierGrowsEveryFiveSecondsUpToItsLimit) {
    Load();
    const struct {
        float until;
        int multiplier;
    } steps[] = {{4.9f, 1}, {5.1f, 2}, {9.9f, 2}, {10.1f, 3}, {45.1f, 10}, {60, 10}};
    float elapsed = 0;
    for (const auto& step : steps) {
        Drift(step.until - elapsed);
        elapsed = step.until;
        EXPECT_EQ(drift->driftMultiplier, step.multiplier) << "after " << step.until << " s";
    }
}

TEST_F(DriftPointControllerTest, NoPointsTooSlowOnAPenaltySurfaceOrTheWrongWay) {
    const struct {
        const char* name;
        float speed;
        bool penalty, wrongWay;
    } cases[] = {{"at 10 mph", 4.47f, false, false},
                 {"on a penalty surface", 10, true, false},
                 {"going the wrong way", 10, false, true}};
    for (const auto& c : cases) {
        Load(c.speed);
        car->GetComponent<Car_Controller>()->onPenaltySurface = c.penalty;
        stats->goingWrongway = c.wrongWay;
        Drift(2);
        EXPECT_EQ(drift->currentDriftPoints, 0) << c.name;
        EXPECT_EQ(drift->currentDriftTime, 0) << c.name;
    }
}

TEST_F(DriftPointControllerTest, APenaltySurfaceHoldsTheDriftAndTheWrongWayBanksIt) {
    Load();
    Drift(1);
    Car_Controller& controller = *car->GetComponent<Car_Controller>();
    controller.onPenaltySurface = true;
    Drift(5);  // neither grows nor ends
    EXPECT_FLOAT_EQ(drift->currentDriftPoints, 500);
    EXPECT_EQ(drift->totalDriftPoints, 0);

    controller.onPenaltySurface = false;
    stats->goingWrongway = true;
    Drift(3.1f);  // still sliding, but the wrong way round: the drift before it is banked
    EXPECT_FLOAT_EQ(drift->totalDriftPoints, 500);
    EXPECT_EQ(Messages(), std::vector<std::string>{"+ 500 for 2 green"});
}

TEST_F(DriftPointControllerTest, AHardHitLosesTheDriftAndHitsAreLookedAtOnceASecond) {
    Load();
    Drift(1);
    Hit(4);  // a nudge
    EXPECT_FLOAT_EQ(drift->currentDriftPoints, 500);
    Drift(1.1f);
    Hit(6);
    EXPECT_EQ(drift->currentDriftPoints, 0);
    EXPECT_EQ(drift->currentDriftTime, 0);
    EXPECT_EQ(Messages(), std::vector<std::string>{"Drift Failed! for 2 red"});

    Drift(0.5f);
    Hit(8);  // within a second of the last one looked at
    EXPECT_FLOAT_EQ(drift->currentDriftPoints, 250);
    Drift(3.1f, false);
    EXPECT_FLOAT_EQ(drift->totalDriftPoints, 250);
}

TEST_F(DriftPointControllerTest, BankingDropsTheFractionBeforeMultiplying) {
    Load();
    drift->currentDriftPoints = 12.7f;
    drift->SuccessfulDrift();
    EXPECT_EQ(Messages(), std::vector<std::string>{"+ 13 for 2 green"});
    EXPECT_EQ(drift->totalDriftPoints, 12);

    drift->SuccessfulDrift();  // nothing left to bank
    EXPECT_EQ(Messages().size(), 1u);
}

TEST_F(DriftPointControllerTest, TheDriftRunningAtTheFinishIsBankedOnce) {
    Load();
    Drift(2);
    stats->finishedRace = true;
    Drift(0.5f, false);
    EXPECT_FLOAT_EQ(drift->totalDriftPoints, 1000);
    Drift(1);  // the slide goes on past the line: no second banking at the finish
    EXPECT_EQ(Messages().size(), 1u);
    EXPECT_TRUE(drift->countedFinalDrift);
}

TEST_F(DriftPointControllerTest, NothingChangesOutsideTheRace) {
    Load();
    RaceManager::instance->_raceState = RaceState::Paused;
    Drift(2);
    EXPECT_EQ(drift->currentDriftPoints, 0);
}

TEST_F(DriftPointControllerTest, AMotorbikeScoresNothing) {
    Load(10, "Motorbike_Controller");
    EXPECT_FALSE(drift->Enabled());
    drift->SetEnabled(true);  // switched on again, it switches itself off again
    EXPECT_FALSE(drift->Enabled());
    Drift(4);
    EXPECT_EQ(drift->currentDriftPoints, 0);
}

}  // namespace
}  // namespace redline::test
