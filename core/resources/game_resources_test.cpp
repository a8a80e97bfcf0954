/*
 * Checks the bundle of pictures and sounds that GameResources gives to the screens by reading
 * pixels and samples back, with no stored images to compare against. Small colour predicates and a
 * flood fill turn a sprite into counts, so a card's colour and number of pips can be tested
 * directly. The main suite shares one holder built before its first test, while the lazy and
 * lifetime tests build their own because they look at construction and destruction.
 * GameResources::Instance, the engine registry and the art counters are global, so tests that
 * depend on them reset or restore them.
 */
#include "core/resources/game_resources.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/resources/art.h"
#include "engine/paint/art_cache.h"
#include "engine/scene/resources.h"

namespace game {
namespace {

using engine::Color;
using engine::Sprite;

// Pixels of a colour family, as a player would name them.
bool IsRed(Color c) {
    // The limits accept solid suit red, such as 200,30,40, but not the soft edge of a shape: half
    // red and half white gives about 227,142,147, where green is far over 90.
    return c.a > 200 && c.r > 150 && c.g < 90 && c.b < 90;
}
bool IsInk(Color c) {
    // Blue may go slightly higher than red and green, as the black suit colour 28,28,34 leans
    // towards blue. No pixel can be both ink and red, since one needs a red value below 70 and the
    // other above 150.
    return c.a > 200 && c.r < 70 && c.g < 70 && c.b < 80;
}

int Count(const Sprite& s, bool (*pred)(Color)) {
    int n = 0;
    // A bool adds as 0 or 1, so the sum is the number of matching pixels.
    for (uint32_t p : s.Pixels()) n += pred(Color::Rgba(p));
    return n;
}

// Separate patches (4-connected) of matching pixels with x in [x0, x1).
int CountBlobs(const Sprite& s, bool (*pred)(Color), int x0, int x1) {
    const std::vector<uint32_t>& pixels = s.Pixels();
    // One mark per pixel of the whole sprite, although only a window is scanned, so the same index
    // serves both arrays.
    std::vector<char> seen(pixels.size(), 0);
    int blobs = 0;
    for (int y = 0; y < s.height; ++y)
        for (int x = x0; x < x1; ++x) {
            // x1 must not exceed the width, because a larger x would run on into the next row and,
            // on the last row, past the end.
            size_t i = size_t(y) * s.width + x;
            if (seen[i] || !pred(Color::Rgba(pixels[i]))) continue;
            // An unmarked match starts a new patch. The fill below marks the rest of that patch,
            // so its other pixels are skipped when the scan reaches them.
            ++blobs;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[i] = 1;
            while (!stack.empty()) {
                auto [cx, cy] = stack.back();
                stack.pop_back();
                const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                for (auto [dx, dy] : step) {
                    int nx = cx + dx, ny = cy + dy;
                    // The window's sides act as walls: a shape crossing x0 or x1 is cut there, and
                    // two parts joined only outside the window count as two patches.
                    if (nx < x0 || nx >= x1 || ny < 0 || ny >= s.height) continue;
                    size_t j = size_t(ny) * s.width + nx;
                    if (seen[j] || !pred(Color::Rgba(pixels[j]))) continue;
                    // Marked when pushed, not when popped, so a pixel with several matching
                    // neighbours enters the stack only once.
                    seen[j] = 1;
                    stack.push_back({nx, ny});
                }
            }
        }
    return blobs;
}

Color At(const Sprite& s, int x, int y) {
    // Pixels are stored row by row, so in a sprite 10 wide the pixel (3, 2) is at index 23. The
    // index is not checked, so the point must lie inside the sprite.
    return Color::Rgba(s.Pixels()[size_t(y) * s.width + x]);
}

// Holds one GameResources for the whole suite, since the tests mostly read from it. Reaching it
// through R() as const keeps one test from changing what the next one sees.
class GameResourcesTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { resources_ = std::make_unique<GameResources>(); }
    // Destroys the holder when the suite ends, which also clears GameResources::Instance. The
    // lifetime test at the end of the file starts by asserting that Instance is null.
    static void TearDownTestSuite() { resources_.reset(); }
    static const GameResources& R() { return *resources_; }
    static inline std::unique_ptr<GameResources> resources_;
};

TEST_F(GameResourcesTest, InstanceIsTheLiveHolder) {
    EXPECT_EQ(GameResources::Instance, resources_.get());
}

TEST_F(GameResourcesTest, FiftyTwoDistinctFacesOfCardSize) {
    const auto& faces = R().gameRes.cardSprites;
    // An ASSERT, because the loops that follow make sense only with the full deck, whereas the
    // EXPECT checks let the remaining cards be reported too.
    ASSERT_EQ(faces.size(), 52u);
    std::set<std::vector<uint32_t>> distinct;
    for (size_t i = 0; i < faces.size(); ++i) {
        ASSERT_TRUE(faces[i]) << i;
        EXPECT_EQ(faces[i]->width, art::kCardWidth) << i;
        EXPECT_EQ(faces[i]->height, art::kCardHeight) << i;
        EXPECT_EQ(faces[i]->Pixels().size(), size_t(art::kCardWidth * art::kCardHeight)) << i;
        // Whole pixel arrays go into the set, so two cards drawn alike collapse into one entry and
        // the final size drops to 51.
        distinct.insert(faces[i]->Pixels());
    }
    EXPECT_EQ(distinct.size(), 52u);
}

TEST_F(GameResourcesTest, FacesRunClubsDiamondsHeartsSpadesAceToKing) {
    const auto& faces = R().gameRes.cardSprites;
    // `first` is the index of the suit's ace. A card sits at first + rank - 1, so the queen of
    // hearts is 26 + 12 - 1 = 37.
    struct Case {
        int first;
        const char* suit;
        bool red;
    };
    const Case blocks[] = {{0, "clubs", false}, {13, "diamonds", true}, {26, "hearts", true}, {39, "spades", false}};
    for (const Case& b : blocks) {
        EXPECT_EQ(faces[b.first]->name, std::string(b.suit) + "_A");
        EXPECT_EQ(faces[b.first + 12]->name, std::string(b.suit) + "_K");
        for (int rank = 1; rank <= 13; ++rank) {
            const Sprite& face = *faces[b.first + rank - 1];
            int red = Count(face, IsRed), ink = Count(face, IsInk);
            if (b.red) {
                EXPECT_GT(red, 300) << face.name;
                // Some dark pixels are allowed on a red card, but fewer than a quarter of the red
                // ones: with 400 red pixels, ink must stay below 100. Black cards get no such
                // allowance for red.
                EXPECT_LT(ink, red / 4) << face.name << ": a red card is not printed in black";
            } else {
                EXPECT_GT(ink, 300) << face.name;
                EXPECT_EQ(red, 0) << face.name;
            }
        }
        // The number cards show as many pips as their rank, between the corner indexes.
        for (int rank = 2; rank <= 10; ++rank) {
            const Sprite& face = *faces[b.first + rank - 1];
            // Columns 43 to 136 leave out the corner indexes, whose small suit marks would add
            // patches of their own. Pips must not touch each other, or two would count as one.
            EXPECT_EQ(CountBlobs(face, b.red ? IsRed : IsInk, 43, 137), rank) << face.name;
        }
    }
}

TEST_F(GameResourcesTest, FacesAreRoundedOpaqueCards) {
    for (const auto& face : R().gameRes.cardSprites) {
        EXPECT_EQ(At(*face, 0, 0).a, 0) << face->name << ": corners are cut round";
        EXPECT_EQ(At(*face, art::kCardWidth / 2, 2).a, 255) << face->name;
        EXPECT_EQ(At(*face, art::kCardWidth / 2, art::kCardHeight / 2).a, 255) << face->name;
    }
}

TEST_F(GameResourcesTest, BacksHaveTheirSizesAndArePatterned) {
    struct Case {
        engine::SpritePtr back;
        int w, h;
    };
    // The first two covers are held by shared pointer, so the table checks the same sprites the
    // bundle hands out, not copies.
    const Case cases[] = {{R().gameRes.cardCover, art::kCardWidth, art::kCardHeight},
                          {R().gameRes.cardCoverSmall, art::kSmallCardWidth, art::kSmallCardHeight}};
    for (const Case& c : cases) {
        ASSERT_TRUE(c.back);
        EXPECT_EQ(c.back->width, c.w);
        EXPECT_EQ(c.back->height, c.h);
        std::set<uint32_t> colours(c.back->Pixels().begin(), c.back->Pixels().end());
        EXPECT_GT(colours.size(), 50u) << c.back->name << ": a back is patterned, not flat";
        EXPECT_EQ(At(*c.back, c.w / 2, c.h / 2).a, 255);
    }
    ASSERT_EQ(R().cardCovers.size(), 2u);
    // Compares pointers, not pixels: the list must hold the very sprites that gameRes holds, in
    // the order large then small.
    EXPECT_EQ(R().cardCovers[0], R().gameRes.cardCover);
    EXPECT_EQ(R().cardCovers[1], R().gameRes.cardCoverSmall);
    ASSERT_EQ(R().cardPacks.size(), 1u);
    EXPECT_GT(R().cardPacks[0]->width, art::kSmallCardWidth);
}

TEST_F(GameResourcesTest, AvatarsAreDistinctRoundPictures) {
    const auto& avatars = R().gameRes.profileSprites;
    ASSERT_EQ(avatars.size(), size_t(art::kAvatarCount));
    std::set<std::vector<uint32_t>> distinct;
    for (const auto& a : avatars) {
        ASSERT_TRUE(a);
        EXPECT_EQ(a->width, art::kAvatarSize);
        EXPECT_EQ(At(*a, 0, 0).a, 0) << a->name;
        // The centre must be fully opaque while the corner above is fully transparent, which
        // together show a round picture on a clear ground.
        EXPECT_EQ(At(*a, art::kAvatarSize / 2, art::kAvatarSize / 2).a, 255) << a->name;
        distinct.insert(a->Pixels());
    }
    EXPECT_EQ(distinct.size(), avatars.size());
}

TEST_F(GameResourcesTest, FeltsFollowTheStakeColours) {
    ASSERT_EQ(R().tables.size(), size_t(art::kTableCount));
    // The cloth just above the centre emblem, averaged over a patch to see past the noise.
    auto cloth = [](const Sprite& s) {
        // The patch is 20 by 20, so n ends at 400 and each sum is at most 400 * 255 = 102000, well
        // within an int.
        int r = 0, g = 0, b = 0, n = 0;
        for (int y = 200; y < 220; ++y)
            for (int x = 170; x < 190; ++x, ++n) {
                Color c = At(s, x, y);
                r += c.r, g += c.g, b += c.b;
            }
        return Color{uint8_t(r / n), uint8_t(g / n), uint8_t(b / n), 255};
    };
    struct Case {
        const char* name;
        bool (*dominant)(Color);
    };
    // The order must match the tier order of the felt colours, because the loop below uses one
    // index for both. The margins are looser than the plain colours need, since light and weave
    // darken the cloth: gold at 170,130,40 has red 130 above blue, and 60 is asked for.
    const Case cases[] = {
        {"green", [](Color c) { return c.g > c.r + 30 && c.g > c.b + 30; }},
        {"blue", [](Color c) { return c.b > c.r + 30 && c.b > c.g + 10; }},
        {"red", [](Color c) { return c.r > c.g + 60 && c.r > c.b + 60; }},
        {"purple", [](Color c) { return c.r > c.g + 30 && c.b > c.g + 30; }},
        {"gold", [](Color c) { return c.r > c.b + 60 && c.g > c.b + 40; }},
    };
    for (int i = 0; i < art::kTableCount; ++i) {
        const Sprite& felt = *R().tables[i];
        EXPECT_EQ(felt.width, art::kFeltWidth);
        EXPECT_EQ(felt.height, art::kFeltHeight);
        Color c = cloth(felt);
        EXPECT_TRUE(cases[i].dominant(c)) << cases[i].name << " " << int(c.r) << "," << int(c.g) << "," << int(c.b);
    }
}

TEST_F(GameResourcesTest, EveryChipBadgeStampAndEmojiIsDrawn) {
    ASSERT_EQ(R().chips.size(), art::kChipValues.size());
    std::set<std::vector<uint32_t>> chips;
    for (int v : art::kChipValues) {
        // `at` throws when a stake is missing, so a missing key fails the test just as a null
        // sprite does.
        ASSERT_TRUE(R().chips.at(v)) << v;
        chips.insert(R().chips.at(v)->Pixels());
    }
    EXPECT_EQ(chips.size(), art::kChipValues.size());
    // Builds the full list of expected names: the fixed badges, imgRank0 to imgRank13 and the
    // countdown ring. Comparing sizes first catches extra entries, which the loop over the
    // expected names can't see.
    std::vector<std::string> badges(art::kBadges.begin(), art::kBadges.end());
    for (int r = 0; r < 14; ++r) badges.push_back("imgRank" + std::to_string(r));
    badges.push_back("roundProgress");
    EXPECT_EQ(R().badges.size(), badges.size());
    auto drawn = [](const engine::SpritePtr& s) {
        if (!s) return false;
        int opaque = 0;
        // Alpha is the lowest byte of a packed pixel. Only full opacity counts, so a sprite
        // holding nothing but a faint shadow is not taken as drawn.
        for (uint32_t p : s->Pixels()) opaque += (p & 0xff) == 0xff;
        return opaque > 100;
    };
    // The count test comes first so that `at` is not reached for a missing badge, and the failure
    // then names it.
    for (const std::string& b : badges) EXPECT_TRUE(R().badges.count(b) && drawn(R().badges.at(b))) << b;
    for (auto s : art::kStamps) EXPECT_TRUE(drawn(R().stamps.at(std::string(s)))) << s;
    for (auto e : art::kEmojis) EXPECT_TRUE(drawn(R().emojis.at(std::string(e)))) << e;
}

// Pictures wait for their first use, and then are exactly what the art functions draw, at the
// size announced before drawing (layouts fit pictures that were never drawn).
TEST(GameResourcesLazy, NothingIsDrawnUntilUsedThenEachPictureIsTheArtAtItsAnnouncedSize) {
    engine::paint::CloseArtCache();
    // Reset before the holder is built, so the zero expected below covers both its construction
    // and the Registry call.
    engine::paint::ResetArtStats();
    GameResources lazy;
    const std::map<std::string, Resource> all = lazy.Registry();
    EXPECT_EQ(engine::paint::GetArtStats().drawn, 0);
    // Maps a registry path back to the art function that draws it. Longer prefixes must be tested
    // first: "Cards/cardCoverSmall" also starts with "Cards/cardCover", and both start with
    // "Cards/", where std::stoi would throw on the word after the slash. In the same way imgRank
    // and roundProgress come before the general badge case.
    const auto eager = [](const std::string& path) -> engine::SpritePtr {
        auto after = [&](std::string_view prefix) { return path.substr(prefix.size()); };
        if (path.starts_with("Cards/cardCoverSmall")) return art::CardBack(true);
        if (path.starts_with("Cards/cardCover")) return art::CardBack(false);
        if (path.starts_with("Cards/cardPack")) return art::CardPack();
        if (path.starts_with("Cards/")) return art::CardFace(std::stoi(after("Cards/")));
        if (path.starts_with("ProfilePic/")) return art::Avatar(std::stoi(after("ProfilePic/")));
        if (path.starts_with("Tables/")) return art::Felt(std::stoi(after("Tables/")));
        if (path.starts_with("Chips/")) return art::Chip(std::stoi(after("Chips/")));
        if (path.starts_with("Badges/imgRank")) return art::RankBadge(std::stoi(after("Badges/imgRank")));
        if (path == "Badges/roundProgress") return art::CountdownRing();
        if (path.starts_with("Badges/")) return art::Badge(after("Badges/"));
        if (path.starts_with("Stamps/")) return art::Stamp(after("Stamps/"));
        if (path.starts_with("Emojis/")) return art::Emoji(after("Emojis/"));
        return nullptr;
    };
    int pictures = 0;
    for (const auto& [path, resource] : all) {
        const auto* sprite = std::get_if<engine::SpritePtr>(&resource);
        // The registry also holds sounds and the data bundle, which have no pixels to compare.
        if (!sprite) continue;
        ++pictures;
        engine::SpritePtr want = eager(path);
        ASSERT_TRUE(want) << path;
        // This check and the three on size and name must come before Pixels(), because asking for
        // the pixels is what makes the picture draw itself.
        EXPECT_FALSE((*sprite)->Drawn()) << path;
        EXPECT_EQ((*sprite)->width, want->width) << path;
        EXPECT_EQ((*sprite)->height, want->height) << path;
        EXPECT_EQ((*sprite)->name, want->name) << path;
        // A plain comparison inside EXPECT_TRUE keeps a failure to one line with the path, where
        // EXPECT_EQ would print pixel values.
        EXPECT_TRUE((*sprite)->Pixels() == want->Pixels()) << path << ": the lazy picture differs from the art";
    }
    // The 3 stands for the two card backs and the pack, and the 1 for the countdown ring.
    EXPECT_EQ(pictures, 52 + 3 + art::kAvatarCount + art::kTableCount + int(art::kChipValues.size()) +
                            int(art::kBadges.size()) + int(art::kRankBadges.size()) + 1 + int(art::kStamps.size()) +
                            int(art::kEmojis.size()));
    // One draw per picture, although the loop also draws each one directly through the art
    // functions. The check therefore relies on the counter recording only the lazy draws.
    EXPECT_EQ(engine::paint::GetArtStats().drawn, pictures);
    EXPECT_EQ(engine::paint::GetArtStats().wrongSize, 0);
}

TEST(GameArt, UnknownNamesAndIndexesDrawNothing) {
    // The indexes tested lie just outside the valid range, where an off-by-one in a bounds check
    // would show.
    EXPECT_EQ(art::CardFace(-1), nullptr);
    EXPECT_EQ(art::CardFace(52), nullptr);
    EXPECT_EQ(art::Avatar(art::kAvatarCount), nullptr);
    EXPECT_EQ(art::Felt(art::kTableCount), nullptr);
    EXPECT_EQ(art::Badge("imgNothing"), nullptr);
    EXPECT_EQ(art::Stamp("imgDraw"), nullptr);
    EXPECT_EQ(art::RankBadge(14), nullptr);
    EXPECT_EQ(art::Emoji("Smile"), nullptr) << "names are exact";
    // Sounds have no null form here: an unknown name gives a clip that is not valid, or an empty
    // list of samples.
    EXPECT_FALSE(art::SeatSound("sndNothing").Valid());
    EXPECT_FALSE(art::EmojiSound("nothing").Valid());
    EXPECT_TRUE(art::SoundSamples("Emojis/Sound/nothing").empty());
    EXPECT_NE(art::Chip(250), nullptr) << "an odd stake still gets a plain chip";
}

TEST_F(GameResourcesTest, SeatSoundsAreShortCleanAndAudible) {
    const GameDataSO& g = R().gameRes;
    const std::pair<const char*, const engine::AudioClip*> sounds[] = {
        {"sndDealCard", &g.sndDealCard}, {"sndMoveChip", &g.sndMoveChip},     {"sndTawPi", &g.sndTawPi},
        {"sndSwelMal", &g.sndSwelMal},   {"sndBankerAuto", &g.sndBankerAuto}, {"sndBankerCatch", &g.sndBankerCatch},
        {"sndBtnClick", &g.sndBtnClick},
    };
    std::set<std::vector<float>> distinct;
    for (const auto& [name, clip] : sounds) {
        ASSERT_TRUE(clip->Valid()) << name;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->SampleRate(), 44100) << name;
        EXPECT_EQ(clip->Channels(), 1) << name;
        EXPECT_GT(clip->Duration(), 0.03) << name;
        EXPECT_LT(clip->Duration(), 1.0) << name;
        std::vector<float> samples = art::SoundSamples(name);
        ASSERT_FALSE(samples.empty()) << name;
        // The clip must be as long as the samples generated for the same name; the tolerance of
        // 1e-3 seconds is about 44 samples at 44100 a second.
        EXPECT_NEAR(clip->Duration(), samples.size() / 44100.0, 1e-3) << name;
        float peak = 0;
        // The absolute value matters because a wave may swing further below zero than above it.
        for (float v : samples) peak = std::max(peak, std::abs(v));
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LE(peak, 0.8f) << name << ": headroom for overlapping seats";
        EXPECT_LT(std::abs(samples.front()), 0.02f) << name << ": starts without a click";
        EXPECT_LT(std::abs(samples.back()), 0.02f) << name << ": ends without a click";
        distinct.insert(samples);
    }
    EXPECT_EQ(distinct.size(), std::size(sounds));
}

