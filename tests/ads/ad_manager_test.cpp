/*
 * Drives the ad manager through interstitials, rewarded ads, retries, banners, the splash,
 * start-up and its own lifetime. The usual pattern is to force the networks' answers, call
 * StartManager, show an ad, let frames pass and read the fixture's closed and rewarded counters.
 * Forcing comes first because the first loads are answered during StartManager's ticks. Apart from
 * the splash test the runs are headless, so ads dismiss themselves during PlayThrough. Load counts
 * are compared with a value taken after start-up, since starting makes requests of its own.
 */
#include "ads/ad_manager.h"

#include <gmock/gmock.h>

#include "ad_fixture.h"
#include "platform/core/time.h"
#include "support/recorder.h"

namespace redline::test {
namespace {

// ---- interstitials ----------------------------------------------------------------------------

struct FallbackCase {
    const char* name;
    // In the order the manager tries the networks: A, then C, then B.
    adnet::ForcedFill a, c, b;
    /// The network that shows; none: the self-promotion panel.
    std::optional<adnet::NetworkId> shown;
    // Extra load requests that one show causes. A network that is passed over because it is empty
    // is asked again; the one that shows is not asked in that frame.
    int aReloads, bReloads;
};

class InterstitialFallback : public AdTest, public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(InterstitialFallback, ShowsTheFirstReadyAndClosesOnce) {
    const FallbackCase& t = GetParam();
    ads().Force(Net::A, Kind::Interstitial, t.a);
    ads().Force(Net::C, Kind::Interstitial, t.c);
    ads().Force(Net::B, Kind::Interstitial, t.b);
    // The fills above must be set before this call, which already loads the first ads.
    AdManager& m = StartManager();
    const int aLoads = Loads(Net::A, Kind::Interstitial);
    const int bLoads = Loads(Net::B, Kind::Interstitial);

