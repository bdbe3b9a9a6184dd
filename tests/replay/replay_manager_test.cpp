// Recording a race and playing it back: positions, speeds, rewinding, pausing and looping, on a
// small race of scripted racers with rigid bodies.

#include <gtest/gtest.h>

#include <filesystem>

#include "ads/ad_manager.h"
#include "platform/adnet/ad_service.h"
#include "platform/core/time.h"
#include "platform/physics/rigidbody.h"
#include "replay/replay_manager.h"
#include "support/race_scenes.h"
#include "vehicle/car_controller.h"

namespace redline::test {
namespace {

constexpr float kStep = 0.02f;

class ReplayTest : public RaceTest {
protected:
    /// Three racers with bodies riding the square, recorded for `steps`
    /// physics steps after the start, then stopped and taken off the road.
    void Record(int steps) {
        Time::SetFixedDelta(kStep);
        // One speed: nobody runs into the racer ahead (a crash is replayed up to a step's motion).
        const float speeds[] = {22, 22, 22};
        WriteRacerTemplate(resources.Path(), "PlayerVehicles/Falcon",
                           {.objectName = "Falcon", .racerName = "Ace", .player = true,
                            .speed = speeds[0], .body = true});
        for (int k = 1; k <= 2; ++k)
            WriteRacerTemplate(resources.Path(), "Opponents/Rival" + std::to_string(k),
                               {.objectName = "Rival" + std::to_string(k),
                                .racerName = "Rival" + std::to_string(k), .speed = speeds[k],
                                .body = true});
        RaceSceneOptions o;
        o.raceManager = DefaultRacers(2);
        o.raceManager["totalRacers"] = 3;
        o.raceManager["countdownDelay"] = 0;
        o.raceManager["countdownFrom"] = 0;
        ASSERT_TRUE(LoadRace(o));
        ASSERT_TRUE(RunUntil([&] { return Race().raceStarted; }, 5));
        for (int i = 0; i < steps; ++i) Tick(1, kStep);
        Replay().StopRecording();
        // The scripted drivers ride only while their vehicle is released.
        for (Car_Controller* car : FindAll<Car_Controller>()) car->controllable = false;
    }
    ReplayManager& Replay() const { return *ReplayManager::instance; }
    /// Plays one physics step.
    void Step() { Tick(1, kStep); }
};

TEST_F(ReplayTest, RecordsEveryRacerAtEveryStepAndPlaysThePositionsBack) {
    Record(150);
    ReplayManager& replay = Replay();
    ASSERT_EQ(replay.racers.size(), 3u);
    EXPECT_EQ(replay.TotalFrames, 150);
    for (const ReplayManager::Racer& r : replay.racers) {
        EXPECT_EQ(r.vehicleState.size(), 150u);
        EXPECT_TRUE(r.motorbikeChassisState.empty());  // cars have no leaning chassis
    }
    const Vector3 start = replay.racers[0].vehicleState[0].Position;
    const Vector3 end = replay.racers[0].vehicleState[149].Position;
    EXPECT_GT((end - start).Magnitude(), 50.0f);

    replay.ReplayReward();
    EXPECT_EQ(replay.replayState, ReplayState::Playing);
    EXPECT_EQ(Race()._raceState, RaceState::Replay);
    EXPECT_NE(FindRaceCall("ActivateCinematicCamera"), nullptr);
    float worst = 0;
    for (int i = 0; i < 140; ++i) {
        Step();
        ASSERT_EQ(replay.CurrentFrame, i + 1);
        // The body starts each step from the recorded pose; after the step it stands where the
        // recording stood one step later. (The scripted drivers jump onto the route at the start.)
        if (replay.CurrentFrame < 3) continue;
        for (const ReplayManager::Racer& r : replay.racers) {
            const Vector3 shown = r.racer->Position();
            const Vector3 recorded = r.vehicleState[replay.CurrentFrame + 1].Position;
            worst = std::max(worst, (shown - recorded).Magnitude());
        }
    }
    EXPECT_LT(worst, 0.05f);
    EXPECT_NEAR(replay.ReplayPercent, 140.0f / 150.0f, 1e-4f);
}

TEST_F(ReplayTest, SpeedButtonsMoveThePlaybackByTheirStepsAndRewindingStopsAtTheStart) {
    Record(100);
    ReplayManager& replay = Replay();
    replay.ReplayReward();
    for (int i = 0; i < 40; ++i) Step();
    ASSERT_EQ(replay.CurrentFrame, 40);

    const struct {
        int button;
        int speed;
        int frameAfterTwoSteps;
    } presses[] = {{4, 4, 48}, {4, 1, 50}, {2, 2, 54}, {-3, -3, 48}, {-3, 1, 50}};
    for (const auto& p : presses) {
        replay.AdjustPlaybackSpeed(p.button);
        EXPECT_EQ(replay.PlaybackSpeed, p.speed) << p.button;
        Step();
        Step();
        EXPECT_EQ(replay.CurrentFrame, p.frameAfterTwoSteps) << p.button;
    }
    // Rewinding never reads before the recording: it stops at the start at normal speed.
    replay.AdjustPlaybackSpeed(-8);
    std::vector<int> frames;
    for (int i = 0; i < 9; ++i) {
        Step();
        frames.push_back(replay.CurrentFrame);
    }
    EXPECT_EQ(frames, (std::vector<int>{42, 34, 26, 18, 10, 2, 3, 4, 5}));
    replay.AdjustPlaybackSpeed(-8);
    Step();
    EXPECT_EQ(replay.CurrentFrame, 0);
    EXPECT_EQ(replay.PlaybackSpeed, 1);
    EXPECT_EQ(replay.replayState, ReplayState::Playing);
}

TEST_F(ReplayTest, PauseHoldsTheFrameAndAnySpeedButtonResumes) {
    Record(60);
    ReplayManager& replay = Replay();
    replay.ReplayReward();
    for (int i = 0; i < 10; ++i) Step();
    const Vector3 where = replay.racers[0].racer->Position();
    replay.PauseReplay();
    EXPECT_EQ(replay.PlaybackSpeed, 0);
    EXPECT_EQ(Time::Scale(), 0.0f);
    for (int i = 0; i < 20; ++i) Step();
    EXPECT_EQ(replay.CurrentFrame, 10);
    EXPECT_LT((replay.racers[0].racer->Position() - where).Magnitude(), 1e-4f);

    replay.AdjustPlaybackSpeed(2);
    EXPECT_EQ(Time::Scale(), 1.0f);
    Step();
    EXPECT_EQ(replay.CurrentFrame, 12);

    replay.PauseReplay();
    replay.PauseReplay();  // the pause button again resumes at normal speed
    EXPECT_EQ(replay.PlaybackSpeed, 1);
    EXPECT_EQ(Time::Scale(), 1.0f);
}

TEST_F(ReplayTest, PlayingOnLoopsBackToTheFirstStep) {
    Record(50);
    ReplayManager& replay = Replay();
    replay.ReplayReward();
    std::vector<int> frames;
    for (int i = 0; i < 52; ++i) {
        Step();
        frames.push_back(replay.CurrentFrame);
    }
    // Steps 1 to 48 of 50, then the start again.
    EXPECT_EQ(frames[47], 48);
    EXPECT_EQ(frames[48], 0);
    EXPECT_EQ(frames[49], 1);
}

TEST_F(ReplayTest, NothingPlaysWithoutARecordingAndRecordingStopsWithThePlayersRace) {
    Record(0);
    ReplayManager& replay = Replay();
    replay.ReplayReward();
    EXPECT_EQ(replay.replayState, ReplayState::NONE);
    EXPECT_EQ(Race()._raceState, RaceState::Racing);

    // A knocked-out player's recording ends at the knock-out; the others are not recorded further.
    FreshEngine();
    Record(0);
    Replay().replayState = ReplayState::Recording;
    for (Car_Controller* car : FindAll<Car_Controller>()) car->controllable = true;
    for (int i = 0; i < 30; ++i) Step();
    Race().KnockoutRacer(*Player());
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(Replay().TotalFrames, 30);
    for (const ReplayManager::Racer& r : Replay().racers) EXPECT_EQ(r.vehicleState.size(), 30u);
}

TEST_F(ReplayTest, WithoutTheAdLayerTheReplayPlaysAtOnce) {
    Record(60);
    Race().SwitchRaceState(RaceState::Complete);
    ASSERT_EQ(AdManager::Instance(), nullptr);
    Replay().ViewReplay();
    Tick();
    EXPECT_EQ(Replay().replayState, ReplayState::Playing);
    EXPECT_EQ(Race()._raceState, RaceState::Replay);
}

class ReplayAdsTest : public ReplayTest {
protected:
    using Fill = adnet::ForcedFill;
    using Kind = adnet::AdKind;
    using Net = adnet::NetworkId;

