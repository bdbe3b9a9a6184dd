#pragma once
// What one finishing position earns.

#include <cstdint>
#include <string>

#include "platform/core/field.h"

namespace redline {

struct RaceRewards {
    /// In-game currency paid for the position.
    int32_t currency = 0;
    /// Saved key of a vehicle to unlock; empty for none.
    std::string vehicleUnlock;
    /// Saved key of a track to unlock; empty for none.
    std::string trackUnlock;

    void Fields(FieldVisitor& v) {
        v("currency", currency);
        v("vehicleUnlock", vehicleUnlock);
        v("trackUnlock", trackUnlock);
    }
};

}  // namespace redline
