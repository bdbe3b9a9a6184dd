#pragma once
// AdNetworkB: the game's wrapper of ad network B (interstitial, rewarded, banner and the
// start-up splash). It also tells the network whether the player consents to the processing of
// personal data; "gdpr" in the saved store records that the declaration has been sent.

#include <cstdint>
#include <memory>
#include <string>

#include "ads/ad_network_a.h"
#include "ads/ad_object_parking.h"
#include "ads/ad_reloader.h"
#include "platform/adnet/network_b.h"
#include "platform/core/event.h"
#include "platform/data/enum_names.h"
#include "platform/data/field.h"

namespace redline {

/// The events of one kind of network B ad.
class AdNetworkBEvent {
public:
    Event<> AdLoaded;
    Event<> AdFailedToLoaded;
    Event<> AdShown;
    /// A loaded ad that could not be shown (the network's show failure).
    Event<> AdFailedToShow;
    Event<> AdClosed;
    Event<> AdClicked;
    Event<> VideoAdCompleted;
};

class AdNetworkB {
public:
    REDLINE_NESTED_ENUM(SplashTheme, Ocean = 0, Sky = 1, Ashen = 2, Blaze = 3, Gloomy = 4)
    REDLINE_NESTED_ENUM(SplashOrientation, Auto = 0, Portrait = 1, Landscape = 2)
    REDLINE_NESTED_ENUM(AdType, Automatic = 0, FullPage = 1, Video = 2)

    /// The store key that records a sent consent declaration.
    static constexpr const char* kGdprKey = "gdpr";
    /// The consent type this game declares.
    static constexpr const char* kConsentType = "pas";

    AdNetworkB();
    ~AdNetworkB();
    AdNetworkB(const AdNetworkB&) = delete;
    /// Copies the configuration only (a copied scene object starts with its own ad objects).
    AdNetworkB& operator=(const AdNetworkB& other);

    SplashTheme themeSplashAd = SplashTheme::Blaze;
    SplashOrientation orientationSplashAd = SplashOrientation::Landscape;
    AdType InterstitialAdType = AdType::Automatic;
    AdScreenPosition BannerPosition = AdScreenPosition::Bottom;
    std::unique_ptr<adnet::b::FullScreenAd> interstitialAd;
    std::unique_ptr<adnet::b::FullScreenAd> rewardedAd;
    std::unique_ptr<adnet::b::BannerAd> bannerAd;
    AdNetworkBEvent InterstitialAdEvent;
    AdNetworkBEvent RewardedAdEvent;
    AdNetworkBEvent BannerAdEvent;

    /// Declares `consented` (unless already declared) and requests the banner, the
    /// interstitial and the rewarded ad.
    void Initialized(bool consented);
    bool Started() const { return started_; }
    /// Declares the player's consent to the network unless "gdpr" says it has been declared;
    /// `force` declares it anyway (the player changed the answer).
    void SetGDPR(bool consented, bool force = false);
    void RequestBannerAd();
    void RequestInterstitialAd();
    void RequestRewardAd();
    void ShowInterstitialAd();
    void ShowRewardedAd();
    void ShowBannerAd(bool show);
    void ShowSplashAd();
    void ShowDefaultInterstitialAd();
    void ShowDefaultBannerAd();
    void ShowBackAd();
    bool InterstitialReady() const;
    bool RewardedAdReady() const;

    /// Keeps a rewarded ad coming: called by the ad manager's frame.
    void Update();
    const AdReloader& RewardedReloader() const { return rewardedReloader_; }

    void Fields(FieldVisitor& v);

private:
    bool started_ = false;
    AdReloader rewardedReloader_;
    AdObjectParking parked_;
};

}  // namespace redline
