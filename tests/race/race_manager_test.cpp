/*
 * Runs whole races frame by frame and checks the race manager from the outside: its fields, the
 * racers it spawned, and the recorded calls it made to the interface, camera and sound. A test
 * loads a scene, ticks once so that the manager sets itself up, and then runs on until a recorded
 * call or a flag appears. Recorded calls carry their game time, which is how the countdown is
 * measured, while realtime shows how long a pause held it up. Fields meant to influence the setup
 * must be changed before that first tick.
 */
#include "race/race_manager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/audio/audio_listener.h"
#include "platform/core/layers.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/shader.h"
#include "platform/storage/prefs.h"
#include "support/race_scenes.h"
#include "track/statistics.h"
#include "vehicle/car_controller.h"

namespace redline::test {
namespace {

using ::testing::ElementsAre;

// Waits can end only on a frame, so times are compared within 1.5 frames, 25 ms. That forgives
// being one frame off but not two.
constexpr double kFrame = 1.0 / 60.0;

class RaceManagerTest : public RaceTest {
protected:
    /// A circuit race with the default racers; `fields` override race manager fields.
    bool LoadCircuit(nlohmann::json fields = nlohmann::json::object(), int opponents = 3) {
        WriteDefaultTemplates(opponents);
        RaceSceneOptions o;
        o.raceManager = DefaultRacers(opponents);
        o.raceManager.update(fields);
        return LoadRace(o);
    }
    /// Game time of the first call described by `what`; -1 when it was never made.
    static double CallTime(const std::string& what) {
        // Times are never negative here, so -1 cannot be mistaken for a real one. Tests that
        // measure from a call check or rely on it having been made.
        const RaceCall* c = FindRaceCall(what);
        return c ? c->time : -1;
    }
    // A failed ASSERT returns from this helper only, and the calling test carries on with its own
    // checks.
    void RunUntilStarted() {
        ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 10));
    }
};

TEST_F(RaceManagerTest, CountdownShowsThreeTwoOneThenGoAndClearsTheText) {
    ASSERT_TRUE(LoadCircuit());
    Tick();
    const double start = CallTime("ActivatePlayerCamera");
    ASSERT_GE(start, 0);
    EXPECT_EQ(Race()._raceState, RaceState::Racing);

    // The trailing space matters: this looks for the call with an empty text, the one that clears
    // "GO!" and so comes last.
    ASSERT_TRUE(RunUntil([&] { return FindRaceCall("SetCountDownText ") != nullptr; }, 10));
    EXPECT_THAT(RaceCallTexts("SetCountDownText "), ElementsAre("3", "2", "1", "GO!", ""));
    EXPECT_NEAR(CallTime("SetCountDownText 3"), start + 4, 1.5 * kFrame);
    EXPECT_NEAR(CallTime("SetCountDownText 2"), start + 5, 1.5 * kFrame);
    EXPECT_NEAR(CallTime("SetCountDownText 1"), start + 6, 1.5 * kFrame);
    const double go = CallTime("SetCountDownText GO!");
    EXPECT_GT(go, start + 7);
    // Four seconds of lead-in, then one second each for 3, 2 and 1, make seven. "GO!" follows a
    // frame later, which is why it must be strictly after start + 7.
    EXPECT_NEAR(go, start + 7 + kFrame, 1.5 * kFrame);
    EXPECT_NEAR(CallTime("SetCountDownText "), go + 1, 1.5 * kFrame);
    EXPECT_THAT(RaceCallTexts("PlayDefaultSound "),
                ElementsAre("countdown", "countdown", "countdown", "start"));
    EXPECT_TRUE(Race().raceStarted);
    EXPECT_FALSE(Race().startCountdown);
}

TEST_F(RaceManagerTest, VehiclesAreReleasedAtGoAndNotBefore) {
    ASSERT_TRUE(LoadCircuit());
    // "1" is the last number before "GO!", so the vehicles are looked at as late as possible while
    // they should still be held.
    ASSERT_TRUE(RunUntil([&] { return FindRaceCall("SetCountDownText 1") != nullptr; }, 10));
    for (Statistics* r : Racers()) EXPECT_FALSE(r->GetComponent<Car_Controller>()->controllable);
    EXPECT_FALSE(Race().raceStarted);
    RunUntilStarted();
    for (Statistics* r : Racers()) EXPECT_TRUE(r->GetComponent<Car_Controller>()->controllable);
}

