/*
 * Checks the frame clock arithmetic with exact frame counts and hand-fed times.
 */
#include "engine/time/clock.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(ClockTest, VirtualClockTimeIsExactAfterAnyNumberOfFrames) {
    VirtualClock clock;
    for (int i = 0; i < 30; ++i) clock.StepFrame();
    EXPECT_EQ(clock.Now(), 0.5);  // exact, not accumulated
    for (int i = 0; i < 450; ++i) clock.StepFrame();
    EXPECT_EQ(clock.Now(), 8.0);
}

// At the first rescale, scaled time is 1, so the next frame gives 1 + (3 - 1) * 0.5 = 2. Scale 0
// then adds nothing for the 7 seconds that follow.
TEST(ClockTest, TimeScaleChangesOnlyTimeStillToCome) {
    FrameTime t;
    t.Begin(1.0);
    EXPECT_EQ(t.time, 1.0);
    t.SetTimeScale(0.5);
    t.Begin(3.0);
    EXPECT_DOUBLE_EQ(t.time, 2.0);
    EXPECT_DOUBLE_EQ(t.deltaTime, 1.0);
    EXPECT_DOUBLE_EQ(t.unscaledDeltaTime, 2.0);
    t.SetTimeScale(0);
    t.Begin(10.0);
    EXPECT_DOUBLE_EQ(t.time, 2.0);
    EXPECT_EQ(t.deltaTime, 0.0);
    EXPECT_EQ(t.frameCount, 3);
}

// The earlier time 1.0 is raised to 2.0, which makes the delta 0.
TEST(ClockTest, AFrameTimeNeverGoesBackwards) {
    FrameTime t;
    t.Begin(2.0);
    t.Begin(1.0);
    EXPECT_EQ(t.unscaledTime, 2.0);
    EXPECT_EQ(t.unscaledDeltaTime, 0.0);
}

}  // namespace
}  // namespace engine
