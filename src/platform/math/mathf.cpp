/*
 * Provides damped following of a target, rounding to integers and smooth 2D noise. The integer
 * conversions round as floats first and then pass through one saturating cast. The noise picks a
 * gradient for each corner of a lattice cell from a fixed table and blends the four. Nothing here
 * keeps state between calls; the velocity of SmoothDamp belongs to the caller, who must pass the
 * same variable each step.
 */
#include "platform/math/mathf.h"

#include <array>
#include <cstdint>

namespace redline {

float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
    // The lower limit keeps the division below finite for a zero or negative time.
    smoothTime = std::fmax(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * deltaTime;
    // Cheap, accurate approximation of exp(-x) for the spring's decay.
    float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    // Limits speed by limiting the distance the spring sees: at speed 10 and time 0.5, at most 5
    // units count.
    float maxChange = maxSpeed * smoothTime;
    float change = Clamp(current - target, -maxChange, maxChange);
    float originalTarget = target;
    target = current - change;
    float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * decay;
    float output = target + (change + temp) * decay;
    // Never overshoot the real target.
    if ((originalTarget - current > 0.0f) == (output > originalTarget)) {
        output = originalTarget;
        velocity = 0.0f;
    }
    return output;
}

float RoundHalfToEven(float v) {
    float lower = FloorExact(v);
    float frac = v - lower;
    if (frac < 0.5f) return lower;
    if (frac > 0.5f) return lower + 1.0f;
    // Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return std::fmod(lower, 2.0f) == 0.0f ? lower : lower + 1.0f;
}

namespace {

int SaturateToInt(float v) {
    if (std::isnan(v)) return 0;
    // Casting an out-of-range float to int is undefined, so the limits are tested first. The bound
    // is 2^31 because a float cannot hold 2147483647 exactly.
    if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
    if (v < -2147483648.0f) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

// A fixed shuffle of 0..255, built once at compile time so the noise never depends on state.
constexpr std::array<uint8_t, 512> MakePermutation() {
    std::array<uint8_t, 256> p{};
    for (int i = 0; i < 256; ++i) p[i] = static_cast<uint8_t>(i);
    uint64_t s = 0x5EED5EEDULL;
    for (int i = 255; i > 0; --i) {
        s = s * 6364136223846793005ULL + 1442695040888963407ULL;
        // j stays within 0..i, so the swaps only reorder the table and each value still occurs
        // once.
        int j = static_cast<int>((s >> 33) % static_cast<uint64_t>(i + 1));
        uint8_t t = p[i];
        p[i] = p[j];
        p[j] = t;
    }
    // Doubling spares a wrap on lookup: the largest index PerlinNoise forms is 255 + 255 + 1 =
    // 511.
    std::array<uint8_t, 512> doubled{};
    for (int i = 0; i < 512; ++i) doubled[i] = p[i & 255];
    return doubled;
}

constexpr std::array<uint8_t, 512> kPermutation = MakePermutation();

float Fade(float t) {
    // Runs from 0 to 1 with zero slope at both ends, so neighbouring cells join without a crease.
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float Gradient(int hash, float x, float y) {
    switch (hash & 7) {
        case 0:
            return x + y;
        case 1:
            return -x + y;
        case 2:
            return x - y;
        case 3:
            return -x - y;
        case 4:
            return x;
        case 5:
            return -x;
        case 6:
            return y;
        default:
            return -y;
    }
}

// Lattice cell index wrapped into 0..255, valid for any finite coordinate.
int WrapCell(float cell) {
    // Cell -1 becomes -1 + 256 = 255, so the pattern repeats every 256 cells on the negative side
    // too.
    double wrapped =
        static_cast<double>(cell) - 256.0 * std::floor(static_cast<double>(cell) / 256.0);
    return static_cast<int>(wrapped) & 255;
}

}  // namespace

int RoundToInt(float v) {
    return SaturateToInt(RoundHalfToEven(v));
}
int FloorToInt(float v) {
    return SaturateToInt(std::floor(v));
}
int CeilToInt(float v) {
    return SaturateToInt(std::ceil(v));
}

float PerlinNoise(float x, float y) {
    if (!std::isfinite(x) || !std::isfinite(y)) return 0.5f;
    float cellX = std::floor(x);
    float cellY = std::floor(y);
    int xi = WrapCell(cellX);
    int yi = WrapCell(cellY);
    float fx = x - cellX;
    float fy = y - cellY;
    float u = Fade(fx);
    float v = Fade(fy);
    const auto& p = kPermutation;
    int aa = p[p[xi] + yi];
    int ab = p[p[xi] + yi + 1];
    int ba = p[p[xi + 1] + yi];
    int bb = p[p[xi + 1] + yi + 1];
    // Each gradient takes the offset from its own corner and is 0 there, so whole-number
    // coordinates give exactly 0.5.
    float bottom = LerpUnclamped(Gradient(aa, fx, fy), Gradient(ba, fx - 1.0f, fy), u);
    float top = LerpUnclamped(Gradient(ab, fx, fy - 1.0f), Gradient(bb, fx - 1.0f, fy - 1.0f), u);
    float n = LerpUnclamped(bottom, top, v);
    return Clamp01(0.5f + 0.5f * n);
}

}  // namespace redline
