#include "ads/ad_manager.h"

#include "ad_fixture.h"
#include "platform/core/time.h"

namespace redline::test {
namespace {

TEST_F(AdTest, InterstitialFromTheFirstReadyNetworkClosesOnce) {
    ads().Force(Net::B, Kind::Interstitial, Fill::Ready);
    AdManager& m = StartManager();
    ASSERT_TRUE(m.AdNetworkB.InterstitialReady());
    ASSERT_FALSE(m.AdNetworkA.InterstitialReady());

    const int aLoads = ads().LoadRequests(Net::A, Kind::Interstitial);
    m.ShowInterstitialAd();
    Tick();
    ASSERT_NE(ads().Current(), nullptr);
    EXPECT_EQ(ads().Current()->network, Net::B);
    EXPECT_EQ(ads().LoadRequests(Net::A, Kind::Interstitial), aLoads + 1);
    PlayThrough();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(rewarded, 0);
}

}  // namespace
}  // namespace redline::test
