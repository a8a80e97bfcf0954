/*
 * Runs the bench in a test world with its own keyboard and checks the logged time zone, the pop on
 * E and the label count. The tests step the runtime themselves, so each check falls at a chosen
 * moment of an animation.
 */
#include "effects/increaser.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "core/platform_services.h"
#include "engine/platform/keyboard.h"
#include "engine/platform/log.h"
#include "engine/ui/test_ui.h"

namespace game {
namespace {

using engine::testing::UiWorld;

constexpr double kFrame = 1.0 / 60;

// Runs a block in a fixed time zone and puts the process's zone back afterwards.
class TimeZone {
  public:
    explicit TimeZone(const char* tz) {
        // The text is copied before setenv can change it, and the flag tells a TZ that was empty
        // from one that was not set.
        if (const char* old = std::getenv("TZ")) old_ = old, had_ = true;
        setenv("TZ", tz, 1);
        // Makes the C library read the changed variable.
        tzset();
    }
    ~TimeZone() {
        if (had_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

  private:
    std::string old_;
    bool had_ = false;
};

struct Bench {
    Bench() {
        // The children are built before the component is added, so "emoji" is there to bind
        // whenever Awake runs.
        engine::Node* n = UiWorld::Box(w.root, "Increaser", {0, 0, 300, 300});
        emoji = UiWorld::Box(n, "emoji", {0, 0, 80, 80});
        emoji->AddComponent<engine::Image>();
        label = UiWorld::Box(n, "testText", {0, 100, 200, 40})->AddComponent<engine::Text>();
        bench = n->AddComponent<Increaser>();
    }
    void Press(const char* key) {
        keyboard.BeginFrame();
        keyboard.Press(key);
        w.runtime.RunFrame();
        // Ends the press, so that later frames do not start the pop again.
        keyboard.BeginFrame();
    }
    // The label's figure without its separators.
    long Shown() const {
        std::string digits;
        for (char c : label->text())
            if (c != ',') digits += c;
        return std::stol(digits);
    }

    UiWorld w;
    engine::Keyboard keyboard;
    // Points to the keyboard and is therefore declared after it: members are destroyed in reverse
    // order, so the keyboard outlives it.
    ScopedPlatform platform{{.keyboard = &keyboard}};
    engine::Node* emoji = nullptr;
    engine::Text* label = nullptr;
    Increaser* bench = nullptr;
};

TEST(IncreaserTest, StartLogsTheLocalTimeZonesDisplayName) {
    struct Case {
        const char* tz;
        const char* line;
    } cases[] = {
        {"Asia/Yangon", "Display Name : (UTC+06:30) Asia/Yangon"},
        {":Asia/Kolkata", "Display Name : (UTC+05:30) Asia/Kolkata"},
        {"UTC", "Display Name : (UTC+00:00) UTC"},
        {"Pacific/Marquesas", "Display Name : (UTC-09:30) Pacific/Marquesas"},
    };
    for (const Case& c : cases) {
        // Set before the first frame, because Start reads the zone then. The cases cover half-hour
        // offsets, a leading colon and an offset west of UTC.
        TimeZone zone(c.tz);
        engine::log::Capture log;
        Bench b;
        b.w.runtime.RunFrame();  // Start
        EXPECT_TRUE(log.Contains(c.line)) << c.tz;
    }
}

// OutBack overshoots: past 1 in the middle of the pop, exactly 1 at its end. A second press
// starts the pop again from nothing rather than letting two tweens fight over the scale.
TEST(IncreaserTest, TheEKeyPopsTheEmojiFromNothingWithAnOvershoot) {
    Bench b;
    b.w.runtime.RunFrame();
    b.Press("E");
    EXPECT_LT(b.emoji->transform.scale.x, 0.1f);
    b.w.runtime.Advance(0.6);
    EXPECT_GT(b.emoji->transform.scale.x, 1.02f);
    // Comes halfway through the 1.2 s pop, and in lower case, which must count as the same key.
    b.Press("e");
    EXPECT_LT(b.emoji->transform.scale.x, 0.1f);
    b.w.runtime.Advance(1.2);
    EXPECT_FLOAT_EQ(b.emoji->transform.scale.x, 1.f);
    EXPECT_FLOAT_EQ(b.emoji->transform.scale.y, 1.f);
    // Shows that the interrupted first pop left no tween behind.
    EXPECT_EQ(b.w.runtime.Tweens().ActiveCount(), 0);
    b.Press("F");
    EXPECT_FLOAT_EQ(b.emoji->transform.scale.x, 1.f) << "only E pops";
}

TEST(IncreaserTest, IncreaseAmountCountsTheLabelOverSixTenthsOfASecond) {
    struct Case {
        long cur, inc;
        long half;
        const char* end;
    } cases[] = {
        {1000, 500, 1250, "1,500"},
        {5000, -2000, 4000, "3,000"},
        {0, 1234567, 617283, "1,234,567"},
    };
    for (const Case& c : cases) {
        Bench b;
        b.w.runtime.RunFrame();
        b.bench->StartRoutine(b.bench->IncreaseAmount(c.cur, c.inc, b.label));
        // No frame has run since StartRoutine, so the routine must have made its first write
        // inside that call.
        EXPECT_EQ(b.Shown(), c.cur) << "the start value is written at once";
        long last = b.Shown();
        // 18 frames of 1/60 s make 0.3 s, half of the count.
        for (int frame = 1; frame <= 18; ++frame) {
            b.w.runtime.Advance(kFrame);
            EXPECT_TRUE(c.inc > 0 ? b.Shown() >= last : b.Shown() <= last) << "the count never turns back";
            last = b.Shown();
        }
        // The tolerance is a fiftieth of the increment: 10 for 500, less than the 14 or so that
        // one frame adds.
        EXPECT_NEAR(double(b.Shown()), double(c.half), std::abs(c.inc) / 50.0) << "halfway at 0.3 s";
        // Stops one frame short of 0.6 s.
        b.w.runtime.Advance(0.3 - kFrame);
        EXPECT_NE(b.label->text(), c.end) << "not there before 0.6 s";
        // The second frame is a spare, in case the summed frame times fall just below 0.6 s.
        b.w.runtime.Advance(2 * kFrame);
        EXPECT_EQ(b.label->text(), c.end);
        EXPECT_EQ(b.w.runtime.Routines().Count(), 0u);
    }
}

TEST(IncreaserTest, ALabelDestroyedDuringTheCountEndsIt) {
    Bench b;
    b.w.runtime.RunFrame();
    b.bench->StartRoutine(b.bench->IncreaseAmount(0, 100, b.label));
    b.w.runtime.Advance(0.2);
    // The routine runs on the bench, not on the label, so it survives this and has to notice the
    // loss at its next step.
    engine::Destroy(b.label->node());
    b.w.runtime.Advance(0.5);
    EXPECT_EQ(b.w.runtime.Routines().Count(), 0u);
}

}  // namespace
}  // namespace game
