#include "lobby/panel_support.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/ui/graphics.h"
#include "lobby/lobby_manager.h"
#include "lobby/panel_testing.h"
#include "text/converter.h"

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

// ---- layout labels ------------------------------------------------------------------------

// Signs that a Burmese text is spelled in Zawgyi rather than Unicode: Zawgyi's glyph variants
// (U+1060..U+1097, which the game's texts never use as Unicode), the vowel sign E written before its
// consonant, the medial RA written before its consonant, and U+1039 used as the visible killer
// (Unicode follows it with the consonant it stacks).
bool LooksLikeZawgyi(std::string_view utf8) {
    std::vector<char32_t> cps;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? b : b & (0x7F >> n);
        for (int k = 1; k < n && i + k < utf8.size(); ++k) cp = (cp << 6) | (utf8[i + k] & 0x3F);
        cps.push_back(cp);
        i += n;
    }
    auto consonant = [](char32_t c) { return c >= 0x1000 && c <= 0x1021; };
    for (std::size_t i = 0; i < cps.size(); ++i) {
        const char32_t c = cps[i], prev = i ? cps[i - 1] : 0, next = i + 1 < cps.size() ? cps[i + 1] : 0;
        if (c >= 0x1060 && c <= 0x1097) return true;
        if (c == 0x1031 && !consonant(prev) && !(prev >= 0x103B && prev <= 0x103F)) return true;
        if (c == 0x103B && consonant(next) && !consonant(prev)) return true;
        if (c == 0x1039 && !consonant(next)) return true;
    }
    return false;
}

TEST(LayoutLabelSpelling, ZawgyiSpellingsAreToldFromUnicode) {
    const char* unicode[] = {"ငွေဖြည့်ရန်", "လျှို့ဝှက်နံပါတ် အဟောင်း", "ကတ် ၂ ကတ် ရွေးပါ", "ID သို့မဟုတ် အမည်", "အခြေအနေ"};
    for (const char* u : unicode) {
        EXPECT_FALSE(LooksLikeZawgyi(u)) << u;
        EXPECT_TRUE(LooksLikeZawgyi(text::Converter::Uni2ZG(u))) << u;
    }
}

class LayoutLabels : public testing::PanelTest {
  protected:
    static std::string TextOf(engine::Node* root, const std::string& path) {
        engine::Node* n = root ? root->Find(path) : nullptr;
        EXPECT_NE(n, nullptr) << path;
        auto* t = n ? n->GetComponent<engine::Text>() : nullptr;
        return t ? t->text() : "<no text>";
    }
};

// What the lobby's own layout files hold: Burmese in Unicode, converted when the tree is built.
TEST_F(LayoutLabels, TheLobbysLayoutFilesHoldUnicodeBurmese) {
    std::vector<std::string> files = {
        "ui_lobby", "row_cash", "row_friend", "row_mail", "row_private_room", "cell_avatar", "window_change_password"};
    files.insert(files.end(), std::begin(kPanelFiles), std::end(kPanelFiles));
    engine::LayoutOptions options;
    options.requireRegisteredBehaviours = false;
    for (const std::string& name : files) {
        engine::LayoutResult r =
            engine::LoadLayoutFile(testing::SourceDir() + "/assets/layouts/" + name + ".json", options);
        ASSERT_TRUE(r) << r.error.ToString();
        for (engine::Text* t : r.root->GetComponentsInChildren<engine::Text>(true))
            EXPECT_FALSE(LooksLikeZawgyi(t->text())) << name << ": " << t->node()->Path() << " \"" << t->text() << "\"";
    }
}

TEST_F(LayoutLabels, AnInstantiatedRowIsConvertedOnceAndLaterPassesLeaveItAlone) {
    engine::Node* list = Show("panel_private_room");
    ASSERT_NE(list, nullptr);
    engine::Node* row = InstantiateLobbyLayout("row_friend", list);
    ASSERT_NE(row, nullptr);
    // What code writes after the row is built is already Zawgyi: a later pass must not touch it.
    row->Find("tmpName")->GetComponent<engine::Text>()->SetText(Zg("ကျော်ကျော်"));
    const struct {
        const char* path;
        const char* unicode;
    } labels[] = {{"btnTransfer/Label", "ငွေလွှဲ"}, {"btnAddFriend/Label", "ထည့်မည်"}, {"tmpName", "ကျော်ကျော်"}};
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& l : labels) {
            const std::string once = text::Converter::Uni2ZG(l.unicode);
            ASSERT_NE(text::Converter::Uni2ZG(once), once) << l.unicode << ": converting twice must show";
            EXPECT_EQ(TextOf(row, l.path), once) << l.path << " after pass " << pass;
        }
        ConvertLayoutLabels(*list);  // as the hub's pass over its whole tree would
    }
    EXPECT_EQ(TextOf(row, "tmpCoinAmount"), "") << "texts of other fonts are left as they are";
}
}  // namespace
}  // namespace game
