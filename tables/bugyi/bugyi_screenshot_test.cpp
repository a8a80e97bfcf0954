// Pictures of the BuGyi table in its main phases, for a person to look at: written to
// BUGYI_SCREENSHOT_DIR when it names a folder, else to a temporary one. Each must be written and
// hold a real picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/offscreen_renderer.h"
#include "tables/bugyi/bugyi_panels.h"
#include "tables/bugyi/bugyi_test_support.h"
#include "tables/bugyi/card_select_panel.h"
#include "tables/common/draggable.h"

namespace game::bugyi {
namespace {

using testing::BuGyiTable;

TEST(BuGyiScreenshots, BetDealSelectionAndResult) {
    const char* env = std::getenv("BUGYI_SCREENSHOT_DIR");
    const std::string dir = env ? env : ::testing::TempDir() + "bugyi_screenshots";
    std::filesystem::create_directories(dir);
    engine::OffscreenRenderer renderer;
    BuGyiTable t;
    auto rec = BuGyiTable::Recording("round_player");
    t.UseRoom(rec[0]);
    t.Enter();
    auto shot = [&](const char* name) {
        t.runtime.RunFrame();
        const std::string file = dir + "/bugyi_" + name + ".png";
        ASSERT_TRUE(renderer.SavePng(t.runtime.Frame(), file)) << name;
        EXPECT_GT(std::filesystem::file_size(file), 20'000u) << name;
    };
    auto playUntil = [&](std::size_t at, std::string_view e) {
        for (; at < rec.size() && BuGyiTable::EventOf(rec[at]) != e; ++at) t.Push(rec[at]);
        return at;
    };
    std::size_t at = playUntil(1, "bet");
    t.game().betPanel->betCountDown = 8;
    t.Advance(0.5);
    shot("bet");
    t.game().betPanel->OnClickBet(2);
    at = playUntil(at, "deal_cards");
    t.Push(rec[at++]);
    t.Advance(6.4);
    shot("deal");
    t.Advance(3.2);
    shot("select_covered");
    CardSelectPanelController* panel = t.game().cardSelectPanel;
    Draggable::DragFinish.Invoke();
    panel->OnCardTapped(panel->cardOne, 1);
    panel->OnCardTapped(panel->cardTwo, 2);
    panel->OnCardTapped(panel->cardFour, 4);
    shot("select_uncovered");
    panel->CloseCardSelectPanel();
    at = playUntil(at, "result");
    t.Push(rec[at++]);
    t.Advance(3.2);
    shot("result");
}

}  // namespace
}  // namespace game::bugyi
