/*
 * Drives the two win highlights on a virtual clock and checks the alpha, scale and sibling order
 * they leave behind. The fixture builds a reel with one symbol, and the tests hang win pictures on
 * it, start them with PlayWin() and step the runtime to chosen moments. Expected mid-tween values
 * come from a separate copy of the ease formula, so an error in the production ease shows up. The
 * last test needs no runtime, because StepSequence moves on only when a step calls its done.
 */
#include "slot/win_symbol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/scene/layout.h"
#include "engine/ui/graphics.h"
#include "engine/ui/runtime.h"
#include "engine/ui/ui_layout.h"

namespace game::slot {
namespace {

// Independent of the code: the ease as its formula.
float InSine(float p) {
    // At p = 0.6 this is 1 - cos(54 degrees), about 0.412, so a fade out that is 0.6 done has
    // alpha 0.588.
    return 1.f - std::cos(p * std::numbers::pi_v<float> / 2.f);
}

class WinSymbolTest : public ::testing::Test {
  protected:
    // The drawing-order counter is static and outlives each runtime, so it goes back to 0 here;
    // otherwise the order tests would depend on which tests ran before them.
    void SetUp() override {
        runtime = std::make_unique<engine::Runtime>(engine::RuntimeOptions{.virtualClock = true});
        scene = runtime->Scenes().CreateScene("2_Slot_3X5");
        reel = scene->CreateRoot("reel");
        symbol = reel->AddChild("symbol");
        symbol->AddComponent<engine::Image>();
        WinSymbolBehavior::AddSortingOrder = 0;
        runtime->RunFrame();
    }
    /// A win picture on `on` with alpha `alpha`.
    template <class T>
    T* Picture(engine::Node* on, float alpha = 1) {
        // The image goes on before the behaviour, so the picture is complete when the highlight is
        // added. Alpha is stored in 8 bits: 0.5 becomes 128, which reads back as about 0.502.
        engine::Node* pic = on->AddChild("win");
        auto* img = pic->AddComponent<engine::Image>();
        img->SetColor(engine::Color{10, 20, 30, uint8_t(std::lround(alpha * 255))});
        return pic->AddComponent<T>();
    }
    /// Advances to `at` seconds after `start` (probe times are whole frames of 1/60 s).
    void AdvanceTo(double start, double at) { runtime->Advance(start + at - runtime->Time().time); }
    float Alpha(WinSymbolBehavior* b) { return b->node()->GetComponent<engine::Image>()->alpha(); }

