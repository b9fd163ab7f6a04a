/*
 * Checks the shared random source by its contract: both ends of an integer range can come up, an
 * index stays below its count, and reseeding replays the same sequence.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Random.h"

using engine::Random;

TEST(Random, IntegerDrawsCoverBothInclusiveBounds) {
    Random::seed(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = Random::range(-2, 2);
        ASSERT_GE(v, -2);
        ASSERT_LE(v, 2);
        seen.insert(v);
    }
    // The range holds -2, -1, 0, 1 and 2. With 2000 draws a missed value is practically
    // impossible, and the fixed seed makes the outcome repeatable.
    EXPECT_EQ(seen.size(), 5u);
    EXPECT_EQ(Random::range(3, 3), 3);
    EXPECT_EQ(Random::range(5, 1), 5) << "an empty range yields its lower bound";
}

TEST(Random, IndicesAndFloatsStayInRange) {
    Random::seed(11);
    for (int i = 0; i < 1000; ++i) {
        const int idx = Random::index(4);
        ASSERT_GE(idx, 0);
        ASSERT_LT(idx, 4);
        const float f = Random::range(1.5f, 2.5f);
        ASSERT_GE(f, 1.5f);
        ASSERT_LE(f, 2.5f);
    }
    EXPECT_EQ(Random::index(0), 0);
}

TEST(Random, TheSameSeedGivesTheSameDraws) {
    Random::seed(42);
    std::vector<int> a;
    for (int i = 0; i < 20; ++i) a.push_back(Random::range(0, 1000));
    Random::seed(42);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(Random::range(0, 1000), a[size_t(i)]);
}