    /// A recorded race at its results, with an ad manager whose networks have `rewarded` and
    /// `interstitial` ads.
    void AtTheResults(Fill rewarded, Fill interstitial) {
        Record(60);
        // The game's ad timings: a rewarded ad of network A pays after 12 s and can be skipped
        // after 5 s.
        std::filesystem::copy_file(std::filesystem::path(REDLINE_RESOURCE_DIR) / "ads.json",
                                   resources.Path() / "ads.json",
                                   std::filesystem::copy_options::overwrite_existing);
        ads().ForceAll(Fill::Empty);
        ads().Force(Net::A, Kind::Rewarded, rewarded);
        ads().Force(Net::B, Kind::Interstitial, interstitial);
        manager = CreateGameObject("AdManager")->AddComponent<AdManager>();
        manager->Initialized();
        Tick(6);
        Race().SwitchRaceState(RaceState::Complete);
    }
    adnet::AdService& ads() { return adnet::AdService::Get(); }
    bool Showing(Kind kind) { return ads().Current() && ads().Current()->kind == kind; }
    /// Plays until the replay wraps around to its first step.
    void PlayToTheLoop() {
        for (int i = 0; i < 100 && Replay().CurrentFrame != 0; ++i) Step();
        Tick();
    }

    AdManager* manager = nullptr;
};

TEST_F(ReplayAdsTest, WatchingNeedsTheRewardedAdAndEachWatchedLoopAsksForAnInterstitial) {
    AtTheResults(Fill::Ready, Fill::Ready);
    ASSERT_TRUE(manager->RewardedAdReady());
    Replay().ViewReplay();
    Tick();
    ASSERT_TRUE(Showing(Kind::Rewarded));
    EXPECT_EQ(Replay().replayState, ReplayState::NONE);  // not before the reward
    EXPECT_EQ(Race()._raceState, RaceState::Complete);
    for (int i = 0; i < 1200 && Replay().replayState != ReplayState::Playing; ++i) Tick();
    EXPECT_EQ(Replay().replayState, ReplayState::Playing);
    EXPECT_EQ(Race()._raceState, RaceState::Replay);

    for (int i = 0; i < 1200 && ads().Current(); ++i) Tick();
    Step();
    PlayToTheLoop();
    EXPECT_TRUE(Showing(Kind::Interstitial));
    EXPECT_EQ(manager->AdEventClosed.Count(), 1u);

    // Back at the results the replay runs on behind them, without ads.
    Replay().ExitReplay();
    Tick();
    EXPECT_EQ(Race()._raceState, RaceState::Complete);
    EXPECT_EQ(Replay().replayState, ReplayState::Playing);
    for (int i = 0; i < 1200 && ads().Current(); ++i) Tick();
    Step();
    PlayToTheLoop();
    EXPECT_EQ(ads().Current(), nullptr);
}

TEST_F(ReplayAdsTest, NoReplayWithoutARewardedAdOrWithoutTheReward) {
    AtTheResults(Fill::Empty, Fill::Ready);
    ASSERT_FALSE(manager->RewardedAdReady());
    Replay().ViewReplay();
    Tick();
    EXPECT_EQ(ads().Current(), nullptr);
    EXPECT_EQ(Replay().replayState, ReplayState::NONE);

    // An ad closed before it paid leaves the player at the results.
    FreshEngine();
    AtTheResults(Fill::Ready, Fill::Ready);
    Replay().ViewReplay();
    Tick();
    ASSERT_TRUE(Showing(Kind::Rewarded));
    for (int i = 0; i < 600 && !ads().CanClose(); ++i) Tick();
    ads().CloseCurrent();
    Simulate(2);
    EXPECT_EQ(Replay().replayState, ReplayState::NONE);
    EXPECT_EQ(Race()._raceState, RaceState::Complete);
}

}  // namespace
}  // namespace redline::test
