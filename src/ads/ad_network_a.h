#pragma once
// AdNetworkA: the game's wrapper of ad network A (interstitial, rewarded and banner). It starts
// the network, makes a fresh ad object for every request and turns the network's callbacks into
// the event holders below, which the ad manager listens to.

#include <memory>
#include <string>

#include "ads/ad_object_parking.h"
#include "ads/ad_reloader.h"
#include "platform/adnet/network_a.h"
#include "platform/core/event.h"
#include "platform/data/enum_names.h"
#include "platform/data/field.h"

namespace redline {

/// The events of one kind of network A ad.
class AdNetworkAEvent {
public:
    Event<> OnAdLoadedEvent;
    Event<> OnAdFailedToLoadEvent;
    Event<> OnAdOpeningEvent;
    Event<> OnAdFailedToShowEvent;
    Event<> OnUserEarnedRewardEvent;
    Event<> OnAdClosedEvent;
    Event<> OnAdLeavingApplicationEvent;
};

/// Where a banner sits on the screen.
REDLINE_ENUM(AdScreenPosition, Top = 0, Bottom = 1)

class AdNetworkA {
public:
    REDLINE_NESTED_ENUM(BannerSize, SmartBanner = 0, Banner = 1, IABanner = 2)

    AdNetworkA();
    ~AdNetworkA();
    AdNetworkA(const AdNetworkA&) = delete;
    /// Copies the configuration only (a copied scene object starts with its own ad objects).
    AdNetworkA& operator=(const AdNetworkA& other);

    std::unique_ptr<adnet::a::BannerView> bannerView;
    std::unique_ptr<adnet::a::InterstitialAd> interstitialAd;
    std::unique_ptr<adnet::a::RewardedAd> rewardedAd;
    /// Ad unit identifiers; blanks around them are trimmed before use.
    std::string interstitialId = "redline-a-interstitial";
    std::string rewardedId = "redline-a-rewarded";
    std::string bannerId = "redline-a-banner";
    BannerSize bannerSize = BannerSize::SmartBanner;
    AdScreenPosition bannerPosition = AdScreenPosition::Bottom;
    AdNetworkAEvent InterstitialAdEvent;
    AdNetworkAEvent RewardedAdEvent;
    AdNetworkAEvent BannerAdEvent;

    /// Starts the network; once its start-up completes (some frames later) the interstitial,
    /// the rewarded ad and the banner are requested, and the banner is hidden.
    void Initialized();
    /// True once the start-up has completed and the ad objects exist.
    bool Started() const { return started_; }
    adnet::a::AdRequest CreateAdRequest() const;
    void RequestAndLoadInterstitialAd();
    void RequestAndLoadRewardedAd();
    void RequestBannerAd();
    /// Shows the loaded ad; with none loaded, requests one and shows nothing.
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void ShowBannerAd(bool show);
    bool InterstitialReady() const;
    bool RewardedReady() const;

    /// Keeps a rewarded ad coming: called by the ad manager's frame.
    void Update();
    const AdReloader& RewardedReloader() const { return rewardedReloader_; }

    void Fields(FieldVisitor& v);

private:
    bool started_ = false;
    AdReloader rewardedReloader_;
    /// Replaced ad objects still on screen, kept until they close so their callbacks arrive.
    AdObjectParking parked_;
    /// Callbacks queued on the network hold this weakly and are skipped once it is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace redline
