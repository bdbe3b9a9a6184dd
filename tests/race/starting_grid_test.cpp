/*
 * Checks how the race manager fills its starting grid: how many racers spawn, on which slots, from
 * which templates and under which names. Most tests go through LoadGrid, which writes racer
 * templates, loads a scene and runs the one frame that builds the grid; the result is then read
 * back by matching racer positions to slot positions. Tests that load more than once call
 * FreshEngine before each further load, which discards the engine, the journal and the log but
 * leaves the template files on disk. Random outcomes are made repeatable by seeding the generator
 * just before a load.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "control/opponent_control.h"
#include "platform/core/random.h"
#include "race/drift_point_controller.h"
#include "race/race_manager.h"
#include "race/time_trial_config.h"
#include "race_ui/racer_name.h"
#include "race_ui/racer_pointer.h"
#include "replay/ghost_vehicle.h"
#include "support/race_scenes.h"
#include "track/rank_manager.h"
#include "track/statistics.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

class StartingGridTest : public RaceTest {
protected:
    /// A race on `slots` grid slots (8 m apart on the last leg) whose grid is built by the first
    /// frame; `fields` override race manager fields.
    bool LoadGrid(nlohmann::json fields, int slots = 4, int opponents = 3) {
        // The scene names its racers by template path, so the files have to exist before LoadRace.
        WriteDefaultTemplates(opponents);
        RaceSceneOptions o;
        o.raceManager = DefaultRacers(opponents);
        // An argument of {} arrives as JSON null, which update would reject, hence the check.
        // update replaces whole top-level keys, so a given "opponentCars" takes the place of the
        // default list instead of extending it.
        if (fields.is_object()) o.raceManager.update(fields);
        o.gridSlots.clear();
        // Four slots lie at z = 50, 58, 66 and 74, far enough apart for the 0.01 tolerance in
        // SlotOf to match one slot at most.
        for (int k = 0; k < slots; ++k) o.gridSlots.push_back({0, 0, 50.0f + 8.0f * k});
        if (!LoadRace(o)) return false;
        Tick();
        return true;
    }
    /// The 1-based grid slot a racer was spawned on (racers do not move before the start).
    int SlotOf(const Statistics& racer) const {
        const Transform& grid = *Race().spawnpointContainer;
        for (int k = 0; k < grid.ChildCount(); ++k)
            if (Vector3::Distance(grid.GetChild(k)->Position(), racer.GetTransform().Position()) < 0.01f)
                return k + 1;
        // 0 means that the racer stands on no slot; NamesBySlot skips such racers.
        return 0;
    }
    /// Racer object names by slot.
    std::vector<std::string> NamesBySlot() const {
        // A slot that nobody took keeps an empty name, which is how a test can tell a gap in the
        // grid.
        std::vector<std::string> names(Race().spawnpoints.size());
        for (Statistics* r : Racers())
            if (int slot = SlotOf(*r); slot > 0) names[slot - 1] = r->GetGameObject().Name();
        return names;
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // following load.
    void WriteNames(const std::string& text) { std::ofstream(resources / "RacerNames.txt") << text; }
};

// One row of the clamping table: the values asked for, then the values the race manager must end
// up with.
struct Clamp {
    int slots, racers, start, laps;
    int wantRacers, wantStart, wantLaps;
};

TEST_F(StartingGridTest, RacersStartRankAndLapsAreClampedToTheGrid) {
    // In the first row 10 racers on 6 slots become 6, start rank 9 becomes 6 and 0 laps become 1.
    // The second row checks the upper lap limit, 5000 to 1000, and the fourth that values within
    // the limits, 1000 laps included, stay as they are. Zero and negative requests rise to 1.
    const Clamp cases[] = {
        {6, 10, 9, 0, 6, 6, 1},     {6, 10, 9, 5000, 6, 6, 1000}, {4, 0, 0, 3, 1, 1, 3},
        {4, 3, 2, 1000, 3, 2, 1000}, {4, -2, -5, -7, 1, 1, 1},
    };
    for (const Clamp& c : cases) {
        SCOPED_TRACE(testing::Message() << c.slots << " slots, " << c.racers << " racers");
        FreshEngine();
        // Five opponent templates and the player make up the largest grid of six without
        // duplicates. "Selected" makes the requested start rank count; the next test leaves it out
        // and gets a random slot.
        ASSERT_TRUE(LoadGrid({{"totalRacers", c.racers},
                              {"playerStartRank", c.start},
                              {"totalLaps", c.laps},
                              {"_playerSpawnPosition", "Selected"}},
                             c.slots, 5));
        EXPECT_EQ(Race().totalRacers, c.wantRacers);
        EXPECT_EQ(Race().playerStartRank, c.wantStart);
        EXPECT_EQ(Race().totalLaps, c.wantLaps);
        EXPECT_EQ(static_cast<int>(Racers().size()), c.wantRacers);
        // The clamped rank must also be the slot the player really stands on, not just a corrected
        // number.
        EXPECT_EQ(SlotOf(*Player()), c.wantStart);
    }
}

TEST_F(StartingGridTest, ARandomisedPlayerSlotIsNeverTheLast) {
    std::set<int> seen;
    for (uint64_t seed = 1; seed <= 30; ++seed) {
        FreshEngine();
        // Seeded in every round, so that each grid follows from its own seed and not from the
        // draws of the round before.
        Random::Seed(seed);
        ASSERT_TRUE(LoadGrid({{"totalRacers", 4}}));
        seen.insert(SlotOf(*Player()));
        EXPECT_EQ(Race().playerStartRank, SlotOf(*Player()));
    }
    // Over 30 seeds each of slots 1 to 3 must turn up and slot 4 must not. The set is sorted, so
    // ElementsAre can list the slots in order.
    EXPECT_THAT(seen, ElementsAre(1, 2, 3));

    // Two racers leave only slot 1 once the last is ruled out; a lone player gets slot 1 although
    // it is also the last.
    for (int racers : {1, 2}) {
        FreshEngine();
        ASSERT_TRUE(LoadGrid({{"totalRacers", racers}}));
        EXPECT_EQ(SlotOf(*Player()), 1) << racers;
    }
}

TEST_F(StartingGridTest, TooFewTemplatesForceDuplicatesAndFillEverySlot) {
    // Six racers need five opponents but only three templates exist, so "Order" cannot fill the
    // grid. The manager is expected to switch to random choice with duplicates.
    ASSERT_TRUE(LoadGrid({{"totalRacers", 6}, {"_aiSpawnType", "Order"}}, 6, 3));
    EXPECT_TRUE(Race().allowDuplicateRacers);
    EXPECT_EQ(Race()._aiSpawnType, AISpawnType::Randomized);
    EXPECT_EQ(Racers().size(), 6u);
    for (const std::string& name : NamesBySlot()) EXPECT_FALSE(name.empty());
}

TEST_F(StartingGridTest, OrderSpawnsTheTemplatesInListOrderAroundThePlayer) {
    ASSERT_TRUE(LoadGrid({{"_aiSpawnType", "Order"},
                          {"_playerSpawnPosition", "Selected"},
                          {"playerStartRank", 2}}));
    // The player holds slot 2, so the list runs on around it: its first template takes slot 1 and
    // the other two take slots 3 and 4.
    EXPECT_THAT(NamesBySlot(), ElementsAre("Rival1", "Falcon", "Rival2", "Rival3"));
    // The list is used up by spawning, so the templates cannot be read back from it afterwards.
    EXPECT_TRUE(Race().opponentCars.empty());
}

TEST_F(StartingGridTest, RandomisedOpponentsAreDistinctAndNeverBearThePlayersRacerName) {
    // A fourth template named like the player's racer.
    WriteRacerTemplate(resources.Path(), "Opponents/Twin", {.objectName = "Twin", .racerName = "Ace"});
    for (uint64_t seed = 1; seed <= 10; ++seed) {
        FreshEngine();
        Random::Seed(seed);
        nlohmann::json fields = {{"assignAiRacerNames", false}};
        nlohmann::json cars = DefaultRacers(3)["opponentCars"];
        cars.push_back({{"template", "Opponents/Twin"}});
        // Replaces the default list with four candidates for three places; without the name rule
        // some draws could pick Twin.
        fields["opponentCars"] = cars;
        ASSERT_TRUE(LoadGrid(fields));
        std::vector<std::string> names = NamesBySlot();
        // The player's slot changes with the seed, so its name is taken out and the rest compared
        // in any order.
        std::erase(names, "Falcon");
        EXPECT_THAT(names, UnorderedElementsAre("Rival1", "Rival2", "Rival3"));
    }
}

TEST_F(StartingGridTest, TemplatesThatAllBearThePlayersNameAreRefused) {
    WriteRacerTemplate(resources.Path(), "Opponents/Twin", {.objectName = "Twin", .racerName = "Ace"});
    WriteRacerTemplate(resources.Path(), "Opponents/Triplet",
                       {.objectName = "Triplet", .racerName = "Ace"});
    ASSERT_TRUE(LoadGrid({{"totalRacers", 3},
                          {"opponentCars",
                           {{{"template", "Opponents/Twin"}}, {{"template", "Opponents/Triplet"}}}}}));
    // Both candidates share the player's racer name, so of the three racers asked for only the
    // player is left. The log must name the refused templates as well as the shared name.
    EXPECT_EQ(Racers().size(), 1u);
    EXPECT_TRUE(log.ContainsPart("Twin, Triplet"));
    EXPECT_TRUE(log.ContainsPart("\"Ace\""));
    // The race still runs with the player alone.
    EXPECT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
}

TEST_F(StartingGridTest, SpawnedRacersLoseCloneAndTakeNamesFromTheNamesResource) {
    // The carriage return must not end up in "Bolt", the blank line counts as a name, and the
    // final line break must not add a fourth.
    WriteNames("Bolt\r\n\nNova\n");
    ASSERT_TRUE(LoadGrid({{"totalRacers", 4}, {"playerName", "Zed"}}));
    std::vector<std::string> racerNames;
    for (Statistics* r : Racers()) {
        EXPECT_EQ(r->GetGameObject().Name().find("(Clone)"), std::string::npos);
        if (r != Player()) racerNames.push_back(r->racerDetails.racerName);
    }
    // Three names ("" is one) for three opponents, each used once.
    EXPECT_THAT(racerNames, UnorderedElementsAre("Bolt", "", "Nova"));
    EXPECT_EQ(Player()->racerDetails.racerName, "Zed");
    // Each name leaves the list as it is handed out, so three names for three opponents leave
    // nothing.
    EXPECT_TRUE(Race().opponentNamesList.empty());
}

TEST_F(StartingGridTest, OpponentsLeftWithoutANameKeepTheirTemplatesName) {
    WriteNames("Bolt");
    ASSERT_TRUE(LoadGrid({{"totalRacers", 4}, {"assignPlayerName", false}}));
    std::vector<std::string> racerNames;
    for (Statistics* r : Racers()) racerNames.push_back(r->racerDetails.racerName);
    EXPECT_EQ(Player()->racerDetails.racerName, "Ace");
    // One name for three opponents: one becomes "Bolt" and the other two keep the "Rival" names of
    // their templates.
    EXPECT_EQ(std::count(racerNames.begin(), racerNames.end(), "Bolt"), 1);
    EXPECT_EQ(std::count_if(racerNames.begin(), racerNames.end(),
                            [](const std::string& n) { return n.rfind("Rival", 0) == 0; }),
              2);
}

TEST_F(StartingGridTest, AMissingNamesResourceIsReported) {
    ASSERT_TRUE(LoadGrid({}));
    EXPECT_TRUE(log.Contains("Names not found! Please add a .txt file named 'RacerNames' with a "
                             "list of names to /Resources folder."));
    // Finding the racer by the name "Rival1" also shows that without a names file the template's
    // racer name stays.
    EXPECT_EQ(RacerNamed("Rival1")->GetGameObject().Name(), "Rival1");
}

TEST_F(StartingGridTest, TagsPointersAndDifficultyAreHandedOut) {
    // Writes a template with a single component, enough for a tag or pointer that is only looked
    // up by type.
    auto writeMarker = [&](const std::string& path, const std::string& type) {
        std::ofstream(resources / (path + ".json"))
            << nlohmann::json{{"name", path}, {"components", {{{"type", type}}}}}.dump();
    };
    writeMarker("NameTag", "RacerName");
    writeMarker("PlayerPointer", "RacerPointer");
    writeMarker("OpponentPointer", "RacerPointer");
    ASSERT_TRUE(LoadGrid({{"racerName", {{"template", "NameTag"}}},
                          {"playerPointer", {{"template", "PlayerPointer"}}},
                          {"opponentPointer", {{"template", "OpponentPointer"}}},
                          {"aiDifficulty", "Hard"}}));
    // Collects distinct targets rather than counting markers, so two markers on one racer would
    // not pass for two marked racers. Tags go to the three opponents only, pointers to all four
    // racers.
    std::set<const Transform*> tagged, pointed;
    for (RacerName* tag : FindAll<RacerName>()) tagged.insert(tag->target.Get());
    for (RacerPointer* p : FindAll<RacerPointer>()) pointed.insert(p->target.Get());
    EXPECT_EQ(tagged.size(), 3u);
    EXPECT_EQ(pointed.size(), 4u);
    EXPECT_FALSE(tagged.contains(&Player()->GetTransform()));
    EXPECT_TRUE(pointed.contains(&Player()->GetTransform()));
    for (Statistics* r : Racers()) {
        // The player's template carries PlayerControl instead, so the null check passes over it.
        if (auto* driver = r->GetComponent<OpponentControl>()) {
            EXPECT_EQ(driver->difficulty, AiDifficulty::Hard);
        }
    }

    // The marker files are still on disk and the templates are set again, so only the two switches
    // can account for the missing markers.
    FreshEngine();
    ASSERT_TRUE(LoadGrid({{"racerName", {{"template", "NameTag"}}},
                          {"opponentPointer", {{"template", "OpponentPointer"}}},
                          {"showRacerNames", false},
                          {"showRacerPointers", false}}));
    EXPECT_TRUE(FindAll<RacerName>().empty());
    EXPECT_TRUE(FindAll<RacerPointer>().empty());
}

TEST_F(StartingGridTest, TimeTrialAndDriftGiveThePlayerItsExtraComponents) {
    WriteDefaultTemplates();
    // With speed 0 the scripted driver never moves the car, so its position can be compared
    // exactly with the start point after a frame.
    WriteRacerTemplate(resources.Path(), "PlayerVehicles/Still",
                       {.objectName = "Still", .racerName = "Ace", .player = true, .speed = 0});
    RaceSceneOptions o;
    o.raceManager = DefaultRacers();
    o.raceManager["playerCar"] = {{"template", "PlayerVehicles/Still"}};
    o.raceManager["_raceType"] = "TimeTrial";
    o.timeTrialStart = {{0, 0, 90}};
    ASSERT_TRUE(LoadRace(o));
    Tick();
    // Opponents are listed in the fields, yet a time trial must spawn the player alone.
    ASSERT_EQ(Racers().size(), 1u);
    EXPECT_EQ(Player()->GetTransform().Position(), Vector3(0, 0, 90));
    EXPECT_NE(Player()->GetComponent<TimeTrialConfig>(), nullptr);
    EXPECT_NE(Player()->GetComponent<GhostVehicle>(), nullptr);

    FreshEngine();
    // The options are reused with one field changed at a time, so the ghost stays switched off for
    // the drift race below as well.
    o.raceManager["enableGhostVehicle"] = false;
    ASSERT_TRUE(LoadRace(o));
    Tick();
    EXPECT_EQ(Player()->GetComponent<GhostVehicle>(), nullptr);

    FreshEngine();
    o.raceManager["_raceType"] = "Drift";
    ASSERT_TRUE(LoadRace(o));
    Tick();
    ASSERT_EQ(Racers().size(), 1u);
    EXPECT_EQ(Player()->GetGameObject().GetComponents<DriftPointController>().size(), 1u);
    EXPECT_EQ(Player()->GetComponent<TimeTrialConfig>(), nullptr);
}

TEST_F(StartingGridTest, NoPlayerVehicleMeansNoGridAndNoCountdown) {
    WriteDefaultTemplates();
    RaceSceneOptions o;
    o.raceManager = DefaultRacers();
    o.raceManager.erase("playerCar");
    ASSERT_TRUE(LoadRace(o));
    // Runs on long after the first frame, because a countdown would come later than the spawn and
    // leave its entry in the journal.
    Simulate(9);
    EXPECT_TRUE(log.Contains("Please add a player vehicle!"));
    EXPECT_TRUE(Racers().empty());
    EXPECT_EQ(FindRaceCall("SetCountDownText 3"), nullptr);
}

TEST_F(StartingGridTest, AGridWithoutSlotsSpawnsNobody) {
    ASSERT_TRUE(LoadGrid({}, 0));
    EXPECT_TRUE(Racers().empty());
    // The lower limit of one racer, seen in the clamping table, does not hold when there is no
    // slot at all.
    EXPECT_EQ(Race().totalRacers, 0);
}

TEST_F(StartingGridTest, TheRankingCountsTheSpawnedRacers) {
    ASSERT_TRUE(LoadGrid({{"totalRacers", 3}}));
    // The rank manager must take its counts from the racers on the grid, and the standings must be
    // refreshed once they are there.
    EXPECT_EQ(RankManager::instance->totalRacers, 3);
    EXPECT_EQ(RankManager::instance->currentRacers, 3);
    EXPECT_EQ(RankManager::instance->racerRanks.size(), 3u);
    EXPECT_NE(FindRaceCall("RefreshInRaceStandings"), nullptr);
}

TEST_F(StartingGridTest, ReplaceStringRemovesEveryOccurrence) {
    // Two suffixes in a row show that the search goes on after the first removal.
    EXPECT_EQ(RaceManager::ReplaceString("Bike(Clone)(Clone)", "(Clone)"), "Bike");
    EXPECT_EQ(RaceManager::ReplaceString("Bike", "(Clone)"), "Bike");
    EXPECT_EQ(RaceManager::ReplaceString("Bike", ""), "Bike");
}

}  // namespace
}  // namespace redline::test
