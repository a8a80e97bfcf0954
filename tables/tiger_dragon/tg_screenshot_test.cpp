// Pictures of the landscape table for a person to look at: betting with chips on the table, the
// result with its banners, and the trail of a later round. Written to TG_SCREENSHOT_DIR when it
// names a folder, else to a temporary one; each must be written and hold a real picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/offscreen_renderer.h"
#include "tables/tiger_dragon/tg_test_support.h"

namespace game::tiger_dragon {
namespace {

using testing::TGTable;

TEST(TigerDragonScreenshots, BettingResultAndTrail) {
    const char* env = std::getenv("TG_SCREENSHOT_DIR");
    const std::string dir = env ? env : ::testing::TempDir() + "tiger_dragon_screenshots";
    std::filesystem::create_directories(dir);
    engine::OffscreenRenderer renderer;
    TGTable t;
    auto rec = TGTable::Recording("round_player");
    t.UseRoom(rec[0]);
    t.Enter();
    auto shot = [&](const char* name) {
        t.runtime.RunFrame();
        EXPECT_EQ(t.runtime.Frame().designSize.x, 1280.f) << "landscape, " << name;
        const std::string file = dir + "/tiger_dragon_" + name + ".png";
        ASSERT_TRUE(renderer.SavePng(t.runtime.Frame(), file)) << name;
        // A drawn table (felt, areas, seats, cards) compresses to far more than a blank frame.
        EXPECT_GT(std::filesystem::file_size(file), 60'000u) << name;
    };
    std::size_t at = t.PushUntil(rec, 1, "result");
    t.Advance(2.1);  // the chips have landed and the entrance is over
    shot("bet");
    t.Push(rec[at++]);
    t.Advance(1.2);  // both cards face up, the banners popped in
    shot("result");
    at = t.PushUntil(rec, at, "state_countdown");
    t.Push(rec[at++]);
    at = t.PushUntil(rec, at, "result");
    t.Advance(2.1);
    shot("trail");
}

}  // namespace
}  // namespace game::tiger_dragon
