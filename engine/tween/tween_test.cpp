/*
 * Drives the tween library through a small simulated scene and checks where values stand after a
 * fixed number of frames. Each test builds its own World, starts tweens on its nodes, steps frames
 * and compares positions, callbacks or handles with results worked out by hand. At 60 frames a
 * second, 30 frames make half a second, and most expected numbers follow from that. The default
 * ease is global state: World switches it to linear and its destructor puts OutQuad back, so a
 * test has to create its World before it sets another default.
 */
#include "engine/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene/test_world.h"

namespace engine::tween {
namespace {

// A scene world plus tweens, stepped in the runtime's order at 60 frames a second.
struct World {
    World() { SetDefaultEase(Ease::Linear); }  // halfway values below are easy to state
    ~World() { SetDefaultEase(Ease::OutQuad); }
    // Members are initialised in declaration order, and root is made from w.scene, so w has to
    // stay above it.
    testing::TestWorld w;
    TweenManager tweens;
    Node* root = w.scene->CreateRoot("Root");

    // The clock and w.time move first because the scheduler, the tweens and frame() all read that
    // time. Queued destroys are flushed last, after the steps that may still use the nodes.
    void Frame() {
        w.clock.StepFrame();
        w.time.Begin(w.clock.Now());
        w.scheduler.BeginFrame(w.time);
        tweens.SetTime(w.time);
        w.scheduler.ResumeDue();
        tweens.Update(w.time);
        w.scenes.RunUpdate();
        w.scheduler.ResumeEndOfFrame();
        w.scenes.FlushDestroys();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    int64_t frame() const { return w.time.frameCount; }
};

// Stand-ins for the UI's image and label: the shortcuts accept any type with these members.
struct FakeImage : Component {
    // Both start at 1, so a tween to 0 passes 0.5 at half time.
    float a = 1, fill = 1;
    float alpha() const { return a; }
    void SetAlpha(float v) { a = v; }
    float fillAmount() const { return fill; }
    void SetFillAmount(float v) { fill = v; }
};
struct FakeLabel : Component {
    std::string text;
    // Counts calls, including those that pass the same text again, which lets the Counter tests
    // notice needless writes.
    int writes = 0;
    void SetText(std::string s) {
        text = std::move(s);
        ++writes;
    }
};

TEST(TweenTest, EachKindReachesItsEndValueAndIsHalfwayAtHalfTime) {
    // One row per shortcut. Keeping make and read as functions lets a single loop check positions,
    // scale, rotation and component values alike, each flattened to a list of floats.
    struct Case {
        const char* name;
        std::function<Tween(Node*)> make;               // over 1 s, linear
        std::function<std::vector<float>(Node*)> read;  // the animated values
        std::vector<float> half, end;
    } cases[] = {
        {"LocalMove",
         [](Node* n) {
             return LocalMove(n, {100, -50}, 1);
         },
         [](Node* n) {
             return std::vector<float>{n->transform.anchoredPosition.x, n->transform.anchoredPosition.y};
         },
         {50, -25},
         {100, -50}},
        {"Move",
         [](Node* n) {
             return Move(n, {460, 540}, 1);
         },
         [](Node* n) {
             return std::vector<float>{n->WorldPosition().x, n->WorldPosition().y};
         },
         {410, 590},
         {460, 540}},  // from the screen centre (360, 640)
        {"Scale",
         [](Node* n) { return Scale(n, 2.f, 1); },
         [](Node* n) {
             return std::vector<float>{n->transform.scale.x, n->transform.scale.y};
         },
         {1.5f, 1.5f},
         {2, 2}},
        {"Rotate",
         [](Node* n) { return Rotate(n, 90, 1); },
         [](Node* n) { return std::vector<float>{n->transform.rotation}; },
         {45},
         {90}},
        {"Fade",
         [](Node* n) { return Fade(*n->GetComponent<FakeImage>(), 0.f, 1); },
         [](Node* n) { return std::vector<float>{n->GetComponent<FakeImage>()->a}; },
         {0.5f},
         {0}},
        {"FillAmount",
         [](Node* n) { return FillAmount(*n->GetComponent<FakeImage>(), 0.f, 1); },
         [](Node* n) { return std::vector<float>{n->GetComponent<FakeImage>()->fill}; },
         {0.5f},
         {0}},
        {"Counter",
         [](Node* n) { return Counter(*n->GetComponent<FakeLabel>(), 0, 20000, 1); },
         [](Node* n) {
             std::string t = n->GetComponent<FakeLabel>()->text;
             // Counter groups thousands by default, and std::stof stops at a comma: "10,000" would
             // be read as 10.
             std::erase(t, ',');
             return std::vector<float>{std::stof(t)};
         },
         {10000},
         {20000}},
    };
    // Fixes the screen centre at (360, 640), the start of the Move row: halfway to (460, 540) is
    // (410, 590).
    SetDesignSize({720, 1280});
    for (const Case& c : cases) {
        World w;
        Node* n = w.root->AddChild("Target");
        // Both components are added for every row, since the Fade, FillAmount and Counter rows
        // dereference what GetComponent returns.
        n->AddComponent<FakeImage>();
        n->AddComponent<FakeLabel>();
        bool completed = false;
        c.make(n).OnComplete([&] { completed = true; });
        // 30 of 60 frames. The halfway value may carry rounding, hence the tolerance, while the
        // end value below must match exactly.
        w.Frames(30);
        std::vector<float> half = c.read(n);
        for (std::size_t i = 0; i < half.size(); ++i) EXPECT_NEAR(half[i], c.half[i], 1e-3) << c.name;
        EXPECT_FALSE(completed) << c.name;
        w.Frames(30);
        EXPECT_EQ(c.read(n), c.end) << c.name;  // exactly the end value
        EXPECT_TRUE(completed) << c.name;
        EXPECT_EQ(w.tweens.ActiveCount(), 0) << c.name;
    }
}

TEST(TweenTest, TheEaseShapesTheWayAndDefaultsToTheDefaultEase) {
    World w;
    Node* a = w.root->AddChild("A");
    Node* b = w.root->AddChild("B");
    // At half time InQuad gives 0.5 * 0.5 = 0.25, so 25 of 100. OutQuad gives 1 - 0.25 = 0.75, so
    // 75 for the node that names no ease.
    LocalMoveX(a, 100, 1).SetEase(Ease::InQuad);
    SetDefaultEase(Ease::OutQuad);
    EXPECT_EQ(DefaultEase(), Ease::OutQuad);
    LocalMoveX(b, 100, 1);
    w.Frames(30);
    EXPECT_NEAR(a->transform.anchoredPosition.x, 25, 1e-3);
    EXPECT_NEAR(b->transform.anchoredPosition.x, 75, 1e-3);
}

TEST(TweenTest, ADelayedTweenReadsItsStartWhenTheDelayEnds) {
    World w;
    Node* n = w.root->AddChild("N");
    // The delay covers frames 1 to 30. The node is put at 60 on frame 15, and at frame 60 the
    // tween is halfway: 60 + (100 - 60) / 2 = 80. A start read at creation would give 50 instead.
    LocalMoveX(n, 100, 1).SetDelay(0.5f);
    w.Frames(15);
    n->transform.anchoredPosition.x = 60;  // moved by someone else during the delay
    w.Frames(15 + 30);
    EXPECT_NEAR(n->transform.anchoredPosition.x, 80, 1e-3);  // halfway from 60
    w.Frames(30);
    EXPECT_EQ(n->transform.anchoredPosition.x, 100);
}

TEST(TweenTest, SequencesPlaceStepsAndCallbacksOnOneTimeline) {
    World w;
    Node* a = w.root->AddChild("A");
    Node* b = w.root->AddChild("B");
    std::vector<std::pair<std::string, int64_t>> events;
    // The inner lambda copies what, because that parameter is gone once mark returns. The event
    // list and the world are captured by reference and outlive the callbacks.
    auto mark = [&](std::string what) { return [&, what] { events.push_back({what, w.frame()}); }; };
    Sequence s = NewSequence();
    s.Append(LocalMoveX(a, 10, 0.5f).OnComplete(mark("a done")))    // 0 .. 0.5
        .Join(LocalMoveX(b, 10, 0.25f).OnComplete(mark("b done")))  // 0 .. 0.25, alongside
        .AppendInterval(0.25f)                                      // 0.5 .. 0.75
        .AppendCallback(mark("callback"))                           // at 0.75
        .Append(Rotate(a, 90, 0.5f))                                // 0.75 .. 1.25
        .InsertCallback(1.0f, mark("inserted"));                    // at 1.0
    s.OnComplete(mark("sequence done"));
    EXPECT_FLOAT_EQ(s.Duration(), 1.25f);
    // 15 frames more than the 75 the sequence needs, so a callback fired twice would show up as an
    // extra event.
    w.Frames(90);
    // Times multiplied by 60: 0.25 s is frame 15 and 1.25 s is frame 75. "inserted" comes at 60
    // although it was added last, as its position is absolute.
    std::vector<std::pair<std::string, int64_t>> expected{
        {"b done", 15}, {"a done", 30}, {"callback", 45}, {"inserted", 60}, {"sequence done", 75}};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(a->transform.rotation, 90);
}

TEST(TweenTest, LoopsRestartYoyoOrGoOnForever) {
    // One loop lasts 0.5 s, or 30 frames. Frame 45 is therefore halfway through the second loop,
    // on the way out for Restart and on the way back for Yoyo, at 50 both times. 6015 frames are
    // 200 full loops and a half.
    struct Case {
        const char* name;
        int loops;
        LoopType type;
        int frames;
        float value;
        bool completed;
    } cases[] = {
        {"three restarts, mid second loop", 3, LoopType::Restart, 45, 50, false},
        {"three restarts, done", 3, LoopType::Restart, 90, 100, true},
        {"yoyo twice comes back", 2, LoopType::Yoyo, 60, 0, true},
        {"yoyo on its way back", 2, LoopType::Yoyo, 45, 50, false},
        {"forever never completes", -1, LoopType::Restart, 6000 + 15, 50, false},
    };
    for (const Case& c : cases) {
        World w;
        Node* n = w.root->AddChild("N");
        bool completed = false;
        LocalMoveX(n, 100, 0.5f).SetLoops(c.loops, c.type).OnComplete([&] { completed = true; });
        w.Frames(c.frames);
        EXPECT_NEAR(n->transform.anchoredPosition.x, c.value, 1e-3) << c.name;
        EXPECT_EQ(completed, c.completed) << c.name;
    }
}

TEST(TweenTest, SixteenStepsOfHalfASecondEndExactlyAtEightSeconds) {
    // As a sequence and as a chain of tweens each made in the previous one's OnComplete.
    for (bool chained : {false, true}) {
        World w;
        Node* n = w.root->AddChild("Chip");
        std::vector<int64_t> ends;
        // The callback captures next by reference so that it can call itself, but copies i, which
        // belongs to a call that has already returned.
        std::function<void(int)> next = [&](int i) {
            if (i == 16) return;
            LocalMoveX(n, float(i + 1), 0.5f).OnComplete([&, i] {
                ends.push_back(w.frame());
                next(i + 1);
            });
        };
        if (chained) {
            next(0);
        } else {
            // The handle goes out of scope before the first frame is stepped, so the sequence has
            // to keep running without it.
            Sequence s = NewSequence();
            for (int i = 0; i < 16; ++i)
                s.Append(LocalMoveX(n, float(i + 1), 0.5f).OnComplete([&] { ends.push_back(w.frame()); }));
        }
        // Step k ends at frame 30 * k: the 15th at 450, the 16th at 480. At 479 exactly 15 may be
        // done, and rounding errors that add up over the steps would push the last one to 481.
        w.Frames(479);
        EXPECT_EQ(ends.size(), 15u) << chained;
        w.Frame();
        // An assertion rather than an expectation, because ends.back() on an empty vector is
        // undefined.
        ASSERT_EQ(ends.size(), 16u) << chained;
        EXPECT_EQ(ends.back(), 480) << chained;
        EXPECT_EQ(n->transform.anchoredPosition.x, 16) << chained;
    }
}

TEST(TweenTest, AChainedStepInheritsTheLeftoverOfTheFrame) {
    // 0.51 s is 30.6 frames: each step ends inside a frame. Handing on the leftover keeps the
    // chain at 16 * 0.51 = 8.16 s (frame 490), not 16 * 31 frames.
    World w;
    Node* n = w.root->AddChild("N");
    int64_t last = -1;
    std::function<void(int)> next = [&](int i) {
        if (i == 16) {
            last = w.frame();
            return;
        }
        // From the second step on the node already stands at 1, so only the timing is under test:
        // a tween with no distance to cover must still last its 0.51 s.
        LocalMoveX(n, 1, 0.51f).OnComplete([&, i] { next(i + 1); });
    };
    next(0);
    // Long enough for the 496 frames a chain without leftovers would need, so such a result would
    // be reported as a number and not as -1.
    w.Frames(600);
    EXPECT_EQ(last, 490);
}

TEST(TweenTest, KillByHandleByTargetOrCompleting) {
    enum class How { Handle, Target, Complete, All };
    // At frame 30 every value is halfway: positions at 50, scale at 1.5. The next 60 frames would
    // finish whatever still runs, so a value left at its halfway mark proves that its tween was
    // stopped.
    for (How how : {How::Handle, How::Target, How::Complete, How::All}) {
        World w;
        Node* a = w.root->AddChild("A");
        Node* b = w.root->AddChild("B");
        int completed = 0;
        Tween ta = LocalMoveX(a, 100, 1).OnComplete([&] { ++completed; });
        Scale(a, 2.f, 1);
        LocalMoveX(b, 100, 1);
        w.Frames(30);
        if (how == How::Handle) ta.Kill();
        if (how == How::Target) {
            // Both tweens of a, the move and the scale, are counted; b has its own and goes on to
            // 100.
            EXPECT_EQ(Kill(a), 2);
        }
        // Unlike a kill, this jumps to the end value and raises OnComplete, once.
        if (how == How::Complete) ta.Complete();
        if (how == How::All) KillAll();
        w.Frames(60);
        float ax = a->transform.anchoredPosition.x;
        EXPECT_EQ(ax, how == How::Complete ? 100.f : 50.f) << int(how);
        EXPECT_EQ(completed, how == How::Complete ? 1 : 0) << int(how);
        EXPECT_EQ(a->transform.scale.x, how == How::Target || how == How::All ? 1.5f : 2.f) << int(how);
        EXPECT_EQ(b->transform.anchoredPosition.x, how == How::All ? 50.f : 100.f) << int(how);
        EXPECT_FALSE(ta.IsActive());
    }
}

TEST(TweenTest, ADestroyedTargetEndsItsTweenSilentlyAndTheSequenceGoesOn) {
    World w;
    Node* chip = w.root->AddChild("Chip");
    Node* other = w.root->AddChild("Other");
    bool chipDone = false, seqDone = false, callback = false;
    LocalMoveX(chip, 100, 1).OnComplete([&] { chipDone = true; });
    Sequence s = NewSequence();
    // The first step loses its target at frame 10. Its 0.5 s still count: the callback and the
    // move of the other node follow, and 90 frames in total cover the 60 of the sequence.
    s.Append(LocalMoveY(chip, 100, 0.5f)).AppendCallback([&] { callback = true; }).Append(LocalMoveX(other, 10, 0.5f));
    s.OnComplete([&] { seqDone = true; });
    w.Frames(10);
    Destroy(chip);
    w.Frames(80);
    EXPECT_FALSE(chipDone);
    EXPECT_TRUE(callback);
    EXPECT_TRUE(seqDone);
    EXPECT_EQ(other->transform.anchoredPosition.x, 10);
    EXPECT_EQ(w.tweens.ActiveCount(), 0);
}

TEST(TweenTest, TweensKeepRunningOnHiddenNodes) {
    World w;
    Node* n = w.root->AddChild("Timer");
    bool done = false;
    // The timer animates nothing, so SetTarget is what ties it to the node that is hidden below.
    DelayedCall(0.5f, [&] { done = true; }).SetTarget(n);
    LocalMoveX(n, 100, 0.5f);
    n->SetActive(false);
    w.Frames(30);
    EXPECT_TRUE(done);
    EXPECT_EQ(n->transform.anchoredPosition.x, 100);
}

TEST(TweenTest, ScaledTweensStopAtTimeScaleZeroUnscaledOnesGoOn) {
    World w;
    Node* a = w.root->AddChild("A");
    Node* b = w.root->AddChild("B");
    // Frame passes this same w.time to the tweens, so the scale holds for each frame stepped
    // afterwards.
    w.w.time.SetTimeScale(0);
    LocalMoveX(a, 100, 0.5f);
    LocalMoveX(b, 100, 0.5f).SetUnscaled();
    w.Frames(30);
    EXPECT_EQ(a->transform.anchoredPosition.x, 0);
    EXPECT_EQ(b->transform.anchoredPosition.x, 100);
}

TEST(TweenTest, CounterWritesOnlyWhenTheShownNumberChanges) {
    World w;
    Node* n = w.root->AddChild("Coins");
    auto* label = n->AddComponent<FakeLabel>();
    // Three units over 60 frames leave the rounded number unchanged on most frames. Four writes,
    // counting the starting figure, show that those frames write nothing.
    Counter(*label, 1000, 1003, 1);
    w.Frames(60);
    EXPECT_EQ(label->text, "1003");
    EXPECT_EQ(label->writes, 4);  // 1000 1001 1002 1003
}

TEST(TweenTest, CounterWritesThroughTheFormatGiven) {
    World w;
    auto* label = w.root->AddChild("Coins")->AddComponent<FakeLabel>();
    // From -5 to 5 there are 11 whole numbers, zero included, and each is shown for several of the
    // 60 frames.
    Counter(*label, -5, 5, 1, [](int64_t n) { return "<" + std::to_string(n) + ">"; });
    w.Frames(60);
    EXPECT_EQ(label->text, "<5>");
    EXPECT_EQ(label->writes, 11);  // every figure from <-5> to <5>, each once
}

}  // namespace
}  // namespace engine::tween
