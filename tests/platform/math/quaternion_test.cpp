/*
 * Checks Quaternion and Vector3 against known answers: the axis and sign conventions, the order in
 * which Euler angles are applied, and what happens at poles, zero vectors, opposite directions and
 * NaN. Most tests build a rotation, apply it to a basis vector and compare the result with
 * ExpectNear, while rotations are compared through Quaternion::Angle, since a quaternion and its
 * negation mean the same turn. Exact comparison is kept for results that must not carry rounding.
 * The tests share no state and can run in any order.
 */
#include "platform/math/quaternion.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

namespace redline {
namespace {

// Compares each component on its own, so the tolerance is per axis and not a distance. A failure
// is reported at these lines, not at the caller's, and the calling test goes on.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(QuaternionTest, PositiveAnglesTurnClockwiseAlongTheAxis) {
    // Quarter turns make a wrong sign plain: a reversed yaw would land on Left instead of Right.
    // Callers that build rotations from angles depend on these signs.
    ExpectNear(Quaternion::AngleAxis(90.0f, Vector3::Up()) * Vector3::Forward(), Vector3::Right());
    ExpectNear(Quaternion::AngleAxis(90.0f, Vector3::Right()) * Vector3::Forward(),
               Vector3::Down());
    ExpectNear(Quaternion::AngleAxis(90.0f, Vector3::Forward()) * Vector3::Up(), Vector3::Left());
    ExpectNear(Quaternion::Euler(0.0f, 90.0f, 0.0f) * Vector3::Forward(), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    // SignedAngle must share the sign of AngleAxis: the +90 measured here about Up is the same
    // turn that took Forward to Right above.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f,
                1e-4f);
}

TEST(QuaternionTest, EulerRollsThenPitchesThenYaws) {
    // Roll 90 takes Up to Left, pitch 90 leaves Left alone, yaw 90 takes Left to Forward.
    ExpectNear(Quaternion::Euler(90.0f, 90.0f, 90.0f) * Vector3::Up(), Vector3::Forward());
    // Forward: roll leaves it, pitch 90 takes it Down, yaw leaves Down.
    ExpectNear(Quaternion::Euler(90.0f, 90.0f, 90.0f) * Vector3::Forward(), Vector3::Down());
    Quaternion q = Quaternion::Euler(30.0f, 40.0f, 50.0f);
    // Euler takes pitch, yaw, roll, but the product reads yaw, pitch, roll, because the rightmost
    // factor acts first: roll 50, then pitch 30, then yaw 40.
    Quaternion manual = Quaternion::AngleAxis(40.0f, Vector3::Up()) *
                        Quaternion::AngleAxis(30.0f, Vector3::Right()) *
                        Quaternion::AngleAxis(50.0f, Vector3::Forward());
    EXPECT_NEAR(Quaternion::Angle(q, manual), 0.0f, 1e-2f);
    // Hamilton order: the right operand is applied first.
    Vector3 v{0.3f, -0.7f, 2.0f};
    Quaternion a = Quaternion::AngleAxis(35.0f, {1.0f, 2.0f, 3.0f});
    Quaternion b = Quaternion::AngleAxis(-70.0f, {0.0f, 1.0f, -1.0f});
    ExpectNear((a * b) * v, a * (b * v));
}

TEST(QuaternionTest, EulerAnglesRoundTripIntoZeroTo360) {
    struct Case {
        Vector3 in;
        Vector3 out;
    };
    // Angles come back wrapped, so -725 becomes 355 (-725 + 720 = -5) and 735 becomes 15. Every
    // pitch here lies strictly between -90 and 90 once wrapped (300 is -60). Beyond that a
    // rotation has a second description, pitch 95 being pitch 85 with yaw and roll turned by 180,
    // so the input need not come back as written.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, -45, -10}, {330, 315, 350}},
        {{45, 270, 200}, {45, 270, 200}},
        {{85, 359, 1}, {85, 359, 1}},
        {{-85, 181, 179}, {275, 181, 179}},
        {{300, 720 + 15, -725}, {300, 15, 355}},
        {{0, 180, 0}, {0, 180, 0}},
    };
    for (const Case& c : cases) {
        Vector3 e = Quaternion::Euler(c.in).EulerAngles();
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(e[i], 0.0f);
            // The upper bound is strict, and rounding can break it: a tiny negative angle such as
            // -1e-6 plus 360 is exactly 360 in float.
            EXPECT_LT(e[i], 360.0f);
            // The difference is taken around the circle, so 359.9999 counts as close to an
            // expected 0.
            EXPECT_NEAR(DeltaAngle(e[i], c.out[i]), 0.0f, 1e-3f)
                << "axis " << i << " of " << c.in.x << "," << c.in.y << "," << c.in.z;
        }
    }
}