TEST_F(RaceManagerTest, CountdownFromZeroShowsNoNumber) {
    ASSERT_TRUE(LoadCircuit({{"countdownFrom", 0}}));
    Tick();
    const double start = CallTime("ActivatePlayerCamera");
    RunUntilStarted();
    // 70 frames are about 1.17 s, enough for "GO!" to be cleared after its one second.
    Tick(70);
    EXPECT_THAT(RaceCallTexts("SetCountDownText "), ElementsAre("GO!", ""));
    // The four seconds of lead-in remain even when there are no numbers to count.
    EXPECT_NEAR(CallTime("SetCountDownText GO!"), start + 4, 1.5 * kFrame);
}

TEST_F(RaceManagerTest, CountdownWaitsInGameTime) {
    ASSERT_TRUE(LoadCircuit());
    Tick();
    const double start = CallTime("ActivatePlayerCamera");
    Simulate(2);
    // Pausing works during the countdown because the state is already Racing, although raceStarted
    // is still false.
    Race().PauseRace();
    EXPECT_EQ(Time::Scale(), 0);
    Simulate(5);
    EXPECT_EQ(FindRaceCall("SetCountDownText 3"), nullptr);
    Race().PauseRace();
    ASSERT_TRUE(RunUntil([&] { return FindRaceCall("SetCountDownText 3") != nullptr; }, 5));
    EXPECT_NEAR(CallTime("SetCountDownText 3"), start + 4, 1.5 * kFrame);
    // Two seconds run, five stand paused, and the remaining two of the lead-in follow: nine in
    // real time for four in game time.
    EXPECT_NEAR(engine->TimeValues().realtime, start + 9, 2 * kFrame);
}

TEST_F(RaceManagerTest, PauseTogglesTheTimeScaleAndTheVolume) {
    // Anything but 1 will do here: it shows that resuming brings back the player's stored volume
    // and not simply full volume.
    Prefs::SetFloat("MasterVolume", 0.6f);
    ASSERT_TRUE(LoadCircuit());
    RunUntilStarted();
    Race().PauseRace();
    EXPECT_EQ(Race()._raceState, RaceState::Paused);
    EXPECT_EQ(Time::Scale(), 0);
    EXPECT_EQ(AudioListener::Volume(), 0);
    Race().PauseRace();
    EXPECT_EQ(Race()._raceState, RaceState::Racing);
    EXPECT_EQ(Time::Scale(), 1);
    EXPECT_FLOAT_EQ(AudioListener::Volume(), 0.6f);
}

