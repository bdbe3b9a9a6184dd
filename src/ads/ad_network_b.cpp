/*
 * Requests network B's ads, shows them and passes the network's callbacks on as events the game
 * can listen to. Start-up settles the consent declaration, then makes the banner, the interstitial
 * and the rewarded ad. A full-screen request parks the old object, makes a new one, connects its
 * callbacks and then loads. The rewarded ad's callbacks also feed the reloader, and Update turns
 * its due time into the next request.
 */
#include "ads/ad_network_b.h"

#include <chrono>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/storage/prefs.h"

namespace redline {

using namespace adnet::b;

namespace {

int64_t NowMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

BannerPosition Position(AdScreenPosition p) {
    return p == AdScreenPosition::Top ? BannerPosition::Top : BannerPosition::Bottom;
}

// The callbacks capture the event holder, a member of the wrapper, and not the ad, so listeners
// stay subscribed when a request replaces the ad object.
void Connect(FullScreenAd& ad, AdNetworkBEvent& e) {
    ad.OnLoaded = [&e] { e.AdLoaded.Raise(); };
    ad.OnFailedToLoad = [&e](const std::string&) { e.AdFailedToLoaded.Raise(); };
    ad.OnShown = [&e] { e.AdShown.Raise(); };
    ad.OnFailedToShow = [&e](const std::string&) { e.AdFailedToShow.Raise(); };
    ad.OnClosed = [&e] { e.AdClosed.Raise(); };
    ad.OnClicked = [&e] { e.AdClicked.Raise(); };
}

}  // namespace

AdNetworkB::AdNetworkB() = default;
AdNetworkB::~AdNetworkB() = default;

void AdNetworkB::Initialized(bool consented) {
    SetGDPR(consented);
    started_ = true;
    RequestBannerAd();
    RequestInterstitialAd();
    RequestRewardAd();
}

void AdNetworkB::SetGDPR(bool consented, bool force) {
    // The key records that an answer was sent, not which one. A decline on the first start stores
    // 1, so a later call with true returns here unless `force` is set.
    if (!force && Prefs::GetInt(kGdprKey, 0) > 0) return;
    Prefs::SetInt(kGdprKey, 1);
    Sdk::SetUserConsent(kConsentType, consented, NowMilliseconds());
}

// The old banner is dropped without parking, and the new one stays hidden until ShowBannerAd(true)
// gives it a position.
void AdNetworkB::RequestBannerAd() {
    bannerAd = std::make_unique<BannerAd>();
    AdNetworkBEvent& e = BannerAdEvent;
    bannerAd->OnFailedToLoad = [&e](const std::string&) { e.AdFailedToLoaded.Raise(); };
    bannerAd->OnClicked = [&e] { e.AdClicked.Raise(); };
    bannerAd->OnShown = [&e] { e.AdShown.Raise(); };
    bannerAd->Hide();
}

void AdNetworkB::RequestInterstitialAd() {
    // Parking comes before the assignment below, which would otherwise destroy an ad still on
    // screen along with its close callback.
    parked_.Park(std::move(interstitialAd));
    interstitialAd = std::make_unique<FullScreenAd>(false);
    Connect(*interstitialAd, InterstitialAdEvent);
    const adnet::b::AdType type = InterstitialAdType == AdType::FullPage ? adnet::b::AdType::FullPage
                                  : InterstitialAdType == AdType::Video  ? adnet::b::AdType::Video
                                                                         : adnet::b::AdType::Automatic;
    interstitialAd->Load(type);
}

void AdNetworkB::RequestRewardAd() {
    parked_.Park(std::move(rewardedAd));
    rewardedAd = std::make_unique<FullScreenAd>(true);
    AdNetworkBEvent& e = RewardedAdEvent;
    // Connect must come first: the four assignments that follow replace its plain handlers, and in
    // the other order the reloader would not hear of loads, failures or closes.
    Connect(*rewardedAd, e);
    rewardedAd->OnLoaded = [this, &e] {
        rewardedReloader_.Loaded();
        e.AdLoaded.Raise();
    };
    rewardedAd->OnFailedToLoad = [this, &e](const std::string&) {
        rewardedReloader_.Failed(Time::Realtime());
        e.AdFailedToLoaded.Raise();
    };
    rewardedAd->OnFailedToShow = [this, &e](const std::string&) {
        rewardedReloader_.Used(Time::Realtime());
        e.AdFailedToShow.Raise();
    };
    rewardedAd->OnClosed = [this, &e] {
        rewardedReloader_.Used(Time::Realtime());
        e.AdClosed.Raise();
    };
    rewardedAd->OnVideoCompleted = [&e] { e.VideoAdCompleted.Raise(); };
    rewardedAd->Load(adnet::b::AdType::Rewarded);
}

void AdNetworkB::ShowInterstitialAd() {
    if (InterstitialReady())
        interstitialAd->Show();
    else if (started_)
        RequestInterstitialAd();
}

void AdNetworkB::ShowRewardedAd() {
    if (RewardedAdReady())
        rewardedAd->Show();
    else if (started_)
        RequestRewardAd();
}

void AdNetworkB::ShowBannerAd(bool show) {
    if (!bannerAd) return;
    if (show)
        bannerAd->Show(Position(BannerPosition));
    else
        bannerAd->Hide();
}

void AdNetworkB::ShowSplashAd() {
    // Converted by number, so the two enums must keep equal values for the same theme, and
    // likewise for the orientation.
    const auto theme = static_cast<adnet::b::SplashTheme>(static_cast<int>(themeSplashAd));
    const auto orientation =
        static_cast<adnet::b::SplashOrientation>(static_cast<int>(orientationSplashAd));
    Sdk::ShowSplash(theme, orientation, "Loading");
}

void AdNetworkB::ShowDefaultInterstitialAd() { Sdk::ShowDefaultFullScreenAd(adnet::b::AdType::Automatic); }
void AdNetworkB::ShowDefaultBannerAd() { Sdk::ShowDefaultBanner(Position(BannerPosition)); }
void AdNetworkB::ShowBackAd() { Sdk::OnBackPressed(); }

bool AdNetworkB::InterstitialReady() const { return interstitialAd && interstitialAd->IsReady(); }
bool AdNetworkB::RewardedAdReady() const { return rewardedAd && rewardedAd->IsReady(); }

void AdNetworkB::Update() {
    // Due clears its pending time when it answers true, so started_ is tested first to keep that
    // time until start-up.
    if (started_ && rewardedReloader_.Due(Time::Realtime()) && !RewardedAdReady())
        RequestRewardAd();
}

AdNetworkB& AdNetworkB::operator=(const AdNetworkB& other) {
    themeSplashAd = other.themeSplashAd;
    orientationSplashAd = other.orientationSplashAd;
    InterstitialAdType = other.InterstitialAdType;
    BannerPosition = other.BannerPosition;
    return *this;
}

void AdNetworkB::Fields(FieldVisitor& v) {
    v("themeSplashAd", themeSplashAd);
    v("orientationSplashAd", orientationSplashAd);
    v("InterstitialAdType", InterstitialAdType);
    v("BannerPosition", BannerPosition);
}

}  // namespace redline
