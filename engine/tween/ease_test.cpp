/*
 * Checks the easing curves against a second set of formulas in double precision, then their ends,
 * their range and their names. Every test walks kAll, so a new ease is covered only once it is
 * listed there. It also needs a case in Formula.
 */
#include "engine/tween/ease.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace engine::tween {
namespace {

// The textbook formulas, written independently of ease.cpp.
double Formula(Ease e, double t) {
    const double pi = 3.14159265358979323846, c1 = 1.70158, c3 = c1 + 1;
    switch (e) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return -t * (t - 2);
        case Ease::InOutQuad:
            return t < 0.5 ? 2 * t * t : -2 * t * t + 4 * t - 1;
        case Ease::OutQuart:
            return 1 - std::pow(1 - t, 4);
        case Ease::OutQuint:
            return 1 - std::pow(1 - t, 5);
        case Ease::OutExpo:
            // At t = 1 the power still leaves about 0.001, so the end is a case of its own, like
            // the early return in Evaluate.
            return t == 1 ? 1 : 1 - std::pow(2, -10 * t);
        case Ease::OutBack:
            return 1 + c3 * std::pow(t - 1, 3) + c1 * std::pow(t - 1, 2);
        case Ease::InBack:
            return c3 * t * t * t - c1 * t * t;
        case Ease::InSine:
            return 1 - std::cos(t * pi / 2);
    }
    // Reached by an ease without a case; -1 is far from every curve, so the comparison fails.
    return -1;
}

constexpr Ease kAll[] = {Ease::Linear,   Ease::InQuad,  Ease::OutQuad, Ease::InOutQuad, Ease::OutQuart,
                         Ease::OutQuint, Ease::OutExpo, Ease::OutBack, Ease::InBack,    Ease::InSine};

TEST(EaseTest, EachEaseMatchesItsFormula) {
    for (Ease e : kAll)
        for (double t : {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 0.99, 1.0})
            EXPECT_NEAR(Evaluate(e, float(t)), Formula(e, t), 2e-6) << EaseName(e) << " at " << t;
}

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndClampsItsInput) {
    for (Ease e : kAll) {
        // Exact comparison, not EXPECT_NEAR: a finished tween relies on an eased value of exactly
        // 1.
        EXPECT_EQ(Evaluate(e, 0), 0.f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1), 1.f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, -0.5f), 0.f) << EaseName(e);
        EXPECT_EQ(Evaluate(e, 1.5f), 1.f) << EaseName(e);
    }
}

TEST(EaseTest, BackEasesOvershootAndTheRestStayWithinRange) {
    // Both extremes start at 0, so the checks below pass only if InBack really goes negative.
    float maxOutBack = 0, minInBack = 0;
    for (int i = 0; i <= 100; ++i) {
        float t = i / 100.f;
        maxOutBack = std::max(maxOutBack, Evaluate(Ease::OutBack, t));
        minInBack = std::min(minInBack, Evaluate(Ease::InBack, t));
        for (Ease e : kAll) {
            if (e == Ease::OutBack || e == Ease::InBack) continue;
            ASSERT_GE(Evaluate(e, t), 0.f) << EaseName(e);
            ASSERT_LE(Evaluate(e, t), 1.f) << EaseName(e);
        }
    }
    EXPECT_NEAR(maxOutBack, 1.1f, 0.01f);  // the customary 10% overshoot
    EXPECT_NEAR(minInBack, -0.1f, 0.01f);
}

TEST(EaseTest, NamesRoundTrip) {
    for (Ease e : kAll) {
        Ease back = Ease::Linear;
        ASSERT_TRUE(ParseEase(EaseName(e), back));
        EXPECT_EQ(back, e);
    }
    // ParseEase leaves its output alone when the name is unknown, so this is never read.
    Ease unused;
    EXPECT_FALSE(ParseEase("OutBounce", unused));
}

}  // namespace
}  // namespace engine::tween
