// Knock-outs, the end of the race and the rewards, on a race whose racers stand still.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "control/opponent_control.h"
#include "control/player_control.h"
#include "platform/core/layers.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "replay/replay_manager.h"
#include "support/race_scenes.h"
#include "track/rank_manager.h"
#include "track/statistics.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// LoadStarted writes templates with speed 0, so nobody laps, finishes or changes rank alone; the
// tests call the knock-out, finish and reward methods themselves and look at what follows.
class RaceRulesTest : public RaceTest {
protected:
    /// The player and three opponents, none of them driving, after the start signal.
    void LoadStarted(nlohmann::json fields = nlohmann::json::object()) {
        WriteRacerTemplate(resources.Path(), "PlayerVehicles/Falcon",
                           {.objectName = "Falcon", .racerName = "Ace", .player = true, .speed = 0});
        for (int k = 1; k <= 3; ++k)
            WriteRacerTemplate(resources.Path(), "Opponents/Rival" + std::to_string(k),
                               {.objectName = "Rival" + std::to_string(k),
                                .racerName = "Rival" + std::to_string(k),
                                .speed = 0});
        RaceSceneOptions o;
        o.raceManager = DefaultRacers(3);
        // Entry 0 belongs to first place, so position p is paid from entry p - 1.
        o.raceManager["raceRewards"] = {
            {{"currency", 1500}, {"vehicleUnlock", "FalconUnlocked"}},
            {{"currency", 800}, {"trackUnlock", "HillsUnlocked"}},
            {{"currency", 0}, {"vehicleUnlock", "Hawk"}, {"trackUnlock", "CoastUnlocked"}}};
        // The player is placed by playerStartRank and the opponents in order, so the line-up is
        // the same on each load.
        o.raceManager["_playerSpawnPosition"] = "Selected";
        o.raceManager["playerStartRank"] = 1;
        o.raceManager["_aiSpawnType"] = "Order";
        if (fields.is_object()) o.raceManager.update(fields);
        ASSERT_TRUE(LoadRace(o));
        ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
        // Loading and the countdown leave calls and log lines of their own; dropping them lets the
        // tests compare complete lists.
        RaceCalls().clear();
        log.Clear();
    }
    std::vector<std::string> RewardLines() const {
        std::vector<std::string> out;
        for (const LogCapture::Line& l : log.Lines())
            if (l.text.rfind("Reward ", 0) == 0) out.push_back(l.text);
        return out;
    }
};

TEST_F(RaceRulesTest, RewardsFollowTheFinishingPosition) {
    LoadStarted();
    Race().CalculateRaceRewards(1);
    EXPECT_EQ(Prefs::GetInt("Currency"), 1500);
    EXPECT_EQ(Prefs::GetInt("FalconUnlocked"), 1);
    EXPECT_THAT(RewardLines(), ElementsAre("Reward Currency : 1500", "Reward Vehicle : FalconUnlocked"));
    // The text is set once per reward, not once for the whole prize. Its parts are currency,
    // vehicle and track with " / " between, those not being paid stay empty, and the currency gets
    // a thousands separator.
    EXPECT_THAT(RaceCallTexts("SetRewardText "), ElementsAre("1,500 /  / ", " / FalconUnlocked / "));

    log.Clear();
    RaceCalls().clear();
    Race().CalculateRaceRewards(3);
    EXPECT_THAT(RewardLines(), ElementsAre("Reward Vehicle : Hawk", "Reward Track : CoastUnlocked"));
    EXPECT_EQ(Prefs::GetInt("Currency"), 1500);
    EXPECT_EQ(Prefs::GetInt("Hawk"), 1);

    // There are three entries, so 4 lies past the end, and 0 and -1 would index before the start;
    // all of them pay nothing.
    for (int pos : {4, 0, -1}) {
        log.Clear();
        Race().CalculateRaceRewards(pos);
        EXPECT_THAT(RewardLines(), IsEmpty()) << pos;
    }
    EXPECT_EQ(Prefs::GetInt("Currency"), 1500);
}

