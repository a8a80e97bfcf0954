/*
 * Checks the generator through fixed seeds, so a run that passes keeps passing: equal sequences,
 * the bounds of both kinds of range, and coverage of the values between.
 */
#include "engine/time/random.h"

#include <gtest/gtest.h>

#include <set>

namespace engine {
namespace {

TEST(RandomTest, TheSameSeedGivesTheSameNumbers) {
    Random a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        int x = a.Range(0, 1000);
        EXPECT_EQ(x, b.Range(0, 1000));
        // One differing draw in 100 is enough, since two seeds may agree on single values.
        differs |= x != c.Range(0, 1000);
    }
    EXPECT_TRUE(differs);
}

TEST(RandomTest, IntegerRangeExcludesItsMaximumAndReachesEveryValue) {
    struct Case {
        int lo, hi;
    } cases[] = {{0, 6}, {-3, 3}, {5, 6}, {-2147483647 - 1, -2147483647 + 2}};
    for (const Case& c : cases) {
        Random r(42);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            int v = r.Range(c.lo, c.hi);
            ASSERT_GE(v, c.lo);
            ASSERT_LT(v, c.hi);
            seen.insert(v);
        }
        EXPECT_EQ(seen.size(), std::size_t(int64_t(c.hi) - c.lo)) << c.lo << ".." << c.hi;
    }
}

TEST(RandomTest, AnEmptyIntegerRangeGivesItsMinimum) {
    Random r;
    EXPECT_EQ(r.Range(4, 4), 4);
    // Reversed bounds count as empty too, so the first argument comes back.
    EXPECT_EQ(r.Range(9, 2), 9);
}

TEST(RandomTest, FloatsStayInTheirRanges) {
    Random r(3);
    // Starting at opposite ends lets the draws pull both outwards.
    float lo = 1, hi = 0;
    for (int i = 0; i < 10000; ++i) {
        float v = r.Value();
        ASSERT_GE(v, 0.f);
        ASSERT_LT(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        float f = r.Range(-2.f, 3.f);
        ASSERT_GE(f, -2.f);
        ASSERT_LE(f, 3.f);
    }
    EXPECT_LT(lo, 0.01f);  // spread over the whole interval
    EXPECT_GT(hi, 0.99f);
}

}  // namespace
}  // namespace engine
