/*
 * Exercises routines and their scheduler on a virtual clock of 60 frames a second, so each
 * expected resume is an exact frame number. Frames plays the part of the frame loop, and most
 * tests start a coroutine, step some frames and compare what it recorded. Routines started before
 * the first Step run their opening part in frame 0. The coroutine lambdas are named locals because
 * their captures must outlive the stepping.
 */
#include "engine/time/routine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/log.h"

namespace engine {
namespace {

// Runs the scheduler's phases the way the frame loop does, on a virtual clock.
class Frames {
  public:
    // The order matters: BeginFrame copies the time that Begin has just computed, and the update
    // callback sits between the two resume phases, which lets a test see on which side of it a
    // routine resumed.
    void Step() {
        clock.StepFrame();
        time.Begin(clock.Now());
        scheduler.BeginFrame(time);
        scheduler.ResumeDue();
        if (onUpdate) onUpdate();
        scheduler.ResumeEndOfFrame();
    }
    void Step(int n) {
        for (int i = 0; i < n; ++i) Step();
    }
    int64_t frame() const { return time.frameCount; }

    VirtualClock clock;
    FrameTime time;
    Scheduler scheduler;
    std::function<void()> onUpdate;
};

// Both references are kept in the coroutine, so the caller's variables must live until it resumes.
// The frame is read after the wait, which makes it the resuming frame.
Routine WaitThenMark(double seconds, int64_t& resumedAt, const FrameTime& time) {
    co_await Wait(seconds);
    resumedAt = time.frameCount;
}

TEST(RoutineTest, WaitResumesOnTheFirstFrameThatReachesItsTime) {
    struct Case {
        double seconds;
        // For example, 0.51 s is not reached at frame 30 (0.5 s) but is at frame 31 (about 0.517
        // s).
        int64_t frame;  // 60 frames a second, started before frame 1
    } cases[] = {
        {0, 1},         // zero: the next frame
        {0.001, 1},     // shorter than a frame: the next frame
        {1.0 / 60, 1},  // exactly one frame
        {0.5, 30},      // due exactly at frame 30's time
        {0.51, 31},     // just past a frame: the one after
        {2.0, 120},
    };
    for (const Case& c : cases) {
        Frames f;
        // Stays -1 if the routine never resumes, which no frame number can match.
        int64_t resumed = -1;
        f.scheduler.Start(WaitThenMark(c.seconds, resumed, f.time));
        f.Step(200);
        EXPECT_EQ(resumed, c.frame) << "Wait(" << c.seconds << ")";
    }
}

// The wait begins at 7/60 s and is due at 37/60 s, hence frame 37.
TEST(RoutineTest, WaitStartedMidwayCountsFromItsOwnFrame) {
    Frames f;
    f.Step(7);
    int64_t resumed = -1;
    f.scheduler.Start(WaitThenMark(0.5, resumed, f.time));
    f.Step(40);
    EXPECT_EQ(resumed, 7 + 30);
}

// Each wait counts from the frame in which the previous one resumed, so a late resume would shift
// all the later ones.
Routine Chain(int steps, double each, std::vector<int64_t>& frames, const FrameTime& time) {
    for (int i = 0; i < steps; ++i) {
        co_await Wait(each);
        frames.push_back(time.frameCount);
    }
}

// Each half second is 30 frames, so the last wait ends at frame 480, within the 500 stepped.
TEST(RoutineTest, SixteenWaitsOfHalfASecondEndExactlyAtEightSeconds) {
    Frames f;
    std::vector<int64_t> frames;
    f.scheduler.Start(Chain(16, 0.5, frames, f.time));
    f.Step(500);
    ASSERT_EQ(frames.size(), 16u);
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_EQ(frames[i], int64_t(30 * (i + 1))) << "step " << i;
}

// The log fixes the order inside a frame as well as the frame number. The predicate is first
// checked in frame 3, while the flag is still false, and passes in frame 4 before that frame's
// update.
TEST(RoutineTest, NextFrameEndOfFrameAndWaitUntilResumeInTheirPhases) {
    Frames f;
    std::vector<std::string> log;
    bool flag = false;
    f.onUpdate = [&] { log.push_back("update " + std::to_string(f.frame())); };
    auto body = [&]() -> Routine {
        log.push_back("start");
        co_await NextFrame();
        log.push_back("next " + std::to_string(f.frame()));
        co_await EndOfFrame();
        log.push_back("eof " + std::to_string(f.frame()));
        co_await NextFrame();
        log.push_back("next " + std::to_string(f.frame()));
        co_await WaitUntil([&] { return flag; });
        log.push_back("until " + std::to_string(f.frame()));
    };
    f.scheduler.Start(body());
    f.Step(3);
    flag = true;
    f.Step();
    EXPECT_EQ(log, (std::vector<std::string>{"start", "next 1", "update 1", "eof 1", "next 2", "update 2", "update 3",
                                             "until 4", "update 4"}));
}

// The second wait begins inside frame 1's end-of-frame phase. Were it eligible there, the list
// could read 1, 1.
TEST(RoutineTest, EndOfFrameAwaitedDuringEndOfFrameWaitsForTheNextOne) {
    Frames f;
    std::vector<int64_t> eofs;
    auto body = [&]() -> Routine {
        co_await EndOfFrame();
        eofs.push_back(f.frame());
        co_await EndOfFrame();
        eofs.push_back(f.frame());
    };
    f.scheduler.Start(body());
    f.Step(3);
    EXPECT_EQ(eofs, (std::vector<int64_t>{1, 2}));
}

TEST(RoutineTest, StopOneStopAllAndStopOwnedBy) {
    enum class Stop { One, All, Owner };
    for (Stop how : {Stop::One, Stop::All, Stop::Owner}) {
        Frames f;
        int a = 0, b = 0, c = 0;
        // Only the addresses serve as owners; the values are not used.
        int ownerA = 0, ownerB = 0;
        auto counter = [](int& n) -> Routine {
            for (;;) {
                ++n;
                co_await NextFrame();
            }
        };
        RoutineHandle ha = f.scheduler.Start(counter(a), &ownerA);
        f.scheduler.Start(counter(b), &ownerB);
        f.scheduler.Start(counter(c), &ownerA);
        f.Step(2);
        if (how == Stop::One) f.scheduler.Stop(ha);
        if (how == Stop::All) f.scheduler.StopAll();
        if (how == Stop::Owner) f.scheduler.StopOwnedBy(&ownerA);
        EXPECT_FALSE(f.scheduler.IsRunning(ha));
        f.Step(5);
        // Start counts once and two frames add two, giving 3 at the stop. A routine left running
        // gains five more and reaches 8.
        EXPECT_EQ(a, 3) << int(how);
        EXPECT_EQ(b, how == Stop::All ? 3 : 8) << int(how);
        EXPECT_EQ(c, how == Stop::One ? 8 : 3) << int(how);
    }
}

// Placed as a local in a coroutine, it reports when the coroutine's frame is destroyed.
struct Flag {
    bool* set;
    ~Flag() { *set = true; }
};

// The child ends at frame 30 and the parent goes on in that same frame. Its own 0.25 s then takes
// 15 frames more, to frame 45.
TEST(RoutineTest, AwaitingARoutineRunsItToItsEndThenResumes) {
    Frames f;
    std::vector<std::string> log;
    auto child = [&](int n) -> Routine {
        log.push_back("child " + std::to_string(n) + " at " + std::to_string(f.frame()));
        co_await Wait(0.5);
        log.push_back("child done at " + std::to_string(f.frame()));
    };
    auto parent = [&]() -> Routine {
        co_await child(1);
        log.push_back("parent at " + std::to_string(f.frame()));
        co_await Wait(0.25);
        log.push_back("parent done at " + std::to_string(f.frame()));
    };
    RoutineHandle h = f.scheduler.Start(parent());
    f.Step(60);
    EXPECT_EQ(log, (std::vector<std::string>{"child 1 at 0", "child done at 30", "parent at 30", "parent done at 45"}));
    EXPECT_FALSE(f.scheduler.IsRunning(h));
    EXPECT_EQ(f.scheduler.Count(), 0u);
}

// Stopping destroys the parent's frame, which holds the awaited Routine, whose destructor destroys
// the child. The 100 further frames go well past frame 60, where the child's wait would have
// ended.
TEST(RoutineTest, StoppingTheParentDestroysTheAwaitedChild) {
    Frames f;
    bool childFrameGone = false, childResumed = false;
    auto child = [&]() -> Routine {
        Flag flag{&childFrameGone};
        co_await Wait(1);
        childResumed = true;
    };
    auto parent = [&]() -> Routine { co_await child(); };
    RoutineHandle h = f.scheduler.Start(parent());
    f.Step(10);
    f.scheduler.Stop(h);
    EXPECT_TRUE(childFrameGone);
    f.Step(100);
    EXPECT_FALSE(childResumed);
}

// The second routine starts during frame 1, so its one-second wait ends 60 frames later, at frame
// 61. It has an entry of its own, which the end of the first does not touch.
TEST(RoutineTest, ARoutineStartedByARoutineOutlivesItsStarter) {
    Frames f;
    int64_t secondDone = -1;
    auto second = [&]() -> Routine {
        co_await Wait(1);
        secondDone = f.frame();
    };
    auto first = [&]() -> Routine {
        co_await NextFrame();
        f.scheduler.Start(second());
    };
    RoutineHandle h = f.scheduler.Start(first());
    f.Step(2);
    EXPECT_FALSE(f.scheduler.IsRunning(h));
    f.Step(70);
    EXPECT_EQ(secondDone, 61);
}

TEST(RoutineTest, ARoutineThatStopsItselfEndsAtItsNextSuspension) {
    Frames f;
    RoutineHandle self;
    bool after = false, beforeSuspend = false;
    auto body = [&]() -> Routine {
        // Lets Start return first, so that self holds a real handle when Stop is called with it.
        co_await NextFrame();
        f.scheduler.Stop(self);
        beforeSuspend = true;  // still runs: it ends when it next waits
        co_await NextFrame();
        after = true;
    };
    self = f.scheduler.Start(body());
    f.Step(5);
    EXPECT_TRUE(beforeSuspend);
    EXPECT_FALSE(after);
    EXPECT_EQ(f.scheduler.Count(), 0u);
}

// The exception leaves the child in frame 1 and marks the entry it shares with the parent as
// stopped, so the child's end does not hand control back to the parent.
TEST(RoutineTest, AnEscapingExceptionIsLoggedAndEndsTheWholeChain) {
    Frames f;
    log::Capture capture;
    bool parentContinued = false;
    auto child = [&]() -> Routine {
        co_await NextFrame();
        throw std::runtime_error("boom");
    };
    auto parent = [&]() -> Routine {
        co_await child();
        parentContinued = true;
    };
    f.scheduler.Start(parent());
    f.Step(3);
    EXPECT_FALSE(parentContinued);
    EXPECT_TRUE(capture.Contains("Routine ended by an exception: boom"));
    EXPECT_EQ(f.scheduler.Count(), 0u);
}

// At half scale, scaled time gains 1/120 s a frame, so 0.5 s takes 60 frames, while the unscaled
// wait needs 30.
TEST(RoutineTest, ScaledWaitsFollowTheTimeScaleAndUnscaledOnesDoNot) {
    Frames f;
    int64_t scaled = -1, unscaled = -1;
    f.time.SetTimeScale(0.5);
    f.scheduler.Start(WaitThenMark(0.5, scaled, f.time));
    auto realTime = [&]() -> Routine {
        co_await WaitUnscaled(0.5);
        unscaled = f.frame();
    };
    f.scheduler.Start(realTime());
    f.Step(100);
    EXPECT_EQ(unscaled, 30);
    EXPECT_EQ(scaled, 60);
}

TEST(RoutineTest, TimeScaleZeroHoldsScaledWaits) {
    Frames f;
    int64_t resumed = -1;
    f.scheduler.Start(WaitThenMark(0.1, resumed, f.time));
    f.Step(3);
    f.time.SetTimeScale(0);
    f.Step(100);
    EXPECT_EQ(resumed, -1);
    f.time.SetTimeScale(1);
    f.Step(3);  // 3 frames already counted: 3 more make 0.1 s
    // The wait needs 6 frames of moving time: 3 before the pause and 3 after it. With the 100
    // paused frames between them, that is frame 106.
    EXPECT_EQ(resumed, 106);
}

}  // namespace
}  // namespace engine
