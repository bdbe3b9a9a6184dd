/*
 * Shows one of the game's own promotions in a full-screen panel that stops game time while it is
 * open. The list comes from the fields or, when the panel is built here and the list is empty,
 * from a JSON file. ShowAd picks an entry at random and fills in the picture, button and link.
 * CloseAdEvent plays the outro, and its finish step hides the panel and restarts time. The ad
 * manager hears of the close, also when there was nothing to show.
 */
#include "ads/internal_ads.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "ads/ad_manager.h"
#include "camera_audio/sound_manager.h"
#include "platform/adnet/ad_overlay.h"
#include "platform/adnet/ad_picture.h"
#include "platform/adnet/ui_builder.h"
#include "platform/app/application.h"
#include "platform/base/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/data/asset.h"
#include "platform/ui/button.h"
#include "platform/ui/focus_group.h"
#include "platform/ui/panel_animator.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_image.h"

namespace redline {

using namespace adnet;

namespace {

void PlayButtonSound() {
    if (SoundManager* sound = SoundManager::instance.Get()) sound->PlaySound("Button");
}

/// The promotions listed in resources/ads.json, with generated pictures.
std::vector<InternalAds::Ads> LoadPromotions() {
    std::vector<InternalAds::Ads> out;
    std::ifstream in(ResourceDirectory() / "ads.json");
    // With exceptions off, a missing or malformed file gives a discarded value instead of a throw,
    // and the list stays empty.
    const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (j.is_discarded() || !j.contains("promotions")) return out;
    int seed = 0;
    for (const auto& p : j["promotions"]) {
        InternalAds::Ads ad;
        ad.name = p.value("name", std::string());
        ad.link = p.value("link", std::string());
        ad.btnActionTxt = p.value("button", std::string("Install"));
        Color colour(0.3f, 0.5f, 0.9f);
        // Needs an array of at least three numbers; otherwise the blue above is kept.
        if (p.contains("colour") && p["colour"].is_array() && p["colour"].size() >= 3)
            colour = Color(p["colour"][0].get<float>(), p["colour"][1].get<float>(),
                           p["colour"][2].get<float>());
        // Seeds run 1, 2, 3 in file order, so each promotion has its own seed and keeps it between
        // runs while the file is unchanged.
        ad.promotImage = MakeAdPicture(colour, ++seed, 640, 360);
        out.push_back(std::move(ad));
    }
    return out;
}

}  // namespace

void InternalAds::Ads::Fields(FieldVisitor& v) {
    v("name", name);
    v("link", link);
    v("promotImage", promotImage);
    v("btnActionTxt", btnActionTxt);
    v("btnActionSprite", btnActionSprite);
}

void InternalAds::OnCreate() {
    if (!panelAd) BuildDefaultPanel();
    Wire();
}

void InternalAds::OnStart() {
    if (!uiAnimAds) uiAnimAds = GetComponent<PanelAnimator>();
    Wire();
}

void InternalAds::Wire() {
    // OnCreate and OnStart both call this; without the flag a click would run its handler twice.
    if (wired_) return;
    wired_ = true;
    if (buttonAction) buttonAction->onClick.AddListener([this] { ClickAdEvent(); });
    if (buttonClose) buttonClose->onClick.AddListener([this] { CloseAdEvent(); });
}

void InternalAds::BuildDefaultPanel() {
    if (iklan.empty()) iklan = LoadPromotions();
    GameObject* canvas =
        MakeOverlayCanvas("InternalAdsCanvas", AdOverlay::kSortingOrder - 10, &GetTransform());
    GameObject* panel = MakeNode(*canvas, "PanelAd", {0, 0}, {1, 1});
    AddImage(*panel, Color(0.05f, 0.06f, 0.09f, 1), true);
    GameObject* heading = MakeNode(*panel, "Heading", {0, 1}, {1, 1}, {60, -120}, {-60, -30});
    AddLabel(*heading, "More games from the Redline team", 48, TextAnchor::MiddleLeft);
    GameObject* picture = MakeBox(*panel, "Image", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 30}, {1280, 720});
    image = AddImage(*picture, Color::White());
    image->preserveAspect = true;
    GameObject* action = MakeBox(*panel, "ButtonAction", {0.5f, 0}, {0.5f, 0}, {0, 50}, {440, 110});
    buttonAction = AddButton(*action, "Install", 48, Color(0.1f, 0.6f, 0.25f));
    GameObject* close = MakeBox(*panel, "ButtonClose", {1, 1}, {1, 1}, {-40, -30}, {220, 80});
    buttonClose = AddButton(*close, "X  Close", 36, Color(0.95f, 0.95f, 0.95f), Color::Black());
    // Keys and pads: the focus starts on the close button, and the back key closes too.
    FocusGroup* focus = panel->AddComponent<FocusGroup>();
    focus->firstSelected = buttonClose;
    focus->backButton = buttonClose;
    panelAd = panel;
    // An animator on this object comes first; one is added to the panel when there is none.
    uiAnimAds = GetComponent<PanelAnimator>();
    if (!uiAnimAds) uiAnimAds = panel->AddComponent<PanelAnimator>();
    panel->SetActive(false);
}

