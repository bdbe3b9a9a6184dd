/*
 * Pins down the scalar maths helpers, together with Color and Bounds, by fixed inputs and worked
 * results. The weight is on the edges where such functions tend to differ: halves, signed zeros,
 * NaN, values too large for an int, empty ranges, angles across 360 and a time step of zero. The
 * tests share no state, and each calls the functions directly without an engine. Game code may
 * depend on these exact conventions, so a changed expectation here means changed behaviour there.
 */
#include "platform/math/mathf.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/math/bounds.h"
#include "platform/math/color.h"

namespace redline {
namespace {

// A half goes to the even neighbour, so 0.5 gives 0 while 1.5 and 2.5 both give 2. Results too
// large for an int stop at its maximum, and NaN becomes 0, where a plain cast would be undefined
// behaviour.
TEST(MathfTest, RoundsHalvesToEven) {
    struct Case {
        float in;
        int out;
    };
    const Case cases[] = {{0.5f, 0},   {1.5f, 2},   {2.5f, 2},         {3.5f, 4},  {-0.5f, 0},
                          {-1.5f, -2}, {-2.5f, -2}, {0.49f, 0},        {0.51f, 1}, {-0.51f, -1},
                          {2.0f, 2},   {-7.0f, -7}, {1e9f, 1000000000}};
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt(c.in), c.out) << c.in;
        EXPECT_EQ(RoundHalfToEven(c.in), static_cast<float>(c.out)) << c.in;
    }
    EXPECT_EQ(RoundToInt(1e20f), 2147483647);
    EXPECT_EQ(RoundToInt(std::nanf("")), 0);
    EXPECT_EQ(FloorToInt(-1.5f), -2);
    EXPECT_EQ(CeilToInt(-1.5f), -1);
}

// The floor without the library call gives std::floor's float to the bit: zeros keep their
// sign, whole and huge values, infinities and NaN pass through.
TEST(MathfTest, FloorExactIsTheLibraryFloorToTheBit) {
    // The values around 8388608, which is 2^23, matter most: from there on every float is whole,
    // and 8388607.5 is the last one with a fraction. 1e20 does not fit an int, so a detour through
    // an int cast would fail on it.
    std::vector<float> values = {0.0f,     -0.0f,      0.5f,       -0.5f,     1.0f,   -1.0f,
                                 2.75f,    -2.75f,     -1e-30f,    1e-30f,    8388607.5f,
                                 -8388607.5f, 8388608.0f, -8388609.0f, 1e20f, -1e20f,
                                 kInfinity, -kInfinity};
    for (float v = -300.0f; v < 300.0f; v += 0.37f) values.push_back(v);
    // Compares bit patterns because 0.0f == -0.0f is true and would hide a lost sign.
    const auto bits = [](float f) {
        uint32_t b;
        std::memcpy(&b, &f, sizeof b);
        return b;
    };
    for (float v : values) EXPECT_EQ(bits(FloorExact(v)), bits(std::floor(v))) << v;
    EXPECT_TRUE(std::isnan(FloorExact(std::nanf(""))));
}

TEST(MathfTest, SignOfZeroIsPositive) {
    EXPECT_EQ(Sign(0.0f), 1.0f);
    EXPECT_EQ(Sign(-0.0f), 1.0f);
    EXPECT_EQ(Sign(-1e-30f), -1.0f);
}

TEST(MathfTest, LerpAndInverseLerpClamp) {
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, 2.0f), 4.0f);
    EXPECT_FLOAT_EQ(Lerp(2.0f, 4.0f, -1.0f), 2.0f);
    EXPECT_FLOAT_EQ(LerpUnclamped(2.0f, 4.0f, 2.0f), 6.0f);
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    // With the ends reversed, (9 - 4) / (2 - 4) = -2.5 is clamped to 0. The next line has an empty
    // range, where the plain formula would divide zero by zero.
    EXPECT_FLOAT_EQ(InverseLerp(4.0f, 2.0f, 9.0f), 0.0f);
    EXPECT_FLOAT_EQ(InverseLerp(3.0f, 3.0f, 3.0f), 0.0f);
}