TEST_F(GameResourcesTest, EmojiSoundsDifferFromEachOther) {
    std::set<std::vector<float>> distinct;
    for (auto e : art::kEmojis) {
        std::string name(e);
        // The map is keyed by the bare emoji name, while the clip's own name and the sample lookup
        // use the full "Emojis/Sound/" path.
        const engine::AudioClip& clip = R().emojiSounds.at(name);
        EXPECT_TRUE(clip.Valid()) << name;
        EXPECT_EQ(clip.Name(), "Emojis/Sound/" + name);
        distinct.insert(art::SoundSamples("Emojis/Sound/" + name));
    }
    EXPECT_EQ(distinct.size(), art::kEmojis.size());
}

TEST_F(GameResourcesTest, EveryPathTheScreensLoadIsRegistered) {
    std::map<std::string, Resource> all = R().Registry();
    ASSERT_TRUE(all.count("GameData"));
    // Compares addresses, so the registered bundle must be the holder's own gameRes and not a copy
    // that could drift from it.
    EXPECT_EQ(std::get<std::shared_ptr<GameDataSO>>(all.at("GameData")).get(), &R().gameRes);
    for (int i = 0; i < art::kAvatarCount; ++i) {
        std::string path = "ProfilePic/" + std::to_string(i);
        ASSERT_TRUE(all.count(path)) << path;
        EXPECT_EQ(std::get<engine::SpritePtr>(all.at(path)), R().gameRes.profileSprites[i]) << path;
    }
    for (auto e : art::kEmojis) {
        std::string name(e);
        ASSERT_TRUE(all.count("Emojis/" + name)) << name;
        ASSERT_TRUE(all.count("Emojis/Sound/" + name)) << name;
        EXPECT_TRUE(std::holds_alternative<engine::SpritePtr>(all.at("Emojis/" + name))) << name;
        // std::get throws if the entry holds another type, so a picture registered under a sound
        // path also fails here.
        EXPECT_TRUE(std::get<engine::AudioClip>(all.at("Emojis/Sound/" + name)).Valid()) << name;
    }
    for (int i = 0; i < 52; ++i)
        EXPECT_EQ(std::get<engine::SpritePtr>(all.at("Cards/" + std::to_string(i))), R().gameRes.cardSprites[i]);
    for (const char* path :
         {"Cards/cardCover", "Cards/cardCoverSmall", "Cards/cardPack", "Tables/4", "Chips/10000", "Badges/imgBanker",
          "Badges/imgRank13", "Badges/roundProgress", "Stamps/imgWin", "Sounds/sndBtnClick"})
        EXPECT_TRUE(all.count(path)) << path;
    // Tells a filled entry from an empty one for each type in the variant. A clip is a value and
    // answers through Valid(), while the other types are pointers; `if constexpr` compiles only
    // the branch that fits.
    auto present = [](const auto& v) {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, engine::AudioClip>)
            return v.Valid();
        else
            return v != nullptr;
    };
    for (const auto& [path, r] : all) EXPECT_TRUE(std::visit(present, r)) << path << " is empty";
}

