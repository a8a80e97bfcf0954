#include "effects/counting_label.h"

#include <gtest/gtest.h>

#include "engine/ui/test_ui.h"

namespace game {
namespace {

using engine::testing::UiWorld;

// Each rule counts from the held value to the new one over its own time, with the tween system's
// default ease (OutQuad: three quarters of the way at half time); the probes are the label's text
// at given times after the new value was set.
TEST(CountingLabelTest, EachRuleCountsOverItsOwnDuration) {
    struct Probe {
        double at;
        const char* text;
    };
    struct Case {
        const char* name;
        CounterRule rule;
        int64_t held;
        int64_t next;
        std::vector<Probe> probes;
    } cases[] = {
        {"seat 1 s", kSeatCounter, 0, 1000, {{0.5, "750"}, {1.0, "1,000"}, {2.0, "1,000"}}},
        {"lobby coin 1.5 s", kLobbyCoinCounter, 10000, 13000, {{0.75, "12,250"}, {1.5, "13,000"}}},
        {"lobby coin counts down", kLobbyCoinCounter, 20000, 5000, {{0.5, "11,667"}, {1.5, "5,000"}}},
        {"jackpot 3 s",
         kJackpotCounter,
         1000000,
         1300000,
         {{1.5, "1,225,000"}, {2.9, "1,299,667"}, {3.0, "1,300,000"}}},
        {"jackpot from 0 at once", kJackpotCounter, 0, 1250000, {{0.0, "1,250,000"}}},
    };
    for (const Case& c : cases) {
        UiWorld w;
        auto* label = UiWorld::Box(w.root, "Label", {0, 0, 200, 40})->AddComponent<engine::Text>();
        CountingLabel counter(c.rule);
        counter.Attach(label);
        counter.SetImmediate(c.held);
        w.runtime.Advance(1.0 / 60);
        counter.Set(c.next);
        EXPECT_EQ(counter.value(), c.next) << c.name << ": the owner holds the new value at once";
        double now = 0;
        for (const Probe& p : c.probes) {
            if (p.at > now) w.runtime.Advance(p.at - now);
            now = p.at;
            EXPECT_EQ(label->text(), p.text) << c.name << " at " << p.at;
        }
    }
}

TEST(CountingLabelTest, ANewValueWhileCountingRestartsFromTheHeldValue) {
    UiWorld w;
    auto* label = UiWorld::Box(w.root, "Label", {0, 0, 200, 40})->AddComponent<engine::Text>();
    CountingLabel coins(kLobbyCoinCounter);
    coins.Attach(label);
    coins.SetImmediate(1000);
    w.runtime.Advance(1.0 / 60);
    coins.Set(4000);
    w.runtime.Advance(0.75);
    EXPECT_EQ(label->text(), "3,250");
    coins.Set(7000);  // from 4,000 (held), not from the 3,250 shown
    w.runtime.Advance(0.75);
    EXPECT_EQ(label->text(), "6,250");
    w.runtime.Advance(0.75);
    EXPECT_EQ(label->text(), "7,000");
    EXPECT_FALSE(coins.IsCounting());
}

// Nothing to count: the label shows the held value at once, whatever it showed (a banker seat's
// "BANK") or wherever a running count had got to.
TEST(CountingLabelTest, AValueEqualToTheHeldOneIsWrittenAtOnce) {
    struct Case {
        const char* name;
        CounterRule rule;
        bool countRunning;
    } cases[] = {{"seat, label showing other text", kSeatCounter, false},
                 {"seat, during a count", kSeatCounter, true},
                 {"jackpot, during a count", kJackpotCounter, true}};
    for (const Case& c : cases) {
        UiWorld w;
        auto* label = UiWorld::Box(w.root, "Label", {0, 0, 200, 40})->AddComponent<engine::Text>();
        CountingLabel counter(c.rule);
        counter.Attach(label);
        counter.SetImmediate(1000);
        if (c.countRunning) {
            counter.Set(4000);
            w.runtime.Advance(0.5);
        } else {
            label->SetText("BANK");
        }
        counter.Set(counter.value());
        EXPECT_EQ(label->text(), counter.value() == 4000 ? "4,000" : "1,000") << c.name;
        EXPECT_FALSE(counter.IsCounting()) << c.name;
        w.runtime.Advance(0.1);
        EXPECT_EQ(label->text(), counter.value() == 4000 ? "4,000" : "1,000") << c.name;
    }
}

// An owner that animates the label its own way holds the value without the count fighting it.
TEST(CountingLabelTest, HoldStopsTheCountAndLeavesTheLabel) {
    UiWorld w;
    auto* label = UiWorld::Box(w.root, "Label", {0, 0, 200, 40})->AddComponent<engine::Text>();
    CountingLabel coins(kSeatCounter);
    coins.Attach(label);
    coins.SetImmediate(1000);
    coins.Set(2000);
    w.runtime.Advance(0.5);
    const std::string shown = label->text();
    coins.Hold(0);
    w.runtime.Advance(1.0);
    EXPECT_EQ(label->text(), shown);
    EXPECT_EQ(coins.value(), 0);
    coins.Set(400);  // counts from the held 0
    w.runtime.Advance(0.5);
    EXPECT_EQ(label->text(), "300");
}

TEST(CountingLabelTest, ADestroyedLabelEndsTheCountSilently) {
    UiWorld w;
    engine::Node* n = UiWorld::Box(w.root, "Label", {0, 0, 200, 40});
    CountingLabel coins(kSeatCounter);
    coins.Attach(n->AddComponent<engine::Text>());
    coins.Set(500);
    engine::Destroy(n);
    w.runtime.Advance(1.5);
    coins.Set(900);  // no label any more: only the value is kept
    EXPECT_EQ(coins.value(), 900);
    EXPECT_EQ(w.runtime.Tweens().ActiveCount(), 0);
}

}  // namespace
}  // namespace game
