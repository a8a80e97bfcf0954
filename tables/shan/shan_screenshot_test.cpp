// Pictures of the table in its main phases, for a person to look at: written only when
// SHAN_SCREENSHOT_DIR names a folder (the test passes without it).
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/offscreen_renderer.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/panels.h"
#include "tables/shan/shan_test_support.h"

namespace game {
namespace {

using testing::ShanTable;

TEST(ShanScreenshots, BetDealPeekAndResult) {
    const char* dir = std::getenv("SHAN_SCREENSHOT_DIR");
    if (!dir) GTEST_SKIP() << "set SHAN_SCREENSHOT_DIR to write the pictures";
    engine::OffscreenRenderer renderer;
    ShanTable t;
    auto rec = ShanTable::Recording("round_player");
    t.UseRoom(rec[0]);
    t.Enter();
    auto shot = [&](const char* name) {
        t.runtime.RunFrame();
        EXPECT_TRUE(renderer.SavePng(t.runtime.Frame(), std::string(dir) + "/shan_" + name + ".png")) << name;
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
