// Whole races on the small test track: racers driven along the route from the start signal to
// the end of the race, under the rules of each race type.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "control/opponent_control.h"
#include "control/player_control.h"
#include "platform/core/layers.h"
#include "platform/storage/prefs.h"
#include "race/race_manager.h"
#include "race/time_trial_config.h"
#include "replay/ghost_vehicle.h"
#include "replay/replay_manager.h"
#include "support/race_scenes.h"
#include "track/rank_manager.h"
#include "track/statistics.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Plays whole races on a small track with scripted racers of known speed, so that the finishing
// order and the moments of knockout can be worked out beforehand. A test writes the racer
// templates, loads a scene with the rules of one race type, waits for the start signal and then
// simulates until a condition holds or a time limit passes. Results are read from the racers'
// statistics, the saved preferences and the recorded calls to the race display. Templates must be
// written before the scene is loaded.
class RaceFlowTest : public RaceTest {
protected:
    /// Four racers in grid order: the player (at `playerSpeed`, on slot `playerSlot`) and the
    /// rivals at 28, 26 and 24 m/s on the other slots in list order.
    bool LoadFour(nlohmann::json fields, float playerSpeed = 30, int playerSlot = 1) {
        WriteDefaultTemplates(3);
        // Written after the default templates, so the Falcon on disk is the one with the speed
        // asked for.
        WriteRacerTemplate(resources.Path(), "PlayerVehicles/Falcon",
                           {.objectName = "Falcon", .racerName = "Ace", .player = true,
                            .speed = playerSpeed});
        RaceSceneOptions o;
        o.raceManager = DefaultRacers(3);
        // The fixed slot and the list order for the rivals rule out a random grid, on which the
        // expected ranks and knockouts depend.
        o.raceManager["_playerSpawnPosition"] = "Selected";
        o.raceManager["playerStartRank"] = playerSlot;
        o.raceManager["_aiSpawnType"] = "Order";
        o.raceManager["raceRewards"] = {{{"currency", 1500}}, {{"currency", 800}},
                                        {{"currency", 300}}};
        // Merged last, so a test's own fields win over the defaults above. A key that is given
        // replaces its whole value: passing raceRewards would drop the three rewards set here.
        o.raceManager.update(fields);
        return LoadRace(o);
    }
    double StartTime() {
        // A missed start is recorded as a failure but does not end the test, and the current time
        // is returned all the same.
        EXPECT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
        return Time::Now();
    }
    /// Game time of the first message whose text starts with `text`; -1 if none.
    static double MessageTime(const std::string& text) {
        // rfind with position 0 matches only at the beginning of the text. Calls recorded as
        // "ShowRaceInfo ..." are therefore not found here, only those that begin with "RaceInfo ".
        for (const RaceCall& c : RaceCalls())
            if (c.what.rfind("RaceInfo " + text, 0) == 0) return c.time;
        // Any start time is zero or later, so a missing message also fails the checks that compare
        // against it.
        return -1;
    }
    // The names come in the order of Racers(), not in the order the racers went out. Tests with
    // several names out therefore compare without order and use MessageTime for the sequence.
    std::vector<std::string> KnockedOut() const {
        std::vector<std::string> out;
        for (Statistics* r : Racers())
            if (r->knockedOut) out.push_back(r->racerDetails.racerName);
        return out;
    }
};

