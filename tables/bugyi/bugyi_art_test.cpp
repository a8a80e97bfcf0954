// The table's pictures: one per rank and look, distinct from each other, registered by path.
#include "tables/bugyi/bugyi_art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/scene/resources.h"
#include "tables/bugyi/bugyi_rules.h"

namespace game::bugyi {
namespace {

// Pictures compared by their pixels: two pieces that came out the same would be a copy-paste slip.
std::size_t Hash(const engine::Sprite& s) {
    std::size_t h = std::hash<std::size_t>{}(std::size_t(s.width) * 131 + std::size_t(s.height));
    for (uint32_t p : s.pixels) h = h * 1000003 ^ p;
    return h;
}

// Share of pixels that are not fully transparent.
double Covered(const engine::Sprite& s) {
    std::size_t n = 0;
    for (uint32_t p : s.pixels) n += engine::Color::Rgba(p).a != 0 ? 1 : 0;
    return double(n) / double(s.pixels.size());
}

TEST(BuGyiArt, EveryRankAndLookHasItsOwnDrawnPicture) {
    std::set<std::size_t> seen;
    for (int rank = 0; rank < kRankCount; ++rank) {
        engine::SpritePtr badge = art::VerdictBadge(rank);
        ASSERT_TRUE(badge) << rank;
        EXPECT_EQ(badge->width, art::kVerdictWidth);
        EXPECT_GT(Covered(*badge), 0.5) << rank;
        EXPECT_TRUE(seen.insert(Hash(*badge)).second) << "verdict " << rank << " repeats another";
    }
    for (int i = 0; i < kTableLooks; ++i) {
        engine::SpritePtr look = art::TableLook(i);
        ASSERT_TRUE(look) << i;
        EXPECT_GT(Covered(*look), 0.8) << i;
        EXPECT_TRUE(seen.insert(Hash(*look)).second) << "look " << i << " repeats another";
    }
    for (int bad : {-1, 14}) EXPECT_FALSE(art::VerdictBadge(bad)) << bad;
    for (int bad : {-1, 10}) EXPECT_FALSE(art::TableLook(bad)) << bad;
    EXPECT_GT(Covered(*art::InfoPanel()), 0.9);
    EXPECT_GT(Covered(*art::Cover()), 0.9);
}

TEST(BuGyiArt, RegisteringPutsEveryPictureAtItsPath) {
    RegisterBuGyiArt();
    std::vector<std::string> paths{"BuGyi/infoPanel", "BuGyi/cardCover"};
    for (std::string_view v : kVerdictBadges) paths.push_back("BuGyi/Verdict/" + std::string(v));
    for (int i = 0; i < kTableLooks; ++i) paths.push_back("BuGyi/Tables/" + std::to_string(i));
    for (const std::string& p : paths) {
        const engine::SpritePtr* s = engine::Resources::Find<engine::SpritePtr>(p);
        EXPECT_TRUE(s && *s) << p;
    }
    const engine::SpritePtr before = *engine::Resources::Find<engine::SpritePtr>("BuGyi/Tables/3");
    RegisterBuGyiArt();  // a second install keeps the pictures it drew
    EXPECT_EQ(*engine::Resources::Find<engine::SpritePtr>("BuGyi/Tables/3"), before);
}

}  // namespace
}  // namespace game::bugyi
