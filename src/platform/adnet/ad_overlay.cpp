/*
 * Draws the ad service's current full-screen ad and its visible banners with UI widgets. Sync
 * reads the state from AdService and copies it into widgets that Build makes the first time there
 * is something to show. From then on the widgets are kept, refilled and switched on or off. The
 * countdown is worked out from the service's clock rather than stored here, and a press on the
 * close button goes back to the service through CloseCurrent.
 */
#include "platform/adnet/ad_overlay.h"

#include <cmath>

#include "platform/adnet/ad_picture.h"
#include "platform/adnet/ad_service.h"
#include "platform/adnet/ui_builder.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace redline::adnet {
namespace {

constexpr Color kScrim{0.03f, 0.035f, 0.06f, 1};
constexpr Color kCloseFace{0.95f, 0.95f, 0.95f, 1};

// Rounds up, so 3.2 seconds left reads "4" and "0" appears once no time is left. Negative input is
// clamped to "0".
std::string WholeSeconds(double seconds) {
    return std::to_string(static_cast<int>(std::ceil(std::max(0.0, seconds))));
}

}  // namespace

// Leaves the full-screen panel and both strips inactive; Sync switches on what is needed right
// after.
void AdOverlay::Build() {
    GameObject* root = MakeOverlayCanvas("AdOverlay", kSortingOrder);
    root_ = root;

    GameObject* full = MakeNode(*root, "FullScreenAd", {0, 0}, {1, 1});
    AddImage(*full, kScrim, true);
    fullScreen_ = full;
    GameObject* card = MakeBox(*full, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, {1280, 720});
    card_ = AddImage(*card, Color::White());
    GameObject* title = MakeNode(*card, "Title", {0, 0}, {1, 0}, {40, 150}, {-40, 260});
    title_ = AddLabel(*title, "", 88, TextAnchor::MiddleCenter);
    GameObject* tagline = MakeNode(*card, "Tagline", {0, 0}, {1, 0}, {40, 70}, {-40, 150});
    tagline_ = AddLabel(*tagline, "", 44, TextAnchor::MiddleCenter);
    GameObject* network = MakeBox(*full, "Network", {0, 1}, {0, 1}, {40, -30}, {700, 60});
    network_ = AddLabel(*network, "", 34, TextAnchor::MiddleLeft, Color(1, 1, 1, 0.8f));
    GameObject* countdown =
        MakeBox(*full, "Countdown", {0.5f, 0}, {0.5f, 0}, {0, 40}, {900, 70});
    countdown_ = AddLabel(*countdown, "", 44, TextAnchor::MiddleCenter);
    GameObject* close = MakeBox(*full, "Close", {1, 1}, {1, 1}, {-40, -30}, {220, 80});
    Button* button = AddButton(*close, "X  Close", 36, kCloseFace, Color::Black());
    // CloseCurrent checks CanClose itself, so a press before the ad may be closed changes nothing.
    button->onClick.AddListener([this] { service_.CloseCurrent(); });
    close_ = button;
    full->SetActive(false);

    for (int edge = 0; edge < 2; ++edge) {
        // Index 0 is the top strip and 1 the bottom one, the same mapping Sync uses. The top strip
        // spans -100 to 0 from the upper edge and the bottom one 0 to 100 from the lower edge, so
        // both lie inside the screen.
        const bool top = edge == 0;
        GameObject* strip = MakeNode(*root, top ? "BannerTop" : "BannerBottom",
                                     {0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f},
                                     {0, top ? -kBannerHeight : 0}, {0, top ? 0 : kBannerHeight});
        AddImage(*strip, Color(0.1f, 0.1f, 0.12f, 0.96f), true);
        GameObject* text = MakeNode(*strip, "Text", {0, 0}, {1, 1}, {30, 0}, {-30, 0});
        bannerText_[edge] = AddLabel(*text, "", 40, TextAnchor::MiddleCenter);
        banners_[edge] = strip;
        strip->SetActive(false);
    }
}

// Caches one picture per title, so index matters only the first time a title is drawn. A title
// that is not in the catalogue, such as the custom one of a splash, gets the grey default.
std::shared_ptr<Texture2D> AdOverlay::Picture(const std::string& title, int index) {
    auto& picture = pictures_[title];
    if (!picture) {
        const auto& creatives = service_.Catalogue().creatives;
        Color colour = Color(0.5f, 0.5f, 0.5f);
        for (const auto& c : creatives)
            if (c.title == title) colour = c.colour;
        picture = MakeAdPicture(colour, index);
    }
    return picture;
}

void AdOverlay::Sync() {
    const ShownAd* ad = service_.Current();
    const auto banners = service_.VisibleBanners();
    // Runs that show no ads never create the canvas.
    if (!root_ && !ad && banners.empty()) return;
    if (!root_) Build();

    fullScreen_->SetActive(ad != nullptr);
    if (ad) {
        card_->sprite = Picture(ad->creative.title, static_cast<int>(ad->slot));
        const bool splash = ad->kind == AdKind::Splash;
        card_->color = splash ? ad->creative.colour : Color::White();
        title_->text = ad->creative.title;
        tagline_->text = ad->creative.tagline;
        network_->text = std::string(splash ? "" : "Ad  ·  ") + "Network " +
                         NetworkName(ad->network);
        countdown_->text = CountdownText();
        close_->GetGameObject().SetActive(service_.CanClose());
    }
    bool used[2] = {false, false};
    for (const ShownAd& banner : banners) {
        // With two banners on one edge the later one in the list overwrites the earlier, so the
        // most recently shown banner is the one seen.
        const int edge = service_.BannerEdge(banner.slot) == ScreenEdge::Top ? 0 : 1;
        used[edge] = true;
        bannerText_[edge]->text = banner.creative.title + "  —  " + banner.creative.tagline;
        banners_[edge]->GetComponent<UiImage>()->color =
            Color::Lerp(banner.creative.colour, Color::Black(), 0.35f);
    }
    for (int edge = 0; edge < 2; ++edge) banners_[edge]->SetActive(used[edge]);
}

// Picks the text by kind first, then by time. With skipAfter 5 and duration 15, an interstitial
// reads "Close in 4" at 1.5 seconds and "Ad ends in 9" at 6.
std::string AdOverlay::CountdownText() const {
    const ShownAd* ad = service_.Current();
    if (!ad) return {};
    const double elapsed = service_.Elapsed();
    if (ad->kind == AdKind::Rewarded) {
        if (service_.RewardEarned()) return "Reward earned";
        return "Reward in " + WholeSeconds(ad->settings.rewardAfter - elapsed);
    }
    if (ad->kind == AdKind::Splash) return "Loading";
    // A negative skipAfter means the ad cannot be skipped early, so the text goes straight to the
    // time left.
    const float skip = ad->settings.skipAfter;
    if (skip >= 0 && elapsed < skip) return "Close in " + WholeSeconds(skip - elapsed);
    if (service_.Remaining() > 0) return "Ad ends in " + WholeSeconds(service_.Remaining());
    return "";
}

Button* AdOverlay::CloseButton() const {
    // The hierarchy check matters because Sync leaves the button's own flag alone when no ad is
    // current; the inactive panel above it then hides it.
    if (!close_ || !close_->GetGameObject().ActiveInHierarchy()) return nullptr;
    return close_.Get();
}

}  // namespace redline::adnet
