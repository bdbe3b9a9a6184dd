/*
 * Forwards banner and interstitial requests to the ad manager when one exists.
 */
#include "race_ui/race_ui_ads.h"

namespace redline {

void ShowBanner(bool show, BannerType type) {
    if (AdManager* ads = AdManager::Instance()) ads->ShowBannerAd(show, type);
}

void ShowInterstitialThen(const Object& owner, std::function<void()> next) {
    AdManager* ads = AdManager::Instance();
    if (!ads) {
        if (next) next();
        return;
    }
    ads->AdEventClosed.RemoveAll();
    // Registered before the request, so a close reported during ShowInterstitialAd still reaches
    // `next`.
    ads->AdEventClosed.Add(owner, std::move(next));
    ads->ShowInterstitialAd();
}

}  // namespace redline
