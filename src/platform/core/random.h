#pragma once
// Seedable pseudo-random numbers (xoshiro256**, seeded through splitmix64). The sequence for a
// seed is the same on every platform and library version, so a seeded headless run repeats.

#include <cstdint>

#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace redline {

/// One independent random stream. Cheap to copy; a copy continues the same sequence.
class RandomGenerator {
public:
    static constexpr uint64_t kDefaultSeed = 0x5265646C696E6521ULL;

    explicit RandomGenerator(uint64_t seed = kDefaultSeed) { Seed(seed); }

    /// Restarts the stream; the same seed always gives the same sequence.
    void Seed(uint64_t seed);
    /// 64 uniformly random bits.
    uint64_t NextU64();

    /// Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
    int Range(int min, int maxExclusive);
    /// Uniform float between min and maxInclusive, both ends included (either order).
    float Range(float min, float maxInclusive);
    /// Uniform float in [0, 1], both ends included.
    float Value();
    /// Uniform point inside the unit ball (radius 1).
    Vector3 InsideUnitSphere();
    /// Uniform unit-length direction.
    Vector3 OnUnitSphere();
    /// Uniform point inside the unit disc.
    Vector2 InsideUnitCircle();

private:
    uint64_t state_[4] = {};
};

/// The process-wide stream the game draws from. Not thread-safe: use it from the main thread,
/// or give other threads their own RandomGenerator.
class Random {
public:
    static void Seed(uint64_t seed) { Shared().Seed(seed); }
    /// Uniform integer in [min, maxExclusive); min when maxExclusive <= min.
    static int Range(int min, int maxExclusive) { return Shared().Range(min, maxExclusive); }
    /// Uniform float between min and maxInclusive, both ends included.
    static float Range(float min, float maxInclusive) { return Shared().Range(min, maxInclusive); }
    /// Uniform float in [0, 1].
    static float Value() { return Shared().Value(); }
    static Vector3 InsideUnitSphere() { return Shared().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Shared().OnUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Shared().InsideUnitCircle(); }

    /// The shared stream itself, e.g. to save and restore its state.
    static RandomGenerator& Shared();
};

}  // namespace redline
