/*
 * Passes network B's calls on to the shared ad service and turns the service's callbacks into the
 * network's own events. Full-screen ads and banners hand their base a table of lambdas that look
 * at the public handlers only when an event fires, so a handler may be set after construction.
 * Consent records and the network's default ads live in one engine service.
 */
#include "platform/adnet/network_b.h"

#include "platform/core/log.h"

namespace redline::adnet::b {
namespace {

/// The network's global state in one engine.
class State final : public EngineService {
public:
    explicit State(Engine&) {}
    std::vector<ConsentRecord> consents;
    std::vector<std::unique_ptr<FullScreenAd>> defaultAds;
    std::unique_ptr<BannerAd> defaultBanner;
};

State& Global() { return Engine::Current().Service<State>(); }

ScreenEdge Edge(BannerPosition position) {
    return position == BannerPosition::Top ? ScreenEdge::Top : ScreenEdge::Bottom;
}

}  // namespace

void Sdk::SetUserConsent(const std::string& type, bool consented, int64_t timestampMs) {
    Global().consents.push_back({type, consented, timestampMs});
}

std::vector<ConsentRecord> Sdk::Consents() { return Global().consents; }

void Sdk::ShowSplash(SplashTheme, SplashOrientation, const std::string& appTitle) {
    AdService::Get().ShowSplash(NetworkId::B, appTitle);
}

int Sdk::SplashesShown() { return AdService::Get().SplashesShown(); }

void Sdk::ShowDefaultFullScreenAd(AdType type) {
    // Only Rewarded makes a rewarded object; Automatic, FullPage and Video all make an
    // interstitial one.
    auto ad = std::make_unique<FullScreenAd>(type == AdType::Rewarded);
    FullScreenAd* raw = ad.get();
    // Set before Load, so the handler is in place whenever the load ends. The raw pointer stays
    // valid because moving the unique_ptr into the list does not move the ad itself.
    raw->OnLoaded = [raw] { raw->Show(); };
    raw->Load(type);
    Global().defaultAds.push_back(std::move(ad));
}

void Sdk::ShowDefaultBanner(BannerPosition position) {
    // The network's own banner lives for the rest of the run.
    auto& banner = Global().defaultBanner;
    // One banner serves all calls; a later call shows the same one at the new position.
    if (!banner) banner = std::make_unique<BannerAd>();
    banner->Show(position);
}

void Sdk::OnBackPressed() { Log::Info("Network B: back pressed"); }

FullScreenAd::FullScreenAd(bool rewarded)
    : AdObject(NetworkId::B, rewarded ? AdKind::Rewarded : AdKind::Interstitial,
               {.loaded = [this] { if (OnLoaded) OnLoaded(); },
                .failedToLoad = [this](const std::string& e) { if (OnFailedToLoad) OnFailedToLoad(e); },
                .opened = [this] { if (OnShown) OnShown(); },
                .failedToShow = [this](const std::string& e) { if (OnFailedToShow) OnFailedToShow(e); },
                .rewarded = [this] { if (OnVideoCompleted) OnVideoCompleted(); },
                .closed = [this](ShowResult) { if (OnClosed) OnClosed(); }}) {}

void FullScreenAd::Load(AdType type) {
    type_ = type;
    StartLoad();
}

void FullScreenAd::Show(const std::string&) { StartShow(); }

BannerAd::BannerAd()
    : AdObject(NetworkId::B, AdKind::Banner,
               {.loaded =
                    [this] {
                        // Repeats a Show made before the load ended, at the position it asked for.
                        // A Hide since then has cleared the flag, so the banner stays hidden.
                        if (wantVisible_) Show(position_);
                    },
                .failedToLoad = [this](const std::string& e) { if (OnFailedToLoad) OnFailedToLoad(e); },
                .opened = {}, .failedToShow = {}, .rewarded = {}, .closed = {}}) {
    StartLoad();
}

void BannerAd::Show(BannerPosition position, const std::string&) {
    wantVisible_ = true;
    position_ = position;
    const bool wasVisible = IsVisible();
    AdService::Get().SetBannerVisible(Slot(), true, Edge(position));
    // Reported only on the change from hidden to visible: moving a visible banner from bottom to
    // top raises no event, nor does a Show that has not made it visible yet.
    if (!wasVisible && IsVisible() && OnShown) OnShown();
}

void BannerAd::Hide() {
    wantVisible_ = false;
    AdService::Get().SetBannerVisible(Slot(), false, Edge(position_));
}

bool BannerAd::IsVisible() const { return AdService::Get().BannerVisible(Slot()); }

}  // namespace redline::adnet::b