    // Owns the engine; the raw pointers below refer to objects made through it and must not be
    // used after it is gone.
    std::unique_ptr<engine::Runtime> runtime;
    engine::Scene* scene = nullptr;
    engine::Node* reel = nullptr;
    engine::Node* symbol = nullptr;
};

TEST_F(WinSymbolTest, BlinkFadesOutAndInWithEaseInSineAndEndsOpaque) {
    auto* blink = Picture<WinSpriteBlinkBehavior>(symbol, 0.5f);
    const double start = runtime->Time().time;
    blink->PlayWin();
    struct Probe {
        double at;    // seconds after PlayWin
        float alpha;  // expected
    };
    // Times must rise, since the clock only moves forward. A half blink lasts 0.25 s, so 0.15 s is
    // 0.6 of the first fade and 0.4 s is 0.6 of the fade back in.
    const Probe probes[] = {
        {0.15, 1 - InSine(0.6f)},  // first fade out: from 1, not from 0.5
        {0.25, 0},                 // out
        {0.4, InSine(0.6f)},       // back in
        {0.5, 1},                  // one blink
        {0.75, 0},                 // second blink out
        {1.5, 1},                  // three blinks
    };
    for (const Probe& p : probes) {
        AdvanceTo(start, p.at);
        // The tolerance is one and a half steps of an 8-bit alpha, enough for rounding but far
        // less than starting from 0.5 would cause.
        EXPECT_NEAR(Alpha(blink), p.alpha, 1.5 / 255) << "at " << p.at << " s";
    }
    const engine::Color c = blink->node()->GetComponent<engine::Image>()->color();
    EXPECT_EQ(c.r, 10);
    EXPECT_EQ(c.g, 20);
    EXPECT_EQ(c.b, 30);
    EXPECT_TRUE(blink->tweenSeq->finished());
}

TEST_F(WinSymbolTest, PulseScalesFromTheCapturedXAndRestoresTheWholeScale) {
    symbol->transform.scale = {2, 3};
    auto* pulse = Picture<WinSpriteScaleBehavior>(symbol);
    const double start = runtime->Time().time;
    pulse->PlayWin();
    AdvanceTo(start, 0.1);
    // With x scale 2 the peak is 2.2; at two thirds of the way the ease gives 1 - cos(60 degrees)
    // = 0.5, so the expected scale is 2.1 on both axes, although y started at 3.
    const float mid = 2 + (2 * 1.1f - 2) * InSine(0.1f / 0.15f);
    EXPECT_NEAR(symbol->transform.scale.x, mid, 1e-3);
    EXPECT_NEAR(symbol->transform.scale.y, mid, 1e-3) << "uniform, from the x scale";
    AdvanceTo(start, 0.15);
    EXPECT_NEAR(symbol->transform.scale.x, 2.2f, 1e-3);
    AdvanceTo(start, 0.3);
    EXPECT_NEAR(symbol->transform.scale.x, 2.f, 1e-3) << "one pulse: 0.3 s";
    AdvanceTo(start, 0.9);
    // Compared exactly, unlike the values above: the end must write the captured scale back, not
    // leave the last tween result, which would have y equal to x.
    EXPECT_EQ(symbol->transform.scale.x, 2.f);
    EXPECT_EQ(symbol->transform.scale.y, 3.f) << "the captured scale comes back at the end";
    EXPECT_TRUE(pulse->tweenSeq->finished());
}

TEST_F(WinSymbolTest, ACountBelowTwoPlaysOnceAndIsStoredAsOne) {
    for (int count : {0, -4, 1}) {
        auto* blink = Picture<WinSpriteBlinkBehavior>(symbol);
        auto* pulse = Picture<WinSpriteScaleBehavior>(symbol);
        blink->count = count;
        pulse->count = count;
        blink->PlayWin();
        pulse->PlayWin();
        EXPECT_EQ(blink->count, 1) << count;
        EXPECT_EQ(pulse->count, 1) << count;
        // 0.3 s is one whole pulse but only part of a 0.5 s blink, so the same moment shows one
        // sequence finished and the other still running.
        runtime->Advance(0.3);
        EXPECT_TRUE(pulse->tweenSeq->finished()) << "one pulse, count " << count;
        EXPECT_FALSE(blink->tweenSeq->finished());
        runtime->Advance(0.2);
        EXPECT_TRUE(blink->tweenSeq->finished()) << "one blink, count " << count;
        EXPECT_NEAR(Alpha(blink), 1, 1e-6);
    }
}

TEST_F(WinSymbolTest, CancelMidPulseRestoresAtOnceAndMidBlinkLeavesTheAlpha) {
    symbol->transform.scale = {1.5f, 1.5f};
    auto* pulse = Picture<WinSpriteScaleBehavior>(symbol);
    auto* blink = Picture<WinSpriteBlinkBehavior>(symbol);
    pulse->PlayWin();
    blink->PlayWin();
    runtime->Advance(0.1);
    // These two asserts make sure both tweens have really moved, to about 1.575 and 0.81; without
    // that, the checks after Cancel() would pass even if it did nothing.
    ASSERT_GT(symbol->transform.scale.x, 1.5f);
    const float alpha = Alpha(blink);
    ASSERT_LT(alpha, 1.f);
    pulse->Cancel();
    blink->Cancel();
    EXPECT_EQ(symbol->transform.scale.x, 1.5f);
    // Two seconds outlast both full plays (0.9 s and 1.5 s), so a step that survived the cancel
    // would have shown itself.
    runtime->Advance(2);
    EXPECT_EQ(symbol->transform.scale.x, 1.5f) << "no step runs after a cancel";
    EXPECT_FLOAT_EQ(Alpha(blink), alpha) << "the blink stays where it was";
    EXPECT_TRUE(blink->tweenSeq->broken());
}

TEST_F(WinSymbolTest, DestroyingThePictureCancelsThePulse) {
    auto* pulse = Picture<WinSpriteScaleBehavior>(symbol);
    pulse->PlayWin();
    runtime->Advance(0.1);
    // The picture is a child of the symbol, so the symbol outlives it and its scale can still be
    // read. OnDestroy() reaches Cancel(), which must undo the pulse.
    engine::Destroy(pulse->node());
    runtime->RunFrame();
    EXPECT_EQ(symbol->transform.scale.x, 1.f);
}

TEST_F(WinSymbolTest, TheExtraDrawingOrderWrapsAfterAHundred) {
    for (int i = 1; i <= 100; ++i) ASSERT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), i);
    EXPECT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), 0) << "the 101st";
    EXPECT_EQ(WinSymbolBehavior::GetNextAddSortingOrder(), 1);
}

