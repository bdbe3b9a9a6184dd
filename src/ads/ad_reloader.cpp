/*
 * Times rewarded-ad loads with one due time, negative when none is pending, and retry waits of 2,
 * 4, 8 up to 64 seconds.
 */
#include "ads/ad_reloader.h"

#include <algorithm>

namespace redline {

void AdReloader::Failed(double now) {
    due_ = now + delay_;
    delay_ = std::min(delay_ * 2, kMaxDelay);
}

void AdReloader::Loaded() {
    due_ = -1;
    delay_ = kFirstDelay;
}

bool AdReloader::Due(double now) {
    if (due_ < 0 || now < due_) return false;
    due_ = -1;
    return true;
}

}  // namespace redline
