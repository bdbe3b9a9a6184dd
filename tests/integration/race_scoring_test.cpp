// Races scored right on the game's own tracks, as a player runs them: `redline race` headless,
// its JSON results and the saved data it leaves behind.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/storage/key_value_store.h"
#include "support/redline_process.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

using nlohmann::json;

json Race(const std::string& args, const TempDir& data) {
    const ProcessResult r =
        RunRedline("race --headless --json --data-dir '" + data.Path().string() + "' " + args);
    EXPECT_EQ(r.code, 0) << args << "\n" << r.output;
    json result = json::parse(r.output, nullptr, false);
    EXPECT_TRUE(result.is_object()) << args << "\n" << r.output;
    return result.is_object() ? result : json::object();
}

/// The currency paid for each finishing position, as the track's scene sets it.
std::vector<int> Rewards(const std::string& track) {
    std::ifstream in(std::string(REDLINE_RESOURCE_DIR) + "/scenes/" + track + ".json");
    const json scene = json::parse(std::string(std::istreambuf_iterator<char>(in), {}));
    std::vector<int> currency;
    for (const json& object : scene["objects"])
        for (const json& c : object.value("components", json::array()))
            if (c["type"] == "RaceManager")
                for (const json& r : c["fields"]["raceRewards"])
                    currency.push_back(r.value("currency", 0));
    return currency;
}

double MeanOpponentBestLap(const json& result) {
    double sum = 0;
    int count = 0;
    for (const json& r : result["racers"])
        if (!r["player"].get<bool>()) {
            sum += r["bestLapSeconds"].get<double>();
            ++count;
        }
    return count ? sum / count : 0;
}

class RaceScoringTest : public ::testing::TestWithParam<const char*> {
protected:
    std::string Track() const { return std::string("--track ") + GetParam() + " "; }
};

// The racer on the front slot used to ride a lap more than the others and, still counting, was
// ranked above the finishers; the place paid then differed from the place at the line. One race
// per track and grid size: solo, 2, 4 and 8 racers.
class RaceLapsTest : public ::testing::TestWithParam<std::tuple<const char*, int>> {};

TEST_P(RaceLapsTest, EveryRacerRidesTheLapsAskedAndIsPaidItsPlaceAtTheLine) {
    const auto [track, racers] = GetParam();
    const std::vector<int> rewards = Rewards(track);
    TempDir data;
    const json result = Race(std::string("--track ") + track + " --laps 1 --seed 3 --opponents " +
                                 std::to_string(racers - 1),
                             data);
    ASSERT_EQ(result["racers"].size(), static_cast<size_t>(racers));
    EXPECT_TRUE(result["completed"].get<bool>());
    for (const json& r : result["racers"]) {
        const std::string who =
            r["name"].get<std::string>() + " on " + r["vehicle"].get<std::string>();
        EXPECT_EQ(r["status"], "finished") << who;
        EXPECT_EQ(r["laps"], 1) << who;
        // Counted from the grid, behind the line: a lap's length and never two.
        EXPECT_NEAR(r["finishMetres"].get<double>(), result["routeLength"].get<double>(), 40)
            << who;
        // One lap: the race took exactly as long as the lap.
        EXPECT_NEAR(r["totalSeconds"].get<double>(), r["bestLapSeconds"].get<double>(), 0.05)
            << who;
        EXPECT_GT(r["bestLapSeconds"].get<double>(), 20) << who;
        EXPECT_EQ(r["rank"], r["position"])
            << who << " was ranked apart from its place at the line";
        if (r["player"].get<bool>()) {
            EXPECT_EQ(result["reward"]["currency"], rewards.at(r["position"].get<size_t>() - 1))
                << who;
        }
    }
}

TEST_P(RaceScoringTest, ALapKnockOutNeverKnocksOutARacerWhoFinished) {
    for (int seed : {3, 11}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        TempDir data;
        const json result =
            Race(Track() + "--type LapKnockout --opponents 2 --seed " + std::to_string(seed), data);
        const int laps = result["laps"];
        ASSERT_EQ(laps, 2);
        int finished = 0;
        for (const json& r : result["racers"]) {
            if (r["status"] == "finished") {
                ++finished;
                EXPECT_EQ(r["position"], 1);
                EXPECT_EQ(r["laps"], laps);
            } else {
                EXPECT_EQ(r["status"], "knockedOut") << r.dump();
                EXPECT_LT(r["laps"].get<int>(), laps)
                    << r["name"] << " finished, then was knocked out";
            }
        }
        EXPECT_EQ(finished, 1);
    }
}

