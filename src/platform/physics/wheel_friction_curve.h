#pragma once
// WheelFrictionCurve: how much grip a tyre gives for a given slip, as a share of the load on it.
// From zero slip the curve rises to (extremumSlip, extremumValue), where it is flat, then eases
// down (or up) to (asymptoteSlip, asymptoteValue), where it is flat again, and stays there.

namespace redline {

class FieldVisitor;

struct WheelFrictionCurve {
    float extremumSlip = 0.4f;
    float extremumValue = 1.0f;
    float asymptoteSlip = 0.8f;
    float asymptoteValue = 0.5f;
    /// Multiplies the whole curve; 0 takes all grip away.
    float stiffness = 1.0f;

    /// Force per newton of load for `slip` (either sign; the result has the slip's sign),
    /// stiffness included.
    float Evaluate(float slip) const;
    /// The most the curve gives, stiffness included.
    float Peak() const;

    void Fields(FieldVisitor& v);
};

}  // namespace redline
