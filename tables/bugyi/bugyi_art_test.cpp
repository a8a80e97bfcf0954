// The table's pictures: one per rank and look, distinct from each other, registered by path.
#include "tables/bugyi/bugyi_art.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/paint/art_cache.h"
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

// Installing the table draws nothing (it is part of every start); each picture is drawn when first
// used, at the size it announced, and is exactly what its art function draws.
TEST(BuGyiArt, RegisteringPutsEveryPictureAtItsPathToBeDrawnOnFirstUse) {
    engine::paint::CloseArtCache();
    engine::paint::ResetArtStats();
    RegisterBuGyiArt();
    EXPECT_EQ(engine::paint::GetArtStats().drawn, 0);
    struct Expected {
        std::string path;
        engine::SpritePtr want;
    };
    std::vector<Expected> all{{"BuGyi/infoPanel", art::InfoPanel()}, {"BuGyi/cardCover", art::Cover()}};
    for (int rank = 0; rank < kRankCount; ++rank)
        all.push_back({"BuGyi/Verdict/" + std::string(kVerdictBadges[rank]), art::VerdictBadge(rank)});
    for (int i = 0; i < kTableLooks; ++i) all.push_back({"BuGyi/Tables/" + std::to_string(i), art::TableLook(i)});
    for (const Expected& e : all) {
        const engine::SpritePtr* s = engine::Resources::Find<engine::SpritePtr>(e.path);
        ASSERT_TRUE(s && *s) << e.path;
        EXPECT_FALSE((*s)->Drawn()) << e.path;
        EXPECT_EQ((*s)->width, e.want->width) << e.path;
        EXPECT_EQ((*s)->height, e.want->height) << e.path;
        EXPECT_EQ((*s)->Pixels(), e.want->pixels) << e.path;
    }
    EXPECT_EQ(engine::paint::GetArtStats().drawn, int(all.size()));
    EXPECT_EQ(engine::paint::GetArtStats().wrongSize, 0);
    const engine::SpritePtr before = *engine::Resources::Find<engine::SpritePtr>("BuGyi/Tables/3");
    RegisterBuGyiArt();  // a second install keeps the pictures it drew
    EXPECT_EQ(*engine::Resources::Find<engine::SpritePtr>("BuGyi/Tables/3"), before);
}

}  // namespace
}  // namespace game::bugyi
