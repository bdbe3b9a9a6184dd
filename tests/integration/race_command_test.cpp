// `redline race` from the command line: whole headless races on the real tracks, and the
// requests it refuses.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/storage/data_dir.h"
#include "platform/storage/key_value_store.h"
#include "support/redline_process.h"
#include "support/temp_dir.h"

namespace redline::test {
namespace {

// Runs the race command as a user would and judges it by its exit code, its printed table or its
// JSON. The tests go through this helper, which adds the headless option and the data directory
// ahead of the arguments under test. Saved progress lives in that directory, so runs given the
// same TempDir see what earlier ones stored, while a new TempDir starts afresh. Some tests rely on
// that sharing to compare a first race with a repeat.
ProcessResult Race(const std::string& args, const TempDir& data) {
    return RunRedline("race --headless --data-dir '" + data.Path().string() + "' " + args);
}

TEST(RaceCommandTest, AHeadlessRaceOnEachTrackFinishesWithAResultsTable) {
    // The directory is made inside the loop, so nothing saved on one track reaches the other; the
    // table run and the JSON run of one track do share it.
    for (const char* track : {"Coastline", "Hillclimb"}) {
        TempDir data;
        const ProcessResult table =
            Race(std::string("--track ") + track + " --laps 1 --opponents 3 --seed 5", data);
        ASSERT_EQ(table.code, 0) << table.output;
        EXPECT_NE(table.output.find("Pos"), std::string::npos) << table.output;
        EXPECT_NE(table.output.find(" You "), std::string::npos) << table.output;
        EXPECT_EQ(table.output.find("You (you)"), std::string::npos) << table.output;
        EXPECT_NE(table.output.find("Reward:"), std::string::npos) << table.output;

        const ProcessResult run =
            Race(std::string("--track ") + track + " --laps 1 --opponents 3 --seed 5 --json", data);
        ASSERT_EQ(run.code, 0) << run.output;
        // With exceptions turned off, output that is not JSON gives a discarded value instead of a
        // throw. The is_object check then fails and prints the raw output, which shows what went
        // wrong.
        const nlohmann::json result = nlohmann::json::parse(run.output, nullptr, false);
        ASSERT_TRUE(result.is_object()) << run.output;
        EXPECT_EQ(result["track"], track);
        EXPECT_EQ(result["raceType"], "Circuit");
        EXPECT_EQ(result["seed"], 5);
        // Three opponents and the player.
        ASSERT_EQ(result["racers"].size(), 4u);
        int players = 0;
        for (size_t i = 0; i < result["racers"].size(); ++i) {
            const nlohmann::json& r = result["racers"][i];
            // The list must come in finishing order: entry 0 holds position 1, entry 3 holds
            // position 4. The total times may therefore tie but never fall from one entry to the
            // next.
            EXPECT_EQ(r["position"], static_cast<int>(i) + 1);
            EXPECT_EQ(r["status"], "finished") << track << ": " << r.dump();
            EXPECT_GT(r["totalSeconds"].get<double>(), 20.0);
            players += r["player"].get<bool>() ? 1 : 0;
            if (i > 0) {
                EXPECT_GE(r["totalSeconds"].get<double>(),
                          result["racers"][i - 1]["totalSeconds"].get<double>());
            }
        }
        EXPECT_EQ(players, 1);
        EXPECT_TRUE(result["completed"].get<bool>());
        // A headless race must run faster than real time, so the simulated seconds exceed the
        // seconds the run took.
        EXPECT_GT(result["simulatedSeconds"].get<double>(), result["wallSeconds"].get<double>());
    }
}

TEST(RaceCommandTest, ATimeTrialEndsAfterTheLapsAskedAndCheckpointsGiveTimeEnough) {
    TempDir data;
    const ProcessResult trial =
        Race("--track Coastline --type TimeTrial --laps 1 --seed 2 --json", data);
    ASSERT_EQ(trial.code, 0) << trial.output;
    const nlohmann::json t = nlohmann::json::parse(trial.output, nullptr, false);
    ASSERT_TRUE(t.is_object()) << trial.output;
    // No opponents are asked for, and a time trial must then hold the player alone.
    ASSERT_EQ(t["racers"].size(), 1u);
    EXPECT_EQ(t["racers"][0]["status"], "finished");
    EXPECT_GT(t["racers"][0]["bestLapSeconds"].get<double>(), 20.0);

    // The clock of a checkpoints race lasts from one time checkpoint to the next.
    const ProcessResult checkpoints =
        Race("--track Hillclimb --type Checkpoints --laps 1 --opponents 3 --seed 2 --json", data);
    ASSERT_EQ(checkpoints.code, 0) << checkpoints.output;
    const nlohmann::json c = nlohmann::json::parse(checkpoints.output, nullptr, false);
    ASSERT_TRUE(c.is_object()) << checkpoints.output;
    // The player is in this list too, so the test also fails if the checkpoint clock runs out on
    // the player before the lap is done.
    for (const nlohmann::json& r : c["racers"]) EXPECT_EQ(r["status"], "finished") << r.dump();
}

// Winning Coastline unlocks Hillclimb once; a repeat win pays again but unlocks nothing.
TEST(RaceCommandTest, AnUnlockIsListedOnlyByTheRaceThatGaveIt) {
    // Both runs share this directory: the second can tell that the track is already unlocked only
    // from what the first one saved. A directory for each run would make both of them first wins.
    TempDir data;
    // With no opponents the player has nobody to lose to, so finishing is winning.
    const char* args = "--track Coastline --laps 1 --opponents 0 --seed 1 --json";
    for (bool first : {true, false}) {
        const ProcessResult run = Race(args, data);
        ASSERT_EQ(run.code, 0) << run.output;
        const nlohmann::json r = nlohmann::json::parse(run.output, nullptr, false);
        ASSERT_TRUE(r.is_object()) << run.output;
        EXPECT_EQ(r["reward"]["currency"], 1000) << first;
        // The key must be present in the first run and absent in the second, not merely empty.
        EXPECT_EQ(r["reward"].contains("trackUnlock"), first) << r["reward"].dump();
        // The value is read only where the key must exist, because operator[] on a const json
        // object has no defined result for a missing key.
        if (first) {
            EXPECT_EQ(r["reward"]["trackUnlock"], "HillclimbUnlocked");
        }
    }
}

TEST(RaceCommandTest, ADriftRaceWithTheCarEndsWithItsPointsAndMedal) {
    TempDir data;
    const ProcessResult run =
        Race("--track Hillclimb --type Drift --vehicle Comet --laps 1 --seed 3 --json", data);
    ASSERT_EQ(run.code, 0) << run.output;
    const nlohmann::json result = nlohmann::json::parse(run.output, nullptr, false);
    ASSERT_TRUE(result.is_object()) << run.output;
    EXPECT_TRUE(result["completed"].get<bool>());
    ASSERT_EQ(result["racers"].size(), 1u);
    EXPECT_EQ(result["racers"][0]["vehicle"], "Comet");
    const nlohmann::json& drift = result["drift"];
    ASSERT_TRUE(drift.is_object()) << run.output;
    const double points = drift["totalPoints"].get<double>();
    EXPECT_GT(points, 0);
    // The best drift may be zero, unlike the total points and the longest drift, which must both
    // be above it.
    EXPECT_GE(drift["bestDrift"].get<double>(), 0);
    EXPECT_GT(drift["longestDrift"].get<double>(), 0);
    // The track's medal thresholds are the defaults: 10,000, 5,000 and 1,000 points.
    const char* medal = points >= 10000 ? "Gold" : points >= 5000 ? "Silver" : points >= 1000 ? "Bronze" : "None";
    // The expected medal is worked out from the points this run scored, so the test does not
    // depend on an exact score. For example 6,200 points miss 10,000 but reach 5,000, which gives
    // Silver; a score exactly on a threshold earns its medal.
    EXPECT_EQ(drift["medal"], medal) << points;
    EXPECT_GT(result["reward"]["currency"].get<int>(), 0);

    // The same request without the JSON option, to check the drift line of the printed table.
    const ProcessResult table = Race("--track Hillclimb --type Drift --vehicle Comet --laps 1 --seed 3", data);
    EXPECT_NE(table.output.find("Drift points: "), std::string::npos) << table.output;
    // Other race types carry no drift result.
    const ProcessResult circuit =
        Race("--track Coastline --vehicle Comet --laps 1 --opponents 1 --seed 3 --json", data);
    ASSERT_EQ(circuit.code, 0) << circuit.output;
    EXPECT_FALSE(nlohmann::json::parse(circuit.output, nullptr, false).contains("drift"));
}

TEST(RaceCommandTest, ARequestThatCannotBeRacedIsAUsageError) {
    TempDir data;
    // The second member is only a part of the expected message. Where a refused name has no near
    // match the valid names are expected, and where one is near, the suggestion. The vehicle given
    // as a relative path points to something other than a vehicle and must be refused like any
    // unknown name.
    const struct {
        const char* args;
        const char* says;
    } cases[] = {
        // A refused name is named, with the valid ones (and the nearest, when one is near).
        {"--track Atlantis", "unknown track 'Atlantis'. The tracks are: Coastline, Hillclimb."},
        {"--track Hilclimb", "unknown track 'Hilclimb'; did you mean 'Hillclimb'?"},
        {"--track Coastline --vehicle Unicycle",
         "unknown vehicle 'Unicycle'. The vehicles are: Comet, Falcon, Sprite, Titan."},
        {"--track Coastline --vehicle ../scenes/Coastline", "unknown vehicle"},
        {"--track Coastline --type Demolition", "The race types are: Circuit, LapKnockout,"},
        {"--track Coastline --difficulty extreme",
         "unknown difficulty 'extreme'. The difficulties are: Easy, Medium, Hard."},
        // An option not understood is named, with the nearest valid one.
        {"--trak Coastline", "unknown option '--trak'; did you mean '--track'?"},
        {"--track Coastline --opponent 3", "did you mean '--opponents'?"},
        {"--track Coastline stray", "unexpected argument 'stray'"},
        {"--track Coastline --laps 0", "--laps"},
        {"--track Coastline --opponents 8", "--opponents"},
        {"--laps 2", "--track"},
    };
    // One data directory serves the whole table, since a refused request is expected to end with
    // code 2 rather than run a race.
    for (const auto& c : cases) {
        const ProcessResult r = Race(c.args, data);
        EXPECT_EQ(r.code, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.says), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(RaceCommandTest, NamesAreTakenWhateverTheirCaseAndSavedInTheirOwnSpelling) {
    TempDir data;
    // One simulated second is enough here: the names are settled before the race starts, and a run
    // cut short by its time limit must still exit with 0 and report its result.
    const ProcessResult run = Race(
        "--track coastline --type timetrial --difficulty hard --vehicle titan --seconds 1 --json",
        data);
    ASSERT_EQ(run.code, 0) << run.output;
    const nlohmann::json result = nlohmann::json::parse(run.output, nullptr, false);
    ASSERT_TRUE(result.is_object()) << run.output;
    EXPECT_EQ(result["track"], "Coastline");
    EXPECT_EQ(result["raceType"], "TimeTrial");
    EXPECT_EQ(result["racers"][0]["vehicle"], "Titan");
    // The race reads the saved keys the menu writes: in the game's own spelling.
    auto store = KeyValueStore::Open(data.Path() / kStoreFileName);
    // Opened after the process has ended, so the values come from what it wrote to disk rather
    // than from its memory.
    ASSERT_TRUE(store);
    EXPECT_EQ(store->GetString("AiDifficulty"), "Hard");
    EXPECT_EQ(store->GetString("PlayerVehicle"), "Titan");
    EXPECT_EQ(store->GetString("RaceType"), "TimeTrial");
}

}  // namespace
}  // namespace redline::test
