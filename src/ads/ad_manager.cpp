/*
 * Routes the game's ad calls to three network wrappers and merges their close and reward callbacks
 * into two events. OnCreate settles which instance stays and wires the callbacks. Initialized
 * starts network A at once, but B and C wait until a consent answer is known or the run is
 * headless. Show calls try A, then C, then B, and an interstitial ends at the self-promotion panel
 * when none is ready. OnFrame passes updates on to A and B.
 */
#include "ads/ad_manager.h"

#include "ads/consent_prompt.h"
#include "ads/internal_ads.h"
#include "platform/app/application.h"
#include "platform/core/engine.h"
#include "platform/base/log.h"

namespace redline {

void AdManager::OnCreate() {
    // A later manager removes its own game object and returns before wiring anything, so `inc`
    // still points to the first.
    if (inc && inc.Get() != this) {
        Destroy(&GetGameObject());
        return;
    }
    inc = this;
    DontDestroyOnLoad(&GetGameObject());
    ConnectEvents();
    if (!internalAds) {
        GameObject* panel = CreateGameObject("InternalAds", &GetTransform());
        internalAds = panel->AddComponent<InternalAds>();
    }
}

void AdManager::OnDestroy() {
    // A duplicate is destroyed too, and without this test it would clear the reference to the
    // manager that stays.
    if (inc.Get() == this) inc.Reset();
}

void AdManager::ConnectEvents() {
    // The lambdas hold a plain `this`; the events they are added to are members of this same
    // object's network wrappers.
    auto closed = [this] { GetAdClosedHandle(); };
    auto reward = [this] { GetReward(); };
    AdNetworkA.InterstitialAdEvent.OnAdClosedEvent.Add(closed);
    // A failed show counts as closed, so a game waiting on AdEventClosed to move on is not left
    // hanging.
    AdNetworkA.InterstitialAdEvent.OnAdFailedToShowEvent.Add(closed);
    AdNetworkA.RewardedAdEvent.OnUserEarnedRewardEvent.Add(reward);
    AdNetworkB.InterstitialAdEvent.AdClosed.Add(closed);
    AdNetworkB.InterstitialAdEvent.AdFailedToShow.Add(closed);
    AdNetworkB.RewardedAdEvent.VideoAdCompleted.Add(reward);
    // A "video" show ends in exactly one of finished, skipped or failed.
    AdNetworkC.VideoAdEvent.OnAdNetworkCDidFinish.Add(closed);
    AdNetworkC.VideoAdEvent.OnAdNetworkCDidSkipped.Add(closed);
    AdNetworkC.VideoAdEvent.OnAdNetworkCDidFailed.Add(closed);
    AdNetworkC.RewardAdEvent.OnAdNetworkCDidFinish.Add(reward);
}

void AdManager::Initialized() {
    if (initialized_) return;
    initialized_ = true;
    AdNetworkA.Initialized();
    if (!consentFile_) consentFile_ = AdConsent::ForSavedData();
    // An answer given through SetConsent before start-up is already in consent_ and takes
    // precedence over the file.
    if (!consent_) consent_ = consentFile_->Load();
    if (consent_) {
        StartConsentNetworks(*consent_, answerChanged_);
    } else if (Application::IsHeadless()) {
        // Nobody can answer: declare no consent, and ask when a player can see the question.
        StartConsentNetworks(false, false);
    } else {
        // B and C stay unstarted until the answer arrives; SetConsent then starts them.
        Prompt().Ask([this](bool consented) { SetConsent(consented); });
    }
}

// With newAnswer the choice is also declared explicitly, to B before its start and to C after it.
// Without it, the networks only get the flag passed to Initialized.
void AdManager::StartConsentNetworks(bool consented, bool newAnswer) {
    consentNetworksStarted_ = true;
    if (newAnswer) AdNetworkB.SetGDPR(consented, true);
    AdNetworkB.Initialized(consented);
    AdNetworkC.Initialized(consented);
    if (newAnswer) AdNetworkC.SetConsent(consented);
}

void AdManager::SetConsent(bool consented) {
    consent_ = consented;
    if (!consentFile_) consentFile_ = AdConsent::ForSavedData();
    // The result is not needed here: if writing fails, consent_ still carries the answer for this
    // run.
    consentFile_->Save(consented);
    // The answer may come from the settings control while the question is on screen, so an open
    // prompt is given it as well.
    if (prompt_ && prompt_->IsOpen()) prompt_->Answer(consented);
    if (!initialized_) {
        answerChanged_ = true;  // declared at start-up even if an older answer was declared
        return;
    }
    // Start-up was waiting for this answer. StartConsentNetworks also declares it, hence the
    // return before the calls below.
    if (!consentNetworksStarted_) {
        StartConsentNetworks(consented, true);
        return;
    }
    AdNetworkB.SetGDPR(consented, true);
    AdNetworkC.SetConsent(consented);
}

ConsentPrompt& AdManager::Prompt() {
    if (!prompt_) {
        GameObject* o = CreateGameObject("ConsentPrompt", &GetTransform());
        prompt_ = o->AddComponent<ConsentPrompt>();
    }
    return *prompt_;
}

void AdManager::ShowInterstitialAd() {
    // Networks never started (an offline start) are asked for nothing new: whatever ad one
    // already holds still shows, and otherwise the promotion stands in.
    const bool request = initialized_;
    // When C or B fills in, A is asked to load again for the next time. When nothing is ready, the
    // panel shows and both A and B are asked.
    if (AdNetworkA.InterstitialReady()) {
        AdNetworkA.ShowInterstitialAd();
    } else if (AdNetworkC.VideoReady()) {
        AdNetworkC.ShowVideoAd();
        if (request) AdNetworkA.RequestAndLoadInterstitialAd();
    } else if (AdNetworkB.InterstitialReady()) {
        AdNetworkB.ShowInterstitialAd();
        if (request) AdNetworkA.RequestAndLoadInterstitialAd();
    } else {
        ShowInternalAds();
        if (request) {
            AdNetworkA.RequestAndLoadInterstitialAd();
            AdNetworkB.RequestInterstitialAd();
        }
    }
}

// Tries the same three sources as RewardedAdReady. If none is ready, this only requests new ads
// and raises no event.
void AdManager::ShowRewardedAd() {
    if (AdNetworkA.RewardedReady()) {
        AdNetworkA.ShowRewardedAd();
    } else if (AdNetworkC.RewardedAdReady()) {
        AdNetworkC.ShowRewardAd();
        AdNetworkA.RequestAndLoadRewardedAd();
    } else if (AdNetworkB.RewardedAdReady()) {
        AdNetworkB.ShowRewardedAd();
        AdNetworkA.RequestAndLoadRewardedAd();
    } else {
        AdNetworkA.RequestAndLoadRewardedAd();
        AdNetworkB.RequestRewardAd();
    }
}

bool AdManager::RewardedAdReady() const {
    return AdNetworkA.RewardedReady() || AdNetworkC.RewardedAdReady() ||
           AdNetworkB.RewardedAdReady();
}

bool AdManager::InterstitialReady() const {
    return AdNetworkA.InterstitialReady() || AdNetworkC.VideoReady() ||
           AdNetworkB.InterstitialReady();
}

void AdManager::ShowBannerAd(bool show, BannerType type) {
    switch (type) {
        case BannerType::NetworkABanner: AdNetworkA.ShowBannerAd(show); break;
        case BannerType::NetworkBBanner: AdNetworkB.ShowBannerAd(show); break;
    }
}

void AdManager::ShowSplashAd() {
    if (isShowSplashAd) return;
    // Set before the request, so later calls do nothing whatever becomes of this splash.
    isShowSplashAd = true;
    AdNetworkB.ShowSplashAd();
}

void AdManager::GetReward() { AdEventRewarded.Raise(); }
void AdManager::GetAdClosedHandle() { AdEventClosed.Raise(); }

// Without a panel the closed event is raised at once, so the caller's hand-off still happens.
void AdManager::ShowInternalAds() {
    if (internalAds)
        internalAds->ShowAd();
    else
        GetAdClosedHandle();
}

void AdManager::OnFrame() {
    AdNetworkA.Update();
    AdNetworkB.Update();
}

void AdManager::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("isShowSplashAd", isShowSplashAd);
    v("AdNetworkA", AdNetworkA);
    v("AdNetworkC", AdNetworkC);
    v("AdNetworkB", AdNetworkB);
    v("internalAds", internalAds);
}

}  // namespace redline
