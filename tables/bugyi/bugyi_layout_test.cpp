// Every layout of the BuGyi table loads, shows and binds; a renamed node fails here. The seat's
// five-card hand is checked where it lies on the portrait screen.
#include <gtest/gtest.h>

#include "engine/scene/behaviour.h"
#include "engine/scene/layout.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/ui_layout.h"
#include "tables/bugyi/bugyi_install.h"
#include "tables/bugyi/bugyi_test_support.h"
#include "tables/bugyi/card_select_panel.h"
#include "tables/bugyi/bugyi_panels.h"
#include "engine/ui/graphics.h"

namespace game::bugyi {
namespace {

using testing::BuGyiTable;

TEST(BuGyiLayouts, EveryBuGyiLayoutBuildsAndBinds) {
    engine::RegisterUiLayoutComponents();
    InstallBuGyiTable();
    engine::LayoutCheckOptions options;
    options.filter = [](const std::string& f) { return f == "ui_bugyi.json" || f.rfind("bugyi_", 0) == 0; };
    std::string dir = std::string(CLIENT_SOURCE_DIR) + "/assets/layouts";
    engine::SetLayoutDirectory(dir);
    auto problems = engine::CheckLayoutFiles(dir, options);
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

TEST(BuGyiLayouts, TheTableHasEverySeatAndPanelItsMembersName) {
    BuGyiTable t;
    t.UseRoom(BuGyiTable::Recording("round_player")[0]);
    engine::ClearBindFailures();
    t.Enter();
    EXPECT_TRUE(engine::BindFailures().empty()) << engine::BindFailures().front().message;
    BuGyiGame& g = t.game();
    ASSERT_EQ(g.players.size(), 7u);
    for (Player* p : g.allPlayers) p->node()->SetActive(true);  // a seat wakes when first shown
    t.runtime.RunFrame();
    EXPECT_TRUE(engine::BindFailures().empty()) << engine::BindFailures().front().message;
    for (Player* p : g.allPlayers) {
        auto* seat = dynamic_cast<BuGyiPlayer*>(p);
        ASSERT_NE(seat, nullptr);
        EXPECT_EQ(seat->cards.size(), 5u);
        for (engine::Node* r : seat->imgRank) EXPECT_NE(r, nullptr);
        EXPECT_NE(seat->imgx8, nullptr);
    }
    EXPECT_EQ(g.btnLeaveRoom, nullptr);  // leaving is the menu's
    EXPECT_NE(g.betPanel, nullptr);
    EXPECT_NE(g.cardSelectPanel, nullptr);
    EXPECT_NE(g.gameMenuPanel, nullptr);
    EXPECT_NE(g.catchPanel, nullptr);
    EXPECT_NE(g.infoPanel, nullptr);
    ASSERT_EQ(g.tableObjects.size(), 10u);
    for (engine::Node* n : g.tableObjects) EXPECT_NE(n, nullptr);
    EXPECT_EQ(t.Find("dragCardPanel"), nullptr);
}

/// The fanned hands of two seats facing each other across the table do not overlap, every card
/// lies on the 720-wide screen, and the local hand sits clear of its avatar.
TEST(BuGyiLayouts, FannedHandsStayOnScreenAndApart) {
    BuGyiTable t;
    t.UseRoom(BuGyiTable::Recording("round_player")[0]);
    t.Enter();
    BuGyiGame& g = t.game();
    auto span = [&](BuGyiPlayer* p) {
        p->node()->SetActive(true);
        const auto fan = FanPositions(true);
        for (int i = 0; i < kHandSize; ++i) {
            p->cards[i]->node()->SetActive(true);
            p->cards[i]->node()->transform.anchoredPosition = fan[i];
        }
        t.runtime.RunFrame();
        float lo = 1e9f, hi = -1e9f;
        for (engine::Image* c : p->cards) {
            engine::Rect r = c->node()->WorldRect();
            lo = std::min(lo, r.x);
            hi = std::max(hi, r.x + r.w);
        }
        return std::pair{lo, hi};
    };
    engine::Rect screen = t.scene->Find("UiBuGyi")->WorldRect();
    for (auto [left, right] : {std::pair{1, 2}, std::pair{3, 4}, std::pair{5, 6}}) {
        auto l = span(static_cast<BuGyiPlayer*>(g.players[left]));
        auto r = span(static_cast<BuGyiPlayer*>(g.players[right]));
        EXPECT_LT(l.second, r.first) << left << " and " << right;
        EXPECT_GE(l.first, screen.x) << left;
        EXPECT_LE(r.second, screen.x + screen.w) << right;
    }
    auto mine = span(static_cast<BuGyiPlayer*>(g.myPlayer));
    engine::Rect avatar = g.myPlayer->imgProfile->node()->WorldRect();
    EXPECT_GE(mine.first, avatar.x + avatar.w);
    EXPECT_LE(mine.second, screen.x + screen.w);
}

}  // namespace
}  // namespace game::bugyi
