// Every layout of the Shan table loads, shows and binds; a renamed node fails here.
#include <gtest/gtest.h>

#include "engine/scene/behaviour.h"
#include "engine/scene/layout.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/ui_layout.h"
#include "tables/shan/shan_install.h"
#include "tables/shan/shan_test_support.h"
#include "tables/common/catch_panel.h"

namespace game {
using namespace game::shan;
namespace {

TEST(ShanLayouts, EveryShanLayoutBuildsAndBinds) {
    // Both registrations come before the check, since building a layout needs the component and
    // behaviour names it mentions to be known.
    engine::RegisterUiLayoutComponents();
    RegisterShanBehaviours();
    engine::LayoutCheckOptions options;
    options.filter = [](const std::string& f) {
        return f == "ui_game.json" || f == "shan_seat.json" || f == "panel_bet.json" || f == "panel_catch.json" ||
               f == "panel_peek.json";
    };
    std::string dir = std::string(CLIENT_SOURCE_DIR) + "/assets/layouts";
    engine::SetLayoutDirectory(dir);
    auto problems = engine::CheckLayoutFiles(dir, options);
    // Joins the problems into one text, so a single failed run lists every broken binding.
    std::string all;
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

TEST(ShanLayouts, TheTableHasEverySeatAndPanelItsMembersName) {
    testing::ShanTable t;
    t.UseRoom(testing::ShanTable::Recording("round_player")[0]);
    // Bind failures are collected globally. Clearing them just before Enter() leaves only those
    // made while this table is built.
    engine::ClearBindFailures();
    t.Enter();
    // The message is evaluated only when the expectation fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(engine::BindFailures().empty()) << engine::BindFailures().front().message;
    Game& g = t.game();
    ASSERT_EQ(g.players.size(), 7u);
    for (int i = 0; i < 7; ++i) {
        ASSERT_NE(g.players[i], nullptr) << i;
        // The index in players must match the number in the node name, so seat 0 is "players_0"
        // and seat 6 is "players_6".
        EXPECT_EQ(g.players[i]->node()->name(), "players_" + std::to_string(i));
    }
    ASSERT_NE(g.myPlayer, nullptr);
    EXPECT_TRUE(g.myPlayer->isLocalPlayer);
    // The seven seats around the table plus the local player's own make eight.
    EXPECT_EQ(g.allPlayers.size(), 8u);
    for (const char* path : {"betPanel", "catchPanel", "dragCardPanel", "drawCheckPanel", "catchAllPanel",
                             "movableChips", "movableCard", "cardPack", "gameMenuPanel", "pleaseWaitPanel"})
        EXPECT_NE(t.Find(path), nullptr) << path;
    EXPECT_NE(g.betPanel, nullptr);
    EXPECT_NE(g.catchPanel, nullptr);
    EXPECT_NE(g.dragCardPanel, nullptr);
}

}  // namespace
}  // namespace game