TEST_F(RaceFlowTest, ACircuitRaceRunsFromTheGridToTheRewards) {
    ASSERT_TRUE(LoadFour({{"totalLaps", 2}}));
    StartTime();
    EXPECT_EQ(ReplayManager::instance->replayState, ReplayState::Recording);
    EXPECT_EQ(ReplayManager::instance->racers.size(), 4u);
    ASSERT_TRUE(RunUntil([&] { return Race().raceCompleted; }, 60));
    Statistics& player = *Player();
    EXPECT_TRUE(player.finishedRace);
    // The lap number starts at 1 and rises at each crossing, so two finished laps leave it at 3.
    EXPECT_EQ(player.lap, 3);
    EXPECT_EQ(player.rank, 1);
    EXPECT_NE(FindRaceCall("ShowRaceInfo Final Lap!"), nullptr);
    EXPECT_TRUE(log.Contains("Reward Currency : 1500"));
    EXPECT_EQ(Prefs::GetInt("Currency"), 1500);
    EXPECT_GT(player.bestLapCounter, 10);
    // Exact equality holds because the saved best lap must be the very same float, not a rounded
    // copy.
    EXPECT_EQ(Prefs::GetFloat("BestTimeFloatTestTrack"), player.bestLapCounter);
    // The computer takes over the finished player's vehicle, which drives on.
    EXPECT_TRUE(player.GetComponent<OpponentControl>()->Enabled());
    EXPECT_EQ(ReplayManager::instance->replayState, ReplayState::NONE);
    const double finished = Time::Now();
    // The race is completed first and reaches the Complete state about 3 s later, so the limit of
    // 4 s leaves room for that delay.
    ASSERT_TRUE(RunUntil([&] { return Race()._raceState == RaceState::Complete; }, 4));
    EXPECT_NEAR(Time::Now() - finished, 3, 0.05);

    // The others finish in turn and keep driving.
    ASSERT_TRUE(RunUntil(
        [&] {
            for (Statistics* r : Racers())
                if (!r->finishedRace) return false;
            return true;
        },
        30));
    // The speeds of 28, 26 and 24 m/s decide these places.
    EXPECT_THAT((std::vector<int>{RacerNamed("Rival1")->rank, RacerNamed("Rival2")->rank,
                                  RacerNamed("Rival3")->rank}),
                ElementsAre(2, 3, 4));
    // Checked again after the rivals have finished: their finishes must not pay the player a
    // second time.
    EXPECT_EQ(Prefs::GetInt("Currency"), 1500);
}

TEST_F(RaceFlowTest, LapKnockoutWithFourRacersOverThreeLaps) {
    ASSERT_TRUE(LoadFour({{"_raceType", "LapKnockout"}, {"totalLaps", 9}}));
    const double start = StartTime();
    // The 9 laps asked for do not hold. One racer goes out per lap, so four racers need three laps
    // to leave one.
    EXPECT_EQ(Race().totalLaps, 3);

    ASSERT_TRUE(RunUntil([&] { return !KnockedOut().empty(); }, 30));
    EXPECT_THAT(KnockedOut(), ElementsAre("Rival3"));
    // Rival2 has just begun lap 2, which shows that the knockout comes when the last but one
    // crosses the line, without waiting for Rival3 to get there.
    EXPECT_EQ(RacerNamed("Rival2")->lap, 2) << "out when the second to last completed lap 1";
    EXPECT_EQ(RankManager::instance->currentRacers, 3);

    ASSERT_TRUE(RunUntil([&] { return KnockedOut().size() == 2; }, 30));
    EXPECT_THAT(KnockedOut(), UnorderedElementsAre("Rival3", "Rival2"));
    EXPECT_EQ(RacerNamed("Rival1")->lap, 3);

    ASSERT_TRUE(RunUntil([&] { return Race().raceCompleted; }, 30));
    // The leader finished and the last one left went out in the same moment.
    EXPECT_THAT(KnockedOut(), UnorderedElementsAre("Rival3", "Rival2", "Rival1"));
    EXPECT_TRUE(Player()->finishedRace);
    EXPECT_EQ(Player()->lap, 4);
    EXPECT_EQ(Prefs::GetInt("Currency"), 1500);
    EXPECT_GT(MessageTime("Rival2 knocked out."), MessageTime("Rival3 knocked out."));
    // This also catches a missing message, whose time of -1 would otherwise let the comparison
    // above pass.
    EXPECT_GT(MessageTime("Rival3 knocked out."), start);
    EXPECT_EQ(RankManager::instance->currentRacers, 1);
}