void InternalAds::ShowAd() {
    if (iklan.empty() || !panelAd) {
        Log::Warning("No self-promotion to show");
        // The manager is told of a close even though nothing opened, so it isn't left waiting for
        // one.
        if (AdManager* ads = AdManager::Instance()) ads->GetAdClosedHandle();
        return;
    }
    // The result is used as an index, so the upper bound must be left out: three promotions need
    // 0, 1 or 2.
    shown_ = Random::Range(0, static_cast<int>(iklan.size()));
    const Ads& ad = iklan[shown_];
    tempLink = ad.link;
    if (image) {
        image->sprite = ad.promotImage;
        image->preserveAspect = true;
    }
    if (buttonAction) {
        if (Text* label = buttonAction->GetLabel()) label->text = ad.btnActionTxt;
        if (UiImage* face = buttonAction->GetImage(); face && ad.btnActionSprite)
            face->sprite = ad.btnActionSprite;
    }
    panelAd->SetActive(true);
    Time::SetScale(0);
    open_ = true;
    closing_ = false;
    // Real time, since game time has just been stopped.
    openedAt_ = Time::Realtime();
    if (uiAnimAds) uiAnimAds->PlayAnimation(AnimSetupType::Intro);
}

void InternalAds::ClickAdEvent() {
    PlayButtonSound();
    if (!Application::OpenURL(tempLink)) Log::Warning("Promotion link refused: " + tempLink);
}

void InternalAds::CloseAdEvent() {
    // open_ stays true until the outro ends, so closing_ is what stops a second press from closing
    // twice.
    if (!open_ || closing_) return;
    PlayButtonSound();
    closing_ = true;
    auto finish = [this] {
        if (panelAd) panelAd->SetActive(false);
        open_ = false;
        closing_ = false;
        Time::SetScale(1);
    };
    if (uiAnimAds)
        uiAnimAds->PlayAnimation(AnimSetupType::Outro, finish);
    else
        finish();
    // Does not wait for the outro, so the manager may hear of the close while the panel is still
    // visible.
    if (AdManager* ads = AdManager::Instance()) ads->GetAdClosedHandle();
}

void InternalAds::OnFrame() {
    // With no window nobody can press Close, so the panel closes itself after the set time and
    // lets game time run again.
    if (open_ && !closing_ && Application::IsHeadless() &&
        Time::Realtime() - openedAt_ >= kHeadlessCloseSeconds)
        CloseAdEvent();
}

void InternalAds::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("iklan", iklan);
    v("panelAd", panelAd);
    v("image", image);
    v("buttonAction", buttonAction);
    v("buttonClose", buttonClose);
    v("tempLink", tempLink);
    v("uiAnimAds", uiAnimAds);
}

}  // namespace redline
