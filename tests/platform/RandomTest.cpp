#include <gtest/gtest.h>

#include <vector>

#include "platform/Random.h"

// The server delays of a run are drawn from this sequence, so it must be the run-time's own.
TEST(Random, FollowsTheRunTimeSequenceForASeed) {
    struct Case {
        unsigned seed;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {1, {41, 18467, 6334, 26500, 19169}},
        {0, {38, 7719, 21238, 2437, 8855}},
        {12345, {7584, 19164, 25795, 22125, 5828}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seed);
        CRandom random;
        random.Seed(c.seed);
        std::vector<int> got;
        for (size_t i = 0; i < c.expected.size(); ++i)
            got.push_back(random.Rand());
        EXPECT_EQ(got, c.expected);
    }
}

TEST(Random, UnseededStartsAsSeedOneAndReseedingRestarts) {
    CRandom random;
    int first = random.Rand();
    random.Rand();
    random.Seed(1);
    EXPECT_EQ(first, 41);
    EXPECT_EQ(random.Rand(), 41);
}

TEST(Random, StaysWithinZeroTo32767) {
    CRandom random(0xDEADBEEF);
    for (int i = 0; i < 100000; ++i) {
        int v = random.Rand();
        ASSERT_GE(v, 0);
        ASSERT_LE(v, CRandom::kRandMax);
    }
}