TEST_F(RaceFlowTest, ASlowPlayerIsKnockedOutAfterTheFirstLap) {
    // At 20 m/s from the last slot the player is slower than the slowest rival, at 24 m/s, and so
    // is the first to go.
    ASSERT_TRUE(LoadFour({{"_raceType", "LapKnockout"}}, 20, 4));
    StartTime();
    ASSERT_TRUE(RunUntil([&] { return Player()->knockedOut; }, 30));
    EXPECT_EQ(Race()._raceState, RaceState::KnockedOut);
    EXPECT_NE(FindRaceCall("SetFailRace KNOCKED OUT / You were knocked out of the race."), nullptr);
    EXPECT_TRUE(Player()->GetComponent<OpponentControl>()->Enabled());
    // Losing the player does not complete the race, and no reward is paid.
    EXPECT_FALSE(Race().raceCompleted);
    EXPECT_THAT(KnockedOut(), ElementsAre("You"));
    EXPECT_EQ(Prefs::GetInt("Currency"), 0);
    // The fail panel stays: a pause would have returned to Racing when resumed.
    Race().PauseRace();
    EXPECT_EQ(Race()._raceState, RaceState::KnockedOut);
    // The time scale shows that the pause had no effect at all: a paused game would not be running
    // at 1.
    EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(RaceFlowTest, EliminationEveryThirtySecondsUntilThePlayerIsAlone) {
    // Twenty laps keep the finish line from deciding the race. At 30 m/s a lap takes over 10 s, so
    // the laps would need more than 200 s, while the last elimination is due at 90 s.
    ASSERT_TRUE(LoadFour({{"_raceType", "Elimination"}, {"totalLaps", 20}, {"eliminationTime", 30}}));
    const double start = StartTime();
    ASSERT_TRUE(RunUntil([&] { return Player()->finishedRace; }, 100));
    // The elimination clock runs on frame times summed in single precision: a few frames late
    // after a minute and a half.
    EXPECT_NEAR(MessageTime("Rival3 eliminated.") - start, 30, 0.1);
    EXPECT_NEAR(MessageTime("Rival2 eliminated.") - start, 60, 0.1);
    EXPECT_NEAR(MessageTime("Rival1 eliminated.") - start, 90, 0.1);
    EXPECT_NEAR(Time::Now() - start, 90, 0.1);
    EXPECT_TRUE(Race().raceCompleted);
    EXPECT_EQ(Player()->rank, 1);
    EXPECT_EQ(Prefs::GetInt("Currency"), 1500);
    // One entry is left, since three of the four racers were eliminated.
    EXPECT_EQ(Race().eliminationList.size(), 1u);
    // The elimination clock stops with the race.
    ASSERT_TRUE(RunUntil([&] { return Race()._raceState == RaceState::Complete; }, 4));
    // Read only once the state is Complete; a clock still running would change the value during
    // the second simulated next.
    const float counter = Race().eliminationCounter;
    Simulate(1);
    EXPECT_EQ(Race().eliminationCounter, counter);
}

TEST_F(RaceFlowTest, EliminationsGoOnAfterThePlayerIsOut) {
    // No elimination time is given, so the 30 s between eliminations is the default.
    ASSERT_TRUE(LoadFour({{"_raceType", "Elimination"}, {"totalLaps", 20}}, 20, 4));
    const double start = StartTime();
    ASSERT_TRUE(RunUntil([&] { return Player()->knockedOut; }, 40));
    EXPECT_NEAR(Time::Now() - start, 30, 0.1);
    EXPECT_NE(FindRaceCall("SetFailRace ELIMINATED / You were eliminated from the race."), nullptr);
    // The player went at 30 s, so two more eliminations, at 60 s and 90 s, bring the count to
    // three.
    ASSERT_TRUE(RunUntil([&] { return KnockedOut().size() == 3; }, 70));
    EXPECT_NEAR(Time::Now() - start, 90, 0.1);
    EXPECT_THAT(KnockedOut(), UnorderedElementsAre("You", "Rival3", "Rival2"));
    EXPECT_FALSE(RacerNamed("Rival1")->finishedRace);
    EXPECT_FALSE(Race().raceCompleted);
    // Forty seconds is longer than one elimination interval, so a clock that still took racers
    // would have removed Rival1 by now.
    Simulate(40);
    EXPECT_EQ(KnockedOut().size(), 3u);
}

TEST_F(RaceFlowTest, ATimeTrialStartsAtTheFinishLineAndLapsForever) {
    WriteDefaultTemplates(0);
    RaceSceneOptions o;
    o.raceManager = DefaultRacers(0);
    o.raceManager["_raceType"] = "TimeTrial";
    // One lap is set, yet the player goes on to lap 4 below without finishing: a time trial does
    // not end by its lap count here.
    o.raceManager["totalLaps"] = 1;
    o.timeTrialStart = {{0, 0, 70}};
    ASSERT_TRUE(LoadRace(o));
    Tick();
    Statistics& player = *Player();
    EXPECT_EQ(Race()._raceState, RaceState::Racing);
    EXPECT_NE(FindRaceCall("ActivatePlayerCamera"), nullptr);
    EXPECT_NE(FindRaceCall("ShowRaceInfo Auto Drive..."), nullptr);
    EXPECT_FALSE(player.GetComponent<PlayerControl>()->Enabled());
    EXPECT_TRUE(player.GetComponent<OpponentControl>()->Enabled());
    EXPECT_FALSE(Race().raceStarted);

    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 5));
    const double start = Time::Now();
    // The start comes from reaching the line under automatic drive, not from a countdown, which is
    // why no "3" may have been shown.
    EXPECT_LT(start, 2);
    EXPECT_EQ(FindRaceCall("SetCountDownText 3"), nullptr);
    EXPECT_NE(FindRaceCall("SetCountDownText GO!"), nullptr);
    EXPECT_TRUE(player.GetComponent<PlayerControl>()->Enabled());
    EXPECT_FALSE(player.GetComponent<OpponentControl>()->Enabled());
    EXPECT_TRUE(player.GetComponent<GhostVehicle>()->record);
    // The lap is recorded by the player's ghost, while the replay manager stays idle.
    EXPECT_EQ(ReplayManager::instance->replayState, ReplayState::NONE);
    Simulate(1.1);
    // The component that handled the drive to the line must be gone about a second after the
    // start.
    EXPECT_EQ(player.GetComponent<TimeTrialConfig>(), nullptr);
    EXPECT_THAT(RaceCallTexts("SetCountDownText "), ElementsAre("GO!", ""));

    ASSERT_TRUE(RunUntil([&] { return player.lap == 4; }, 60));
    EXPECT_FALSE(player.finishedRace);
    // A scripted driver at constant speed laps evenly, so the best and the previous lap differ
    // only by frame timing.
    EXPECT_NEAR(player.bestLapCounter, player.prevLapCounter, 0.2f);
    EXPECT_GT(player.bestLapCounter, 10);
    EXPECT_EQ(RaceCallTexts("SetCountDownText GO!").size(), 1u);
}

