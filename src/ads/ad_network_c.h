#pragma once
// AdNetworkC: the game's wrapper of ad network C, whose placements "video" and "rewardedVideo"
// load by themselves. It listens to the network and raises one event holder per placement.

#include <string>

#include "platform/adnet/network_c.h"
#include "platform/core/event.h"
#include "platform/data/field.h"

namespace redline {

/// The events of one network C placement.
class AdNetworkCEvent {
public:
    Event<> OnAdNetworkCReady;
    Event<> OnAdNetworkCDidStart;
    Event<> OnAdNetworkCDidError;
    Event<> OnAdNetworkCDidFinish;
    Event<> OnAdNetworkCDidFailed;
    Event<> OnAdNetworkCDidSkipped;
};

class AdNetworkC final : public adnet::c::Listener {
public:
    static constexpr const char* REWARDED_PLACEMENT = "rewardedVideo";
    static constexpr const char* VIDEO_PLACEMENT = "video";

    AdNetworkC() = default;
    ~AdNetworkC() override;
    AdNetworkC(const AdNetworkC&) = delete;
    /// Copies the configuration only (a copied scene object starts with its own ad objects).
    AdNetworkC& operator=(const AdNetworkC& other);

    bool testAds = true;
    /// The game's identifier at the network; blanks around it are trimmed before use.
    std::string gameId = "redline-c-game";
    Event<> OnAdNetworkCErrorEvent;
    std::string ErrorMessage;
    AdNetworkCEvent RewardAdEvent;
    AdNetworkCEvent VideoAdEvent;

    /// Declares `consented` and starts the network, unless it is already started.
    void Initialized(bool consented);
    /// Tells the network the player's (changed) consent, started or not.
    void SetConsent(bool consented);
    void ShowVideoAd();
    void ShowRewardAd();
    bool VideoReady() const;
    bool RewardedAdReady() const;

    void OnAdsReady(const std::string& placementId) override;
    void OnAdsDidStart(const std::string& placementId) override;
    void OnAdsDidError(const std::string& message) override;
    void OnAdsDidFinish(const std::string& placementId, adnet::c::ShowResult result) override;

    void Fields(FieldVisitor& v);

private:
    AdNetworkCEvent* Holder(const std::string& placementId);
    bool listening_ = false;
};

}  // namespace redline
