/*
 * Runs the scrolling notice strip in a small UI world and checks its timing, its positions and the
 * order of its messages. Time moves only when a test advances the runtime, so positions can be
 * compared with worked-out values. The cases go from the pass duration alone, through one complete
 * pass, to queued messages and replaced notices. The last two check the conversion of Burmese text
 * and the strip inside the real lobby layout.
 */
#include "effects/scroll_info.h"

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "engine/scene/layout.h"
#include "engine/ui/graphics.h"
#include "engine/ui/test_ui.h"
#include "lobby/lobby_test_world.h"
#include "text/converter.h"

namespace game {
namespace {

using engine::testing::UiWorld;

// A strip 720 wide with the notice text; the text measures 12 units per character with the
// UI's built-in estimate at size 24.
struct Strip {
    // The child "tmpText" is in place before ScrollInfo is added, and the tests reach it through
    // the component's own pointer.
    explicit Strip(UiWorld& w) {
        node = UiWorld::Box(w.root, "scrollInfo", {0, 400, 720, 50});
        node->AddComponent<engine::Mask>();
        engine::Node* t = node->AddChild("tmpText");
        t->transform.sizeDelta = {100, 50};
        t->AddComponent<engine::Text>()->fontSize = 24;
        info = node->AddComponent<ScrollInfo>();
    }
    // The offset of the text from the middle of the strip: 0 is centred, positive is to the right.
    float X() const { return info->tmpText->node()->transform.anchoredPosition.x; }
    engine::Node* node;
    ScrollInfo* info;
};

std::string Chars(int n, char c = 'x') {
    return std::string(std::size_t(n), c);
}

// The floor of 6 seconds equals 720 / 120, so widths up to 720 all take 6 seconds. A width of 721
// is the first to take longer, and 1200 gives 10.
TEST(ScrollInfoTest, APassTakesTheTextWidthOverOneHundredTwentyButNeverLessThanSixSeconds) {
    struct Case {
        float width;
        float seconds;
    } cases[] = {{0, 6}, {600, 6}, {720, 6}, {721, 721.f / 120}, {1200, 10}, {2400, 20}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(ScrollInfo::PassSeconds(c.width), c.seconds) << c.width;
}

TEST(ScrollInfoTest, TheTextEntersAtTheRightEdgeAndLeavesAtTheLeftInOnePass) {
    struct Case {
        int chars;    // 12 units each
        double pass;  // seconds
    } cases[] = {{50, 6}, {100, 10}};
    for (const Case& c : cases) {
        UiWorld w;
        Strip s(w);
        s.info->ShowText(Chars(c.chars));
        w.runtime.RunFrame();  // measured and placed at the end of this frame
        const float width = s.info->textWidth;
        ASSERT_FLOAT_EQ(width, c.chars * 12.f) << "the built-in text estimate changed";
        // At this offset the text lies just outside the strip. Fifty characters are 600 wide,
        // which gives 360 + 300 = 660; a hundred give 360 + 600 = 960.
        const float edge = 720 / 2.f + width / 2;
        EXPECT_FLOAT_EQ(s.X(), edge);
        w.runtime.Advance(c.pass / 2);
        EXPECT_NEAR(s.X(), 0, 1.5) << c.chars;  // linear: the middle at half time
        // Stops one frame of 1/60 s short of the end. The text moves less than 4 units per frame
        // (1320 units in 6 s, or 1920 in 10 s), so the margin of 20 below is ample.
        w.runtime.Advance(c.pass / 2 - 1.0 / 60);
        EXPECT_LT(s.X(), -edge + 20) << c.chars;
        EXPECT_EQ(s.info->passesDone(), 0) << c.chars;
        // The missing frame completes the pass: the counter steps up and the text is back at its
        // starting edge.
        w.runtime.Advance(1.0 / 60);
        EXPECT_EQ(s.info->passesDone(), 1) << c.chars << ": the pass ends after " << c.pass << " s";
        EXPECT_NEAR(s.X(), edge, 0.5) << "the standing notice starts again from the right";
    }
}

TEST(ScrollInfoTest, QueuedMessagesTakeOverAtTheEndOfThePassThenTheStandingNoticeReturns) {
    // Set to the same words as the standing notice, which are expected again once the queue is
    // empty.
    GameData::NotiHall = "hall notice";
    UiWorld w;
    Strip s(w);
    s.info->ShowText("hall notice");
    w.runtime.Advance(1);
    // The second argument is the number of passes, so each message stays for 3 x 6 = 18 seconds.
    s.info->ShowTemporaryText("first", 3);
    s.info->ShowTemporaryText("second", 3);
    EXPECT_EQ(s.info->tmpText->text(), "hall notice") << "a queued message waits for the end of the pass";

    // Short texts: 6 s per pass. The standing pass ends at 6 s, then "first" three passes, then
    // "second" three passes, then the hall notice again.
    struct Probe {
        double at;
        const char* text;
    } probes[] = {{5.9, "hall notice"}, {6.2, "first"},        {23.9, "first"},    {24.3, "second"},
                  {41.9, "second"},     {42.4, "hall notice"}, {60, "hall notice"}};
    // The probe times count from the start of the strip, and one second has already gone by. The
    // first step is therefore 5.9 - 1 = 4.9 seconds. The later probes lie on both sides of the
    // changes at 24 and 42 seconds.
    double now = 1;
    for (const Probe& p : probes) {
        w.runtime.Advance(p.at - now);
        now = p.at;
        EXPECT_EQ(s.info->tmpText->text(), p.text) << "at " << p.at;
    }
    // A standing notice repeats without a count, which is held as -1.
    EXPECT_EQ(s.info->loopCount, -1);
    EXPECT_TRUE(s.info->msgList.empty());
    // The notice is global state and must not reach the next test.
    GameData::ResetToLaunchValues();
}

TEST(ScrollInfoTest, AnEmptyTextChangesNothingAndANewStandingNoticeCancelsThePassAtOnce) {
    UiWorld w;
    Strip s(w);
    s.info->ShowText("one");
    // Half of a six-second pass, so the text is well away from its starting edge.
    w.runtime.Advance(3);
    const float x = s.X();
    s.info->ShowText("");
    EXPECT_EQ(s.info->tmpText->text(), "one");
    w.runtime.Advance(1.0 / 60);
    // A restart would have put the text back at the right with a larger offset, so a smaller one
    // shows that the pass went on.
    EXPECT_LT(s.X(), x) << "still moving";

    s.info->ShowText("two");
    EXPECT_EQ(s.info->tmpText->text(), "two");
    w.runtime.RunFrame();
    EXPECT_FLOAT_EQ(s.X(), 720 / 2.f + s.info->textWidth / 2) << "restarted from the right edge";
}

TEST(ScrollInfoTest, BurmeseNoticesAreShownInZawgyi) {
    UiWorld w;
    Strip s(w);
    s.info->ShowText("ကြေညာချက်");
    EXPECT_EQ(s.info->tmpText->text(), text::Converter::Uni2ZG("ကြေညာချက်"));
    // Without this check the test would also pass if the converter returned its input unchanged.
    EXPECT_NE(s.info->tmpText->text(), "ကြေညာချက်");
}

TEST(ScrollInfoTest, TheLobbysNoticeStripClipsItsText) {
    engine::SetLayoutDirectory(testing::SourceDir() + "/assets/layouts");
    InstallLobby();
    const engine::Node* lobby = engine::LayoutTemplate("ui_lobby");
    ASSERT_NE(lobby, nullptr);
    const engine::Node* strip = lobby->Find("scrollInfo");
    ASSERT_NE(strip, nullptr);
    // The text begins and ends each pass beyond the strip's edges, so without the mask it would be
    // drawn over its surroundings.
    EXPECT_NE(strip->GetComponent<engine::Mask>(), nullptr);
    EXPECT_NE(strip->GetComponent<ScrollInfo>(), nullptr);
    EXPECT_NE(strip->Find("tmpText"), nullptr);
}

}  // namespace
}  // namespace game
