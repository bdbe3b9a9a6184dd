#include "track/progress_tracker.h"

#include <gtest/gtest.h>

#include "support/race_scenes.h"
#include "track/statistics.h"

namespace redline::test {
namespace {

class ProgressTrackerTest : public RaceTest {
protected:
    /// One player on a 250 m square (a 1000 m loop) in a race of `laps` laps; nobody moves
    /// before the start signal, so the racer stays where a test puts it.
    void LoadSquare(int laps = 3, const std::string& raceType = "Circuit") {
        WriteDefaultTemplates(0);
        RaceSceneOptions o;
        o.route = {{0, 0, 0}, {250, 0, 0}, {250, 0, 250}, {0, 0, 250}};
        o.gridSlots = {{0, 0, 120}};
        o.raceManager = DefaultRacers(0);
        o.raceManager["totalLaps"] = laps;
        o.raceManager["totalRacers"] = 1;
        o.raceManager["_raceType"] = raceType;
        ASSERT_TRUE(LoadRace(o));
        Tick();
        ASSERT_NE(Player(), nullptr);
        tracker = Player()->GetComponent<ProgressTracker>();
        circuit = Find<WaypointCircuit>();
    }
    /// Puts the racer `offset` metres along the route's heading from the point at `distance`,
    /// with its progress at `distance`.
    void PlaceAt(float distance, float offset) {
        tracker->progressDistance = distance;
        const RoutePoint p = circuit->GetRoutePoint(distance);
        Player()->GetTransform().SetPosition(p.position + p.direction * offset);
        tracker->lastPosition = Player()->GetTransform().Position();
    }
    ProgressTracker* tracker = nullptr;
    WaypointCircuit* circuit = nullptr;
};

TEST_F(ProgressTrackerTest, TheTargetIsMadeAndNamedAfterTheRacer) {
    LoadSquare();
    ASSERT_TRUE(tracker->target);
    EXPECT_EQ(Player()->target.Get(), tracker->target.Get());
    EXPECT_EQ(tracker->target->GetGameObject().Name(), "You Progress Tracker");
    EXPECT_EQ(tracker->circuit.Get(), circuit);
}

TEST_F(ProgressTrackerTest, TheProgressPointClosesHalfTheGapOutsideTheDeadBand) {
    struct Case {
        float offset;  // racer position relative to its progress point, along the route
        float moved;   // change of progressDistance in one frame
    };
    const Case cases[] = {{-3, 0}, {-5, 0}, {-10, -5}, {-20, -10}, {4, 2}, {0.5f, 0.25f}};
    LoadSquare();
    for (const Case& c : cases) {
        PlaceAt(500, c.offset);
        Tick();
        EXPECT_NEAR(tracker->progressDistance - 500, c.moved, 1e-3f) << c.offset;
    }
    // Standing still 3 m behind: nothing changes, frame after frame.
    PlaceAt(500, -3);
    Tick(30);
    EXPECT_NEAR(tracker->progressDistance, 500, 1e-3f);
}

TEST_F(ProgressTrackerTest, TheTargetRunsAheadOfTheProgressPoint) {
    LoadSquare();
    PlaceAt(300, -2);
    Tick();
    const Vector3 expected = circuit->GetRoutePoint(300 + 20 + 0.1f * tracker->speed).position;
    EXPECT_LT(Vector3::Distance(tracker->target->Position(), expected), 1e-3f);
    EXPECT_LT(Vector3::Distance(tracker->target->Up(), Vector3::Up()), 1e-3f);
}

TEST_F(ProgressTrackerTest, CompletionIsTheShareOfAllLapsRoundedToTwoDecimals) {
    LoadSquare(3);
    EXPECT_EQ(circuit->distances.back(), 1000);
    Player()->lap = 2;
    PlaceAt(1500, -1);
    Tick();
    EXPECT_FLOAT_EQ(tracker->raceCompletion, 50);
    PlaceAt(123.456f, -1);
    Tick();
    EXPECT_FLOAT_EQ(tracker->raceCompletion, 4.12f);
}

// A racer 1.5 laps along whose line has counted no lap yet: where places go by distance it is
// held at the end of its lap; speed traps and drift points rank by other means.
TEST_F(ProgressTrackerTest, CompletionStopsAtTheEndOfTheLapTheRacerIsOnWhereDistanceRanks) {
    const struct {
        const char* raceType;
        float completion;
    } cases[] = {{"Circuit", 33.33f}, {"Checkpoints", 33.33f},
                 {"Elimination", 33.33f}, {"SpeedTrap", 50}, {"Drift", 50}};
    for (const auto& c : cases) {
        FreshEngine();
        LoadSquare(3, c.raceType);
        if (HasFatalFailure()) return;
        PlaceAt(1500, -1);
        Tick();
        EXPECT_FLOAT_EQ(tracker->raceCompletion, c.completion) << c.raceType;
    }
}

TEST_F(ProgressTrackerTest, AFinishedRacerIsCompleteAndAKnockedOutOneKeepsItsValue) {
    LoadSquare(3);
    PlaceAt(900, -1);
    Tick();
    EXPECT_FLOAT_EQ(tracker->raceCompletion, 30);
    Player()->knockedOut = true;
    PlaceAt(2000, -1);
    Tick();
    EXPECT_FLOAT_EQ(tracker->raceCompletion, 30);
    Player()->finishedRace = true;
    Tick();
    EXPECT_FLOAT_EQ(tracker->raceCompletion, 100);
}

TEST_F(ProgressTrackerTest, SpeedIsSmoothedFromTheRacersMovement) {
    LoadSquare();
    PlaceAt(200, 0);
    tracker->speed = 0;
    for (int k = 0; k < 120; ++k) {
        Transform& t = Player()->GetTransform();
        t.SetPosition(t.Position() + Vector3(0, 10, 0) * (1.0f / 60.0f));
        Tick();
    }
    EXPECT_NEAR(tracker->speed, 10, 1.5f);
    EXPECT_GT(tracker->speed, 8);
}

TEST_F(ProgressTrackerTest, TheTargetGoesWithItsTracker) {
    LoadSquare();
    GameObject* target = &tracker->target->GetGameObject();
    Ref<GameObject> handle = target;
    Destroy(&Player()->GetGameObject());
    Tick();
    EXPECT_FALSE(handle);
}

}  // namespace
}  // namespace redline::test
