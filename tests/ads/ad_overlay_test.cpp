/*
 * Checks what the ad overlay shows and when: the countdown, the close control, the reward text and
 * the banner strips. The fixture holds a window open for the whole test, so a full-screen ad stays
 * until its close control is pressed. Durations are read from the catalogue, so the expected texts
 * and waits follow its settings.
 */
#include "platform/adnet/ad_overlay.h"

#include "ad_fixture.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"

namespace redline::test {
namespace {

/// Long frames: these ads play for many seconds.
constexpr float kStep = 0.05f;

class OverlayTest : public AdTest {
protected:
    adnet::AdOverlay& overlay() { return ads().Overlay(); }
    std::string Countdown() { return overlay().CountdownText(); }
    WindowedRun window;
};

TEST_F(OverlayTest, AnInterstitialWaitsForItsCloseControl) {
    ads().Force(Net::A, Kind::Interstitial, Fill::Ready);
    AdManager& m = StartManager();
    const adnet::AdKindSettings& s = ads().Catalogue().Settings(Net::A, Kind::Interstitial);
    // More than a second, so that the two frames below end well before the close control is due.
    ASSERT_GT(s.skipAfter, 1.0f);
    m.ShowInterstitialAd();
    Tick(2);
    ASSERT_NE(ads().Current(), nullptr);
    // The countdown rounds up: with a skip time of 5, two frames leave slightly less than 5
    // seconds and the text still reads 5.
    EXPECT_EQ(Countdown(), "Close in " + std::to_string(static_cast<int>(std::ceil(s.skipAfter))));
    EXPECT_EQ(overlay().CloseButton(), nullptr);
    auto* title = overlay().Root()->GetTransform().Find("FullScreenAd/Card/Title");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->GetGameObject().GetComponent<Text>()->text, ads().Current()->creative.title);

    Simulate(s.skipAfter, kStep);
    ASSERT_NE(overlay().CloseButton(), nullptr);
    Simulate(s.duration, kStep);
    EXPECT_NE(ads().Current(), nullptr) << "a windowed ad waits for the player";
    EXPECT_EQ(closed, 0);
    overlay().CloseButton()->Press();
    EXPECT_EQ(ads().Current(), nullptr);
    EXPECT_EQ(closed, 1);
}

TEST_F(OverlayTest, ARewardedAdCountsDownToItsReward) {
    ads().Force(Net::A, Kind::Rewarded, Fill::Ready);
    AdManager& m = StartManager();
    const adnet::AdKindSettings& s = ads().Catalogue().Settings(Net::A, Kind::Rewarded);
    m.ShowRewardedAd();
    Tick(2);
    // While a reward is pending, the text counts to the reward and not to the earlier moment when
    // the ad can be closed.
    EXPECT_EQ(Countdown(), "Reward in " + std::to_string(static_cast<int>(std::ceil(s.rewardAfter))));
    Simulate(s.skipAfter + 0.1, kStep);
    ASSERT_NE(overlay().CloseButton(), nullptr);
    EXPECT_EQ(rewarded, 0);
    // Together with the step above this comes to rewardAfter + 0.1 seconds, just past the reward.
    Simulate(s.rewardAfter - s.skipAfter, kStep);
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(Countdown(), "Reward earned");
    overlay().CloseButton()->Press();
    // Closing after the reward neither grants it again nor raises the closed event.
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 0);
}

TEST_F(OverlayTest, BannersSitAtTheirConfiguredEdge) {
    ads().Force(Net::A, Kind::Banner, Fill::Ready);
    ads().Force(Net::B, Kind::Banner, Fill::Ready);
    auto* m = CreateGameObject("AdManager")->AddComponent<AdManager>();
    m->AdNetworkA.bannerPosition = AdScreenPosition::Top;
    m->AdNetworkB.BannerPosition = AdScreenPosition::Bottom;
    m->SetConsent(true);  // answered before: no prompt holds network B back
    m->Initialized();
    Tick(6);
    m->ShowBannerAd(true, BannerType::NetworkABanner);
    Tick();
    // A hidden strip stays in the tree, so Find still returns it and only its active flag tells
    // whether it shows.
    auto strip = [&](const char* name) {
        return overlay().Root()->GetTransform().Find(name)->GetGameObject().ActiveSelf();
    };
    EXPECT_TRUE(strip("BannerTop"));
    EXPECT_FALSE(strip("BannerBottom"));
    m->ShowBannerAd(false, BannerType::NetworkABanner);
    m->ShowBannerAd(true, BannerType::NetworkBBanner);
    Tick();
    EXPECT_FALSE(strip("BannerTop"));
    EXPECT_TRUE(strip("BannerBottom"));
}

}  // namespace
}  // namespace redline::test