TEST_F(RaceFlowTest, ATimeTrialWithoutAutoDriveLeavesThePlayerInControl) {
    WriteDefaultTemplates(0);
    RaceSceneOptions o;
    o.raceManager = DefaultRacers(0);
    o.raceManager["_raceType"] = "TimeTrial";
    // Without automatic drive no opponent control is added to the player at all, whereas in the
    // test before it exists and is switched off at the line.
    o.raceManager["timeTrialAutoDrive"] = false;
    o.timeTrialStart = {{0, 0, 90}};
    ASSERT_TRUE(LoadRace(o));
    Tick();
    Statistics& player = *Player();
    EXPECT_TRUE(player.GetComponent<PlayerControl>()->Enabled());
    EXPECT_EQ(player.GetComponent<OpponentControl>(), nullptr);
    EXPECT_EQ(FindRaceCall("ShowRaceInfo Auto Drive..."), nullptr);
    Simulate(1);
    // The lap clock must not run on the way to the line; it counts from the start, so 2 s of
    // racing later it reads 2.
    EXPECT_EQ(player.lapTimeCounter, 0);
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 5));
    Simulate(2);
    EXPECT_NEAR(player.lapTimeCounter, 2, 0.05);
}

TEST_F(RaceFlowTest, BodiesPassingThroughTriggerVolumesCountLapsAndSpeedTraps) {
    // Racers with bodies, together with the scene's triggers, make the laps and the trap count
    // through physics contacts.
    WriteRacerTemplate(resources.Path(), "PlayerVehicles/Falcon",
                       {.objectName = "Falcon", .racerName = "Ace", .player = true, .speed = 30,
                        .body = true});
    WriteRacerTemplate(resources.Path(), "Opponents/Rival1",
                       {.objectName = "Rival1", .racerName = "Rival1", .speed = 30, .body = true});
    RaceSceneOptions o;
    o.raceManager = DefaultRacers(1);
    o.raceManager["_raceType"] = "SpeedTrap";
    o.raceManager["totalRacers"] = 2;
    o.raceManager["totalLaps"] = 2;
    o.raceManager["_playerSpawnPosition"] = "Selected";
    o.raceManager["playerStartRank"] = 1;
    o.triggers = true;
    o.checkpoints = {{.name = "Trap", .type = "Speedtrap", .position = {100, 0, 50}}};
    ASSERT_TRUE(LoadRace(o));
    StartTime();
    ASSERT_TRUE(RunUntil([&] { return Race().raceCompleted; }, 60));
    Statistics& player = *Player();
    EXPECT_EQ(player.lap, 3);
    // 30 m/s is 67.1 mph, recorded as 67. The trap is passed once a lap and the speeds add up, so
    // two laps give 134.
    EXPECT_FLOAT_EQ(player.speedRecord, 2 * 67);
    EXPECT_THAT(RaceCallTexts("ShowRaceInfo + "), ElementsAre("67 mph", "67 mph"));
    // The rival has the same speed but starts behind, so when the player finishes it has passed
    // the trap twice and the line only once.
    EXPECT_EQ(RacerNamed("Rival1")->lap, 2);
    EXPECT_FLOAT_EQ(RacerNamed("Rival1")->speedRecord, 2 * 67);
}

