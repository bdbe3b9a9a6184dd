#pragma once
// The unit a vehicle shows its speeds in, and the conversion from metres per second.

#include <cmath>

#include "platform/data/enum_names.h"

namespace redline {

/// The HUD prints the value's name after the speed.
REDLINE_ENUM(SpeedUnit, MPH = 0, KPH = 1)

/// Display units per metre per second.
constexpr float SpeedUnitFactor(SpeedUnit unit) { return unit == SpeedUnit::KPH ? 3.6f : 2.237f; }

/// A physics speed (m/s) as the whole, non-negative number a vehicle shows: halves round to the
/// even neighbour.
inline float DisplaySpeed(float metresPerSecond, SpeedUnit unit) {
    return std::fabs(std::nearbyint(std::fabs(metresPerSecond) * SpeedUnitFactor(unit)));
}

}  // namespace redline
