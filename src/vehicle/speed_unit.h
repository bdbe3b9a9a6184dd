#pragma once
// The unit a vehicle shows its speeds in, and the conversion from metres per second.

#include <cmath>

#include "platform/core/enum_names.h"
#include "platform/math/mathf.h"

namespace redline {

/// The HUD prints the value's name after the speed.
REDLINE_ENUM(SpeedUnit, MPH = 0, KPH = 1)

/// Display units per metre per second.
constexpr float SpeedUnitFactor(SpeedUnit unit) { return unit == SpeedUnit::KPH ? 3.6f : 2.237f; }

/// A speed in display units as a vehicle shows it: a whole, non-negative number, halves going
/// to the even neighbour.
inline float WholeDisplaySpeed(float displaySpeed) {
    return RoundHalfToEven(std::fabs(displaySpeed));
}

/// A physics speed (m/s) as the whole number a vehicle shows in `unit`.
inline float DisplaySpeed(float metresPerSecond, SpeedUnit unit) {
    return WholeDisplaySpeed(metresPerSecond * SpeedUnitFactor(unit));
}

}  // namespace redline
