// A drift race with the car on the game's tracks, from the grid to the flag: the computer drives
// the player's car, the drift scorer banks what it slides, and the medal decides the pay.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/core/layers.h"
#include "platform/base/log.h"
#include "platform/data/asset.h"
#include "platform/storage/prefs.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "support/engine_fixture.h"
#include "support/track_race.h"
#include "track/statistics.h"
#include "vehicle/car_controller.h"

namespace redline::test {
namespace {

// Runs one two-lap drift race per track name, in a temporary resource directory that the fixture
// fills and makes current. The race choices go into Prefs before the scene loads, the player's car
// is handed to the computer after the first tick, and a loop then steps the game until the car
// finishes or time runs out. The checks at the end hold the drift scorer's points, the player's
// rank and the logged reward against each other.
class DriftRaceTest : public EngineTest, public ::testing::WithParamInterface<const char*> {
protected:
    DriftRaceTest() : previous_(ResourceDirectory()) {
        LinkGameResources(resources.Path());
        SetResourceDirectory(resources.Path());
        LayerTable::LoadSettings(resources.Path() / "layers.json");
    }
    ~DriftRaceTest() override {
        // The engine goes first, while the temporary resources still exist and are still the
        // current directory.
        engine.reset();
        SetResourceDirectory(previous_);
    }
    TempDir resources;

private:
    std::filesystem::path previous_;
};

TEST_P(DriftRaceTest, TheCarDriftsTheLapsAndIsPaidByItsMedal) {
    const std::string track = GetParam();
    Prefs::SetString("PlayerVehicle", "Comet");
    Prefs::SetString("RaceType", "Drift");
    Prefs::SetInt("Laps", 2);
    std::ifstream in(resources.Path() / "scenes" / (track + ".json"));
    ASSERT_TRUE(LoadSceneText(std::string(std::istreambuf_iterator<char>(in), {}), track));
    // Capturing starts before the first tick, so the reward line logged later in the race is
    // caught.
    LogCapture log;
    Tick(1, 1.0f / 30);
    Statistics* player = nullptr;
    for (Statistics* s : FindAll<Statistics>()) {
        s->GetGameObject().AddComponent<RacerWatch>();
        if (s->CompareTag("Player")) player = s;
    }
    ASSERT_NE(player, nullptr);
    player->AIMode();
    const DriftPointController* drift = player->GetComponent<DriftPointController>();
    ASSERT_NE(drift, nullptr);
    ASSERT_NE(player->GetComponent<Car_Controller>(), nullptr);
    // The limit is game time, about 18,000 ticks of 1/30 s; a car that never finishes fails the
    // check below instead of hanging the test.
    double end = Time::Now() + 600;
    while (Time::Now() < end && !player->finishedRace) Tick(1, 1.0f / 30);
    const RacerWatch* watch = player->GetComponent<RacerWatch>();
    std::printf("%s: finished %d at %.1f s, best lap %.2f, points %.0f best %.0f longest %.2f, rank %d, "
                "standing %.1f s, respawns %d\n",
                track.c_str(), player->finishedRace, watch->finishTime, player->bestLapCounter,
                drift->totalDriftPoints, drift->bestDrift, drift->longestDrift, player->rank,
                watch->longestStanding, watch->respawns);
    EXPECT_TRUE(player->finishedRace);
    EXPECT_GT(drift->totalDriftPoints, 0);
    EXPECT_GT(drift->longestDrift, 0);
    EXPECT_LT(watch->longestStanding, 10);
    // The position is the medal the points earned, and the race paid for that position.
    const RaceManager& race = *RaceManager::instance;
    const float p = drift->totalDriftPoints;
    // Tested from gold down, and a score equal to a threshold earns that medal. With thresholds of
    // 3000, 2000 and 1000, 2000 points give 2 and 999 give 4, no medal.
    const int medal = p >= race.goldDriftPoints ? 1 : p >= race.silverDriftPoints ? 2 : p >= race.bronzeDriftPoints ? 3 : 4;
    EXPECT_EQ(player->rank, medal);
    EXPECT_TRUE(race.raceCompleted);
    // Positions count from 1 and rewards from 0, so position 4 reads raceRewards[3].
    EXPECT_TRUE(log.Contains("Reward Currency : " +
                             std::to_string(race.raceRewards[static_cast<size_t>(medal - 1)].currency)));
}

INSTANTIATE_TEST_SUITE_P(Tracks, DriftRaceTest, ::testing::Values("Coastline", "Hillclimb"));

}  // namespace
}  // namespace redline::test
