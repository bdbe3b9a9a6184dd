/*
 * Wraps one ad network's interstitial, rewarded and banner ads and passes the SDK callbacks on as
 * events. Initialized starts the SDK and, once that is done, loads one ad of each kind. Every
 * request builds a new ad object, attaches its callbacks and then loads it. Rewarded ads also
 * report their outcome to rewardedReloader_, which Update polls to decide when to load another.
 */
#include "ads/ad_network_a.h"

#include "ads/trim.h"
#include "platform/core/time.h"

namespace redline {

using namespace adnet::a;

AdNetworkA::AdNetworkA() = default;
AdNetworkA::~AdNetworkA() = default;

void AdNetworkA::Initialized() {
    Ads::SetRequestConfiguration({ChildDirected::Unspecified});
    // The SDK answers later, when this wrapper may be gone. The weak pointer is checked before
    // `this` is touched.
    std::weak_ptr<bool> alive = alive_;
    Ads::Initialize([this, alive] {
        Ads::RunOnNextUpdate([this, alive] {
            if (alive.expired()) return;
            // Until this is set, the show calls and Update start no loads of their own.
            started_ = true;
            RequestAndLoadInterstitialAd();
            RequestAndLoadRewardedAd();
            RequestBannerAd();
            // Has to follow RequestBannerAd, since hiding does nothing while there is no
            // bannerView. The banner then stays hidden until the game asks for it.
            ShowBannerAd(false);
        });
    });
}

AdRequest AdNetworkA::CreateAdRequest() const {
    AdRequest request;
    request.keywords.push_back("game");
    request.childDirected = ChildDirected::No;
    request.extras["color_bg"] = "9B30FF";
    return request;
}

void AdNetworkA::RequestAndLoadInterstitialAd() {
    // The old ad goes to parked_ because a request can come from inside one of its own callbacks,
    // for example when a closed listener asks for the next interstitial. Overwriting the pointer
    // directly would destroy the ad during that call.
    parked_.Park(std::move(interstitialAd));
    interstitialAd = std::make_unique<InterstitialAd>(Trim(interstitialId));
    // `e` refers to the member event, so the lambdas can still use it after this function returns,
    // as long as the wrapper exists.
    AdNetworkAEvent& e = InterstitialAdEvent;
    interstitialAd->OnAdLoaded = [&e] { e.OnAdLoadedEvent.Raise(); };
    interstitialAd->OnAdFailedToLoad = [&e](const std::string&) { e.OnAdFailedToLoadEvent.Raise(); };
    interstitialAd->OnAdOpening = [&e] { e.OnAdOpeningEvent.Raise(); };
    interstitialAd->OnAdFailedToShow = [&e](const std::string&) { e.OnAdFailedToShowEvent.Raise(); };
    interstitialAd->OnAdClosed = [&e] { e.OnAdClosedEvent.Raise(); };
    interstitialAd->OnAdLeavingApplication = [&e] { e.OnAdLeavingApplicationEvent.Raise(); };
    // Loading comes last, so that no callback can fire before its handler is attached.
    interstitialAd->LoadAd(CreateAdRequest());
}

void AdNetworkA::RequestAndLoadRewardedAd() {
    parked_.Park(std::move(rewardedAd));
    rewardedAd = std::make_unique<RewardedAd>(Trim(rewardedId));
    AdNetworkAEvent& e = RewardedAdEvent;
    rewardedAd->OnAdLoaded = [this, &e] {
        // The reloader hears of each outcome before the listeners do, here and in the failure and
        // close handlers below.
        rewardedReloader_.Loaded();
        e.OnAdLoadedEvent.Raise();
    };
    rewardedAd->OnAdFailedToLoad = [this, &e](const std::string&) {
        rewardedReloader_.Failed(Time::Realtime());
        e.OnAdFailedToLoadEvent.Raise();
    };
    rewardedAd->OnAdOpening = [&e] { e.OnAdOpeningEvent.Raise(); };
    rewardedAd->OnAdFailedToShow = [this, &e](const std::string&) {
        rewardedReloader_.Used(Time::Realtime());
        e.OnAdFailedToShowEvent.Raise();
    };
    rewardedAd->OnAdClosed = [this, &e] {
        rewardedReloader_.Used(Time::Realtime());
        e.OnAdClosedEvent.Raise();
    };
    // Earning the reward does not mark the ad as used; closing it does.
    rewardedAd->OnUserEarnedReward = [&e](const Reward&) { e.OnUserEarnedRewardEvent.Raise(); };
    rewardedAd->LoadAd(CreateAdRequest());
}

void AdNetworkA::RequestBannerAd() {
    // Sizes other than Banner and IABanner become SmartBanner, and positions other than Top become
    // Bottom.
    const AdSize size = bannerSize == BannerSize::Banner     ? AdSize::Banner
                        : bannerSize == BannerSize::IABanner ? AdSize::IABanner
                                                             : AdSize::SmartBanner;
    const AdPosition position =
        bannerPosition == AdScreenPosition::Top ? AdPosition::Top : AdPosition::Bottom;
    // Removes the old banner before the new one is built; assignment alone would keep both alive
    // for a moment.
    bannerView.reset();
    bannerView = std::make_unique<BannerView>(Trim(bannerId), size, position);
    AdNetworkAEvent& e = BannerAdEvent;
    bannerView->OnAdLoaded = [&e] { e.OnAdLoadedEvent.Raise(); };
    bannerView->OnAdFailedToLoad = [&e](const std::string&) { e.OnAdFailedToLoadEvent.Raise(); };
    bannerView->OnAdOpening = [&e] { e.OnAdOpeningEvent.Raise(); };
    bannerView->OnAdClosed = [&e] { e.OnAdClosedEvent.Raise(); };
    bannerView->OnAdLeavingApplication = [&e] { e.OnAdLeavingApplicationEvent.Raise(); };
    bannerView->LoadAd(CreateAdRequest());
}

// If no ad is loaded, this call shows nothing and only starts a load, and before start-up not even
// that.
void AdNetworkA::ShowInterstitialAd() {
    if (InterstitialReady())
        interstitialAd->Show();
    else if (started_)
        RequestAndLoadInterstitialAd();
}

void AdNetworkA::ShowRewardedAd() {
    if (RewardedReady())
        rewardedAd->Show();
    else if (started_)
        RequestAndLoadRewardedAd();
}

void AdNetworkA::ShowBannerAd(bool show) {
    if (!bannerView) return;
    if (show)
        bannerView->Show();
    else
        bannerView->Hide();
}

bool AdNetworkA::InterstitialReady() const { return interstitialAd && interstitialAd->IsLoaded(); }
bool AdNetworkA::RewardedReady() const { return rewardedAd && rewardedAd->IsLoaded(); }

// Reloads rewarded ads only. The ready test avoids replacing an ad that another request has loaded
// in the meantime.
void AdNetworkA::Update() {
    if (started_ && rewardedReloader_.Due(Time::Realtime()) && !RewardedReady())
        RequestAndLoadRewardedAd();
}

// Copies the five settings that Fields visits and leaves ads, events and start-up state alone, so
// callbacks holding `this` keep their target. A new setting belongs in both places.
AdNetworkA& AdNetworkA::operator=(const AdNetworkA& other) {
    interstitialId = other.interstitialId;
    rewardedId = other.rewardedId;
    bannerId = other.bannerId;
    bannerSize = other.bannerSize;
    bannerPosition = other.bannerPosition;
    return *this;
}

void AdNetworkA::Fields(FieldVisitor& v) {
    v("interstitialId", interstitialId);
    v("rewardedId", rewardedId);
    v("bannerId", bannerId);
    v("bannerSize", bannerSize);
    v("bannerPosition", bannerPosition);
}

}  // namespace redline
