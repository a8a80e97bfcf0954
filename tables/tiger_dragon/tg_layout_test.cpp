// Every layout of the table loads, shows and binds; a renamed node fails here.
#include <gtest/gtest.h>

#include "core/resources/game_resources.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/layout.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout_check.h"
#include "engine/ui/ui_layout.h"
#include "tables/tiger_dragon/tg_install.h"
#include "tables/tiger_dragon/tg_test_support.h"

namespace game::tiger_dragon {
namespace {

TEST(TigerDragonLayouts, EveryLayoutOfTheTableBuildsAndBinds) {
    engine::RegisterUiLayoutComponents();
    RegisterTigerDragonBehaviours();
    engine::LayoutCheckOptions options;
    // rfind with position 0 can match only at the start, so this is a prefix test:
    // "tiger_dragon_seat.json" passes, "old_tiger_dragon_seat.json" does not. The screen's own
    // file lacks the prefix and has to be named.
    options.filter = [](const std::string& f) {
        return f == "ui_tiger_and_dragon.json" || f.rfind("tiger_dragon_", 0) == 0;
    };
    const std::string dir = std::string(CLIENT_SOURCE_DIR) + "/assets/layouts";
    engine::SetLayoutDirectory(dir);
    auto problems = engine::CheckLayoutFiles(dir, options);
    std::string all;
    // Joined into one text, so a single failing run shows every broken layout.
    for (auto& p : problems) all += p + "\n";
    EXPECT_TRUE(problems.empty()) << all;
}

TEST(TigerDragonLayouts, TheTableHasEveryPieceItsMembersName) {
    testing::TGTable t;
    t.UseRoom(testing::TGTable::Recording("round_player")[0]);
    // The failure list is shared, so it is emptied just before Enter; what is found afterwards
    // comes from this table. front() below runs only when the assertion fails, when the list has
    // an entry.
    engine::ClearBindFailures();
    t.Enter();
    ASSERT_TRUE(engine::BindFailures().empty()) << engine::BindFailures().front().message;
    TGGame& g = t.game();
    // Has to stop the test on a mismatch, because the loop indexes up to kOtherSeats - 1.
    ASSERT_EQ(g.players.size(), std::size_t(TGGame::kOtherSeats));
    for (int i = 0; i < TGGame::kOtherSeats; ++i) {
        ASSERT_NE(g.players[i], nullptr) << i;
        EXPECT_EQ(g.players[i]->node()->name(), "players_" + std::to_string(i));
    }
    ASSERT_NE(g.myPlayer, nullptr);
    EXPECT_EQ(g.cards.size(), 52u);
    // The index is the card id less one: index 0 is id 1, the ace of clubs; index 13 is id 14, the
    // ace of diamonds; index 51 is id 52, the king of spades.
    for (std::size_t i = 0; i < g.cards.size(); ++i) {
        ASSERT_NE(g.cards[i], nullptr) << i;
        // Card id i + 1 of the server: clubs, diamonds, hearts, spades, each ace to king.
        EXPECT_EQ(g.cards[i], GameResources::Instance->gameRes.cardSprites[i]) << i;
    }
    EXPECT_NE(g.card_cover, nullptr);
    EXPECT_EQ(g.history.size(), std::size_t(TGGame::kTrailSlots));
    for (engine::Node* slot : g.history)
        for (const char* child : {"Tiger", "Dragon", "Draw"}) EXPECT_NE(slot->Find(child), nullptr) << child;
    EXPECT_EQ(g.selectedChips.size(), 6u);
    // File name and root node name both carry the value: "tiger_dragon_chip_500" must have the
    // root "chipPrefab500".
    for (int v : {100, 500, 1000, 2000, 5000, 10000}) {
        auto chip = engine::CloneLayout("tiger_dragon_chip_" + std::to_string(v));
        ASSERT_NE(chip, nullptr) << v;
        EXPECT_EQ(chip->name(), "chipPrefab" + std::to_string(v));
    }
    EXPECT_EQ(engine::DesignSize().x, 1280);
}

TEST(TigerDragonLayouts, TheBettingAreasAreDrawnAtTheSizeTheyAreShown) {
    testing::TGTable t;
    t.UseRoom(testing::TGTable::Recording("round_player")[0]);
    t.Enter();
    // A plate stretched to another shape squashes its name and odds.
    for (const char* area : {"Areas/areaTiger", "Areas/areaDragon", "Areas/areaDraw", "Areas/areaSameSuit"}) {
        engine::Node* n = t.Find(area);
        ASSERT_NE(n, nullptr) << area;
        auto* picture = n->GetComponent<engine::Image>();
        ASSERT_TRUE(picture && picture->sprite()) << area;
        // Exact float equality is intended: one sprite pixel per layout unit, so a plate resized
        // by even one unit needs its picture drawn at the new size.
        EXPECT_EQ(float(picture->sprite()->width), n->Size().x) << area;
        EXPECT_EQ(float(picture->sprite()->height), n->Size().y) << area;
    }
}

TEST(TigerDragonLayouts, TheEntranceEmblemsDrawNothingOutsideTheirDisc) {
    testing::TGTable t;
    t.UseRoom(testing::TGTable::Recording("round_player")[0]);
    t.Enter();
    for (const char* piece : {"leftObject", "rightObject"}) {
        auto* picture = t.Find(piece)->GetComponent<engine::Image>();
        ASSERT_TRUE(picture && picture->sprite()) << piece;
        const engine::Sprite& sprite = *picture->sprite();
        const std::vector<uint32_t>& pixels = sprite.Pixels();  // drawn on first use
        // The rim lies two pixels inside half the width, which leaves room for a soft edge. A 200
        // by 200 sprite has its centre at 100, 100 and a rim of 98.
        const float cx = sprite.width / 2.f, cy = sprite.height / 2.f, rim = sprite.width / 2.f - 2;
        int outside = 0;
        for (int y = 0; y < sprite.height; ++y)
            for (int x = 0; x < sprite.width; ++x) {
                // Half a pixel is added to measure from pixel centres, and squares are compared to
                // avoid a root. In that 200 by 200 sprite, pixel 0, 0 gives 99.5² + 99.5² =
                // 19800.5 against 98² = 9604, so it is outside and its low byte, read as opacity,
                // must be zero.
                const float dx = x + 0.5f - cx, dy = y + 0.5f - cy;
                if (dx * dx + dy * dy > rim * rim && (pixels[std::size_t(y * sprite.width + x)] & 0xff) != 0) ++outside;
            }
        EXPECT_EQ(outside, 0) << piece << ": the pattern spills past the rim";
    }
}

// Clones the seat template by itself, with no table entered, so the test does its own registration
// and sets the layout directory before cloning.
TEST(TigerDragonLayouts, ASeatsBetFigureStartsRightOfItsChipIcon) {
    engine::RegisterUiLayoutComponents();
    RegisterTigerDragonBehaviours();
    engine::SetLayoutDirectory(std::string(CLIENT_SOURCE_DIR) + "/assets/layouts");
    auto seat = engine::CloneLayout("tiger_dragon_seat");
    ASSERT_NE(seat, nullptr);
    engine::Node* icon = seat->Find("imgBetChip");
    engine::Node* figure = seat->Find("tmpBetCoin");
    ASSERT_TRUE(icon && figure);
    // The figure is left-aligned: its first digit sits on the left edge of its rect.
    const float iconRight = icon->transform.anchoredPosition.x + icon->Size().x / 2;
    // Both edges are the position plus or minus half the size, which holds while the two nodes
    // share an anchor and have centred pivots. An icon 20 wide at 10 ends at 20; a figure 60 wide
    // must then sit at 50 or more. Touching edges pass.
    const float figureLeft = figure->transform.anchoredPosition.x - figure->Size().x / 2;
    EXPECT_GE(figureLeft, iconRight);
}

}  // namespace
}  // namespace game::tiger_dragon
