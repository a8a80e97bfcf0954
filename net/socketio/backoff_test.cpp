/*
 * Checks the delay curve with fixed draws instead of a random source, so each expected value is
 * exact.
 */
#include "net/socketio/backoff.h"

#include <gtest/gtest.h>

namespace net::socketio {
namespace {

TEST(BackoffTest, DoublesWithJitterInTheDirectionTheDrawPicksAndCapsAtTheMaximum) {
    struct Case {
        double random;
        std::vector<double> delays;  // seconds, attempt 1, 2, ...
    };
    // For 0.99 the third delay is 4000 + 1980 = 5980 ms, cut to 5 s: the cap applies after the
    // jitter.
    const Case cases[] = {
        {0.0, {1.0, 2.0, 4.0, 5.0, 5.0}},  // no deviation
        {0.25, {0.875, 1.75, 3.5, 5.0}},   // floor(2.5) even: shorter by r*0.5
        {0.15, {1.075, 2.15, 4.3, 5.0}},   // floor(1.5) odd: longer by r*0.5
        {0.99, {1.495, 2.99, 5.0}},        // floor(9.9) odd: longer, then capped
    };
    for (const auto& c : cases) {
        // A new object per row starts the count at zero.
        Backoff backoff(1.0, 5.0, 0.5);
        for (size_t i = 0; i < c.delays.size(); ++i) {
            EXPECT_DOUBLE_EQ(backoff.NextDelay(c.random), c.delays[i]) << "r=" << c.random << " attempt " << i + 1;
            EXPECT_EQ(backoff.Attempts(), i + 1);
        }
    }
}

TEST(BackoffTest, ResetStartsOverAndVeryManyAttemptsStayAtTheCap) {
    Backoff backoff(1.0, 5.0, 0.5);
    // 2000 attempts go far past the point where doubling stops.
    for (int i = 0; i < 2000; ++i) EXPECT_LE(backoff.NextDelay(0.99), 5.0);
    backoff.Reset();
    EXPECT_EQ(backoff.Attempts(), 0u);
    // A draw of 0 has no deviation, so this is the bare minimum again.
    EXPECT_DOUBLE_EQ(backoff.NextDelay(0.0), 1.0);
}

}  // namespace
}  // namespace net::socketio
