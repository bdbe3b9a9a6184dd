/*
 * Starts ad network C and turns its callbacks, which name a placement, into the events of the
 * matching holder. Nothing is requested here: the Show methods ask the network whether a placement
 * is ready and do nothing if it isn't.
 */
#include "ads/ad_network_c.h"

#include "ads/trim.h"

namespace redline {

using adnet::c::Advertisement;

AdNetworkC::~AdNetworkC() {
    // The network was given a plain pointer to this object, so it must be withdrawn before the
    // object goes.
    if (listening_) Advertisement::RemoveListener(this);
}

void AdNetworkC::Initialized(bool consented) {
    if (Advertisement::IsInitialized()) return;
    // Consent and listener are both in place before Initialize, so the network starts with the
    // answer known and no early callback is missed.
    SetConsent(consented);
    Advertisement::AddListener(this);
    listening_ = true;
    Advertisement::Initialize(Trim(gameId), testAds);
}

void AdNetworkC::SetConsent(bool consented) {
    Advertisement::SetMetaData("gdpr", "consent", consented ? "true" : "false");
}

void AdNetworkC::ShowVideoAd() {
    if (VideoReady()) Advertisement::Show(VIDEO_PLACEMENT);
}

void AdNetworkC::ShowRewardAd() {
    if (RewardedAdReady()) Advertisement::Show(REWARDED_PLACEMENT);
}

bool AdNetworkC::VideoReady() const { return Advertisement::IsReady(VIDEO_PLACEMENT); }
bool AdNetworkC::RewardedAdReady() const { return Advertisement::IsReady(REWARDED_PLACEMENT); }

// Gives null for an unknown placement, which the callbacks then ignore.
AdNetworkCEvent* AdNetworkC::Holder(const std::string& placementId) {
    if (placementId == REWARDED_PLACEMENT) return &RewardAdEvent;
    if (placementId == VIDEO_PLACEMENT) return &VideoAdEvent;
    return nullptr;
}

void AdNetworkC::OnAdsReady(const std::string& placementId) {
    if (AdNetworkCEvent* e = Holder(placementId)) e->OnAdNetworkCReady.Raise();
}

void AdNetworkC::OnAdsDidStart(const std::string& placementId) {
    if (AdNetworkCEvent* e = Holder(placementId)) e->OnAdNetworkCDidStart.Raise();
}

void AdNetworkC::OnAdsDidError(const std::string& message) {
    // Stored first, so a listener can read the message while the event is raised.
    ErrorMessage = message;
    OnAdNetworkCErrorEvent.Raise();
}

void AdNetworkC::OnAdsDidFinish(const std::string& placementId, adnet::c::ShowResult result) {
    AdNetworkCEvent* e = Holder(placementId);
    if (!e) return;
    switch (result) {
        case adnet::c::ShowResult::Finished: e->OnAdNetworkCDidFinish.Raise(); break;
        case adnet::c::ShowResult::Skipped: e->OnAdNetworkCDidSkipped.Raise(); break;
        case adnet::c::ShowResult::Failed: e->OnAdNetworkCDidFailed.Raise(); break;
    }
}

AdNetworkC& AdNetworkC::operator=(const AdNetworkC& other) {
    testAds = other.testAds;
    gameId = other.gameId;
    return *this;
}

void AdNetworkC::Fields(FieldVisitor& v) {
    v("testAds", testAds);
    v("gameId", gameId);
}

}  // namespace redline