TEST_F(RaceManagerTest, PauseIsIgnoredOnTheGridAndAfterTheFinish) {
    ASSERT_TRUE(LoadCircuit({{"showStartingGrid", true}}));
    Tick(30);
    EXPECT_NE(FindRaceCall("ActivateStartingGridCamera"), nullptr);
    EXPECT_EQ(Race()._raceState, RaceState::StartingGrid);
    Race().PauseRace();
    EXPECT_EQ(Race()._raceState, RaceState::StartingGrid);
    EXPECT_EQ(Time::Scale(), 1);

    // The starting-grid panel's start button.
    Race().StartRoutine(Race().Countdown(0));
    RunUntilStarted();
    // The state stays Racing after this, so it is the flag alone that makes PauseRace do nothing.
    Race().raceCompleted = true;
    Race().PauseRace();
    EXPECT_EQ(Race()._raceState, RaceState::Racing);
    EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(RaceManagerTest, PauseIsIgnoredOnceThePlayerIsKnockedOut) {
    ASSERT_TRUE(LoadCircuit());
    RunUntilStarted();
    Race().SwitchRaceState(RaceState::KnockedOut);
    Race().PauseRace();
    EXPECT_EQ(Race()._raceState, RaceState::KnockedOut);
    EXPECT_EQ(Time::Scale(), 1);
}

TEST_F(RaceManagerTest, RespawnPutsTheRacerOnTheNodeRaisedAndPassingThroughForThreeSeconds) {
    ASSERT_TRUE(LoadCircuit());
    Tick();
    Statistics* racer = Player();
    ASSERT_NE(racer, nullptr);
    Transform* node = Race().pathContainer->GetChild(1);
    const int ignore = LayerTable::NameToLayer("IgnoreCollision");

    // Before the start signal nothing happens.
    Race().RespawnRacer(&racer->GetTransform(), node, 3);
    EXPECT_NE(racer->GetTransform().Position(), node->Position() + Vector3(0, 0.1f, 0));

    RunUntilStarted();
    racer->GetComponent<ScriptedDriver>()->SetEnabled(false);
    const double t0 = Time::Now();
    Race().RespawnRacer(&racer->GetTransform(), node, 3);
    EXPECT_EQ(racer->GetTransform().Position(), node->Position() + Vector3(0, 0.1f, 0));
    EXPECT_EQ(racer->GetTransform().Rotation(), node->Rotation());
    GameObject& child = racer->GetTransform().GetChild(0)->GetGameObject();
    GameObject& grandchild = child.GetTransform().GetChild(0)->GetGameObject();
    // The ignoring layer is set on all levels below the racer, while the racer's own object keeps
    // its layer.
    EXPECT_EQ(child.Layer(), ignore);
    EXPECT_EQ(grandchild.Layer(), ignore);
    EXPECT_EQ(racer->GetGameObject().Layer(), LayerTable::kDefault);

    // A second respawn 1 s later: the first one's wait still restores "Default" at 3 s.
    Simulate(1);
    Race().RespawnRacer(&racer->GetTransform(), node, 3);
    ASSERT_TRUE(RunUntil([&] { return child.Layer() == LayerTable::kDefault; }, 5));
    EXPECT_NEAR(Time::Now() - t0, 3, 1.5 * kFrame);
    EXPECT_EQ(grandchild.Layer(), LayerTable::kDefault);
    // The second one ends its own wait later and sets "Default" again.
    child.SetLayer(ignore);
    ASSERT_TRUE(RunUntil([&] { return child.Layer() == LayerTable::kDefault; }, 5));
    // The waits run independently: the first covers t0 to t0 + 3, the second t0 + 1 to t0 + 4. The
    // layer was put back by hand just before, since otherwise it would already be "Default" and
    // the wait would end at once.
    EXPECT_NEAR(Time::Now() - t0, 4, 1.5 * kFrame);
}

TEST_F(RaceManagerTest, TheRespawnWaitStandsStillWhilePaused) {
    ASSERT_TRUE(LoadCircuit());
    RunUntilStarted();
    Statistics& racer = *Player();
    GameObject& child = racer.GetTransform().GetChild(0)->GetGameObject();
    Race().RespawnRacer(&racer.GetTransform(), Race().pathContainer->GetChild(2), 3);
    const double realStart = engine->TimeValues().realtime;
    Simulate(1);
    Race().PauseRace();
    // Longer than the whole three-second wait, so a wait counting real time would have ended
    // during the pause.
    Simulate(5);
    EXPECT_NE(child.Layer(), LayerTable::kDefault);
    Race().PauseRace();
    ASSERT_TRUE(RunUntil([&] { return child.Layer() == LayerTable::kDefault; }, 3));
    // One second before the pause, five paused and two after it make eight.
    EXPECT_NEAR(engine->TimeValues().realtime - realStart, 8, 2 * kFrame);
}

TEST_F(RaceManagerTest, ChangeMaterialMakesAVehicleSeeThrough) {
    ASSERT_TRUE(LoadCircuit());
    Tick();
    auto shared = std::make_shared<Material>();
    shared->color = Color(0.2f, 0.4f, 0.6f, 1);
    auto build = [&] {
        GameObject* car = CreateGameObject("Car");
        GameObject* body = CreateGameObject("Body", &car->GetTransform());
        GameObject* wheel = CreateGameObject("Wheel", &body->GetTransform());
        body->AddComponent<MeshRenderer>()->materials = {shared};
        // Two slots on one renderer, nested a level deeper than the body, check that each slot is
        // replaced and that the search goes below direct children.
        wheel->AddComponent<MeshRenderer>()->materials = {shared, shared};
        return car;
    };
    GameObject* car = build();
    Race().ghostAlpha = 0.3f;
    Race().ChangeMaterial(car->GetTransform());
    std::vector<Renderer*> renderers = car->GetComponentsInChildren<Renderer>();
    ASSERT_EQ(renderers.size(), 2u);
    for (Renderer* r : renderers) {
        for (const auto& m : r->materials) {
            EXPECT_NE(m, shared);
            EXPECT_EQ(m->shader->Name(), "Transparent/Diffuse");
            // Red, green and blue come from the old material and only alpha is taken from
            // ghostAlpha.
            EXPECT_EQ(m->color, Color(0.2f, 0.4f, 0.6f, 0.3f));
        }
    }
    EXPECT_EQ(shared->color.a, 1) << "the shared material is left alone";

    auto ghost = std::make_shared<Material>();
    Race().useGhostMaterial = true;
    Race().ghostMaterial = ghost;
    // The first car already has see-through copies, so the other mode needs a new one. Here each
    // slot gets the ghost material itself and not a copy of it.
    GameObject* other = build();
    Race().ChangeMaterial(other->GetTransform());
    for (Renderer* r : other->GetComponentsInChildren<Renderer>())
        for (const auto& m : r->materials) EXPECT_EQ(m, ghost);
}

TEST_F(RaceManagerTest, FormatTime) {
    // Minutes, seconds and hundredths, cut off and not rounded: 83.456 gives 1, 23 and 45. There
    // are no hours, so 3725 s is 62 minutes and 5 seconds. Below zero the minutes round down while
    // the other parts round towards zero and keep their sign: -3725 / 60 is about -62.08, hence
    // -63, with -5 seconds left. 1e30 s would be some 1.7e28 minutes, and the expected text stops
    // at a number that still fits a signed 64-bit integer.
    const std::pair<float, const char*> cases[] = {
        {0.0f, "00:00:00"},   {59.999f, "00:59:99"}, {-0.5f, "-01:00:-50"},
        {83.456f, "01:23:45"}, {3725.0f, "62:05:00"}, {600.25f, "10:00:25"},
        {-3725.0f, "-63:-05:00"}, {1e30f, "9000000000000000000:00:00"},
    };
    // Starts with other text so that appending would show. Later cases are sometimes shorter than
    // the one before, which would reveal a leftover tail.
    std::string written = "stale";
    for (const auto& [time, text] : cases) {
        EXPECT_EQ(RaceManager::FormatTime(time), text) << time;
        // Written in place over the last case's text, and again over its own.
        RaceManager::FormatTime(time, written);
        EXPECT_EQ(written, text) << time;
        RaceManager::FormatTime(time, written);
        EXPECT_EQ(written, text) << time;
    }
}

// `type` and `fields` go into the scene; the rest is what the manager must hold after its first
// frame. An empty `fields` is a null JSON value, which turns into an object when the first key is
// assigned.
struct Adjustment {
    const char* type;
    nlohmann::json fields;
    int racers;
    int laps;
    TimerType timer;
    bool replay;
    bool grid;
};

TEST_F(RaceManagerTest, SettingsAdjustToTheRaceType) {
    // Knockout and elimination need two racers, so 1 is raised to 2. Lap knockout sets the laps to
    // one less than the racers: 4 racers give 3 laps even when 9 were asked for. A speed trap
    // keeps the timer it was given, a circuit does not, and drift counts down only with a time
    // limit.
    const Adjustment cases[] = {
        {"Circuit", {{"timerType", "CountDown"}}, 4, 3, TimerType::CountUp, true, true},
        {"LapKnockout", {{"totalRacers", 1}}, 2, 1, TimerType::CountUp, true, true},
        {"LapKnockout", {{"totalRacers", 4}, {"totalLaps", 9}}, 4, 3, TimerType::CountUp, true, true},
        {"TimeTrial", {}, 1, 3, TimerType::CountUp, false, false},
        {"SpeedTrap", {{"timerType", "CountDown"}}, 4, 3, TimerType::CountDown, true, true},
        {"Checkpoints", {}, 4, 3, TimerType::CountDown, true, true},
        {"Elimination", {{"totalRacers", 1}}, 2, 3, TimerType::CountDown, true, true},
        {"Drift", {}, 1, 3, TimerType::CountUp, true, false},
        {"Drift", {{"timeLimit", true}}, 1, 3, TimerType::CountDown, true, false},
    };
    for (const Adjustment& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields.dump());
        FreshEngine();
        nlohmann::json fields = c.fields;
        fields["_raceType"] = c.type;
        // Asked for in each case, so a false `grid` in the table means that the race type itself
        // switched it off.
        fields["showStartingGrid"] = true;
        fields["eliminationTime"] = 12;
        ASSERT_TRUE(LoadCircuit(fields));
        Tick();
        EXPECT_EQ(Race().totalRacers, c.racers);
        EXPECT_EQ(Race().totalLaps, c.laps);
        EXPECT_EQ(Race().timerType, c.timer);
        EXPECT_EQ(Race().enableReplay, c.replay);
        EXPECT_EQ(Race().showStartingGrid, c.grid);
        if (std::string(c.type) == "Elimination") {
            EXPECT_EQ(Race().eliminationCounter, 12);
        }
        EXPECT_EQ(static_cast<int>(Racers().size()), c.racers);
    }
}

