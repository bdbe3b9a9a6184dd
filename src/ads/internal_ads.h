#pragma once
// InternalAds: the self-promotion panel of the maker's other games. The ad manager shows it
// when an interstitial is wanted and no network has one. While it is open the game is paused
// (time scale 0); it animates in real time, and closing it raises the ad manager's
// AdEventClosed at once, before its outro has finished. A headless run has nobody to close it,
// so there it closes by itself after kHeadlessCloseSeconds of real time.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/render/texture.h"

namespace redline {

class Button;
class PanelAnimator;
class UiImage;

class InternalAds : public Behaviour {
    REDLINE_COMPONENT(InternalAds)

    /// One promotion.
    struct Ads {
        /// Name of the promoted game (not shown).
        std::string name;
        /// Its store page, opened by the action button (http or https only).
        std::string link;
        std::shared_ptr<Texture> promotImage;
        std::string btnActionTxt = "Install";
        std::shared_ptr<Texture> btnActionSprite;
        void Fields(FieldVisitor& v);
    };

    static constexpr double kHeadlessCloseSeconds = 2.0;

    std::vector<Ads> iklan;
    Ref<GameObject> panelAd;
    Ref<UiImage> image;
    Ref<Button> buttonAction;
    Ref<Button> buttonClose;
    /// Link of the promotion on show.
    std::string tempLink;
    Ref<PanelAnimator> uiAnimAds;

    /// Shows a promotion drawn from the whole list and pauses the game. With no promotion at
    /// all it raises AdEventClosed at once instead.
    void ShowAd();
    /// The action button: opens the promotion's link; the panel stays open.
    void ClickAdEvent();
    /// The close button: raises AdEventClosed at once; the game resumes when the outro ends.
    void CloseAdEvent();
    bool IsOpen() const { return open_; }
    /// Index in `iklan` of the promotion on show (-1 before any).
    int Shown() const { return shown_; }

    /// Builds the panel (a full-screen canvas with the picture, an action and a close button)
    /// when the scene gave none, and fills `iklan` from resources/ads.json when empty.
    void BuildDefaultPanel();

    void Fields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnFrame() override;

private:
    void Wire();
    bool wired_ = false;
    bool open_ = false;
    bool closing_ = false;
    int shown_ = -1;
    double openedAt_ = 0;
};

}  // namespace redline
