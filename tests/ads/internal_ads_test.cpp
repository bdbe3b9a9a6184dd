/*
 * Tests the self-promotion panel that stands in when no network has an interstitial. The fixture
 * leaves every network empty, so the manager's ShowInterstitialAd ends at the panel. Opening it
 * stops game time; closing it reports the close at once, and time resumes only after the outro.
 * The game's next step waits for that report, so it must come once however the panel ends.
 */
#include "ads/internal_ads.h"

#include <set>

#include "ad_fixture.h"
#include "platform/base/log.h"
#include "platform/core/time.h"
#include "platform/ui/button.h"

namespace redline::test {
namespace {

class PromotionTest : public AdTest {
protected:
    // Starts the manager on first use. manager is null until then, so call this or StartManager
    // before touching it.
    InternalAds& Panel() {
        if (!manager) StartManager();
        return *manager->internalAds;
    }
};

TEST_F(PromotionTest, PausesWhileOpenAndReportsTheCloseBeforeItsOutro) {
    InternalAds& panel = Panel();
    ASSERT_FALSE(panel.iklan.empty());
    manager->ShowInterstitialAd();
    EXPECT_TRUE(panel.IsOpen());
    EXPECT_EQ(Time::Scale(), 0.0f);
    Tick(10);
    EXPECT_EQ(closed, 0);

    panel.buttonClose->Press();
    EXPECT_EQ(closed, 1) << "the close is reported at once";
    EXPECT_EQ(Time::Scale(), 0.0f) << "the game resumed before the outro ended";
    // Game time stands still at scale 0, so the outro has to run on real time to end within this
    // second.
    Simulate(1);
    EXPECT_EQ(Time::Scale(), 1.0f);
    EXPECT_FALSE(panel.panelAd->ActiveSelf());
    EXPECT_EQ(closed, 1);
}

TEST_F(PromotionTest, WithEveryNetworkEmptyEveryHandOffStillContinues) {
    StartManager();
    std::vector<std::string> ran;
    for (const char* step : {"menu: to the race", "race: results", "replay: restart"}) {
        GameObject* stepOwner = CreateGameObject(step);
        // This also drops the fixture's own listener, so the test reads ran and not closed.
        manager->AdEventClosed.RemoveAll();
        manager->AdEventClosed.Add(*stepOwner, [&ran, step] { ran.push_back(step); });
        manager->ShowInterstitialAd();
        // The extra second lets the outro end before the next step opens the panel again.
        Simulate(InternalAds::kHeadlessCloseSeconds + 1);
        EXPECT_FALSE(manager->RewardedAdReady()) << "a rewarded offer would show nothing";
    }
    EXPECT_EQ(ran, (std::vector<std::string>{"menu: to the race", "race: results", "replay: restart"}));
    EXPECT_EQ(Time::Scale(), 1.0f);
}

TEST_F(PromotionTest, ClosesByItselfInAHeadlessRun) {
    InternalAds& panel = Panel();
    manager->ShowInterstitialAd();
    // Looks 0.1 seconds before the limit and then 0.1 seconds after it.
    Simulate(InternalAds::kHeadlessCloseSeconds - 0.1);
    EXPECT_EQ(closed, 0);
    Simulate(0.2);
    EXPECT_EQ(closed, 1);
    Simulate(1);
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_EQ(Time::Scale(), 1.0f);
}

TEST_F(PromotionTest, DrawsFromTheWholeList) {
    InternalAds& panel = Panel();
    panel.iklan.resize(2);
    std::set<int> drawn;
    // If both entries are equally likely, forty draws that all give the same one have a chance of
    // 2 in 2^40. The half second lets each outro end before the next show.
    for (int i = 0; i < 40; ++i) {
        panel.ShowAd();
        drawn.insert(panel.Shown());
        panel.CloseAdEvent();
        Simulate(0.5);
    }
    EXPECT_EQ(drawn, (std::set<int>{0, 1}));
}

TEST_F(PromotionTest, AnEmptyListReportsTheCloseAtOnceWithoutPausing) {
    InternalAds& panel = Panel();
    panel.iklan.clear();
    manager->ShowInterstitialAd();
    // No frame has passed since the show, so the report came from within the call itself.
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(panel.IsOpen());
    EXPECT_EQ(Time::Scale(), 1.0f);
}

TEST_F(PromotionTest, OnlyWebLinksAreOpened) {
    InternalAds& panel = Panel();
    struct Case {
        const char* link;
        bool opened;
    };
    for (const Case& c : {Case{"https://example.com/games/redline-rally", true},
                          Case{"http://example.com/x", true}, Case{"file:///etc/passwd", false},
                          Case{"javascript:alert(1)", false}, Case{"ftp://example.com", false},
                          Case{"", false}}) {
        // A new capture for each case, so that an earlier refusal is not counted again.
        LogCapture log;
        panel.tempLink = c.link;
        panel.ClickAdEvent();
        // A refused link leaves the last opened address as it was, so comparing the two tells
        // opened from refused.
        EXPECT_EQ(Application::LastOpenedURL() == c.link, c.opened) << c.link;
        EXPECT_EQ(log.ContainsPart("Promotion link refused"), !c.opened) << c.link;
    }
}

}  // namespace
}  // namespace redline::test