// DeltaAngle gives the signed turn in the range above -180 up to and including 180: from 350 to 10
// the plain difference of -340 becomes 20. Half a turn is +180 from either side.
TEST(MathfTest, AnglesTakeTheShorterArc) {
    EXPECT_FLOAT_EQ(DeltaAngle(350.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(180.0f, 0.0f), 180.0f);
    EXPECT_FLOAT_EQ(DeltaAngle(0.0f, 720.0f + 90.0f), 90.0f);
    EXPECT_NEAR(Repeat(LerpAngle(350.0f, 10.0f, 0.5f), 360.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 0.25f), 355.0f, 1e-4f);
    // The factor is clamped to 1 but the angle is not wrapped, so the result is 350 + 20 = 370 and
    // not 10. The checks that want an angle in 0..360 call Repeat themselves.
    EXPECT_NEAR(LerpAngle(350.0f, 10.0f, 5.0f), 370.0f, 1e-4f);
    EXPECT_NEAR(Repeat(MoveTowardsAngle(350.0f, 10.0f, 5.0f), 360.0f), 355.0f, 1e-4f);
    EXPECT_NEAR(Repeat(MoveTowardsAngle(350.0f, 10.0f, 50.0f), 360.0f), 10.0f, 1e-4f);
}

// Repeat stays in range for negative input too, so -1 with length 3 gives 2 and not -1. PingPong
// runs up and back, so 4 with length 3 has turned at 3 and come back to 2. MoveTowards takes a
// positive step in either direction and stops at the target.
TEST(MathfTest, RepeatPingPongMoveTowards) {
    EXPECT_FLOAT_EQ(Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Repeat(7.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(PingPong(1.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, 2.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    EXPECT_FLOAT_EQ(SmoothStep(0.0f, 10.0f, 0.5f), 5.0f);
    EXPECT_FLOAT_EQ(SmoothStep(0.0f, 10.0f, 2.0f), 10.0f);
}

TEST(MathfTest, SmoothDampSettlesWithoutOvershoot) {
    float value = 0.0f;
    float velocity = 0.0f;
    for (int i = 0; i < 300; ++i) {
        // The velocity is passed by reference and carries the motion from one step to the next, so
        // it must be kept between calls and reset before a new movement.
        value = SmoothDamp(value, 10.0f, velocity, 0.3f, kInfinity, 1.0f / 60.0f);
        ASSERT_LE(value, 10.0f);
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f);
    // A speed cap limits how far one step can go.
    velocity = 0.0f;
    float capped = 0.0f;
    for (int i = 0; i < 60; ++i)
        capped = SmoothDamp(capped, 100.0f, velocity, 0.1f, 5.0f, 1.0f / 60.0f);
    // Sixty steps of 1/60 s make one second, so a cap of 5 units per second allows at most 5
    // units.
    EXPECT_LE(capped, 5.0f + 1e-3f);
    // A zero time step neither moves nor produces NaN.
    velocity = 0.0f;
    EXPECT_EQ(SmoothDamp(3.0f, 3.0f, velocity, 0.3f, kInfinity, 0.0f), 3.0f);
    EXPECT_EQ(velocity, 0.0f);
}

TEST(MathfTest, PerlinNoiseIsDeterministicAndInRange) {
    // Gradient noise is zero at whole coordinates, which is 0.5 once shifted to the 0..1 range.
    EXPECT_NEAR(PerlinNoise(3.0f, 7.0f), 0.5f, 1e-6f);
    EXPECT_NEAR(PerlinNoise(-12.0f, 0.0f), 0.5f, 1e-6f);
    float lo = 1.0f, hi = 0.0f;
    for (int i = 0; i < 4000; ++i) {
        // The samples follow a slanted line from negative to positive x, with steps that miss the
        // whole coordinates where the noise is flat at 0.5.
        float n = PerlinNoise(i * 0.137f - 200.0f, i * 0.071f + 3.3f);
        lo = std::fmin(lo, n);
        hi = std::fmax(hi, n);
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_LT(lo, 0.3f);  // it really varies
    EXPECT_GT(hi, 0.7f);
    EXPECT_EQ(PerlinNoise(1.25f, 2.5f), PerlinNoise(1.25f, 2.5f));
    // Continuous: small steps give small changes.
    EXPECT_NEAR(PerlinNoise(5.5f, 1.2f), PerlinNoise(5.501f, 1.2f), 0.01f);
    EXPECT_NEAR(PerlinNoise(1e9f, -1e9f), 0.5f, 0.5f);
}

TEST(ColorTest, HexAndBytes) {
    EXPECT_EQ(Color::FromHex("#FF8000")->ToColor32(), (Color32{255, 128, 0, 255}));
    EXPECT_EQ(Color::FromHex("#ff800040")->ToColor32(), (Color32{255, 128, 0, 64}));
    for (const char* bad : {"FF8000", "#FF800", "#GG8000", "", "#FF80001"}) {
        EXPECT_FALSE(Color::FromHex(bad).has_value()) << bad;
    }
    // Channels are clamped before the conversion, and 0.5 * 255 = 127.5 rounds to 128.
    EXPECT_EQ((Color{1.5f, -1.0f, 0.5f, 1.0f}.ToColor32()), (Color32{255, 0, 128, 255}));
    EXPECT_EQ((Color32{255, 0, 51, 255}.ToColor()), (Color{1.0f, 0.0f, 0.2f, 1.0f}));
    EXPECT_EQ(Color::Lerp(Color::Black(), Color::White(), 2.0f), Color::White());
}

// The second value of Bounds is the half size, so the box starts out from -1 to 1 and grows only
// along x to reach 3. Faces count as inside: the box around x = 4 begins exactly at 3 and still
// intersects, while the last one begins at y = 1.5, above the top at 1.
TEST(BoundsTest, EncapsulateContainsIntersects) {
    Bounds b{Vector3::Zero(), Vector3::One()};
    b.Encapsulate({3.0f, 0.0f, 0.0f});
    EXPECT_EQ(b.Min(), (Vector3{-1.0f, -1.0f, -1.0f}));
    EXPECT_EQ(b.Max(), (Vector3{3.0f, 1.0f, 1.0f}));
    EXPECT_EQ(b.Size(), (Vector3{4.0f, 2.0f, 2.0f}));
    EXPECT_TRUE(b.Contains({3.0f, 1.0f, -1.0f}));
    EXPECT_FALSE(b.Contains({3.1f, 0.0f, 0.0f}));
    EXPECT_TRUE(b.Intersects(Bounds{{4.0f, 0.0f, 0.0f}, Vector3::One()}));  // touching
    EXPECT_FALSE(b.Intersects(Bounds{{4.0f, 2.5f, 0.0f}, Vector3::One()}));
}

}  // namespace
}  // namespace redline