TEST(QuaternionTest, EulerAnglesAtThePolesDescribeTheSameRotation) {
    for (float pitch : {90.0f, -90.0f}) {
        // At a pole, yaw and roll turn about the same vertical line, so only their combination can
        // be recovered. Pitch 90 with yaw 30 and roll 20 equals yaw 10 with no roll; at pitch -90
        // it equals yaw 50.
        Quaternion q = Quaternion::Euler(pitch, 30.0f, 20.0f);
        Vector3 e = q.EulerAngles();
        EXPECT_NEAR(DeltaAngle(e.x, pitch), 0.0f, 1e-2f);
        // Roll is exactly zero by convention here, with yaw carrying the whole turn; the Angle
        // check below proves that nothing was lost.
        EXPECT_EQ(e.z, 0.0f);
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(e), q), 0.0f, 0.05f);
    }
}

TEST(QuaternionTest, SingleAnglesAreTheEulerAnglesToTheBit) {
    // Races depend on these to the last bit: each angle alone must be what EulerAngles gives,
    // the poles and an unnormalised rotation included.
    const Quaternion cases[] = {
        Quaternion::Euler(10, 20, 30),       Quaternion::Euler(-85, 181, 179),
        Quaternion::Euler(90, 30, 20),       Quaternion::Euler(-90, 300, 5),
        Quaternion::Euler(0, 180, 0),        Quaternion{0.2f, -0.4f, 0.1f, 3.0f},
        Quaternion::Euler(89.9999f, 10, 50),
    };
    for (const Quaternion& q : cases) {
        const Vector3 e = q.EulerAngles();
        EXPECT_EQ(q.Pitch(), e.x);
        EXPECT_EQ(q.Yaw(), e.y);
        EXPECT_EQ(q.Roll(), e.z);
    }
}

TEST(QuaternionTest, SureRollAndHeadingTestsNeverDisagreeWithTheAngles) {
    // A grid of rotations (the poles and a hair beside them included), some scaled off unit
    // length: whatever the quick tests call sure must hold for the angles Roll() and Yaw() read,
    // and ordinary upright rotations must be called sure.
    std::vector<Quaternion> rotations;
    for (float pitch : {0.0f, 30.0f, 84.0f, 89.99f, 90.0f, 95.0f, 180.0f, 270.0f, 300.0f})
        for (float yaw = 0; yaw < 360; yaw += 15)
            for (float roll = 0; roll < 360; roll += 5) {
                const Quaternion q = Quaternion::Euler(pitch, yaw, roll);
                rotations.push_back(q);
                // The same rotation at 1.7 times the length: the quick tests have to compare
                // ratios, not raw components, to give a valid answer for it.
                rotations.push_back({q.x * 1.7f, q.y * 1.7f, q.z * 1.7f, q.w * 1.7f});
            }
    const float tangent = 3.7f;
    // The roll limit is passed as a tangent; 3.7 corresponds to about 74.9 degrees.
    const float limit = std::atan(tangent) * kRad2Deg;
    int sureRolls = 0;
    for (const Quaternion& q : rotations) {
        if (!q.RollSurelyWithin(tangent)) continue;
        ++sureRolls;
        EXPECT_LE(std::fabs(DeltaAngle(q.Roll(), 0.0f)), limit + 1e-3f)
            << q.x << " " << q.y << " " << q.z << " " << q.w;
    }
    // Without a minimum count, a quick test that always answered "not sure" would pass. At a level
    // pitch 29 of the 72 rolls (-70 to 70) are within the limit, so a fifth of the grid leaves
    // room for caution near the poles.
    EXPECT_GT(sureRolls, static_cast<int>(rotations.size()) / 5);
    int sureHeadings = 0;
    // The grid holds 31104 rotations, too many to pair in full; these strides leave about 12.6
    // million pairs. Both are odd, so they pick unit and scaled entries alike, which alternate in
    // the list.
    for (size_t i = 0; i < rotations.size(); i += 7)
        for (size_t j = 0; j < rotations.size(); j += 11) {
            const Quaternion& a = rotations[i];
            const Quaternion& b = rotations[j];
            if (!Quaternion::HeadingsSurelyWithinQuarterTurn(a, b)) continue;
            ++sureHeadings;
            EXPECT_LE(std::fabs(DeltaAngle(a.Yaw(), b.Yaw())), 90.0f + 1e-3f)
                << i << " " << j;
        }
    EXPECT_GT(sureHeadings, 1000);
    // Upright, level and a few degrees apart: sure; near a pole or half a turn round: not.
    EXPECT_TRUE(Quaternion::Euler(5, 10, 20).RollSurelyWithin(tangent));
    EXPECT_FALSE(Quaternion::Euler(0, 10, 80).RollSurelyWithin(tangent));
    EXPECT_FALSE(Quaternion::Euler(90, 10, 0).RollSurelyWithin(tangent));
    // Yaw 350 and 40 are 50 degrees apart across zero, and the roll of 170 must not affect the
    // heading.
    EXPECT_TRUE(Quaternion::HeadingsSurelyWithinQuarterTurn(Quaternion::Euler(0, 350, 0),
                                                            Quaternion::Euler(10, 40, 170)));
    EXPECT_FALSE(Quaternion::HeadingsSurelyWithinQuarterTurn(Quaternion::Euler(0, 0, 0),
                                                             Quaternion::Euler(0, 95, 0)));
    // Both yaws are 0, yet the answer is false: false means "not sure", not "further apart", so a
    // caller must then read the angles.
    EXPECT_FALSE(Quaternion::HeadingsSurelyWithinQuarterTurn(Quaternion::Euler(0, 0, 0),
                                                             Quaternion::Euler(89.99f, 0, 0)));
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Comparisons with NaN are false, so a quick test phrased as "not beyond the limit" would
    // wrongly call NaN sure.
    EXPECT_FALSE(Quaternion(nan, 0, 0, 1).RollSurelyWithin(tangent));
    EXPECT_FALSE(Quaternion::HeadingsSurelyWithinQuarterTurn({0, nan, 0, 1}, {}));
}