// A time trial saves its best lap; races whose clock counts down never touch it.
TEST_P(RaceScoringTest, ATimeTrialSavesARealLapAndCountDownRacesLeaveItAlone) {
    const std::string floatKey = std::string("BestTimeFloat") + GetParam();
    const std::string textKey = std::string("BestTime") + GetParam();
    TempDir data;
    const json trial = Race(Track() + "--type TimeTrial --laps 1 --seed 2", data);
    ASSERT_EQ(trial["racers"].size(), 1u);
    const json& lap = trial["racers"][0];
    float saved = 0;
    std::string savedText;
    {
        auto store = KeyValueStore::Open(data.Path() / "prefs.sqlite3");
        ASSERT_TRUE(store && store->HasKey(floatKey));
        saved = store->GetFloat(floatKey);
        savedText = store->GetString(textKey);
    }
    EXPECT_GT(saved, 20);
    EXPECT_FLOAT_EQ(saved, lap["bestLapSeconds"].get<float>());
    EXPECT_EQ(savedText, lap["bestLap"]);

    // Seeds in which the player rides the lap out (and crosses the line with the clock counting
    // down), rather than being eliminated first.
    for (const char* type : {"Checkpoints", "Elimination"}) {
        const json race =
            Race(Track() + "--type " + type + " --laps 1 --opponents 3 --seed 6", data);
        for (const json& r : race["racers"]) {
            if (r["player"].get<bool>()) {
                EXPECT_EQ(r["laps"], 1) << type << ": the player rode no lap";
            }
            // A clock counting down measures the time left, not a lap: no best lap to show.
            EXPECT_EQ(r["bestLap"], "") << type;
            EXPECT_TRUE(r["bestLapSeconds"].is_null()) << type;
        }
        auto store = KeyValueStore::Open(data.Path() / "prefs.sqlite3");
        ASSERT_TRUE(store);
        EXPECT_EQ(store->GetFloat(floatKey), saved) << type;
        EXPECT_EQ(store->GetString(textKey), savedText) << type;
    }
}

// With three opponents each bike rides once; the same seed gives the same bikes on the same
// slots, so only the difficulty differs.
TEST_P(RaceScoringTest, EasyMediumAndHardRideClearlyDifferentLaps) {
    TempDir data;
    const double easy = MeanOpponentBestLap(
        Race(Track() + "--laps 1 --opponents 3 --seed 1 --difficulty Easy", data));
    const double medium = MeanOpponentBestLap(
        Race(Track() + "--laps 1 --opponents 3 --seed 1 --difficulty Medium", data));
    const double hard = MeanOpponentBestLap(
        Race(Track() + "--laps 1 --opponents 3 --seed 1 --difficulty Hard", data));
    EXPECT_GT(easy, medium * 1.05);
    EXPECT_GT(medium, hard * 1.01);
}

TEST_P(RaceScoringTest, TheSameSeedGivesTheSameRace) {
    TempDir data;
    const std::string args = Track() + "--laps 1 --opponents 3 --seed 7 --seconds 25";
    const json first = Race(args, data);
    const json second = Race(args, data);
    EXPECT_EQ(first["racers"], second["racers"]);
    EXPECT_EQ(first["simulatedSeconds"], second["simulatedSeconds"]);
}

// Headless, the player's bike rides from the script when one is given: standing still when the
// script does nothing, away up the road on full throttle; without one the computer rides it.
TEST_P(RaceScoringTest, AScriptedRideMovesThePlayersBikeAsScripted) {
    TempDir data;
    const struct {
        const char* name;
        const char* script;  // empty: no --input
        double fewestMetres, mostMetres;
    } cases[] = {
        {"still", R"({"events": []})", -60, 0},
        {"throttle", R"({"events": [{"time": 0, "press": "UpArrow"}]})", 150, 1e9},
        {"computer", "", 150, 1e9},
    };
    for (const auto& c : cases) {
        std::string input;
        if (*c.script) {
            const auto file = data.Path() / (std::string(c.name) + ".json");
            std::ofstream(file) << c.script;
            input = " --input '" + file.string() + "'";
        }
        const json result = Race(Track() + "--opponents 0 --seed 1 --seconds 15" + input, data);
        ASSERT_EQ(result["racers"].size(), 1u) << c.name;
        const double metres = result["racers"][0]["routeMetres"];
        EXPECT_GE(metres, c.fewestMetres) << c.name;
        EXPECT_LE(metres, c.mostMetres) << c.name;
        // Hillclimb's grid lies on a gentle slope: a bike left alone creeps at most.
        if (std::string(c.name) == "still") {
            EXPECT_LE(result["racers"][0]["speed"].get<double>(), 2) << c.name;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Grids, RaceLapsTest,
                         ::testing::Combine(::testing::Values("Coastline", "Hillclimb"),
                                            ::testing::Values(1, 2, 4, 8)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "Racers";
                         });

INSTANTIATE_TEST_SUITE_P(Tracks, RaceScoringTest, ::testing::Values("Coastline", "Hillclimb"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace redline::test
