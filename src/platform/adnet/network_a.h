#pragma once
// Ad network A's client library: start-up with a completion callback, interstitial and rewarded
// ads, and a banner view. Its callbacks come from the ad service's update; the start-up
// completion arrives a few frames after Initialize, and RunOnNextUpdate is the library's way to
// move work onto the next frame update.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/adnet/ad_object.h"

namespace redline::adnet::a {

/// Whether requests are to be treated as directed at children.
enum class ChildDirected { Unspecified, Yes, No };

struct RequestConfiguration {
    ChildDirected tagForChildDirectedTreatment = ChildDirected::Unspecified;
};

/// One ad request: keywords, the child-directed tag and extra parameters.
struct AdRequest {
    std::vector<std::string> keywords;
    ChildDirected childDirected = ChildDirected::Unspecified;
    std::map<std::string, std::string> extras;
};

struct Reward {
    std::string type = "coins";
    double amount = 1;
};

enum class AdPosition { Top, Bottom };
enum class AdSize { SmartBanner, Banner, IABanner };

/// The library's global entry points (state per engine).
class Ads {
public:
    static void SetRequestConfiguration(const RequestConfiguration& configuration);
    static RequestConfiguration GetRequestConfiguration();
    /// Starts the network; `onComplete` runs from the library's update a few frames later.
    static void Initialize(std::function<void()> onComplete);
    static bool IsInitialized();
    /// Runs `action` at the next frame update.
    static void RunOnNextUpdate(std::function<void()> action);
    /// Frames between Initialize and its completion callback.
    static constexpr int kStartFrames = 3;
};

class InterstitialAd final : public AdObject {
public:
    explicit InterstitialAd(std::string unitId);
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string&)> OnAdFailedToShow;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return Loaded(); }
    void Show() { StartShow(); }
    const std::string& UnitId() const { return unitId_; }
    const AdRequest& LastRequest() const { return request_; }

private:
    std::string unitId_;
    AdRequest request_;
};

class RewardedAd final : public AdObject {
public:
    explicit RewardedAd(std::string unitId);
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void(const std::string&)> OnAdFailedToShow;
    std::function<void(const Reward&)> OnUserEarnedReward;
    std::function<void()> OnAdClosed;
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return Loaded(); }
    void Show() { StartShow(); }
    const std::string& UnitId() const { return unitId_; }

private:
    std::string unitId_;
};

class BannerView final : public AdObject {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    std::function<void()> OnAdLoaded;
    std::function<void(const std::string&)> OnAdFailedToLoad;
    std::function<void()> OnAdOpening;
    std::function<void()> OnAdClosed;
    std::function<void()> OnAdLeavingApplication;
    /// Loads and shows (a loaded banner is visible until hidden).
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    bool IsVisible() const;
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }

private:
    std::string unitId_;
    AdSize size_;
    AdPosition position_;
    bool wantVisible_ = true;
};

}  // namespace redline::adnet::a