TEST(QuaternionTest, LookRotation) {
    Vector3 forward = Vector3{1.0f, 0.5f, -2.0f}.Normalized();
    Quaternion q = Quaternion::LookRotation(forward);
    ExpectNear(q * Vector3::Forward(), forward);
    // Right is up cross forward, normalised because forward is tilted and the product is shorter
    // than one.
    ExpectNear(q * Vector3::Right() * 1.0f, Vector3::Cross(Vector3::Up(), forward).Normalized());
    EXPECT_GT((q * Vector3::Up()).y, 0.0f);
    ExpectNear(Quaternion::LookRotation(Vector3::Right()) * Vector3::Up(), Vector3::Up());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    // Forward parallel to up still gives a unit rotation that looks the right way.
    for (Vector3 f : {Vector3::Up(), Vector3::Down()}) {
        // Up cross forward is zero here, so it gives no right axis. The roll is left unchecked, as
        // no choice is more correct than another.
        Quaternion p = Quaternion::LookRotation(f, Vector3::Up());
        EXPECT_NEAR(Quaternion::Dot(p, p), 1.0f, 1e-5f);
        ExpectNear(p * Vector3::Forward(), f);
    }
}

TEST(QuaternionTest, FromToAndAngleAxis) {
    Vector3 from{1.0f, 2.0f, 3.0f};
    Vector3 to{-3.0f, 0.5f, 1.0f};
    ExpectNear(Quaternion::FromToRotation(from, to) * from.Normalized(), to.Normalized());
    // Opposite directions have a zero cross product and endless valid axes, so only the resulting
    // direction is checked.
    ExpectNear(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Back()) * Vector3::Forward(),
               Vector3::Back());
    float degrees = 0.0f;
    Vector3 axis;
    // The axis has length 2 on the way in and must come back with length 1, the angle unaffected.
    Quaternion::AngleAxis(70.0f, {0.0f, 0.0f, 2.0f}).ToAngleAxis(degrees, axis);
    EXPECT_NEAR(degrees, 70.0f, 1e-3f);
    ExpectNear(axis, Vector3::Forward());
    // Angle reports the shorter way round: 360 - 250 = 110.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::Euler(0, 250, 0)), 110.0f,
                1e-2f);
    Quaternion r = Quaternion::Euler(10.0f, 20.0f, 30.0f);
    EXPECT_NEAR(Quaternion::Angle(r * Quaternion::Inverse(r), Quaternion::Identity()), 0.0f, 1e-2f);
}

