#pragma once
// Ad network B's client library: full-screen ads of a chosen type (interstitial kinds and
// rewarded video), a banner, the start-up splash screen and the user-consent declarations.
// Callbacks come from the ad service's update.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/adnet/ad_object.h"

namespace redline::adnet::b {

enum class AdType { Automatic, FullPage, Video, Rewarded };
enum class BannerPosition { Top, Bottom };
enum class SplashTheme { Ocean, Sky, Ashen, Blaze, Gloomy };
enum class SplashOrientation { Auto, Portrait, Landscape };

/// One consent declaration as the network received it.
struct ConsentRecord {
    std::string type;
    bool consented = false;
    /// Milliseconds since 1970-01-01 00:00 UTC.
    int64_t timestampMs = 0;
};

/// The library's global entry points (state per engine).
class Sdk {
public:
    static void SetUserConsent(const std::string& type, bool consented, int64_t timestampMs);
    /// Every declaration received in this run, oldest first.
    static std::vector<ConsentRecord> Consents();
    /// Shows the splash screen at once (nothing when another ad is on screen).
    static void ShowSplash(SplashTheme theme, SplashOrientation orientation,
                           const std::string& appTitle);
    /// Number of splash screens shown in this run.
    static int SplashesShown();
    /// The network's own full-screen ad, shown as soon as it has loaded.
    static void ShowDefaultFullScreenAd(AdType type);
    static void ShowDefaultBanner(BannerPosition position);
    /// Tells the network the back button was pressed.
    static void OnBackPressed();
};

class FullScreenAd final : public AdObject {
public:
    /// Rewarded objects report VideoCompleted when the reward counts.
    explicit FullScreenAd(bool rewarded = false);
    std::function<void()> OnLoaded;
    std::function<void(const std::string&)> OnFailedToLoad;
    std::function<void()> OnShown;
    std::function<void(const std::string&)> OnFailedToShow;
    std::function<void()> OnClosed;
    std::function<void()> OnClicked;
    std::function<void()> OnVideoCompleted;
    void Load(AdType type);
    bool IsReady() const { return Loaded(); }
    void Show(const std::string& tag = "");
    AdType Type() const { return type_; }

private:
    AdType type_ = AdType::Automatic;
};

class BannerAd final : public AdObject {
public:
    /// A banner loads as soon as it is made and stays hidden until shown.
    BannerAd();
    std::function<void(const std::string&)> OnFailedToLoad;
    std::function<void()> OnClicked;
    std::function<void()> OnShown;
    void Show(BannerPosition position, const std::string& tag = "");
    void Hide();
    bool IsVisible() const;

private:
    bool wantVisible_ = false;
    BannerPosition position_ = BannerPosition::Bottom;
};

}  // namespace redline::adnet::b
