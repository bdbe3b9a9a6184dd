#pragma once
// AdObjectParking: where a wrapper puts an ad object it replaces while that ad is still on
// screen, so the ad's close (and reward) still reach the game. Objects leave once off screen.

#include <memory>
#include <vector>

#include "platform/adnet/ad_object.h"

namespace redline {

class AdObjectParking {
public:
    /// Keeps `ad` if it is on screen; otherwise it is destroyed. Also lets go of parked ads that
    /// have left the screen.
    void Park(std::unique_ptr<adnet::AdObject> ad) {
        auto offScreen = [](const std::unique_ptr<adnet::AdObject>& a) {
            const adnet::ShownAd* shown = adnet::AdService::Get().Current();
            return !shown || shown->slot != a->Slot();
        };
        std::erase_if(parked_, offScreen);
        if (ad && !offScreen(ad)) parked_.push_back(std::move(ad));
    }

private:
    std::vector<std::unique_ptr<adnet::AdObject>> parked_;
};

}  // namespace redline
