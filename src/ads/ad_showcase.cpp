/*
 * Drives the ad demo scene from the keyboard: start-up makes sure an AdManager exists and starts
 * it, then OnFrame turns key presses into calls on it.
 */
#include "ads/ad_showcase.h"

#include <cstdlib>

#include "ads/ad_manager.h"
#include "ads/consent_prompt.h"
#include "ads/internal_ads.h"
#include "platform/adnet/ad_service.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"

namespace redline {

void AdShowcase::OnStart() {
    // Setting the variable, even to an empty value, turns the forcing off. This comes before the
    // manager starts, so the forced fill already holds by then.
    if (forceReady && !std::getenv(adnet::AdService::kFillVariable))
        adnet::AdService::Get().ForceAll(adnet::ForcedFill::Ready);
    AdManager* ads = AdManager::Instance();
    if (!ads) {
        GameObject* o = CreateGameObject("AdManager");
        ads = o->AddComponent<AdManager>();
    }
    ads->Initialized();
}

void AdShowcase::OnFrame() {
    AdManager* ads = AdManager::Instance();
    if (!ads) return;
    if (Input::GetKeyDown(KeyCode::Alpha1)) ads->ShowInterstitialAd();
    if (Input::GetKeyDown(KeyCode::Alpha2)) ads->ShowRewardedAd();
    // The assignment flips the flag and passes on the new value: the first press turns false into
    // true and shows the banner.
    if (Input::GetKeyDown(KeyCode::Alpha3))
        ads->ShowBannerAd(bannerA_ = !bannerA_, BannerType::NetworkABanner);
    if (Input::GetKeyDown(KeyCode::Alpha4))
        ads->ShowBannerAd(bannerB_ = !bannerB_, BannerType::NetworkBBanner);
    if (Input::GetKeyDown(KeyCode::Alpha5)) ads->ShowInternalAds();
    // Asking again while the prompt is open would replace the waiting callback.
    if (Input::GetKeyDown(KeyCode::Alpha6) && !ads->Prompt().IsOpen())
        ads->Prompt().Ask([ads](bool consented) { ads->SetConsent(consented); });
    if (Input::GetKeyDown(KeyCode::A) && ads->Prompt().IsOpen()) ads->Prompt().buttonAccept->Press();
    if (Input::GetKeyDown(KeyCode::D) && ads->Prompt().IsOpen()) ads->Prompt().buttonDecline->Press();
    if (Input::GetKeyDown(KeyCode::C)) adnet::AdService::Get().CloseCurrent();
}

void AdShowcase::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("forceReady", forceReady);
}

}  // namespace redline