    m.ShowInterstitialAd();
    Tick();
    EXPECT_EQ(Loads(Net::A, Kind::Interstitial) - aLoads, t.aReloads);
    EXPECT_EQ(Loads(Net::B, Kind::Interstitial) - bLoads, t.bReloads);
    if (t.shown) {
        ASSERT_NE(ads().Current(), nullptr);
        EXPECT_EQ(ads().Current()->network, *t.shown);
        EXPECT_FALSE(m.internalAds->IsOpen());
    } else {
        EXPECT_EQ(ads().Current(), nullptr);
        EXPECT_TRUE(m.internalAds->IsOpen());
    }
    EXPECT_EQ(closed, 0) << "closed before the ad was dismissed";
    PlayThrough();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 0);
    // Matters most in the self-promotion case, where the panel stops time while it is open.
    EXPECT_EQ(Time::Scale(), 1.0f);
}

// Each row leaves one more network empty than the row before. In row B, A is empty and is asked
// again (1), C is empty too, and B shows, so B gets no new request (0). In the last row all three
// are empty: the panel opens, and A and B are each asked once.
INSTANTIATE_TEST_SUITE_P(
    AdManager, InterstitialFallback,
    ::testing::Values(
        FallbackCase{"A", adnet::ForcedFill::Ready, adnet::ForcedFill::Ready,
                     adnet::ForcedFill::Ready, adnet::NetworkId::A, 0, 0},
        FallbackCase{"C", adnet::ForcedFill::Empty, adnet::ForcedFill::Ready,
                     adnet::ForcedFill::Ready, adnet::NetworkId::C, 1, 0},
        FallbackCase{"B", adnet::ForcedFill::Empty, adnet::ForcedFill::Empty,
                     adnet::ForcedFill::Ready, adnet::NetworkId::B, 1, 0},
        FallbackCase{"SelfPromotion", adnet::ForcedFill::Empty, adnet::ForcedFill::Empty,
                     adnet::ForcedFill::Empty, std::nullopt, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

class FailedShow : public AdTest, public ::testing::WithParamInterface<adnet::NetworkId> {};

// A Failing network reports an ad as ready and then fails to show it. The other two stay Empty
// from the fixture, so the manager must pick the failing one. The game continues on the closed
// event, so the failure has to raise it, and the panel must not open as a second attempt.
TEST_P(FailedShow, RaisesClosedOnceAndShowsNothing) {
    ads().Force(GetParam(), Kind::Interstitial, Fill::Failing);
    AdManager& m = StartManager();
    ASSERT_TRUE(m.InterstitialReady());
    m.ShowInterstitialAd();
    PlayThrough();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(m.internalAds->IsOpen());
}

INSTANTIATE_TEST_SUITE_P(AdManager, FailedShow,
                         ::testing::Values(adnet::NetworkId::A, adnet::NetworkId::B,
                                           adnet::NetworkId::C),
                         [](const auto& info) { return adnet::NetworkName(info.param); });

// ---- rewarded ads -----------------------------------------------------------------------------

class RewardedFrom : public AdTest, public ::testing::WithParamInterface<adnet::NetworkId> {};

// Only the network under test has an ad, so RewardedAdReady answers for that network alone: true
// before the show, false while its ad is on screen, and true again once the next load is answered,
// because the forced fill stays Ready.
TEST_P(RewardedFrom, RewardsOnceRaisesNoCloseAndLoadsTheNext) {
    ads().Force(GetParam(), Kind::Rewarded, Fill::Ready);
    AdManager& m = StartManager();
    ASSERT_TRUE(m.RewardedAdReady());
    m.ShowRewardedAd();
    Tick();
    ASSERT_NE(ads().Current(), nullptr);
    EXPECT_EQ(ads().Current()->network, GetParam());
    EXPECT_FALSE(m.RewardedAdReady()) << "the only rewarded ad is on screen";
    PlayThrough();
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 0) << "a dismissed rewarded ad must not rerun the last continuation";
    EXPECT_TRUE(m.RewardedAdReady()) << "the next rewarded ad was not loaded";
}

INSTANTIATE_TEST_SUITE_P(AdManager, RewardedFrom,
                         ::testing::Values(adnet::NetworkId::A, adnet::NetworkId::B,
                                           adnet::NetworkId::C),
                         [](const auto& info) { return adnet::NetworkName(info.param); });

TEST_F(AdTest, RewardedWithNothingReadyShowsNothingAndAsksAAndB) {
    AdManager& m = StartManager();
    EXPECT_FALSE(m.RewardedAdReady());
    const int aLoads = Loads(Net::A, Kind::Rewarded);
    const int bLoads = Loads(Net::B, Kind::Rewarded);
    m.ShowRewardedAd();
    Tick();
    EXPECT_EQ(ads().Current(), nullptr);
    EXPECT_FALSE(m.internalAds->IsOpen()) << "rewarded ads have no self-promotion fallback";
    // Both requests come from the failed show itself, within the single frame simulated since the
    // counts were taken.
    EXPECT_EQ(Loads(Net::A, Kind::Rewarded), aLoads + 1);
    EXPECT_EQ(Loads(Net::B, Kind::Rewarded), bLoads + 1);
    PlayThrough();
    // Neither count can be negative, so a sum of 0 means that neither event was raised.
    EXPECT_EQ(closed + rewarded, 0);
}

// Measures the simulated time between network B's load requests while each one comes back empty.
// The waits should be about 2, 4 and 8 seconds. The clock starts after StartManager, a few frames
// later than the first failure, and the tolerance of 0.1 absorbs that.
TEST_F(AdTest, FailedRewardedLoadsAreRetriedEverLessOftenUntilOneFills) {
    AdManager& m = StartManager();
    // Simulated seconds between successive load requests of network B's rewarded ad.
    std::vector<double> gaps;
    double last = Time::Realtime();
    int loads = Loads(Net::B, Kind::Rewarded);
    // Three waits need about 2 + 4 + 8 = 14 seconds; the limit of 60 ends the loop if the retries
    // stop.
    while (gaps.size() < 3 && Time::Realtime() < 60) {
        Tick();
        if (Loads(Net::B, Kind::Rewarded) == loads) continue;
        loads = Loads(Net::B, Kind::Rewarded);
        gaps.push_back(Time::Realtime() - last);
        last = Time::Realtime();
    }
    ASSERT_EQ(gaps.size(), 3u);
    double delay = AdReloader::kFirstDelay;
    for (double gap : gaps) {
        EXPECT_NEAR(gap, delay, 0.1);
        delay *= 2;
    }
    ads().Force(Net::B, Kind::Rewarded, Fill::Ready);
    // The loop above has doubled delay three times, from 2 to 16 seconds, which is the wait now
    // running. The extra 0.2 leaves time for the request to be answered.
    Simulate(delay + 0.2);
    EXPECT_TRUE(m.RewardedAdReady());
    EXPECT_EQ(m.AdNetworkB.RewardedReloader().NextDelay(), AdReloader::kFirstDelay);
}

TEST(AdReloaderTest, DelayDoublesUpToItsCapAndResetsOnSuccess) {
    AdReloader r;
    double now = 0;
    std::vector<double> waits;
    // Each load fails at the moment it falls due, so every wait is measured from its own failure.
    // Due hands the load out when it answers true, which ends the inner loop and leaves the next
    // Failed to schedule a new one. Steps of half a second are exact in a double, so the waits can
    // be compared for equality; from the sixth on they stay at the cap of 64.
    for (int i = 0; i < 8; ++i) {
        r.Failed(now);
        double due = now;
        while (!r.Due(due)) due += 0.5;
        waits.push_back(due - now);
        now = due;
    }
    EXPECT_EQ(waits, (std::vector<double>{2, 4, 8, 16, 32, 64, 64, 64}));
    r.Loaded();
    EXPECT_FALSE(r.Pending());
    EXPECT_EQ(r.NextDelay(), AdReloader::kFirstDelay);
    // Unlike Failed, Used makes the next load due at once, without a delay.
    r.Used(now);
    EXPECT_TRUE(r.Due(now));
    EXPECT_FALSE(r.Due(now)) << "a due load is handed out once";
}

// ---- banners, splash, start-up, lifetime --------------------------------------------------------

TEST_F(AdTest, BannerCallsReachOnlyTheNetworkNamed) {
    ads().Force(Net::A, Kind::Banner, Fill::Ready);
    ads().Force(Net::B, Kind::Banner, Fill::Ready);
    AdManager& m = StartManager();
    // Network A's banner comes first in the pair, network B's second.
    auto visible = [&] {
        return std::pair{m.AdNetworkA.bannerView->IsVisible(), m.AdNetworkB.bannerAd->IsVisible()};
    };
    EXPECT_EQ(visible(), std::pair(false, false)) << "banners start hidden";
    m.ShowBannerAd(true, BannerType::NetworkABanner);
    EXPECT_EQ(visible(), std::pair(true, false));
    m.ShowBannerAd(true, BannerType::NetworkBBanner);
    EXPECT_EQ(visible(), std::pair(true, true));
    m.ShowBannerAd(false, BannerType::NetworkABanner);
    EXPECT_EQ(visible(), std::pair(false, true));
    // A value outside the named banner types must leave both banners as they were.
    m.ShowBannerAd(false, static_cast<BannerType>(7));
    EXPECT_EQ(visible(), std::pair(false, true));
}

TEST_F(AdTest, BannerCallsBeforeStartUpDoNothing) {
    // Initialized is deliberately not called, so no network has started when the calls below
    // arrive.
    auto* m = CreateGameObject("AdManager")->AddComponent<AdManager>();
    m->ShowBannerAd(true, BannerType::NetworkABanner);
    m->ShowBannerAd(true, BannerType::NetworkBBanner);
    const int aLoads = Loads(Net::A, Kind::Interstitial);
    const int bLoads = Loads(Net::B, Kind::Interstitial);
    m->ShowInterstitialAd();  // nothing is ready: the self-promotion panel stands in
    EXPECT_TRUE(m->internalAds->IsOpen());
    // Networks never started (an offline start) are not asked for ads.
    EXPECT_EQ(Loads(Net::A, Kind::Interstitial), aLoads);
    EXPECT_EQ(Loads(Net::B, Kind::Interstitial), bLoads);
}

TEST_F(AdTest, SplashShowsOncePerRunAndGoesByItself) {
    WindowedRun window;
    AdManager& m = StartManager();
    m.ShowSplashAd();
    // This call comes while the splash is still up and the third comes after it has gone; neither
    // may show it again.
    m.ShowSplashAd();
    EXPECT_EQ(ads().SplashesShown(), 1);
    ASSERT_NE(ads().Current(), nullptr);
    PlayThrough();
    EXPECT_EQ(ads().Current(), nullptr);
    m.ShowSplashAd();
    EXPECT_EQ(ads().SplashesShown(), 1);
    // A splash must not raise the closed event, or it would run whatever continuation is waiting
    // for an interstitial.
    EXPECT_EQ(closed, 0);
}

TEST_F(AdTest, NetworkAFinishesStartingOnALaterFrame) {
    ads().Force(Net::A, Kind::Interstitial, Fill::Ready);
    auto* m = CreateGameObject("AdManager")->AddComponent<AdManager>();
    m->Initialized();
    int frames = 0;
    // The limit of 20 frames keeps a start-up that does not finish from hanging the test. Until
    // Started answers true, the interstitial object must not exist.
    while (!m->AdNetworkA.Started() && frames < 20) {
        EXPECT_EQ(m->AdNetworkA.interstitialAd, nullptr);
        Tick();
        ++frames;
    }
    EXPECT_TRUE(m->AdNetworkA.Started());
    EXPECT_GT(frames, 1) << "the start-up continuation ran in the frame that started it";
    ASSERT_NE(m->AdNetworkA.interstitialAd, nullptr);
    ASSERT_NE(m->AdNetworkA.bannerView, nullptr);
    EXPECT_FALSE(m->AdNetworkA.bannerView->IsVisible());
    // One more frame lets the first interstitial load be answered.
    Tick();
    EXPECT_TRUE(m->InterstitialReady());
}

TEST_F(AdTest, TheFirstManagerIsKeptAcrossScenesAndLaterOnesAreDestroyed) {
    AdManager& first = StartManager();
    GameObject* second = CreateGameObject("AdManager2");
    // A Ref turns false when its component is destroyed, so it can be tested after the tick; a raw
    // pointer could not.
    Ref<AdManager> copy = second->AddComponent<AdManager>();
    Tick();
    EXPECT_FALSE(copy);
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "Track"}]})"));
    Tick();
    EXPECT_EQ(AdManager::Instance(), &first);
}

