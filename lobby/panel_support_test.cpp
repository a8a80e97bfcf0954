#include "lobby/panel_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "lobby/panel_testing.h"

namespace game {
namespace {

// Runs a block in a fixed time zone and puts the process's zone back afterwards.
class TimeZone {
  public:
    explicit TimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ")) old_ = old;
        had_ = std::getenv("TZ") != nullptr;
        setenv("TZ", tz, 1);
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

TEST(PanelDates, ServiceTimesAreReadAsUtcWhateverTheirSpelling) {
    struct Case {
        const char* text;
        std::time_t expected;
    };
    const Case cases[] = {
        {"1970-01-01T00:00:00Z", 0},
        {"2026-12-23T09:01:34.123Z", 1798016494},
        {"2026-12-23T09:01:34Z", 1798016494},
        {"2026-12-23 09:01:34", 1798016494},
        {"2026-12-23T15:31:34+06:30", 1798016494},
        {"2026-12-23T04:01:34-05:00", 1798016494},
        {"2024-02-29T23:59:59Z", 1709251199},  // leap day
    };
    for (const Case& c : cases) {
        auto t = ParseUtcDateTime(c.text);
        ASSERT_TRUE(t.has_value()) << c.text;
        EXPECT_EQ(*t, c.expected) << c.text;
    }
}

TEST(PanelDates, UnreadableTextsAreRefusedAndShownAsSent) {
    for (const char* text : {"", "yesterday", "2026-13-01T00:00:00Z", "2026-12-23T25:00:00Z", "2026-12-23T09:01",
                             "2026-12-23T09:01:34Zjunk", "2026-12-23T09:01:34.Z"}) {
        EXPECT_FALSE(ParseUtcDateTime(text).has_value()) << text;
        EXPECT_EQ(LocalDateText(text, DateStyle::Full24), text);
    }
}

TEST(PanelDates, RowsShowLocalTimeInTheFormatOfTheirPanel) {
    struct Case {
        const char* tz;
        const char* utc;
        DateStyle style;
        const char* shown;
    };
    // POSIX zone texts need no time-zone database: "XXX-6:30" is six and a half hours east of UTC.
    const Case cases[] = {
        {"UTC0", "2026-03-05T13:05:09Z", DateStyle::Full24, "2026-3-5 13:05:09"},
        {"XXX-6:30", "2026-03-05T13:05:09Z", DateStyle::Full24, "2026-3-5 19:35:09"},
        {"XXX-6:30", "2026-12-31T20:00:00Z", DateStyle::Full24, "2027-1-1 02:30:00"},  // next day and year
        {"XXX+5", "2026-03-05T02:00:00Z", DateStyle::Full24, "2026-3-4 21:00:00"},     // day before
        // Mail rows: 12-hour hour field without a day-half marker.
        {"UTC0", "2026-03-05T13:05:00Z", DateStyle::Short12, "2026-3-5 01:05"},
        {"UTC0", "2026-03-05T00:30:00Z", DateStyle::Short12, "2026-3-5 12:30"},
        {"UTC0", "2026-03-05T12:00:00Z", DateStyle::Short12, "2026-3-5 12:00"},
        {"XXX-6:30", "2026-11-20T05:40:00Z", DateStyle::Short12, "2026-11-20 12:10"},
    };
    for (const Case& c : cases) {
        TimeZone zone(c.tz);
        EXPECT_EQ(LocalDateText(c.utc, c.style), c.shown) << c.tz << " " << c.utc;
    }
}

TEST(PanelFormats, FiguresCarryThousandsSeparators) {
    EXPECT_EQ(FormatN0(0), "0");
    EXPECT_EQ(FormatN0(999), "999");
    EXPECT_EQ(FormatN0(1000), "1,000");
    EXPECT_EQ(FormatN0(1234567), "1,234,567");
    EXPECT_EQ(FormatN0(-20000), "-20,000");
}

// Every panel layout builds and every behaviour on it binds: a renamed node cannot slip through.
class PanelLayouts : public testing::PanelTest {};

TEST_F(PanelLayouts, EveryPanelAndRowLoadsAndBinds) {
    const char* layouts[] = {"panel_friends", "panel_mail",         "panel_cashier",          "panel_profile",
                             "panel_jackpot", "panel_private_room", "window_change_password", "row_friend",
                             "row_mail",      "row_cash",           "row_private_room",       "cell_avatar"};
    for (const char* name : layouts) {
        engine::LayoutResult r = engine::LoadLayoutFile(testing::SourceDir() + "/assets/layouts/" + name + ".json");
        ASSERT_TRUE(r) << r.error.ToString();
        engine::Node* root = Show(name);
        ASSERT_NE(root, nullptr) << name;
        // Show the hidden windows too, so that behaviours below the root awake and bind.
        std::function<void(engine::Node*)> showAll = [&](engine::Node* n) {
            n->SetActive(true);
            for (const auto& c : n->children()) showAll(c.get());
        };
        showAll(root);
        world.runtime.RunFrame();
    }
    for (const auto& f : engine::BindFailures()) ADD_FAILURE() << f.message;
}

TEST_F(PanelLayouts, ListMembersCarryTheirIndex) {
    engine::Node* jackpot = Show("panel_jackpot");
    engine::Node* rooms = Show("panel_private_room");
    for (int i = 0; i < 5; ++i) {
        std::string n = std::to_string(i);
        EXPECT_NE(jackpot->Find("Window/Cards/Card_" + n + "/cardsSelectButtons_" + n), nullptr) << i;
        EXPECT_NE(jackpot->Find("Window/Cards/Card_" + n + "/cardsUnselectButton_" + n), nullptr) << i;
        EXPECT_NE(rooms->Find("panelCreatePrivateRoom/Window/Levels/OnSelectLevel_" + n + "/privateLevelSelect_" + n),
                  nullptr)
            << i;
    }
}

}  // namespace
}  // namespace game
