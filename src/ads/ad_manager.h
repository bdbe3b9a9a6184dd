#pragma once
// AdManager: the one object through which the game shows ads. It holds the wrappers of the three
// ad networks and the self-promotion panel, starts the networks, and offers the rest of the game
// interstitials (from the first network that has one, else the self-promotion panel), rewarded
// ads (from the first network that has one, else nothing), banners of a chosen network, the
// start-up splash once per run, and two events.
//
// The first ad manager is kept for the whole run (it survives scene loads); any later one is
// destroyed on creation. Reach it through AdManager::Instance().
//
// Events, and what raises them:
//   AdEventClosed    an interstitial (any network) or the self-promotion panel was dismissed, or
//                    an interstitial could not be shown: once per ShowInterstitialAd that showed
//                    or tried to show something. A dismissed rewarded ad does not raise it.
//   AdEventRewarded  the player earned the reward of a rewarded ad, once per reward.
// Listeners belong to an owner and are dropped once the owner is destroyed. The hand-off after an
// interstitial:
//     auto& ads = *AdManager::Instance();
//     ads.AdEventClosed.RemoveAll();
//     ads.AdEventClosed.Add(*this, [this] { ShowResults(); });
//     ads.ShowInterstitialAd();
// Offer a rewarded ad only while RewardedAdReady() is true.

#include <optional>

#include "ads/ad_consent.h"
#include "ads/ad_event.h"
#include "ads/ad_network_a.h"
#include "ads/ad_network_b.h"
#include "ads/ad_network_c.h"
#include "platform/core/behaviour.h"
#include "platform/data/enum_names.h"

namespace redline {

class ConsentPrompt;
class InternalAds;

REDLINE_ENUM(BannerType, NetworkABanner = 0, NetworkBBanner = 1)

class AdManager : public Behaviour {
    REDLINE_COMPONENT(AdManager)

    /// The single instance; empty before the first ad manager is created.
    static inline Ref<AdManager> inc;
    static AdManager* Instance() { return inc.Get(); }

    AdEvent AdEventClosed;
    AdEvent AdEventRewarded;
    /// The splash ad has been requested in this run.
    bool isShowSplashAd = false;
    redline::AdNetworkA AdNetworkA;
    redline::AdNetworkC AdNetworkC;
    redline::AdNetworkB AdNetworkB;
    /// The self-promotion panel; one is built below this object when the scene gives none.
    Ref<InternalAds> internalAds;

    /// Starts network A, then B and C with the player's consent answer (asking first when the
    /// player has never answered). Called once, by the loading screen, once the device is online.
    void Initialized();
    bool IsInitialized() const { return initialized_; }
    void ShowInterstitialAd();
    void ShowRewardedAd();
    /// A network has a rewarded ad ready (A, C's "rewardedVideo" or B).
    bool RewardedAdReady() const;
    bool InterstitialReady() const;
    /// Shows or hides the banner of network A or B; other values do nothing.
    void ShowBannerAd(bool show, BannerType type);
    /// Network B's splash, the first time in the run only.
    void ShowSplashAd();
    void GetReward();
    void GetAdClosedHandle();
    void ShowInternalAds();

    void AdNetworkARequestInterstitialAd() { AdNetworkA.RequestAndLoadInterstitialAd(); }
    void AdNetworkARequestRewardedAd() { AdNetworkA.RequestAndLoadRewardedAd(); }
    void AdNetworkARequestBannerAd() { AdNetworkA.RequestBannerAd(); }
    void AdNetworkAShowInterstitial() { AdNetworkA.ShowInterstitialAd(); }
    void AdNetworkAShowRewardedAd() { AdNetworkA.ShowRewardedAd(); }
    void AdNetworkAShowBannerAd(bool show) { AdNetworkA.ShowBannerAd(show); }
    void AdNetworkCShowVideo() { AdNetworkC.ShowVideoAd(); }
    void AdNetworkCShowRewarded() { AdNetworkC.ShowRewardAd(); }
    void AdNetworkBRequestInterstitialAd() { AdNetworkB.RequestInterstitialAd(); }
    void AdNetworkBRequestRewardedAd() { AdNetworkB.RequestRewardAd(); }
    void AdNetworkBRequestBannerAd() { AdNetworkB.RequestBannerAd(); }
    void AdNetworkBShowInterstitialAd() { AdNetworkB.ShowInterstitialAd(); }
    void AdNetworkBShowRewardedAd() { AdNetworkB.ShowRewardedAd(); }
    void AdNetworkBShowBannerAd(bool show) { AdNetworkB.ShowBannerAd(show); }

    /// The player's answer to the consent prompt; nothing while unanswered.
    std::optional<bool> Consent() const { return consent_; }
    /// Records a (changed) answer and tells networks B and C at once (the settings control).
    void SetConsent(bool consented);
    /// The consent prompt below this object (built on first use).
    ConsentPrompt& Prompt();

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override;

private:
    void ConnectEvents();
    void StartConsentNetworks(bool consented, bool newAnswer);
    bool initialized_ = false;
    bool consentNetworksStarted_ = false;
    std::optional<bool> consent_;
    std::optional<AdConsent> consentFile_;
    Ref<ConsentPrompt> prompt_;
};

}  // namespace redline