TEST_F(GameResourcesTest, EngineRegistryResolvesThePathsAndKeepsTheBundleAlive) {
    // Other tests may have left entries in the global registry, and the path count below would
    // include them.
    engine::Resources::Clear();
    {
        auto holder = std::make_unique<GameResources>();
        holder->RegisterWithEngine();
        // Has to run while the holder is alive, because it compares the loaded sprite with the
        // holder's own.
        EXPECT_EQ(engine::Resources::Load<engine::SpritePtr>("ProfilePic/3"), holder->gameRes.profileSprites[3]);
        EXPECT_TRUE(engine::Resources::Load<engine::AudioClip>("Emojis/Sound/smile").Valid());
        EXPECT_EQ(engine::Resources::Paths("Emojis/Sound/").size(), art::kEmojis.size());
    }
    // Loaded after the holder is gone, so the bundle can only survive through the ownership the
    // registry took.
    auto data = engine::Resources::Load<std::shared_ptr<GameDataSO>>("GameData");
    ASSERT_TRUE(data) << "the registry shares the bundle";
    EXPECT_EQ(data->cardSprites.size(), 52u);
    engine::Resources::Clear();
    // Without this, InstanceIsTheLiveHolder would fail if it ran after this test, as it does in
    // some shuffled orders.
    GameResources::Instance = resources_.get();  // the holder above cleared it on its way out
}

TEST(GameResourcesLifetime, InstanceFollowsTheNewestHolderAndClearsOnDestruction) {
    // Holds only once the shared suite has been torn down or before it is set up, and once other
    // holders have gone out of scope.
    ASSERT_EQ(GameResources::Instance, nullptr);
    {
        GameResources a;
        EXPECT_EQ(GameResources::Instance, &a);
        EXPECT_GT(a.buildSeconds, 0);
    }
    EXPECT_EQ(GameResources::Instance, nullptr);
}

}  // namespace
}  // namespace game
