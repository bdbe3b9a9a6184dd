/*
 * Checks how racers are put in order and numbered during a race, with progress set by hand and
 * time simulated in short steps. Each test loads its grid through LoadFour, then typically changes
 * completions, speed records or drift points, lets time run and reads the outcome. That outcome
 * has two parts: the rank slots read by Order(), which follow the values quickly, and the rank
 * stored on each racer, which is rewritten only twice a second. The waits are chosen around that
 * gap.
 */
#include "track/rank_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "race/drift_point_controller.h"
#include "support/race_scenes.h"
#include "track/progress_tracker.h"
#include "track/statistics.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;

class RankManagerTest : public RaceTest {
protected:
    /// Four racers on the grid, before the start; their trackers are switched off so that
    /// tests set completions by hand.
    void LoadFour(nlohmann::json fields = nlohmann::json::object()) {
        WriteDefaultTemplates(3);
        RaceSceneOptions o;
        o.raceManager = DefaultRacers(3);
        o.raceManager["_playerSpawnPosition"] = "Selected";
        o.raceManager["playerStartRank"] = 1;
        o.raceManager["_aiSpawnType"] = "Order";
        // Merged last, so a key passed by a test replaces the default set above.
        o.raceManager.update(fields);
        // ASSERT macros leave only the function they stand in and need a void return type, so this
        // helper returns nothing.
        ASSERT_TRUE(LoadRace(o));
        Tick();
        for (Statistics* r : Racers()) r->GetComponent<ProgressTracker>()->SetEnabled(false);
    }
    void SetCompletion(const std::string& racerName, float completion) {
        RacerNamed(racerName)->GetComponent<ProgressTracker>()->raceCompletion = completion;
    }
    /// Racer names by rank slot, best first.
    std::vector<std::string> Order() const {
        std::vector<std::string> out;
        // An empty slot shows as "-" instead of being skipped, which keeps the index in the result
        // equal to the slot index.
        for (const Ranker& r : RankManager::instance->racerRanks)
            out.push_back(r.racer ? r.racer->GetComponent<Statistics>()->racerDetails.racerName : "-");
        return out;
    }
    std::vector<int> Ranks(const std::vector<std::string>& names) const {
        std::vector<int> out;
        for (const std::string& n : names) out.push_back(RacerNamed(n)->rank);
        return out;
    }
    const std::vector<std::string> all_ = {"You", "Rival1", "Rival2", "Rival3"};
};

TEST_F(RankManagerTest, RanksAreWrittenFirstAfterATenthOfASecondThenTwiceASecond) {
    LoadFour();
    SetCompletion("Rival2", 30);
    SetCompletion("Rival3", 20);
    SetCompletion("Rival1", 10);
    EXPECT_THAT(Ranks(all_), ElementsAre(0, 0, 0, 0));
    // The first ranks are due at 0.1 s and the next at 0.6 s. This step ends at 0.12 s, the next
    // at 0.42 s with the slots reordered but the old rank 4 still stored, and the last at 0.62 s,
    // after the second write.
    Simulate(0.12);
    EXPECT_THAT(Order(), ElementsAre("Rival2", "Rival3", "Rival1", "You"));
    EXPECT_THAT(Ranks(all_), ElementsAre(4, 3, 1, 2));
    SetCompletion("You", 50);
    Simulate(0.3);
    EXPECT_EQ(Order().front(), "You");
    EXPECT_EQ(RacerNamed("You")->rank, 4);
    Simulate(0.2);
    EXPECT_EQ(RacerNamed("You")->rank, 1);
}

TEST_F(RankManagerTest, EqualCompletionsKeepTheLastRanking) {
    LoadFour();
    SetCompletion("Rival1", 10);
    SetCompletion("Rival2", 10);
    for (const char* n : {"You", "Rival3"}) SetCompletion(n, 0);
    Simulate(0.6);
    // Whoever came out ahead keeps its place while the completions stay equal.
    const std::string ahead = Order()[0];
    const std::string behind = Order()[1];
    RacerNamed(ahead)->rank = 1;
    RacerNamed(behind)->rank = 2;
    // Each round lasts half a second, so the stored ranks are rewritten while the tie holds.
    for (int k = 0; k < 4; ++k) {
        Simulate(0.5);
        EXPECT_EQ(Order()[0], ahead);
        EXPECT_EQ(RacerNamed(ahead)->rank, 1);
    }
    // Swap the last ranks: the tie-break follows them.
    RacerNamed(ahead)->rank = 2;
    RacerNamed(behind)->rank = 1;
    Tick();
    EXPECT_EQ(Order()[0], behind);
    // The slot holds the completion less a small share for the last rank: at rank 1, 10 becomes
    // 9.9999. That difference breaks the tie.
    EXPECT_NEAR(RankManager::instance->racerRanks[0].raceCompletion, 10 - 1 / 10000.0f, 1e-5f);
}

