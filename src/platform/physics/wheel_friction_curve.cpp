/*
 * Computes grip on the slip's magnitude in three pieces, scales it by stiffness, then restores the
 * sign.
 */
#include "platform/physics/wheel_friction_curve.h"

#include <algorithm>
#include <cmath>

#include "platform/core/field.h"

namespace redline {

float WheelFrictionCurve::Evaluate(float slip) const {
    const float s = std::fabs(slip);
    float value;
    if (s < extremumSlip) {
        // t (2 - t): rises from zero with slope 2 * extremumValue / extremumSlip, flat at the top.
        const float t = s / extremumSlip;
        value = extremumValue * t * (2.0f - t);
    } else if (s < asymptoteSlip) {
        const float t = (s - extremumSlip) / (asymptoteSlip - extremumSlip);
        // Smoothstep, level at both ends: from (0.2, 1) to (0.5, 0.75), slip 0.35 gives t = 0.5
        // and value 0.875.
        value = extremumValue + (asymptoteValue - extremumValue) * t * t * (3.0f - 2.0f * t);
    } else {
        // With the asymptote at or before the extremum the easing piece is never reached, so
        // extremumValue holds without a jump.
        value = asymptoteSlip > extremumSlip ? asymptoteValue : extremumValue;
    }
    value *= std::max(stiffness, 0.0f);
    return slip < 0 ? -value : value;
}

float WheelFrictionCurve::Peak() const {
    // Neither easing overshoots its ends, so the largest end value bounds the curve.
    return std::max({extremumValue, asymptoteValue, 0.0f}) * std::max(stiffness, 0.0f);
}

void WheelFrictionCurve::Fields(FieldVisitor& v) {
    v("extremumSlip", extremumSlip);
    v("extremumValue", extremumValue);
    v("asymptoteSlip", asymptoteSlip);
    v("asymptoteValue", asymptoteValue);
    v("stiffness", stiffness);
}

}  // namespace redline
