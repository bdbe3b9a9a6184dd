/*
 * Checks how a racer's laps, route nodes, checkpoints, clocks, best times and respawns are
 * counted. Apart from a few, the tests load a race with LoadStill, which waits for the start
 * signal, then set the racer's fields by hand and feed it trigger entries. Results are read from
 * those fields, from the recorded interface and sound calls, and from the saved preferences.
 * Trigger entries act at once, while clocks, node taking and respawns need frames to run, so tests
 * that expect exact clock values run no frame in between. A further race in one test starts with
 * FreshEngine, which the saved preferences outlive.
 */
#include "track/statistics.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "control/opponent_control.h"
#include "control/player_control.h"
#include "platform/physics/rigidbody.h"
#include "platform/storage/prefs.h"
#include "support/race_scenes.h"
#include "track/progress_tracker.h"
#include "track/rank_manager.h"
#include "vehicle/car_controller.h"

namespace redline::test {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// raceStart is set by LoadStill; tests that call LoadRace themselves leave it at 0.
class StatisticsTest : public RaceTest {
protected:
    /// A race of the player and `opponents` opponents that nobody drives: the scripted drivers
    /// stand still, so tests move racers and pass trigger volumes by hand.
    void LoadStill(nlohmann::json fields = nlohmann::json::object(), int opponents = 1,
                   std::vector<CheckpointSpec> checkpoints = {}, bool bodies = false) {
        // The templates go to the same paths as those of WriteDefaultTemplates, so that
        // DefaultRacers below can name them. They must be on disk before the scene loads.
        WriteRacerTemplate(resources.Path(), "PlayerVehicles/Falcon",
                           {.objectName = "Falcon", .racerName = "Ace", .player = true, .speed = 0,
                            .body = bodies});
        for (int k = 1; k <= opponents; ++k)
            WriteRacerTemplate(resources.Path(), "Opponents/Rival" + std::to_string(k),
                               {.objectName = "Rival" + std::to_string(k),
                                .racerName = "Rival" + std::to_string(k),
                                .speed = 0,
                                .body = bodies});
        RaceSceneOptions o;
        o.raceManager = DefaultRacers(opponents);
        o.raceManager["totalRacers"] = opponents + 1;
        o.raceManager["_playerSpawnPosition"] = "Selected";
        o.raceManager["playerStartRank"] = 1;
        // Merged last, so a test's own fields win over the defaults above. Passing {} for the
        // fields makes a null json, and update() throws on anything but an object, hence the
        // check.
        if (fields.is_object()) o.raceManager.update(fields);
        o.checkpoints = std::move(checkpoints);
        ASSERT_TRUE(LoadRace(o));
        ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
        raceStart = Time::Now();
        // Drops what was recorded while loading and counting down, so tests can match the whole
        // list of calls made since the start signal.
        RaceCalls().clear();
    }
    GameObject& FinishLine() const { return *FindByName("FinishLine"); }
    GameObject& Checkpoint(const std::string& name) const {
        return *FindByName("Checkpoints/" + name);
    }
    /// Completes a lap of `racer` by hand: the route driven, then the finish line.
    void DriveLap(Statistics& racer) {
        // The racer stands still and takes no nodes by itself; without this flag the finish line
        // would count no lap.
        racer.passedAllNodes = true;
        EnterTrigger(racer.GetGameObject(), FinishLine());
    }
    Statistics* Rival() const { return RacerNamed("Rival1"); }
    /// Game time of the start signal.
    double raceStart = 0;
};

TEST_F(StatisticsTest, ARacerStartsOnLapOneWithTheRouteAndNoCheckpointsInACircuit) {
    LoadStill({}, 1, {{.name = "T1", .type = "TimeCheckpoint", .position = {100, 0, 50}}});
    Statistics& s = *Player();
    EXPECT_EQ(s.lap, 1);
    EXPECT_EQ(s.path.size(), 4u);
    EXPECT_EQ(s.passednodes.size(), 4u);
    EXPECT_TRUE(s.checkpoints.empty());
    EXPECT_FALSE(s.infiniteLaps);
    // Set before any node has been taken, so a respawn early in the race already has a place to
    // go.
    EXPECT_TRUE(s.lastPassedNode);
}

TEST_F(StatisticsTest, TheFinishLineCountsALapOnlyAfterTheLastNode) {
    LoadStill();
    Statistics& s = *Player();
    // The default grid lies behind the line, at z 50 and up against the line's 40, so a race opens
    // with just such a crossing. It must leave the racer on lap 1.
    EnterTrigger(s.GetGameObject(), FinishLine());
    EXPECT_EQ(s.lap, 1);
    DriveLap(s);
    EXPECT_EQ(s.lap, 2);
    // The new lap starts with its nodes cleared, so the next crossing does not count until the
    // route has been driven again.
    EXPECT_THAT(s.passednodes, Each(false));
}

TEST_F(StatisticsTest, NodesAreTakenInOrderFromTheLookAheadTarget) {
    LoadStill();
    Statistics& s = *Player();
    // The tracker would move the target along the route each frame; switched off, it leaves the
    // target where the test puts it.
    s.GetComponent<ProgressTracker>()->SetEnabled(false);
    s.currentNodeNumber = 0;
    s.passednodes.assign(4, false);
    Transform& target = *s.target;
    // Near node 2 while node 0 is due: nothing is taken.
    target.SetPosition(s.path[2]->Position());
    Tick();
    EXPECT_EQ(s.currentNodeNumber, 0);
    for (int k = 0; k < 4; ++k) {
        // Nine metres beside the node still counts as reaching it, and is far from the other nodes
        // of the 100 m square.
        target.SetPosition(s.path[k]->Position() + Vector3(9, 0, 0));
        Tick();
        EXPECT_EQ(s.currentNodeNumber, (k + 1) % 4);
        // The target runs ahead of the racer, so the last passed node is the one before the node
        // just taken: path[3] after node 0, path[2] after node 3.
        EXPECT_EQ(s.lastPassedNode.Get(), s.path[(k + 3) % 4].Get());
    }
    EXPECT_TRUE(s.passedAllNodes);
}

TEST_F(StatisticsTest, FinalLapIsAnnouncedToThePlayerAndTheLapAfterTheLastFinishes) {
    LoadStill({{"totalLaps", 3}});
    Statistics& s = *Player();
    DriveLap(s);
    EXPECT_THAT(RaceCallTexts("ShowRaceInfo Final"), IsEmpty());
    // The second crossing takes the racer from lap 2 to lap 3, equal to totalLaps, which triggers
    // the announcement.
    DriveLap(s);
    EXPECT_EQ(s.lap, 3);
    // RaceCallTexts gives what follows the prefix, so the recorded call "ShowRaceInfo Final Lap!"
    // leaves " Lap!".
    EXPECT_THAT(RaceCallTexts("ShowRaceInfo Final"), ElementsAre(" Lap!"));
    EXPECT_FALSE(s.finishedRace);
    // Two laps bring the rival to its final lap too; the list must still hold just the player's
    // announcement.
    DriveLap(*Rival());
    DriveLap(*Rival());
    EXPECT_THAT(RaceCallTexts("ShowRaceInfo Final"), ElementsAre(" Lap!"));
    DriveLap(s);
    EXPECT_TRUE(s.finishedRace);
    EXPECT_TRUE(Race().raceCompleted);
    // Finishing also counts the lap, so a finished racer stands at totalLaps + 1.
    EXPECT_EQ(s.lap, 4);
    // Nothing counts once finished.
    DriveLap(s);
    EXPECT_EQ(s.lap, 4);
}

TEST_F(StatisticsTest, AOneLapRaceNeverAnnouncesTheFinalLap) {
    LoadStill({{"totalLaps", 1}});
    DriveLap(*Player());
    EXPECT_TRUE(Player()->finishedRace);
    EXPECT_EQ(FindRaceCall("ShowRaceInfo Final Lap!"), nullptr);
}

TEST_F(StatisticsTest, AFinishedPlayerIsHandedToTheComputerOrStopped) {
    LoadStill({{"totalLaps", 1}});
    DriveLap(*Player());
    EXPECT_FALSE(Player()->GetComponent<PlayerControl>()->Enabled());
    // The player's template carries a PlayerControl and no OpponentControl, so the hand-over has
    // to add one.
    ASSERT_NE(Player()->GetComponent<OpponentControl>(), nullptr);
    EXPECT_TRUE(Player()->GetComponent<OpponentControl>()->Enabled());

    FreshEngine();
    LoadStill({{"totalLaps", 1}, {"continueAfterFinish", false}});
    DriveLap(*Rival());
    EXPECT_TRUE(Rival()->finishedRace);
    EXPECT_FALSE(Rival()->GetComponent<OpponentControl>()->Enabled());
    // A rival's finish does not complete the race while the player is still riding.
    EXPECT_FALSE(Race().raceCompleted);
}

// Ranks are written twice a second; a pass just before the line must still pay the place the
// player crossed it in.
TEST_F(StatisticsTest, APassJustBeforeTheLinePaysThePlaceAtTheLine) {
    // First place pays 1000 and second 600, so the saved currency shows which rank was used for
    // the reward.
    LoadStill({{"totalLaps", 1}, {"raceRewards", {{{"currency", 1000}}, {{"currency", 600}}}}});
    WaypointCircuit& route = *Find<WaypointCircuit>();
    // Moves progress, transform and lastPosition together. With an old lastPosition the tracker
    // would take the jump for movement and raise its speed.
    auto place = [&](Statistics& racer, float distance) {
        auto* tracker = racer.GetComponent<ProgressTracker>();
        tracker->progressDistance = distance;
        racer.GetTransform().SetPosition(route.GetRoutePoint(distance).position);
        tracker->lastPosition = racer.GetTransform().Position();
    };
    place(*Rival(), 390);
    place(*Player(), 380);
    // Longer than the half second between rank updates, so the order 390 m before 380 m is on
    // record.
    Simulate(0.6);
    ASSERT_EQ(Rival()->rank, 1);
    ASSERT_EQ(Player()->rank, 2);
    // No frame runs between this move to 395 m and the crossing, so the rank on record is still 2
    // and would pay 600. The ranks must be brought up to date at the line for the player to get
    // 1000.
    place(*Player(), 395);  // passes, and crosses the line in the same frame
    DriveLap(*Player());
    EXPECT_EQ(Player()->rank, 1);
    EXPECT_EQ(Rival()->rank, 2);
    EXPECT_EQ(Prefs::GetInt("Currency"), 1000);
}

TEST_F(StatisticsTest, DriverHandOverGoesBothWays) {
    LoadStill();
    Statistics& s = *Player();
    s.AIMode();
    EXPECT_FALSE(s.GetComponent<PlayerControl>()->Enabled());
    EXPECT_TRUE(s.GetComponent<OpponentControl>()->Enabled());
    // Both drivers stay on the racer after the first hand-over; going back just swaps which one is
    // enabled.
    s.PlayerMode();
    EXPECT_TRUE(s.GetComponent<PlayerControl>()->Enabled());
    EXPECT_FALSE(s.GetComponent<OpponentControl>()->Enabled());
    // A racer without a player driver is never handed to the computer again.
    Statistics& rival = *Rival();
    rival.GetComponent<OpponentControl>()->SetEnabled(false);
    rival.AIMode();
    EXPECT_FALSE(rival.GetComponent<OpponentControl>()->Enabled());
    EXPECT_EQ(rival.GetComponent<PlayerControl>(), nullptr);
}

TEST_F(StatisticsTest, ATimeTrialNeverEndsByLaps) {
    WriteDefaultTemplates(0);
    RaceSceneOptions o;
    o.raceManager = DefaultRacers(0);
    o.raceManager["_raceType"] = "TimeTrial";
    o.raceManager["totalLaps"] = 1;
    ASSERT_TRUE(LoadRace(o));
    Tick();
    Statistics& s = *Player();
    EXPECT_TRUE(s.infiniteLaps);
    // With totalLaps at 1 a circuit would end at the first crossing. Here three crossings take the
    // lap from 1 to 4 and the race goes on.
    for (int k = 0; k < 3; ++k) DriveLap(s);
    EXPECT_EQ(s.lap, 4);
    EXPECT_FALSE(s.finishedRace);
}

TEST_F(StatisticsTest, TimeCheckpointsAddTimeOncePerLapAndTheClockRunsOn) {
    LoadStill({{"_raceType", "Checkpoints"}, {"initialCheckpointTime", 10}}, 1,
              {{.name = "T1", .type = "TimeCheckpoint", .timeToAdd = 10, .position = {100, 0, 50}},
               {.name = "S1", .type = "Speedtrap", .position = {50, 0, 100}}});
    Statistics& s = *Player();
    // The speed trap S1 is left out: a Checkpoints race collects time checkpoints alone.
    EXPECT_EQ(s.checkpoints.size(), 1u);
    const float start = s.lapTimeCounter;
    EXPECT_NEAR(start, 10, 0.1f);
    Simulate(4);
    EnterTrigger(s.GetGameObject(), Checkpoint("T1"));
    // 10 s at the start, less 4 s driven, plus the 10 s of T1 leaves about 16 s.
    EXPECT_NEAR(s.lapTimeCounter, start - 4 + 10, 0.05f);
    EXPECT_EQ(s.checkpoint, 1);
    EXPECT_THAT(RaceCallTexts("ShowRaceInfo + "), ElementsAre("00:10:00"));
    EXPECT_THAT(RaceCallTexts("PlayDefaultSound "), ElementsAre("checkpoint"));
    // T1 has already counted in this lap and S1 is of the wrong type, so neither entry changes the
    // count.
    EnterTrigger(s.GetGameObject(), Checkpoint("T1"));
    EnterTrigger(s.GetGameObject(), Checkpoint("S1"));
    EXPECT_EQ(s.checkpoint, 1);

    const float beforeLap = s.lapTimeCounter;
    DriveLap(s);
    // Crossing the line does not reset this clock: the time left carries over into the next lap.
    // No frame runs from here to the end of the checks, hence the tight tolerance.
    EXPECT_NEAR(s.lapTimeCounter, beforeLap, 1e-4f);
    EnterTrigger(s.GetGameObject(), Checkpoint("T1"));
    // T1 is open again in the new lap, while the count itself runs on over the laps.
    EXPECT_EQ(s.checkpoint, 2);
    EXPECT_NEAR(s.lapTimeCounter, beforeLap + 10, 1e-4f);

    // An opponent's checkpoint counts silently.
    RaceCalls().clear();
    EnterTrigger(Rival()->GetGameObject(), Checkpoint("T1"));
    EXPECT_EQ(Rival()->checkpoint, 1);
    EXPECT_THAT(RaceCallTexts("ShowRaceInfo"), IsEmpty());
    EXPECT_THAT(RaceCallTexts("PlayDefaultSound"), IsEmpty());
}

TEST_F(StatisticsTest, RunningOutOfTimeKnocksTheRacerOut) {
    LoadStill({{"_raceType", "Checkpoints"}, {"initialCheckpointTime", 3}}, 1,
              {{.name = "T1", .type = "TimeCheckpoint", .timeToAdd = 2, .position = {100, 0, 50}}});
    // The rival's clock now holds 3 + 2 = 5 s, so it outlasts the player by two seconds. That gap
    // lets the test see the two knock-outs separately.
    EnterTrigger(Rival()->GetGameObject(), Checkpoint("T1"));
    ASSERT_TRUE(RunUntil([&] { return Player()->knockedOut; }, 4));
    EXPECT_NEAR(Time::Now() - raceStart, 3, 0.05) << "the clock runs from the start signal";
    EXPECT_EQ(Race()._raceState, RaceState::KnockedOut);
    EXPECT_NE(FindRaceCall("SetFailRace TIMED OUT / You ran out of time."), nullptr);
    // About 2 s remain on the rival's clock here, inside the 3 s limit.
    ASSERT_TRUE(RunUntil([&] { return Rival()->knockedOut; }, 3));
    EXPECT_NE(FindRaceCall("RaceInfo Rival1 timed out. for 2 white"), nullptr);
    // The knocked-out clocks stand still.
    const float frozen = Rival()->lapTimeCounter;
    Simulate(1);
    EXPECT_EQ(Rival()->lapTimeCounter, frozen);
}

TEST_F(StatisticsTest, ATimedDriftFinishesAtZeroAndAnEliminationClockEndsNothing) {
    LoadStill({{"_raceType", "Drift"}, {"timeLimit", true}, {"driftTimeLimit", 2}}, 0);
    EXPECT_NEAR(Player()->lapTimeCounter, 2, 0.05f);
    // The time limit of a drift race ends in a finish, not a knock-out as in a Checkpoints race.
    ASSERT_TRUE(RunUntil([&] { return Player()->finishedRace; }, 3));
    EXPECT_NEAR(Time::Now() - raceStart, 2, 0.05);
    EXPECT_FALSE(Player()->knockedOut);
    EXPECT_TRUE(Race().raceCompleted);

    FreshEngine();
    LoadStill({{"_raceType", "Elimination"}, {"eliminationTime", 1}}, 2);
    // Three racers start and one goes out at 1 s. The clocks of the other two run on below zero,
    // to about -0.5 s, without finishing them.
    Simulate(1.5);
    EXPECT_EQ(RankManager::instance->currentRacers, 2) << "one racer eliminated at 1 s";
    for (Statistics* r : Racers()) {
        if (r->knockedOut) continue;
        EXPECT_LT(r->lapTimeCounter, 0);
        EXPECT_FALSE(r->finishedRace);
    }
}

TEST_F(StatisticsTest, SpeedTrapsSumTheVehicleSpeedInASpeedTrapRace) {
    const std::vector<CheckpointSpec> traps = {
        {.name = "S1", .type = "Speedtrap", .position = {100, 0, 50}},
        {.name = "S2", .type = "Speedtrap", .position = {50, 0, 100}},
        {.name = "T1", .type = "TimeCheckpoint", .position = {0, 0, 20}}};
    LoadStill({{"_raceType", "SpeedTrap"}}, 1, traps);
    Statistics& s = *Player();
    EXPECT_EQ(s.checkpoints.size(), 2u);
    // The vehicle stands still, so its speed is written by hand. No frame runs before the trap
    // reads it.
    s.GetComponent<Car_Controller>()->currentSpeed = 87;
    EnterTrigger(s.GetGameObject(), Checkpoint("S1"));
    s.GetComponent<Car_Controller>()->currentSpeed = 101.5f;
    EnterTrigger(s.GetGameObject(), Checkpoint("S2"));
    EnterTrigger(s.GetGameObject(), Checkpoint("S2"));
    EnterTrigger(s.GetGameObject(), Checkpoint("T1"));
    // 87 + 101.5 = 188.5: the second entry into S2 adds nothing, and T1 neither adds speed nor
    // raises the checkpoint count.
    EXPECT_FLOAT_EQ(s.speedRecord, 188.5f);
    EXPECT_EQ(s.checkpoint, 0);
    EXPECT_THAT(RaceCallTexts("ShowRaceInfo + "), ElementsAre("87 mph", "101.5 mph"));
    EXPECT_THAT(RaceCallTexts("PlayDefaultSound "), ElementsAre("speedtrap", "speedtrap"));

    // Outside a speed-trap race the traps do not count.
    FreshEngine();
    LoadStill({}, 1, traps);
    EnterTrigger(Player()->GetGameObject(), Checkpoint("S1"));
    EXPECT_EQ(Player()->speedRecord, 0);
}

TEST_F(StatisticsTest, WrongWayNeedsOneSecondInTheBandAtSpeed) {
    struct Case {
        float yaw;    // racer's yaw with the target at 0
        float speed;  // body speed, m/s
        bool wrong;
    };
    // The cases sit on both sides of each limit: 120.1 and 229.9 degrees count as wrong while 115
    // and 235 do not, and 5.1 m/s counts while 4.9 does not.
    const Case cases[] = {{180, 10, true},   {120.1f, 10, true}, {229.9f, 10, true},
                          {235, 10, false},  {115, 10, false},   {180, 4.9f, false},
                          {180, 5.1f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << ", speed " << c.speed);
        FreshEngine();
        LoadStill({}, 1, {}, true);
        Statistics& s = *Player();
        s.GetComponent<ProgressTracker>()->SetEnabled(false);
        s.target->SetRotation(Quaternion::Euler(0, 0, 0));
        s.GetTransform().SetRotation(Quaternion::Euler(0, c.yaw, 0));
        Rigidbody& body = *s.GetComponent<Rigidbody>();
        body.constraints = RigidbodyConstraints::FreezeRotation;
        // Straight up: the body has the speed the check needs but gains no ground along the route.
        // Having no gravity, it keeps that speed.
        body.SetVelocity({0, c.speed, 0});
        Simulate(0.9);
        EXPECT_FALSE(s.goingWrongway);
        // 0.9 + 0.2 = 1.1 s, just past the one second for which the wrong way must last.
        Simulate(0.2);
        EXPECT_EQ(s.goingWrongway, c.wrong);
    }
}

TEST_F(StatisticsTest, DrivingTheWrongWayRespawnsOnlyWhenForced) {
    for (bool forced : {false, true}) {
        SCOPED_TRACE(forced);
        FreshEngine();
        LoadStill({{"forceWrongwayRespawn", forced}}, 1, {}, true);
        Statistics& s = *Player();
        s.GetComponent<ProgressTracker>()->SetEnabled(false);
        s.target->SetRotation(Quaternion::Euler(0, 0, 0));
        s.GetTransform().SetRotation(Quaternion::Euler(0, 180, 0));
        s.GetComponent<Rigidbody>()->constraints = RigidbodyConstraints::FreezeRotation;
        s.GetComponent<Rigidbody>()->SetVelocity({0, 10, 0});
        const double start = Time::Now();
        // The body keeps its 10 m/s until a respawn stops it, so a drop below 1 m/s marks the
        // respawn. The limit of 8 s leaves room for the expected 6 s, and the unforced case has to
        // run it out.
        const bool respawned = RunUntil(
            [&] { return s.GetComponent<Rigidbody>()->Velocity().Magnitude() < 1; }, 8);
        EXPECT_EQ(respawned, forced);
        if (forced) {
            // The first of the six seconds passes before goingWrongway is set.
            EXPECT_NEAR(Time::Now() - start, 6, 0.1);
            EXPECT_EQ(s.GetTransform().Position(), s.lastPassedNode->Position() + Vector3(0, 0.1f, 0));
        }
    }
}

TEST_F(StatisticsTest, AVehicleOnItsSideForFiveSecondsIsPutBackOnTheTrack) {
    LoadStill();
    Statistics& s = *Player();
    Transform& t = s.GetTransform();
    const Vector3 start = t.Position();
    t.SetLocalEulerAngles({0, 0, 90});
    Simulate(4.9);
    // One upright frame must reset the timer. Otherwise the two spells of 4.9 s would add up to
    // 9.8 s and the racer would be moved during the second.
    t.SetLocalEulerAngles({0, 0, 0});
    Tick();
    EXPECT_EQ(s.reviveTimer, 0);
    t.SetLocalEulerAngles({0, 0, 90});
    Simulate(4.9);
    EXPECT_EQ(t.Position(), start);
    // Takes the second spell to 5.1 s, past the five-second limit. The timer then starts again
    // from zero, which leaves it below 0.1 s.
    Simulate(0.2);
    EXPECT_EQ(t.Position(), s.lastPassedNode->Position() + Vector3(0, 0.1f, 0));
    EXPECT_EQ(t.Rotation(), s.lastPassedNode->Rotation());
    EXPECT_LT(s.reviveTimer, 0.1f);
}

TEST_F(StatisticsTest, BestLapsAndTheSavedBestTimeOfEachTrack) {
    // Enough laps that the four ridden below do not finish the race, after which no lap would
    // count.
    LoadStill({{"totalLaps", 10}});
    Statistics& s = *Player();
    auto lap = [&](float seconds) {
        // The clock is set right before the crossing with no frame in between, so lap times can be
        // compared exactly.
        s.lapTimeCounter = seconds;
        DriveLap(s);
    };
    lap(20);
    EXPECT_EQ(s.bestLapCounter, 20);
    EXPECT_EQ(s.bestLapTime, "00:20:00");
    EXPECT_EQ(Prefs::GetString("BestTimeTestTrack"), "00:20:00");
    EXPECT_EQ(Prefs::GetFloat("BestTimeFloatTestTrack"), 20);
    lap(18);
    EXPECT_EQ(s.bestLapCounter, 18);
    EXPECT_EQ(s.prevLapCounter, 18);
    EXPECT_EQ(Prefs::GetFloat("BestTimeFloatTestTrack"), 18);
    lap(25);
    // Equalling the best lap is not beating it: of 20, 18, 25 and 18 seconds, just the first two
    // are announced and saved.
    lap(18);
    EXPECT_EQ(s.bestLapCounter, 18);
    EXPECT_EQ(Prefs::GetString("BestTimeTestTrack"), "00:18:00");
    EXPECT_THAT(RaceCallTexts("ShowRaceInfo New best time!"), ElementsAre("", ""));
    // An opponent's laps are never saved.
    Rival()->lapTimeCounter = 5;
    DriveLap(*Rival());
    EXPECT_EQ(Prefs::GetFloat("BestTimeFloatTestTrack"), 18);

    // Another track keeps its own best time.
    FreshEngine();
    // The key ends in the scene's name, so the 30 s lap here becomes OtherTrack's first best time,
    // although TestTrack already holds 18.
    RaceSceneOptions o;
    o.sceneName = "OtherTrack";
    WriteDefaultTemplates(0);
    o.raceManager = DefaultRacers(0);
    ASSERT_TRUE(LoadRace(o));
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
    Player()->lapTimeCounter = 30;
    DriveLap(*Player());
    EXPECT_EQ(Prefs::GetFloat("BestTimeFloatOtherTrack"), 30);
    EXPECT_EQ(Prefs::GetFloat("BestTimeFloatTestTrack"), 18);
}

// A count-down clock holds the time left, not the lap's time; a lap of no time was not ridden.
TEST_F(StatisticsTest, OnlyALapClockCountingUpPastZeroIsSavedAsTheBestTime) {
    const struct {
        const char* raceType;
        float lapClock;
    } cases[] = {{"Circuit", -2}, {"Circuit", 0}, {"Checkpoints", 36}, {"Elimination", -69.73f}};
    for (const auto& c : cases) {
        FreshEngine();
        RaceCalls().clear();
        // Written before the race loads, so that it starts with a best time on record.
        Prefs::SetString("BestTimeTestTrack", "00:39:73");
        Prefs::SetFloat("BestTimeFloatTestTrack", 39.73f);
        LoadStill({{"_raceType", c.raceType}, {"totalLaps", 3}});
        Player()->lapTimeCounter = c.lapClock;
        DriveLap(*Player());
        // The lap itself still counts; just the saving of its time is refused.
        EXPECT_EQ(Player()->lap, 2) << c.raceType;
        EXPECT_EQ(Prefs::GetFloat("BestTimeFloatTestTrack"), 39.73f) << c.raceType;
        EXPECT_EQ(Prefs::GetString("BestTimeTestTrack"), "00:39:73") << c.raceType;
        EXPECT_TRUE(RaceCallTexts("ShowRaceInfo New best time!").empty()) << c.raceType;
    }
    // Nor is such a lap the first best time of a track.
    FreshEngine();
    // Removes the best time saved by the cases above, so that the key can exist at the end only if
    // this lap wrote it.
    Prefs::DeleteAll();
    LoadStill();
    Player()->lapTimeCounter = -2;
    DriveLap(*Player());
    EXPECT_FALSE(Prefs::HasKey("BestTimeFloatTestTrack"));
}

TEST_F(StatisticsTest, ClocksCountOnlyAfterTheStartAndShowFormattedTimes) {
    WriteDefaultTemplates(0);
    RaceSceneOptions o;
    o.raceManager = DefaultRacers(0);
    ASSERT_TRUE(LoadRace(o));
    // Three seconds still fall within the countdown, so both the clock and its text must stand at
    // zero.
    Simulate(3);
    EXPECT_EQ(Player()->lapTimeCounter, 0);
    EXPECT_EQ(Player()->currentLapTime, "00:00:00");
    ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
    Simulate(2.5);
    EXPECT_NEAR(Player()->lapTimeCounter, 2.5, 0.05);
    EXPECT_NEAR(Player()->totalTimeCounter, 2.5, 0.05);
    // The text is formatted from the same counter in the same frame, so the two agree exactly.
    EXPECT_EQ(Player()->totalRaceTime, RaceManager::FormatTime(Player()->totalTimeCounter));
}

TEST_F(StatisticsTest, WithoutARaceManagerStatisticsSwitchOff) {
    ASSERT_TRUE(LoadSceneText(
        R"({"objects": [{"name": "Loose", "components": [{"type": "Statistics"}]}]})"));
    Tick();
    EXPECT_FALSE(Find<Statistics>()->Enabled());
    // The lap stays at 0 rather than 1, which shows that the racer was not set up for a race
    // before switching off.
    EXPECT_EQ(Find<Statistics>()->lap, 0);
}

}  // namespace
}  // namespace redline::test
