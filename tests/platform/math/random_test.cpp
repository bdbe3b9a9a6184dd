/*
 * Checks the seeded generator and the static Random functions for repeatable sequences, range
 * limits and points in unit shapes. Generators get fixed seeds, so each run draws the same
 * numbers. The loops assert on every draw, while the single calls after them cover empty or
 * reversed ranges.
 */
#include "platform/core/random.h"

#include <gtest/gtest.h>

#include <set>

namespace redline {
namespace {

TEST(RandomTest, SameSeedSameSequence) {
    RandomGenerator a(1234);
    RandomGenerator b(1234);
    RandomGenerator c(1235);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        uint64_t x = a.NextU64();
        EXPECT_EQ(x, b.NextU64());
        differs |= x != c.NextU64();
    }
    EXPECT_TRUE(differs);

    Random::Seed(99);
    // A braced list is evaluated left to right, so these three draws happen in the same order as
    // the checks after reseeding.
    float first[3] = {Random::Value(), Random::Range(0.0f, 10.0f),
                      static_cast<float>(Random::Range(0, 1000))};
    Random::Seed(99);
    EXPECT_EQ(Random::Value(), first[0]);
    EXPECT_EQ(Random::Range(0.0f, 10.0f), first[1]);
    EXPECT_EQ(static_cast<float>(Random::Range(0, 1000)), first[2]);
}

TEST(RandomTest, IntRangeExcludesMaxAndCoversAll) {
    RandomGenerator g(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = g.Range(-3, 4);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 4);
        seen.insert(v);
    }
    // The values -3 to 3 make seven; 4 is excluded.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_EQ(g.Range(5, 5), 5);
    EXPECT_EQ(g.Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) {
        // The lowest int is written as a subtraction because 2147483648 does not fit an int
        // literal.
        int v = g.Range(-2147483647 - 1, 2147483647);
        EXPECT_LT(v, 2147483647);
    }
}

TEST(RandomTest, FloatRangeIncludesBothEnds) {
    RandomGenerator g(3);
    for (int i = 0; i < 10000; ++i) {
        float v = g.Range(-0.1f, 0.3f);
        ASSERT_GE(v, -0.1f);
        ASSERT_LE(v, 0.3f);
        float u = g.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
    }
    EXPECT_EQ(g.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomTest, SpherePoints) {
    RandomGenerator g(11);
    for (int i = 0; i < 1000; ++i) {
        ASSERT_LE(g.InsideUnitSphere().SqrMagnitude(), 1.0f);
        ASSERT_NEAR(g.OnUnitSphere().Magnitude(), 1.0f, 1e-5f);
        ASSERT_LE(g.InsideUnitCircle().SqrMagnitude(), 1.0f);
    }
}

}  // namespace
}  // namespace redline
