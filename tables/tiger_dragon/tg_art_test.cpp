// The table's pictures: registered without being drawn, then each exactly what its code draws.
#include "tables/tiger_dragon/tg_art.h"

#include <gtest/gtest.h>

#include "engine/paint/art_cache.h"
#include "engine/scene/resources.h"

namespace game::tiger_dragon {
namespace {

TEST(TigerDragonArt, RegisteredPicturesAreDrawnOnFirstUseAtTheirAnnouncedSize) {
    engine::paint::CloseArtCache();
    engine::paint::ResetArtStats();
    RegisterTableArt();
    EXPECT_EQ(engine::paint::GetArtStats().drawn, 0);  // installing the table is part of every start
    const std::map<std::string, engine::SpritePtr> eager = DrawTableArt();
    EXPECT_EQ(eager.size(), 17u);
    for (const auto& [path, want] : eager) {
        const engine::SpritePtr* lazy = engine::Resources::Find<engine::SpritePtr>(path);
        ASSERT_TRUE(lazy && *lazy) << path;
        EXPECT_EQ(want->name, path);
        EXPECT_FALSE((*lazy)->Drawn()) << path;
        EXPECT_EQ((*lazy)->width, want->width) << path;
        EXPECT_EQ((*lazy)->height, want->height) << path;
        EXPECT_EQ((*lazy)->Pixels(), want->pixels) << path;
    }
    EXPECT_EQ(engine::paint::GetArtStats().drawn, int(eager.size()));
    EXPECT_EQ(engine::paint::GetArtStats().wrongSize, 0);
}

}  // namespace
}  // namespace game::tiger_dragon
