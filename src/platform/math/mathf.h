#pragma once
// Scalar helpers shared by the whole engine. Angles are in degrees unless a name says otherwise.

#include <cmath>
#include <cstdint>
#include <limits>

namespace redline {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
/// The smallest positive float (a denormal). Game code uses it as "strictly greater than zero";
/// it is not a tolerance. Use Approximately() to compare results of arithmetic.
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

inline constexpr float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr int Clamp(int v, int lo, int hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline constexpr float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}

/// a + (b - a) * t with t clamped to [0, 1].
inline constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
inline constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline constexpr float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}

/// Moves current towards target by at most maxDelta, never past it.
/// std::floor to the bit (a zero keeps its sign), without the library call below 2^23, where
/// every float is whole anyway beyond.
inline float FloorExact(float v) {
    if (!(std::fabs(v) < 8388608.0f) || v == 0.0f) return std::floor(v);
    const float whole = static_cast<float>(static_cast<int32_t>(v));
    return whole > v ? whole - 1.0f : whole;
}

inline float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

/// t wrapped into [0, length).
inline float Repeat(float t, float length) {
    return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}
/// t bounced back and forth between 0 and length.
inline float PingPong(float t, float length) {
    t = Repeat(t, length * 2.0f);
    return length - std::fabs(t - length);
}

/// Shortest signed difference from a to b in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
    float d = Repeat(b - a, 360.0f);
    return d > 180.0f ? d - 360.0f : d;
}
/// Interpolates along the shorter arc; t clamped. The result is not wrapped into [0, 360).
inline float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}
/// MoveTowards for angles, along the shorter arc. The result is not wrapped into [0, 360).
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
    float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return current + delta;
    return MoveTowards(current, current + delta, maxDelta);
}

/// Hermite ease between from and to; t clamped.
inline constexpr float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = -2.0f * t * t * t + 3.0f * t * t;
    return to * t + from * (1.0f - t);
}

/// Critically damped spring towards target. `velocity` (units/s) is carried between calls;
/// smoothTime (s) is roughly the time to reach the target; maxSpeed caps the speed (units/s).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

/// True when a and b are equal within a small relative tolerance (1e-6 of the larger).
inline bool Approximately(float a, float b) {
    float scale = std::fmax(std::fabs(a), std::fabs(b));
    return std::fabs(b - a) < std::fmax(1e-6f * scale, 1.1210388e-44f);
}

/// +1 for f >= 0 (including 0), -1 otherwise.
inline constexpr float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}

/// Rounds to the nearest integer; exact halves go to the even neighbour (2.5 -> 2, -1.5 -> -2).
float RoundHalfToEven(float v);
/// RoundHalfToEven as an int, saturating at the int range; NaN gives 0.
int RoundToInt(float v);
/// Saturating floor / ceil to int; NaN gives 0.
int FloorToInt(float v);
int CeilToInt(float v);

/// 2D gradient noise in [0, 1]; 0.5 at every integer lattice point. Deterministic, no state.
float PerlinNoise(float x, float y);

}  // namespace redline