TEST(QuaternionTest, SlerpEndpointsAndShorterPath) {
    Quaternion a = Quaternion::Euler(0.0f, 10.0f, 0.0f);
    Quaternion b = Quaternion::Euler(0.0f, 350.0f, 0.0f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 0.0f), a), 0.0f, 1e-2f);
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 1.0f), b), 0.0f, 1e-2f);
    // A fraction beyond 1 is clamped to the end, not extrapolated.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, b, 7.0f), b), 0.0f, 1e-2f);
    // Halfway between yaw 10 and yaw 350 is yaw 0, not yaw 180.
    Quaternion b2 = Quaternion{-b.x, -b.y, -b.z, -b.w};  // same rotation, other hemisphere
    // The dot product with a is about 0.985 in size, positive for one end and negative for the
    // other. Blending with the negative one unflipped would go the long way, through yaw 180.
    for (Quaternion end : {b, b2}) {
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Slerp(a, end, 0.5f), Quaternion::Identity()),
                    0.0f, 1e-2f);
        EXPECT_NEAR(Quaternion::Angle(Quaternion::Lerp(a, end, 0.5f), Quaternion::Identity()), 0.0f,
                    1e-2f);
    }
    Quaternion step =
        Quaternion::RotateTowards(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 30.0f);
    EXPECT_NEAR(Quaternion::Angle(step, Quaternion::Euler(0, 30, 0)), 0.0f, 1e-2f);
    // The 30 degree limit exceeds the 20 left, so the step stops at the target instead of
    // overshooting.
    Quaternion done =
        Quaternion::RotateTowards(Quaternion::Identity(), Quaternion::Euler(0, 20, 0), 30.0f);
    EXPECT_NEAR(Quaternion::Angle(done, Quaternion::Euler(0, 20, 0)), 0.0f, 1e-2f);
}

TEST(Vector3Test, Helpers) {
    // A length of 1e-6 counts as zero; scaling it up would turn rounding noise into a direction.
    EXPECT_EQ(Vector3(0.0f, 0.0f, 1e-6f).Normalized(), Vector3::Zero());
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3{1.0f, 0.0f, 1.0f}), 45.0f, 1e-4f);
    EXPECT_NEAR(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f, 1e-4f);
    EXPECT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Back()), 0.0f);
    // The target's length must cancel out: 15 / 25 * 5 = 3.
    ExpectNear(Vector3::Project({2.0f, 3.0f, 4.0f}, {0.0f, 5.0f, 0.0f}), {0.0f, 3.0f, 0.0f});
    ExpectNear(Vector3::ProjectOnPlane({2.0f, 3.0f, 4.0f}, Vector3::Up()), {2.0f, 0.0f, 4.0f});
    ExpectNear(Vector3::Reflect({1.0f, -1.0f, 0.0f}, Vector3::Up()), {1.0f, 1.0f, 0.0f});
    ExpectNear(Vector3::ClampMagnitude({3.0f, 0.0f, 4.0f}, 2.5f), {1.5f, 0.0f, 2.0f});
    ExpectNear(Vector3::MoveTowards(Vector3::Zero(), {0.0f, 0.0f, 10.0f}, 4.0f),
               {0.0f, 0.0f, 4.0f});
    EXPECT_EQ(Vector3::MoveTowards(Vector3::Zero(), {0.0f, 0.0f, 1.0f}, 4.0f), Vector3::Forward());
    Vector3 v{1.0f, 2.0f, 3.0f};
    v[1] = 7.0f;
    EXPECT_EQ(v, (Vector3{1.0f, 7.0f, 3.0f}));
    Vector3 velocity;
    Vector3 p;
    // 300 steps of 1/60 s are 5 s, or 25 smoothing times. The velocity must be carried from call
    // to call, as it is the damper's only memory besides the position.
    for (int i = 0; i < 300; ++i)
        p = Vector3::SmoothDamp(p, {0.0f, 5.0f, 5.0f}, velocity, 0.2f, kInfinity, 1.0f / 60.0f);
    ExpectNear(p, {0.0f, 5.0f, 5.0f}, 1e-3f);
}

}  // namespace
}  // namespace redline