TEST_F(RaceManagerTest, TimeTrialMovesMusicFromBeforeToAfterTheCountdown) {
    WriteDefaultTemplates();
    RaceSceneOptions o;
    o.raceManager = DefaultRacers();
    o.raceManager["_raceType"] = "TimeTrial";
    ASSERT_TRUE(LoadRace(o));
    // Set between loading and the first tick, because the setup in that tick is what changes it.
    SoundManager::instance->musicStart = MusicStart::BeforeCountdown;
    Tick();
    EXPECT_EQ(SoundManager::instance->musicStart, MusicStart::AfterCountdown);
}

TEST_F(RaceManagerTest, MusicStartsBeforeOrAfterTheCountdown) {
    for (MusicStart when : {MusicStart::BeforeCountdown, MusicStart::AfterCountdown}) {
        FreshEngine();
        ASSERT_TRUE(LoadCircuit());
        SoundManager::instance->musicStart = when;
        Tick();
        // After one frame the countdown is still in its lead-in, so only music set to start before
        // it can have been requested. The second pass expects no call here, so those recorded in
        // the first must be gone by then.
        const bool before = FindRaceCall("StartMusic") != nullptr;
        EXPECT_EQ(before, when == MusicStart::BeforeCountdown);
        RunUntilStarted();
        EXPECT_NE(FindRaceCall("StartMusic"), nullptr);
    }
}