TEST_F(AdTest, AManagerFromASceneFileKeepsItselfAndTheObjectsAfterIt) {
    // Cleared so that the OnCreate entry found below can only come from this load.
    Journal().clear();
    ASSERT_TRUE(LoadSceneText(R"({"objects": [{"name": "AdManager", "components": [{"type": "AdManager"}]},
                                               {"name": "Next", "components": [{"type": "Recorder"}]}]})"));
    ASSERT_NE(AdManager::Instance(), nullptr);
    EXPECT_EQ(AdManager::Instance()->GetGameObject().GetScene(), &engine->PersistentScene());
    EXPECT_THAT(Journal(), ::testing::Contains("Next.OnCreate")) << "moving the manager to the "
                                                                    "surviving objects skipped the next one";
}

// GetAdClosedHandle raises the closed event, so each call adds one to every listener whose owner
// is still alive. The replay count goes 1, 2 and then stays at 2 once its scene is gone, while the
// race count stops at 1 as soon as Destroy is called.
TEST_F(AdTest, ListenersGoWithTheirOwners) {
    AdManager& m = StartManager();
    GameObject* raceUi = CreateGameObject("RaceUI");
    GameObject* replay = CreateGameObject("Replay");
    int raceCalls = 0, replayCalls = 0;
    m.AdEventClosed.Add(*raceUi, [&] { ++raceCalls; });
    m.AdEventClosed.Add(*replay, [&] { ++replayCalls; });
    m.GetAdClosedHandle();
    EXPECT_EQ(std::pair(raceCalls, replayCalls), std::pair(1, 1));

    Destroy(raceUi);  // destroyed at the end of the frame, but never called again from now on
    m.GetAdClosedHandle();
    EXPECT_EQ(std::pair(raceCalls, replayCalls), std::pair(1, 2));
    Tick();
    ASSERT_TRUE(LoadSceneText(R"({"objects": []})"));  // the replay's scene goes
    m.GetAdClosedHandle();
    EXPECT_EQ(std::pair(raceCalls, replayCalls), std::pair(1, 2));
    EXPECT_EQ(m.AdEventClosed.Count(), 0u) << "even the fixture's owner went with its scene";
}

}  // namespace
}  // namespace redline::test