TEST_F(WinSymbolTest, ALaterBlinkDrawsAboveEarlierOnesOfTheSameSymbolOrder) {
    // Three symbols on a reel, each with a picture; the pictures live in one layer (siblings).
    engine::Node* layer = reel->AddChild("layer");
    std::vector<WinSpriteBlinkBehavior*> blinks;
    // Each picture starts under a node of its own, so every behaviour binds to a different symbol
    // before the pictures are made siblings.
    for (int i = 0; i < 3; ++i) blinks.push_back(Picture<WinSpriteBlinkBehavior>(layer->AddChild("s")));
    // Move the pictures into the layer itself so they are siblings.
    for (auto* b : blinks) b->node()->SetParent(layer);
    // The play order 2, 0, 1 differs from the order of creation, so the final sibling order can
    // only come from the orders 1, 2 and 3 handed out by PlayWin().
    blinks[2]->PlayWin();
    blinks[0]->PlayWin();
    blinks[1]->PlayWin();
    EXPECT_LT(blinks[2]->node()->SiblingIndex(), blinks[0]->node()->SiblingIndex());
    EXPECT_LT(blinks[0]->node()->SiblingIndex(), blinks[1]->node()->SiblingIndex());
    EXPECT_EQ(SortingOrderOf(blinks[1]->node()), 3);
}

TEST_F(WinSymbolTest, ALayoutSetsEachHighlightsCountAndTheShowLastsAccordingly) {
    engine::RegisterUiLayoutComponents();
    RegisterWinSymbolBehaviours();
    engine::LayoutResult r = engine::ParseLayout(
        R"({"name": "win", "components": {"image": {"sprite": "Slot/winFrame"},
             "winSpriteBlink": {"count": 5}, "winSpriteScale": {"count": 0}}})",
        "win_symbol.json");
    ASSERT_TRUE(r) << r.error.ToString();
    // The counts are read from the copy, so this also checks that Clone() carries them over. A
    // count of 0 stays 0 until PlayWin() corrects it.
    engine::Node* pic = engine::Instantiate(*r.root, symbol);  // the machine copies the template
    auto* blink = pic->GetComponent<WinSpriteBlinkBehavior>();
    auto* pulse = pic->GetComponent<WinSpriteScaleBehavior>();
    ASSERT_TRUE(blink && pulse);
    EXPECT_EQ(blink->count, 5);
    EXPECT_EQ(pulse->count, 0);
    const double start = runtime->Time().time;
    blink->PlayWin();
    pulse->PlayWin();
    EXPECT_EQ(pulse->count, 1) << "a count below two plays once";
    AdvanceTo(start, 0.4);
    EXPECT_TRUE(pulse->tweenSeq->finished()) << "one pulse of 0.3 s";
    // Five blinks end at 2.5 s; the probes at 2.4 s and 2.55 s sit on either side of that.
    AdvanceTo(start, 2.4);
    EXPECT_FALSE(blink->tweenSeq->finished()) << "five blinks of 0.5 s";
    AdvanceTo(start, 2.55);
    EXPECT_TRUE(blink->tweenSeq->finished());

    // Left out, the count is the default; a count that is not a small whole number is an error
    // that names its place.
    r = engine::ParseLayout(R"({"name": "win", "components": {"winSpriteBlink": {}}})", "win_symbol.json");
    ASSERT_TRUE(r);
    EXPECT_EQ(r.root->GetComponent<WinSpriteBlinkBehavior>()->count, 3);
    // In turn: a fraction, a number that is too large, a string, and a misspelt key, which must be
    // refused rather than quietly leave the default of 3.
    for (const char* bad : {R"({"count": 2.5})", R"({"count": 1000000})", R"({"count": "3"})", R"({"cuont": 3})"}) {
        r = engine::ParseLayout(std::string(R"({"name": "win", "components": {"winSpriteScale": )") + bad + "}}",
                                "win_symbol.json");
        EXPECT_FALSE(r) << bad;
        EXPECT_NE(r.error.ToString().find("/components/winSpriteScale"), std::string::npos) << r.error.ToString();
    }
}

TEST(StepSequence, BreakStopsBeforeTheNextStep) {
    StepSequence seq;
    std::vector<int> ran;
    StepSequence::Done pending;
    seq.Add([&](StepSequence::Done done) {
        ran.push_back(1);
        done();
    });
    seq.Add([&](StepSequence::Done done) {
        ran.push_back(2);
        // Keeping done holds the sequence at step 2. Step 1 called its own at once, so both steps
        // run inside Start(), and step 3 waits for the call made after Break().
        pending = done;
    });
    seq.Add([&](StepSequence::Done done) {
        ran.push_back(3);
        done();
    });
    seq.Start();
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    seq.Break();
    pending();
    EXPECT_EQ(ran, (std::vector<int>{1, 2})) << "a late done after the break starts nothing";
}

}  // namespace
}  // namespace game::slot
