#pragma once
// The race interface's side of the ads: the banners it shows and hides, and the interstitial
// hand-off, in which a step of the interface waits for an interstitial ad to close.

#include <functional>

#include "ads/ad_manager.h"

namespace redline {

class Object;

/// Shows or hides a banner; nothing when the game runs without an ad manager.
void ShowBanner(bool show, BannerType type);

/// Makes `next` the only listener of the ad manager's closed event (owned by `owner`), then
/// asks for an interstitial: `next` runs when the ad, or the promotion standing in for it,
/// closes. Without an ad manager nothing can be shown, and `next` runs at once.
void ShowInterstitialThen(const Object& owner, std::function<void()> next);

}  // namespace redline