TEST_F(RaceManagerTest, ARouteWithoutNodesOrWithOneWaypointIsRefused) {
    WriteDefaultTemplates();
    for (const std::vector<Vector3>& route :
         {std::vector<Vector3>{}, std::vector<Vector3>{{0, 0, 0}}}) {
        FreshEngine();
        RaceSceneOptions o;
        o.raceManager = DefaultRacers();
        o.route = route;
        ASSERT_TRUE(LoadRace(o));
        // A normal countdown starts the race a little over seven seconds in, so nine are enough to
        // show that none was begun.
        Simulate(9);
        EXPECT_TRUE(log.ContainsPart("The race cannot start")) << route.size();
        EXPECT_TRUE(Racers().empty());
        EXPECT_FALSE(Race().raceStarted);
    }
}

TEST_F(RaceManagerTest, ConfigureNodesPointsEachNodeAtTheNext) {
    ASSERT_TRUE(LoadCircuit());
    Tick();
    Transform& route = *Race().pathContainer;
    const int n = route.ChildCount();
    for (int k = 0; k < n; ++k) {
        const Transform& node = *route.GetChild(k);
        // The remainder closes the circuit: with four nodes, node 3 looks at node 0.
        const Vector3 toNext = (route.GetChild((k + 1) % n)->Position() - node.Position()).Normalized();
        EXPECT_LT(Vector3::Distance(node.Forward(), toNext), 1e-4f) << k;
        // Forward and up stand at right angles, so this can hold together with the check above
        // only on a level route. A test route with slopes would tilt the up direction.
        EXPECT_LT(Vector3::Distance(node.Up(), Vector3::Up()), 1e-4f) << k;
    }
}

}  // namespace
}  // namespace redline::test
