/*
 * Tests the frame loop through its public calls: phase order, frame counts on the virtual clock,
 * pump removal, pause broadcasts and time scale. Callbacks and small behaviours record what they
 * see, and the tests compare the records after running frames. Tests that need nodes use UiWorld;
 * the others build a bare Runtime. Nearly all use the virtual clock, so times and counts do not
 * depend on the machine's speed.
 */
#include "engine/ui/runtime.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "engine/ui/test_ui.h"

namespace engine {
namespace {

using testing::UiWorld;

// Update writes through the log pointer without a check, so it must be set before the first frame
// runs.
struct Phases : Behaviour {
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("update"); }
    void LateUpdate() override { log->push_back("late"); }
};

TEST(RuntimeTest, OneFrameRunsItsPhasesInOrder) {
    UiWorld w;
    std::vector<std::string> log;
    Node* n = w.root->AddChild("N");
    auto* b = n->AddComponent<Phases>();
    b->log = &log;
    w.runtime.AddPump([&] { log.push_back("pump"); });
    // Kept in a named local because the coroutine reaches its captures through the lambda object,
    // which must still exist when the routine resumes.
    auto routine = [&]() -> Routine {
        for (;;) {
            co_await NextFrame();
            log.push_back("routine");
            co_await EndOfFrame();
            log.push_back("end of frame");
            Node* doomed = w.root->AddChild("Doomed");
            Destroy(doomed);
            // Find is expected to miss the node as soon as Destroy is called, although it is still
            // waiting for the flush.
            log.push_back(w.root->Find("Doomed") ? "found" : "not found");
        }
    };
    b->StartRoutine(routine());
    tween::Float(0, 1, 10, [&](float) { log.push_back("tween"); });
    w.runtime.RunFrame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"pump", "routine", "tween", "update", "late", "end of frame", "not found"}));
    EXPECT_EQ(w.root->ChildCount(), 1u);  // the destroy took effect at the end of the frame
}

// Covers rounding of summed steps and the one-frame minimum. In {0.001, 0.5} the first step
// already ends at 1/60 s, and the second counts from there, giving 1 + 30 = 31 frames rather than
// 30.
TEST(RuntimeTest, AdvanceRunsWholeFramesToExactTargets) {
    struct Case {
        std::vector<double> steps;
        int64_t frames;
        double time;
    } cases[] = {
        {{0.5}, 30, 0.5},
        {{0.5, 0.5}, 60, 1.0},
        {{0.1, 0.1, 0.1}, 18, 0.3},
        {{0.001}, 1, 1.0 / 60},  // at least one frame
        {{0.001, 0.5}, 31, 31.0 / 60},
        {{8.0}, 480, 8.0},
    };
    for (const Case& c : cases) {
        // A fresh runtime per case, since the target and frame count carry over between calls to
        // Advance.
        Runtime r({.virtualClock = true});
        for (double s : c.steps) r.Advance(s);
        EXPECT_EQ(r.Time().frameCount, c.frames) << c.steps.size() << " steps, first " << c.steps[0];
        EXPECT_DOUBLE_EQ(r.Time().time, c.time);
    }
}

TEST(RuntimeTest, PumpsCanBeRemovedEvenFromInsideThemselves) {
    Runtime r({.virtualClock = true});
    int a = 0, b = 0;
    // Declared before the call and captured by reference, because the pump needs the id that
    // AddPump returns only after the lambda has been made.
    int ida = 0;
    ida = r.AddPump([&] {
        if (++a == 2) r.RemovePump(ida);
    });
    int idb = r.AddPump([&] { ++b; });
    r.Advance(0.1);
    r.RemovePump(idb);
    r.Advance(0.1);
    // Each Advance(0.1) is 6 frames. The first pump drops itself on its second call and stays at
    // 2; the other is removed between the two calls and stays at 6.
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 6);
}

TEST(RuntimeTest, RunPumpsDeliversWithoutRunningAFrame) {
    Runtime r({.virtualClock = true});
    int pumped = 0;
    r.AddPump([&] { ++pumped; });
    r.RunPumps();
    r.RunPumps();
    EXPECT_EQ(pumped, 2);
    EXPECT_EQ(r.Time().frameCount, 0);
    EXPECT_EQ(r.Time().time, 0);
}

struct PauseProbe : Behaviour {
    std::vector<bool> seen;
    void OnApplicationPause(bool paused) override { seen.push_back(paused); }
};

TEST(RuntimeTest, PauseIsBroadcastOncePerChangeAndTimeScaleZeroHoldsScaledTime) {
    UiWorld w;
    auto* p = w.root->AddChild("P")->AddComponent<PauseProbe>();
    Node* hidden = w.root->AddChild("Hidden");
    auto* h = hidden->AddComponent<PauseProbe>();  // awoke while shown, then hidden (a table left)
    hidden->SetActive(false);
    w.runtime.SetApplicationPaused(true);
    // The repeated true must not reach the probes, so the visible one sees only true, then false.
    w.runtime.SetApplicationPaused(true);
    w.runtime.SetApplicationPaused(false);
    EXPECT_EQ(p->seen, (std::vector<bool>{true, false}));
    // Having awoken is not enough: a behaviour on an inactive node is expected to hear nothing.
    EXPECT_TRUE(h->seen.empty());

    w.runtime.Advance(1);
    w.runtime.SetTimeScale(0);
    w.runtime.Advance(1);
    EXPECT_DOUBLE_EQ(w.runtime.Time().time, 1.0);
    EXPECT_DOUBLE_EQ(w.runtime.Time().unscaledTime, 2.0);
    w.runtime.SetTimeScale(2);
    w.runtime.Advance(1);
    // Scaled time adds 1 s at scale 1, nothing at scale 0 and 2 s at scale 2, which makes 3.
    EXPECT_DOUBLE_EQ(w.runtime.Time().time, 3.0);
}

TEST(RuntimeTest, AdvanceNeedsTheVirtualClock) {
    Runtime r;
    // Set up before the call so that the error Advance logs is caught; the default options choose
    // the real clock.
    log::Capture capture;
    r.Advance(1);
    EXPECT_EQ(r.Time().frameCount, 0);
    EXPECT_TRUE(capture.ContainsPart("needs the virtual clock"));
}

}  // namespace
}  // namespace engine