TEST_F(RaceRulesTest, AnUnlockIsPaidOnceAndTheCurrencyEveryTime) {
    LoadStarted();
    // A saved 1 marks the unlock as already owned, so second place pays just its 800: 200 + 800 =
    // 1000.
    Prefs::SetInt("HillsUnlocked", 1);
    Prefs::SetInt("Currency", 200);
    Race().CalculateRaceRewards(2);
    EXPECT_THAT(RewardLines(), ElementsAre("Reward Currency : 800"));
    EXPECT_THAT(RaceCallTexts("SetRewardText "), ElementsAre("800 /  / "));
    EXPECT_EQ(Prefs::GetInt("Currency"), 1000);
    Race().CalculateRaceRewards(1);
    Race().CalculateRaceRewards(1);
    // Two wins add 2 x 1500 to the 1000. The vehicle is listed once because the first win saved
    // FalconUnlocked as 1.
    EXPECT_EQ(Prefs::GetInt("Currency"), 4000);
    const std::vector<std::string> lines = RewardLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Reward Vehicle : FalconUnlocked"), 1);
}

TEST_F(RaceRulesTest, KnockOutTextsFollowTheRaceType) {
    // fail is the title and message shown when the player goes out; info is the end of the line
    // shown for an opponent, with its leading space since the name comes right before it.
    struct Case {
        const char* type;
        const char* fail;
        const char* info;
    };
    const Case cases[] = {
        {"Elimination", "ELIMINATED / You were eliminated from the race.", " eliminated."},
        {"LapKnockout", "KNOCKED OUT / You were knocked out of the race.", " knocked out."},
        {"Checkpoints", "TIMED OUT / You ran out of time.", " timed out."},
        {"Circuit", "TIMED OUT / You ran out of time.", " timed out."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        FreshEngine();
        LoadStarted({{"_raceType", c.type}, {"initialCheckpointTime", 100}, {"eliminationTime", 100}});
        Statistics& rival = *RacerNamed("Rival2");
        // An opponent's knock-out leaves the race running: a message appears, the car's child
        // objects go to the IgnoreCollision layer, and the count of current racers drops from 4 to
        // 3.
        Race().KnockoutRacer(rival);
        EXPECT_TRUE(rival.knockedOut);
        EXPECT_NE(FindRaceCall(std::string("RaceInfo Rival2") + c.info + " for 2 white"), nullptr);
        EXPECT_THAT(RaceCallTexts("SetFailRace"), IsEmpty());
        EXPECT_EQ(Race()._raceState, RaceState::Racing);
        const int ignore = LayerTable::NameToLayer("IgnoreCollision");
        EXPECT_EQ(rival.GetTransform().GetChild(0)->GetGameObject().Layer(), ignore);
        EXPECT_EQ(RankManager::instance->currentRacers, 3);

        Statistics& player = *Player();
        // For the player the same call also shows the fail screen, hands the car from
        // PlayerControl to OpponentControl and leaves the replay manager no longer recording.
        // raceCompleted stays false, because being knocked out is not finishing.
        Race().KnockoutRacer(player);
        EXPECT_THAT(RaceCallTexts("SetFailRace "), ElementsAre(c.fail));
        EXPECT_EQ(Race()._raceState, RaceState::KnockedOut);
        EXPECT_FALSE(player.GetComponent<PlayerControl>()->Enabled());
        EXPECT_TRUE(player.GetComponent<OpponentControl>()->Enabled());
        EXPECT_EQ(ReplayManager::instance->replayState, ReplayState::NONE);
        EXPECT_FALSE(Race().raceCompleted);
    }
}

TEST_F(RaceRulesTest, MessagesCanBeSwitchedOff) {
    LoadStarted({{"showRaceInfoMessages", false}});
    Race().KnockoutRacer(*RacerNamed("Rival1"));
    EXPECT_THAT(RaceCallTexts("RaceInfo"), IsEmpty());
}

TEST_F(RaceRulesTest, EndRaceShowsTheResultAndCompletesThreeSecondsLater) {
    LoadStarted();
    EXPECT_EQ(ReplayManager::instance->replayState, ReplayState::Recording);
    const double finish = Time::Now();
    Race().EndRace(2);
    EXPECT_TRUE(Race().raceCompleted);
    EXPECT_TRUE(log.Contains("End race"));
    EXPECT_NE(FindRaceCall("DisableRacePanelChildren"), nullptr);
    EXPECT_NE(FindRaceCall("SetFinishedText RACE COMPLETED"), nullptr);
    // The reward for second place is paid at once; the three seconds delay only the switch to
    // Complete.
    EXPECT_EQ(Prefs::GetInt("Currency"), 800);
    EXPECT_EQ(ReplayManager::instance->replayState, ReplayState::NONE);
    ASSERT_TRUE(RunUntil([&] { return Race()._raceState == RaceState::Complete; }, 4));
    EXPECT_NEAR(Time::Now() - finish, 3, 0.05);
}

TEST_F(RaceRulesTest, AutoStartReplayPlaysBehindTheCompletePanel) {
    LoadStarted({{"autoStartReplay", true}});
    Race().EndRace(1);
    ReplayManager& replay = *ReplayManager::instance;
    replay.TotalFrames = 500;  // what the recording would have counted
    ASSERT_TRUE(RunUntil([&] { return Race()._raceState == RaceState::Complete; }, 4));
    EXPECT_EQ(replay.replayState, ReplayState::Playing);
    EXPECT_NE(FindRaceCall("ActivateCinematicCamera"), nullptr);
    // Both kinds of control must be off, or they would steer the cars against the replay. A racer
    // may lack either component, hence the checks for null.
    for (Statistics* r : Racers()) {
        EXPECT_TRUE(r->finishedRace);
        if (auto* p = r->GetComponent<PlayerControl>()) {
            EXPECT_FALSE(p->Enabled());
        }
        if (auto* o = r->GetComponent<OpponentControl>()) {
            EXPECT_FALSE(o->Enabled());
        }
    }

    // With nothing recorded there is no replay.
    FreshEngine();
    LoadStarted({{"autoStartReplay", true}});
    Race().EndRace(1);
    ASSERT_TRUE(RunUntil([&] { return Race()._raceState == RaceState::Complete; }, 4));
    EXPECT_EQ(ReplayManager::instance->replayState, ReplayState::NONE);
    EXPECT_EQ(FindRaceCall("ActivateCinematicCamera"), nullptr);
}

TEST_F(RaceRulesTest, WithoutAReplayManagerTheRaceStillEnds) {
    WriteDefaultTemplates();
    RaceSceneOptions o;
    o.raceManager = DefaultRacers();
    o.raceManager["autoStartReplay"] = true;
    // Recording normally stops on a knock-out and at the end, and a replay would then be asked
    // for, so both paths have to cope with a missing manager.
    o.replayManager = false;
    ASSERT_TRUE(LoadRace(o));
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
    Race().KnockoutRacer(*RacerNamed("Rival1"));
    Race().EndRace(1);
    EXPECT_TRUE(RunUntil([&] { return Race()._raceState == RaceState::Complete; }, 4));
}

TEST_F(RaceRulesTest, EliminationWalkDropsKnockedOutEntriesAndFinishesALonePlayer) {
    LoadStarted({{"_raceType", "Elimination"}, {"eliminationTime", 1000}});
    ASSERT_EQ(Race().eliminationList.size(), 4u);
    // Set directly instead of through KnockoutRacer, so the list still holds the two when the walk
    // begins.
    for (const char* n : {"Rival1", "Rival2"}) RacerNamed(n)->knockedOut = true;
    Race().AllOpponentsEliminated();
    // Rival2 moved into Rival1's index and waits for the next walk.
    std::vector<std::string> left;
    for (const Ref<Statistics>& s : Race().eliminationList) left.push_back(s->racerDetails.racerName);
    EXPECT_EQ(left.size(), 3u);
    EXPECT_FALSE(Player()->finishedRace);
    RacerNamed("Rival3")->knockedOut = true;
    Race().AllOpponentsEliminated();
    // Rival2 and Rival3 are neighbours in the list now, so the first walk takes out one and a
    // second is needed for the other. With the player alone, the walk finishes the player, and
    // that completes the race.
    Race().AllOpponentsEliminated();
    ASSERT_EQ(Race().eliminationList.size(), 1u);
    EXPECT_TRUE(Player()->finishedRace);
    EXPECT_TRUE(Race().raceCompleted);
}

}  // namespace
}  // namespace redline::test