TEST_F(RaceFlowTest, ARespawnedRacerStillCrossesTheFinishLineWithTheGamesLayers) {
    CopyGameResources();
    // The layer names looked up below, and the one given to the triggers, come from this table, so
    // it is loaded before the scene.
    ASSERT_TRUE(LayerTable::LoadSettings(resources / "layers.json"));
    WriteRacerTemplate(resources.Path(), "PlayerVehicles/Falcon",
                       {.objectName = "Falcon", .racerName = "Ace", .player = true, .speed = 30,
                        .body = true});
    RaceSceneOptions o;
    o.raceManager = DefaultRacers(0);
    o.raceManager["totalRacers"] = 1;
    o.triggers = true;
    o.triggerLayer = "Track";
    ASSERT_TRUE(LoadRace(o));
    StartTime();
    Statistics& player = *Player();
    // Round the route to its last node, then back onto it by a respawn: 60 m from the line.
    ASSERT_TRUE(RunUntil([&] { return player.passedAllNodes; }, 30));
    Transform& lastNode = *player.path.back();
    Race().RespawnRacer(&player.GetTransform(), &lastNode, 3);
    auto& driver = *player.GetComponent<ScriptedDriver>();
    // The driver keeps its own distance along the route, so it has to be set to the node the racer
    // was put back on; with the old value it would carry on from another place.
    driver.distance = NearestRouteDistance(*Find<WaypointCircuit>(), lastNode.Position());
    const GameObject& body = player.GetTransform().GetChild(0)->GetGameObject();
    ASSERT_EQ(body.Layer(), LayerTable::NameToLayer("IgnoreCollision"));
    // 60 m at 30 m/s takes 2 s, so the limit of 3 s is enough.
    ASSERT_TRUE(RunUntil([&] { return player.lap == 2; }, 3));
    // Still on the same layer at the crossing, which proves that the lap was counted while the
    // respawned body was ignoring collisions, not after it had returned to its usual layer.
    EXPECT_EQ(body.Layer(), LayerTable::NameToLayer("IgnoreCollision"));
}

}  // namespace
}  // namespace redline::test
