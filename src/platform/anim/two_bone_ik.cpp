#include "platform/anim/two_bone_ik.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace redline {

namespace {

/// Turns `bone` (about its own position) so that the direction `from` becomes `to`.
void TurnBone(Transform& bone, const Vector3& from, const Vector3& to) {
    if (from.SqrMagnitude() < 1e-12f || to.SqrMagnitude() < 1e-12f) return;
    bone.SetRotation(Quaternion::FromToRotation(from, to) * bone.Rotation());
}

}  // namespace

void SolveTwoBoneIK(const TwoBoneChain& chain, const Vector3& goal, const Vector3& bendHint,
                    float weight) {
    if (!chain.upper || !chain.lower || !chain.end) return;
    weight = Clamp01(weight);
    if (weight <= 0) return;
    const Vector3 a = chain.upper->Position();
    const Vector3 b = chain.lower->Position();
    const Vector3 c = chain.end->Position();
    const float upperLength = Vector3::Distance(a, b);
    const float lowerLength = Vector3::Distance(b, c);
    if (upperLength < 1e-6f || lowerLength < 1e-6f) return;

    const Vector3 target = Vector3::Lerp(c, goal, weight);
    const Vector3 toTarget = target - a;
    float distance = toTarget.Magnitude();
    if (distance < 1e-6f) return;
    const Vector3 axis = toTarget / distance;
    // Within what the chain can span: fully folded to fully straight.
    distance = std::clamp(distance, std::fabs(upperLength - lowerLength),
                          upperLength + lowerLength);

    // The bend plane holds the line to the goal and the hint (else the pose's own bend).
    Vector3 bend = bendHint - axis * Vector3::Dot(bendHint, axis);
    if (bend.SqrMagnitude() < 1e-8f) bend = (b - a) - axis * Vector3::Dot(b - a, axis);
    if (bend.SqrMagnitude() < 1e-8f) bend = Vector3::Cross(axis, Vector3::Right());
    if (bend.SqrMagnitude() < 1e-8f) bend = Vector3::Cross(axis, Vector3::Forward());
    bend = bend.Normalized();

    // The law of cosines puts the middle joint.
    const float cosUpper = std::clamp(
        (upperLength * upperLength + distance * distance - lowerLength * lowerLength) /
            (2 * upperLength * distance),
        -1.0f, 1.0f);
    const float sinUpper = std::sqrt(std::max(0.0f, 1 - cosUpper * cosUpper));
    const Vector3 middle = a + (axis * cosUpper + bend * sinUpper) * upperLength;

    TurnBone(*chain.upper, b - a, middle - a);
    const Vector3 joint = chain.lower->Position();
    TurnBone(*chain.lower, chain.end->Position() - joint, target - joint);
}

}  // namespace redline
