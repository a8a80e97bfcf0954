// Pictures of the table in its main phases, for a person to look at: written to SHAN_SCREENSHOT_DIR
// when it names a folder, else to a temporary one. Each must be written and hold a real picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/offscreen_renderer.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/panels.h"
#include "tables/shan/shan_test_support.h"
#include "tables/common/catch_panel.h"

namespace game {
using namespace game::shan;
namespace {

using testing::ShanTable;

TEST(ShanScreenshots, BetDealPeekAndResult) {
    const char* env = std::getenv("SHAN_SCREENSHOT_DIR");
    const std::string dir = env ? env : ::testing::TempDir() + "shan_screenshots";
    std::filesystem::create_directories(dir);
    engine::OffscreenRenderer renderer;
    ShanTable t;
    auto rec = ShanTable::Recording("round_player");
    t.UseRoom(rec[0]);
    t.Enter();
    auto shot = [&](const char* name) {
        t.runtime.RunFrame();
        const std::string file = dir + "/shan_" + name + ".png";
        ASSERT_TRUE(renderer.SavePng(t.runtime.Frame(), file)) << name;
        // A drawn table (felt, seats, cards) compresses to tens of kilobytes; a blank frame to a few.
        EXPECT_GT(std::filesystem::file_size(file), 20'000u) << name;
    };
    std::size_t at = t.PushUntil(rec, 1, "bet");
    t.Advance(0.5);
    shot("bet");
    t.game().betPanel->IncreaseBetAmount(500);
    t.game().betPanel->OnClickBet();
    at = t.PushUntil(rec, at, "deal_cards");
    t.Push(rec[at++]);
    t.Advance(2.2);
    shot("deal");
    t.Advance(2.55 + 1.5);
    shot("peek");
    t.game().dragCardPanel->HideAllDragPanel();
    at = t.PushUntil(rec, at, "deal_third_card");
    t.Push(rec[at++]);
    t.Advance(3.5);
    t.game().dragCardPanel->HideAllDragPanel();
    at = t.PushUntil(rec, at, "result");
    t.Advance(3);
    t.Push(rec[at++]);
    t.Advance(3.2);
    shot("result");
}

}  // namespace
}  // namespace game
