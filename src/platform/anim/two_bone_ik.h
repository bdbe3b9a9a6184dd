#pragma once
// An analytic two-bone solver (shoulder-elbow-hand, hip-knee-foot): it turns the upper and the
// lower bone so that the end of the chain reaches a goal, bending the middle joint towards a
// hint. A goal beyond reach leaves the chain straight and pointing at it; a goal nearer than the
// chain can fold to is met as closely as the bone lengths allow.

#include "platform/math/vector3.h"

namespace redline {

class Transform;

struct TwoBoneChain {
    Transform* upper = nullptr;  ///< shoulder or hip
    Transform* lower = nullptr;  ///< elbow or knee
    Transform* end = nullptr;    ///< hand or foot
};

/// Moves the chain's end `weight` of the way (0..1) from where the pose has it to `goal`. The
/// middle joint bends towards `bendHint`, a world direction (elbows out, knees forward); a hint
/// along the line to the goal keeps the plane the pose had.
void SolveTwoBoneIK(const TwoBoneChain& chain, const Vector3& goal, const Vector3& bendHint,
                    float weight);

}  // namespace redline
