#include "race_ui/race_ui_ads.h"

namespace redline {

void ShowBanner(bool, BannerKind) {}

void ShowInterstitialThen(std::function<void()> next) {
    if (next) next();
}

}  // namespace redline
