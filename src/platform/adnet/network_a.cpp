/*
 * Offers the ad service through one network's client interface. Each ad class registers a set of
 * callbacks with its AdObject base, and these pass the service's events on to the public On...
 * handlers. Start-up state and configuration belong to the current engine and are reached through
 * Global.
 */
#include "platform/adnet/network_a.h"

namespace redline::adnet::a {
namespace {

/// The network's global state in one engine.
class State final : public EngineService {
public:
    explicit State(Engine&) {}
    RequestConfiguration configuration;
    bool initialized = false;
    bool starting = false;
};

State& Global() { return Engine::Current().Service<State>(); }

}  // namespace

void Ads::SetRequestConfiguration(const RequestConfiguration& configuration) {
    Global().configuration = configuration;
}

RequestConfiguration Ads::GetRequestConfiguration() { return Global().configuration; }

// Completion arrives after kStartFrames updates of the ad service, so IsInitialized does not turn
// true within this call. The flag is set before onComplete, which can therefore rely on it.
void Ads::Initialize(std::function<void()> onComplete) {
    State& state = Global();
    state.starting = true;
    AdService::Get().PostAfterFrames(kStartFrames, [onComplete = std::move(onComplete)] {
        State& s = Global();
        s.starting = false;
        s.initialized = true;
        if (onComplete) onComplete();
    });
}

bool Ads::IsInitialized() { return Global().initialized; }

void Ads::RunOnNextUpdate(std::function<void()> action) { AdService::Get().Post(std::move(action)); }

// Handlers are read when an event arrives, so they can be assigned after construction. The lambdas
// capture this, which ties them to the object's address. The show result is dropped: OnAdClosed
// does not tell a skipped ad from a completed one.
InterstitialAd::InterstitialAd(std::string unitId)
    : AdObject(NetworkId::A, AdKind::Interstitial,
               {.loaded = [this] { if (OnAdLoaded) OnAdLoaded(); },
                .failedToLoad = [this](const std::string& e) { if (OnAdFailedToLoad) OnAdFailedToLoad(e); },
                .opened = [this] { if (OnAdOpening) OnAdOpening(); },
                .failedToShow = [this](const std::string& e) { if (OnAdFailedToShow) OnAdFailedToShow(e); },
                .rewarded = {},
                .closed = [this](ShowResult) { if (OnAdClosed) OnAdClosed(); }}),
      unitId_(std::move(unitId)) {}

void InterstitialAd::LoadAd(const AdRequest& request) {
    request_ = request;
    StartLoad();
}

RewardedAd::RewardedAd(std::string unitId)
    : AdObject(NetworkId::A, AdKind::Rewarded,
               {.loaded = [this] { if (OnAdLoaded) OnAdLoaded(); },
                .failedToLoad = [this](const std::string& e) { if (OnAdFailedToLoad) OnAdFailedToLoad(e); },
                .opened = [this] { if (OnAdOpening) OnAdOpening(); },
                .failedToShow = [this](const std::string& e) { if (OnAdFailedToShow) OnAdFailedToShow(e); },
                .rewarded = [this] { if (OnUserEarnedReward) OnUserEarnedReward(Reward{}); },
                .closed = [this](ShowResult) { if (OnAdClosed) OnAdClosed(); }}),
      unitId_(std::move(unitId)) {}

void RewardedAd::LoadAd(const AdRequest&) { StartLoad(); }

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position)
    : AdObject(NetworkId::A, AdKind::Banner,
               {.loaded =
                    [this] {
                        // Carries out a Show made before the ad was loaded, and brings the banner
                        // back after a reload, which hides it. Doing this before OnAdLoaded lets
                        // the handler see the banner as visible or hide it again.
                        if (wantVisible_) Show();
                        if (OnAdLoaded) OnAdLoaded();
                    },
                .failedToLoad = [this](const std::string& e) { if (OnAdFailedToLoad) OnAdFailedToLoad(e); },
                .opened = {}, .failedToShow = {}, .rewarded = {}, .closed = {}}),
      unitId_(std::move(unitId)),
      size_(size),
      position_(position) {}

void BannerView::LoadAd(const AdRequest&) { StartLoad(); }

void BannerView::Show() {
    // Remembered even if the banner is not loaded yet, when the service shows nothing.
    wantVisible_ = true;
    AdService::Get().SetBannerVisible(
        Slot(), true, position_ == AdPosition::Top ? ScreenEdge::Top : ScreenEdge::Bottom);
}

void BannerView::Hide() {
    // Without this, a load finishing later would show the banner again. The edge passed below has
    // no effect while hidden, as Show sets it anew.
    wantVisible_ = false;
    AdService::Get().SetBannerVisible(Slot(), false, ScreenEdge::Bottom);
}

bool BannerView::IsVisible() const { return AdService::Get().BannerVisible(Slot()); }

}  // namespace redline::adnet::a