TEST_F(RankManagerTest, ASpeedTrapRaceRanksBySpeedRecord) {
    LoadFour({{"_raceType", "SpeedTrap"}});
    // The highest completion goes to the player, who must still come third, so completion cannot
    // be what decides here.
    SetCompletion("You", 90);
    RacerNamed("Rival3")->speedRecord = 300;
    RacerNamed("Rival1")->speedRecord = 200;
    RacerNamed("You")->speedRecord = 100;
    Simulate(0.6);
    EXPECT_THAT(Ranks({"Rival3", "Rival1", "You", "Rival2"}), ElementsAre(1, 2, 3, 4));
}

TEST_F(RankManagerTest, DriftRanksAreMedalGrades) {
    // The limits 10000, 5000 and 1000 belong to the better grade: 1000 points give rank 3, 999
    // give rank 4.
    const std::pair<float, int> cases[] = {{12000, 1}, {10000, 1}, {7000, 2}, {5000, 2},
                                           {1000, 3},  {999, 4},   {0, 4}};
    for (const auto& [points, rank] : cases) {
        FreshEngine();
        LoadFour({{"_raceType", "Drift"}});
        // A drift race puts only the player on the grid, although three opponents are configured.
        ASSERT_EQ(Racers().size(), 1u);
        Player()->GetComponent<DriftPointController>()->totalDriftPoints = points;
        Simulate(0.2);
        EXPECT_EQ(Player()->rank, rank) << points;
    }
}

TEST_F(RankManagerTest, KnockedOutRacersLeaveTheRanking) {
    LoadFour({{"_raceType", "LapKnockout"}});
    SetCompletion("You", 40);
    SetCompletion("Rival1", 30);
    SetCompletion("Rival2", 20);
    SetCompletion("Rival3", 10);
    Simulate(0.2);
    RankManager& ranks = *RankManager::instance;
    Statistics* last = Race().GetLastPlace();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->racerDetails.racerName, "Rival3");
    Race().KnockoutRacer(*last);
    EXPECT_EQ(ranks.currentRacers, 3);
    EXPECT_EQ(ranks.totalRacers, 4);
    // The slots keep an entry for the knocked-out racer, while the list of racers still being
    // ranked shrinks. That is why Order() below still ends with Rival3, with its old rank 4.
    EXPECT_EQ(ranks.racerRanks.size(), 4u);
    EXPECT_EQ(ranks.racerStats.size(), 3u);
    Simulate(0.5);
    EXPECT_THAT(Order(), ElementsAre("You", "Rival1", "Rival2", "Rival3"));
    EXPECT_THAT(Ranks(all_), ElementsAre(1, 2, 3, 4));

    // A leader knocked out keeps its rank; the others are ranked 1 to 2 again.
    Race().KnockoutRacer(*Player());
    Simulate(0.5);
    EXPECT_EQ(ranks.currentRacers, 2);
    // Two racers now hold rank 1, the player from before the knockout and Rival1 from the new
    // count, so a rank is not unique once someone is out.
    EXPECT_EQ(Player()->rank, 1);
    EXPECT_THAT(Ranks({"Rival1", "Rival2"}), ElementsAre(1, 2));
    EXPECT_EQ(Race().GetLastPlace()->racerDetails.racerName, "Rival2");
}

TEST_F(RankManagerTest, TheRankingStandsStillWhilePaused) {
    LoadFour();
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
    // Zero serves as a marker: a rank write during the pause would replace it.
    for (Statistics* r : Racers()) r->rank = 0;
    Race().PauseRace();
    Simulate(2);
    EXPECT_THAT(Ranks(all_), ElementsAre(0, 0, 0, 0));
    // PauseRace toggles, so the second call resumes the race.
    Race().PauseRace();
    Simulate(0.6);
    EXPECT_NE(Player()->rank, 0);
}

}  // namespace
}  // namespace redline::test
