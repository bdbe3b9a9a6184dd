#pragma once
// AdShowcase: the AdShowcase scene's director, for looking at the ad layer in a window. It starts
// the ad manager with every network forced to fill, then shows on a key: 1 an interstitial,
// 2 a rewarded ad, 3 toggles network A's banner, 4 network B's banner, 5 the self-promotion
// panel, 6 the consent prompt; A and D answer the prompt (accept / decline), C closes the ad
// on screen when it may be closed.

#include "platform/core/behaviour.h"

namespace redline {

class AdShowcase : public Behaviour {
    REDLINE_COMPONENT(AdShowcase)

    /// Every network's ads load at once and always fill (unless REDLINE_AD_FILL says otherwise).
    bool forceReady = true;

    void Fields(FieldVisitor& v) override;

protected:
    void OnStart() override;
    void OnFrame() override;

private:
    bool bannerA_ = false;
    bool bannerB_ = false;
};

}  // namespace redline
