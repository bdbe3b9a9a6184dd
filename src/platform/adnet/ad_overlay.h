#pragma once
// AdOverlay: how the ad service's ads look. A full-screen ad is a dimmed screen with a card (a
// generated picture, the advertiser's name and line), the network's name, a countdown, and a
// close control once the ad may be closed; a banner is a strip along the top or bottom edge.
// Built from UI toolkit widgets on a canvas above every other, kept across scene loads.

#include <map>
#include <memory>
#include <string>

#include "platform/core/ref.h"
#include "platform/render/texture.h"

namespace redline {
class Button;
class GameObject;
class Text;
class UiImage;
}  // namespace redline

namespace redline::adnet {

class AdService;

class AdOverlay {
public:
    /// Canvas order of the ad overlay: above the game's interface and its panels.
    static constexpr int kSortingOrder = 1000;
    /// Height of a banner strip, canvas units (of a 1920 x 1080 reference screen): interfaces
    /// keep what matters out of the strip along the edge where a banner is visible.
    static constexpr float kBannerHeight = 100;

    explicit AdOverlay(AdService& service) : service_(service) {}
    /// Brings the widgets in line with the service's state (called after its update).
    void Sync();

    /// The root object (null before anything was shown).
    GameObject* Root() const { return root_.Get(); }
    /// The countdown's text ("Reward in 12", "Closes in 4", ...), empty when nothing is shown.
    std::string CountdownText() const;
    /// The close control, when shown.
    Button* CloseButton() const;

private:
    void Build();
    std::shared_ptr<Texture2D> Picture(const std::string& title, int index);

    AdService& service_;
    Ref<GameObject> root_;
    Ref<GameObject> fullScreen_;
    Ref<UiImage> card_;
    Ref<Text> title_;
    Ref<Text> tagline_;
    Ref<Text> network_;
    Ref<Text> countdown_;
    Ref<Button> close_;
    Ref<GameObject> banners_[2];
    Ref<Text> bannerText_[2];
    std::map<std::string, std::shared_ptr<Texture2D>> pictures_;
};

}  // namespace redline::adnet
