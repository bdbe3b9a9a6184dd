/*
 * Turns 256 bits of state into integers, floats and random points. Every draw goes through
 * NextU64, so all kinds of request advance the same stream. Changing how many draws one method
 * takes therefore shifts everything that follows it for a given seed.
 */
#include "platform/core/random.h"

namespace redline {

namespace {

uint64_t SplitMix64(uint64_t& x) {
    uint64_t z = (x += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

constexpr uint64_t RotateLeft(uint64_t x, int k) {
    return (x << k) | (x >> (64 - k));
}

}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
    // SplitMix64 advances seed by reference, so the four words differ. Even seed 0 gives a state
    // that is not all zero, which matters because NextU64 could never leave an all-zero state.
    for (uint64_t& word : state_) word = SplitMix64(seed);
}

uint64_t RandomGenerator::NextU64() {
    uint64_t* s = state_;
    uint64_t result = RotateLeft(s[1] * 5, 7) * 9;
    // Saved now because s[1] changes before t is used.
    uint64_t t = s[1] << 17;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = RotateLeft(s[3], 45);
    return result;
}

int RandomGenerator::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) return min;
    // Widened to 64 bits because a span such as INT_MIN to INT_MAX does not fit in an int.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - min);
    // Reject the top partial block of 2^64 so every value is equally likely.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    // For a span of 6 the limit is 2^64 - 4, a multiple of 6; the few draws at or above it are
    // repeated.
    uint64_t r = NextU64();
    while (r >= limit) r = NextU64();
    return static_cast<int>(static_cast<int64_t>(min) + static_cast<int64_t>(r % span));
}

float RandomGenerator::Value() {
    // 24 bits over 2^24 - 1 steps so both 0 and 1 can come out, evenly spaced.
    return static_cast<float>(NextU64() >> 40) * (1.0f / 16777215.0f);
}

float RandomGenerator::Range(float min, float maxInclusive) {
    float r = min + (maxInclusive - min) * Value();
    // Rounding can land a hair outside the interval; keep the promise of inclusive ends.
    return min <= maxInclusive ? Clamp(r, min, maxInclusive) : Clamp(r, maxInclusive, min);
}

Vector3 RandomGenerator::InsideUnitSphere() {
    while (true) {
        // Draws from the enclosing cube until the point falls in the ball, which keeps the density
        // even. (0.9, 0.9, 0) has squared length 1.62 and is drawn again; about half the tries
        // succeed.
        Vector3 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

Vector3 RandomGenerator::OnUnitSphere() {
    while (true) {
        Vector3 p = InsideUnitSphere();
        float sqr = p.SqrMagnitude();
        // Points within 0.01 of the centre are redrawn, since scaling up so short a vector would
        // magnify its rounding error.
        if (sqr > 1e-4f) return p / std::sqrt(sqr);
    }
}

Vector2 RandomGenerator::InsideUnitCircle() {
    while (true) {
        Vector2 p{Range(-1.0f, 1.0f), Range(-1.0f, 1.0f)};
        if (p.SqrMagnitude() <= 1.0f) return p;
    }
}

RandomGenerator& Random::Shared() {
    static RandomGenerator generator;
    return generator;
}

}  // namespace redline
