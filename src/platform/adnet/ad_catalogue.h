#pragma once
// The local catalogue the three ad network clients serve from (resources/ads.json): how each
// network's ads of each kind load, fill, fail and play, and the advertisers' cards they show.

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/math/color.h"

namespace redline::adnet {

enum class NetworkId { A = 0, B = 1, C = 2 };
enum class AdKind { Interstitial = 0, Rewarded = 1, Banner = 2, Splash = 3 };
inline constexpr int kNetworkCount = 3;
inline constexpr int kAdKindCount = 4;

/// "A", "B", "C" / "interstitial", "rewarded", "banner", "splash".
const char* NetworkName(NetworkId network);
const char* AdKindName(AdKind kind);

/// How one network serves one kind of ad.
struct AdKindSettings {
    /// Seconds of real time between a load request and its answer.
    float loadDelay = 1.0f;
    /// 0..1: chance that a load brings an ad (otherwise it fails with "No fill").
    float fillRate = 1.0f;
    /// 0..1: chance that showing a loaded ad fails.
    float failureRate = 0.0f;
    /// Seconds of real time a full-screen ad plays.
    float duration = 5.0f;
    /// Rewarded ads: seconds watched before the reward counts.
    float rewardAfter = 0.0f;
    /// Seconds before the close control appears; negative: only once the ad has played.
    float skipAfter = -1.0f;
};

/// One advertiser's card: its name and a colour its generated picture is made from.
struct AdCreative {
    std::string title;
    std::string tagline;
    Color colour = Color::White();
};

struct AdCatalogue {
    std::array<std::array<AdKindSettings, kAdKindCount>, kNetworkCount> settings{};
    std::vector<AdCreative> creatives;

    const AdKindSettings& Settings(NetworkId network, AdKind kind) const {
        return settings[static_cast<int>(network)][static_cast<int>(kind)];
    }
    AdKindSettings& Settings(NetworkId network, AdKind kind) {
        return settings[static_cast<int>(network)][static_cast<int>(kind)];
    }

    /// Reads a catalogue file; on a problem, `error` names it and the result is the built-in
    /// catalogue (every network fills after a second).
    static AdCatalogue Load(const std::filesystem::path& file, std::string& error);
    /// resources/ads.json, or the built-in catalogue (with a log line) when it cannot be read.
    static AdCatalogue LoadDefault();
    static AdCatalogue BuiltIn();
};

}  // namespace redline::adnet
