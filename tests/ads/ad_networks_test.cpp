/*
 * Tests the network classes directly, without the ad manager between. After the first test, which
 * covers the environment variable that forces every fill, each test builds its network as a local
 * object and starts or loads it itself. The fixture's Empty fills hold unless a test overrides
 * them. Network C's events are read through CCounts, one per placement holder, so that an event on
 * the wrong holder shows up.
 */
#include "ad_fixture.h"
#include "platform/adnet/network_b.h"
#include "platform/adnet/network_c.h"
#include "platform/storage/prefs.h"

namespace redline::test {
namespace {

/// Long frames: these ads play for many seconds.
constexpr float kStep = 0.05f;

TEST_F(AdTest, ARunCanForceEveryNetworkFromTheEnvironment) {
    for (const auto& [value, fill] : {std::pair{"empty", Fill::Empty}, std::pair{"failing", Fill::Failing},
                                      std::pair{"ready", Fill::Ready}, std::pair{"full", Fill::Catalogue}}) {
        // Set before the service is built, so the value is there when it starts. The final 1 lets
        // setenv replace the value of the round before.
        setenv(adnet::AdService::kFillVariable, value, 1);
        adnet::AdService service(*engine);
        EXPECT_EQ(service.Forced(Net::C, Kind::Rewarded), fill) << value;
        EXPECT_EQ(service.Forced(Net::A, Kind::Banner), fill) << value;
    }
    // The variable belongs to the whole process and would otherwise reach later tests.
    unsetenv(adnet::AdService::kFillVariable);
}

TEST_F(AdTest, NetworkBStartedAgainDeclaresNothingButRequestsAllThree) {
    AdNetworkB b;
    b.Initialized(true);
    ASSERT_EQ(adnet::b::Sdk::Consents().size(), 1u);
    ASSERT_EQ(Prefs::GetInt("gdpr"), 1);
    // Taken between the two starts, so the differences below belong to the second start alone.
    const int before[3] = {Loads(Net::B, Kind::Interstitial), Loads(Net::B, Kind::Rewarded),
                           Loads(Net::B, Kind::Banner)};
    b.Initialized(true);
    EXPECT_EQ(adnet::b::Sdk::Consents().size(), 1u);
    EXPECT_EQ(Loads(Net::B, Kind::Interstitial), before[0] + 1);
    EXPECT_EQ(Loads(Net::B, Kind::Rewarded), before[1] + 1);
    EXPECT_EQ(Loads(Net::B, Kind::Banner), before[2] + 1);
}

TEST_F(AdTest, IdentifiersAreTrimmedBeforeUse) {
    AdNetworkA a;
    a.interstitialId = "  unit-i\t";
    a.rewardedId = "\nunit-r ";
    a.RequestAndLoadInterstitialAd();
    a.RequestAndLoadRewardedAd();
    EXPECT_EQ(a.interstitialAd->UnitId(), "unit-i");
    EXPECT_EQ(a.rewardedAd->UnitId(), "unit-r");

    AdNetworkC c;
    int errors = 0;
    c.OnAdNetworkCErrorEvent.Add([&] { ++errors; });
    c.gameId = "   ";  // nothing left once trimmed
    c.Initialized(true);
    Tick(2);
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(adnet::c::Advertisement::IsInitialized());
}

/// Counts every event of one network C holder.
struct CCounts {
    int ready = 0, started = 0, finished = 0, skipped = 0, failed = 0;
    // The callbacks keep this, so the counter must not move while the holder can still raise
    // events.
    void Listen(AdNetworkCEvent& e) {
        e.OnAdNetworkCReady.Add([this] { ++ready; });
        e.OnAdNetworkCDidStart.Add([this] { ++started; });
        e.OnAdNetworkCDidFinish.Add([this] { ++finished; });
        e.OnAdNetworkCDidSkipped.Add([this] { ++skipped; });
        e.OnAdNetworkCDidFailed.Add([this] { ++failed; });
    }
};

TEST_F(AdTest, NetworkCReportsEachPlacementOnItsOwnHolder) {
    WindowedRun window;  // someone can press the close control
    adnet::AdCatalogue catalogue = ads().Catalogue();
    // The 8 is the second at which the reward counts: the 12 second run below passes it and ends
    // as finished, the 2 second run stops short and ends as skipped.
    catalogue.Settings(Net::C, Kind::Rewarded) = {0, 1, 0, 10, 8, 1};
    ads().SetCatalogue(catalogue);
    // Makes the network answer from the catalogue set above instead of with a forced outcome.
    ads().Force(Net::C, Kind::Rewarded, Fill::Catalogue);
    AdNetworkC c;
    CCounts reward, video;
    reward.Listen(c.RewardAdEvent);
    video.Listen(c.VideoAdEvent);
    c.Initialized(true);
    Tick(2);
    ASSERT_TRUE(c.RewardedAdReady());
    EXPECT_EQ(reward.ready, 1);

    c.ShowRewardAd();
    Simulate(12, kStep);  // played through; the reward counted at 8 s
    ads().CloseCurrent();
    EXPECT_EQ(reward.finished, 1);
    EXPECT_EQ(reward.started, 1);

    Tick(2);  // the network loaded the placement again
    ASSERT_TRUE(c.RewardedAdReady());
    c.ShowRewardAd();
    Simulate(2, kStep);  // past the skip time, before the reward
    ads().CloseCurrent();
    EXPECT_EQ(reward.skipped, 1);
    EXPECT_EQ(reward.finished, 1);
    // The sum leaves out ready, which a load can raise without any show.
    EXPECT_EQ(video.started + video.finished + video.skipped + video.failed, 0)
        << "the rewarded placement's events reached the video holder";
}

TEST_F(AdTest, NetworkCShowsNothingWhenItsPlacementIsNotReady) {
    AdNetworkC c;
    CCounts video;
    video.Listen(c.VideoAdEvent);
    c.Initialized(true);
    Tick(2);
    // The placement is Empty, so the call must be dropped silently, without even a failed event.
    c.ShowVideoAd();
    Tick(2);
    EXPECT_EQ(ads().Current(), nullptr);
    EXPECT_EQ(video.started + video.finished + video.skipped + video.failed, 0);
}

}  // namespace
}  // namespace redline::test
