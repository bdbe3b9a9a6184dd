#pragma once
// The race interface's side of the ads: the banners it shows and hides, and the interstitial
// hand-off, in which a step of the interface waits for an interstitial ad to close.

#include <functional>

namespace redline {

enum class BannerKind { NetworkA, NetworkB };

/// Shows or hides a banner; nothing when the game runs without an ad manager.
void ShowBanner(bool show, BannerKind kind);

/// Makes `next` the only listener of the ad manager's closed event, then asks for an
/// interstitial: `next` runs when the ad (or the stand-in promotion) closes. Without an ad
/// manager nothing can be shown, and `next` runs at once.
void ShowInterstitialThen(std::function<void()> next);

}  // namespace redline
