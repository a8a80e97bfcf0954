/*
 * Checks the card helpers: the place of each card in the face list, the lookups that must yield
 * nothing, the draw offer rule and the parsing of JSON objects. Most cases sit in tables that are
 * run through one loop, with the failing row named in the message. Some tests write to the
 * resource registry or to GameData, which outlive a test, and put back what they changed at their
 * end.
 */
#include "tables/common/cards.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/game_data.h"
#include "core/resources/game_resources.h"
#include "engine/platform/log.h"
#include "engine/scene/resources.h"

namespace game {
namespace {

Card MakeCard(std::string suit, int rank) {
    Card c;
    c.SuitText = std::move(suit);
    c.NumberRank = rank;
    return c;
}

// Every face is its own object, so comparing pointers shows which position was picked; the names
// only help when reading a failure.
std::vector<engine::SpritePtr> MakeFaces() {
    std::vector<engine::SpritePtr> faces;
    for (int i = 0; i < GameUtil::kCardPictureCount; ++i) {
        auto s = std::make_shared<engine::Sprite>();
        s->name = "face" + std::to_string(i);
        faces.push_back(s);
    }
    return faces;
}

TEST(CardPictureTest, AllFiftyTwoCardsMapToDistinctPositionsInSuitBlocksAceToKing) {
    const char* suits[] = {"clubs", "diamonds", "hearts", "spades"};
    // The set catches two cards sharing a position: its size reaches 52 only if all the indexes
    // differ.
    std::set<int> seen;
    for (int s = 0; s < 4; ++s) {
        for (int rank = 1; rank <= 13; ++rank) {
            Card card = MakeCard(suits[s], rank);
            std::optional<int> index = GameUtil::CardSpriteIndex(card);
            ASSERT_TRUE(index) << suits[s] << " " << rank;
            EXPECT_EQ(*index, s * 13 + rank - 1) << suits[s] << " " << rank;
            seen.insert(*index);
        }
    }
    EXPECT_EQ(seen.size(), 52u);
}

// The positions are written out as plain numbers, so the test does not lean on the formula used
// above. The jack of diamonds is 13 + 11 - 1 = 23, and ranks 1 and 14 of a suit land on the same
// face.
TEST(CardPictureTest, NamedCardsLandWhereTheTableExpects) {
    struct Case {
        const char* suit;
        int rank;
        int want;
    } cases[] = {
        {"clubs", 1, 0},    {"clubs", 13, 12},  {"diamonds", 1, 13}, {"hearts", 1, 26},
        {"hearts", 14, 26}, {"spades", 13, 51}, {"spades", 14, 39},  {"diamonds", 11, 23},
    };
    for (const Case& c : cases) {
        Card card = MakeCard(c.suit, c.rank);
        EXPECT_EQ(GameUtil::CardSpriteIndex(card), c.want) << c.suit << " " << c.rank;
    }
}

TEST(CardPictureTest, RankFourteenIsRewrittenToOneInTheCardItself) {
    Card card = MakeCard("hearts", 14);
    auto faces = MakeFaces();
    EXPECT_EQ(GameUtil::GetCardSprite(&card, faces), faces[26]);
    EXPECT_EQ(card.NumberRank, 1);
    // The second lookup starts from the rewritten rank 1 and must find the same face as the first.
    EXPECT_EQ(GameUtil::GetCardSprite(&card, faces), faces[26]);
}

// Covers wrong case, a trailing space, an empty suit and ranks just outside 1 to 13. The largest
// int must be refused before the offset is added, since 26 + 2147483647 would overflow.
TEST(CardPictureTest, UnknownSuitsAndRanksHaveNoPicture) {
    struct Case {
        const char* suit;
        int rank;
    } cases[] = {
        {"Hearts", 1}, {"SPADES", 5}, {"", 1},        {"joker", 1},           {"hearts ", 2},
        {"clubs", 0},  {"clubs", 15}, {"spades", -1}, {"hearts", 2147483647},
    };
    auto faces = MakeFaces();
    for (const Case& c : cases) {
        Card card = MakeCard(c.suit, c.rank);
        EXPECT_FALSE(GameUtil::CardSpriteIndex(card)) << "'" << c.suit << "' " << c.rank;
        EXPECT_EQ(GameUtil::GetCardSprite(&card, faces), nullptr) << "'" << c.suit << "' " << c.rank;
    }
}

TEST(CardPictureTest, MissingCardLogsAndShortPictureListYieldsNothing) {
    engine::log::Capture capture;
    auto faces = MakeFaces();
    EXPECT_EQ(GameUtil::GetCardSprite(nullptr, faces), nullptr);
    EXPECT_TRUE(capture.Contains("No card data to get a sprite."));

    // The king of spades is at 51, far past the end of a list of 10, so the lookup must stop at
    // the size check.
    std::vector<engine::SpritePtr> shortList(faces.begin(), faces.begin() + 10);
    Card kingOfSpades = MakeCard("spades", 13);
    EXPECT_EQ(GameUtil::GetCardSprite(&kingOfSpades, shortList), nullptr);
}

// Registers two sets under one path. Their faces are different objects, so getting the second
// set's face proves that the first was not kept from the earlier call.
TEST(CardPictureTest, WithoutAListTheGameDataResourceIsLookedUpOnEveryCall) {
    auto first = std::make_shared<GameDataSO>();
    first->cardSprites = MakeFaces();
    engine::Resources::Register("GameData", first);
    Card queenOfDiamonds = MakeCard("diamonds", 12);
    // The queen of diamonds is 13 + 12 - 1 = 24.
    EXPECT_EQ(GameUtil::GetCardSprite(&queenOfDiamonds), first->cardSprites[24]);

    auto second = std::make_shared<GameDataSO>();
    second->cardSprites = MakeFaces();
    engine::Resources::Register("GameData", second);
    EXPECT_EQ(GameUtil::GetCardSprite(&queenOfDiamonds), second->cardSprites[24]);

    engine::log::Capture capture;
    // Here the resource exists, so the null card passes through to the overload that takes a list,
    // which logs it.
    EXPECT_EQ(GameUtil::GetCardSprite(nullptr), nullptr);
    EXPECT_TRUE(capture.Contains("No card data to get a sprite."));

    // Removing the resource puts the registry back and also sets up the last case, a valid card
    // with no faces to draw from.
    engine::Resources::Unregister("GameData");
    EXPECT_EQ(GameUtil::GetCardSprite(&queenOfDiamonds), nullptr);
    EXPECT_TRUE(capture.ContainsPart("No \"GameData\" resource"));
}

// The arguments are count, total, factor and auto, in that order; Hand(2, 3, 2) is two cards with
// a total of 3 and a factor of 2.
CardsInfo Hand(int64_t count, int64_t total, int32_t factor, bool isAuto = false) {
    CardsInfo info;
    info.Count = count;
    info.TotalNumberValue = total;
    info.Factor = factor;
    info.IsAuto = isAuto;
    return info;
}

// The rows stand on both sides of each limit. A total of 3 needs factor 2 for a player, while 4
// passes with factor 1. For the banker, factor 2 decides first, so totals of 5 with factor 1 and 7
// with factor 3 are both refused.
TEST(IsCanDrawTest, FollowsTheDrawOfferRuleForPlayersAndBanker) {
    struct Case {
        const char* name;
        bool banker;
        CardsInfo hand;
        bool want;
    } cases[] = {
        {"player total 4 factor 1", false, Hand(2, 4, 1), true},
        {"player total 3 factor 1", false, Hand(2, 3, 1), false},
        {"player total 3 factor 2", false, Hand(2, 3, 2), true},
        {"player total 2 factor 2", false, Hand(2, 2, 2), false},
        {"player total 0 factor 1", false, Hand(2, 0, 1), false},
        {"player total 9 auto", false, Hand(2, 9, 2, true), false},
        {"player three cards", false, Hand(3, 7, 1), false},
        {"player total 7 factor 3", false, Hand(2, 7, 3), true},
        {"banker total 5 factor 1", true, Hand(2, 5, 1), false},
        {"banker total 3 factor 2", true, Hand(2, 3, 2), true},
        {"banker total 2 factor 2", true, Hand(2, 2, 2), false},
        {"banker total 7 factor 2", true, Hand(2, 7, 2), true},
        {"banker total 7 factor 3", true, Hand(2, 7, 3), false},
        {"banker three cards", true, Hand(3, 5, 2), false},
        {"banker auto", true, Hand(2, 8, 2, true), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GameUtil::IsCanDraw(&c.hand, c.banker), c.want) << c.name;
        EXPECT_FALSE(GameUtil::IsCanDrawBuGyi(&c.hand)) << c.name;
    }
    EXPECT_FALSE(GameUtil::IsCanDraw(nullptr, false));
    EXPECT_FALSE(GameUtil::IsCanDraw(nullptr, true));
}

TEST(IsCanDrawTest, WithoutABankerArgumentTheStoresFlagDecides) {
    // This hand gets an offer as a player and none as a banker, so the result shows which flag was
    // read.
    CardsInfo fiveFactorOne = Hand(2, 5, 1);
    GameData::IsBanker = false;
    EXPECT_TRUE(GameUtil::IsCanDraw(&fiveFactorOne));
    GameData::IsBanker = true;
    EXPECT_FALSE(GameUtil::IsCanDraw(&fiveFactorOne));
    // The flag is static and shared with other tests, so it is set back to false.
    GameData::IsBanker = false;
}

TEST(CreateJObjectTest, ParsesObjectsAndLogsWhatIsNotOne) {
    net::json::JsonValue v = GameUtil::CreateJObject(R"({"args":{"uid":"u9"}})");
    EXPECT_EQ(v["args"]["uid"].AsText(), "u9");

    engine::log::Capture capture;
    // An array is valid JSON but not an object, so it must give the missing value just as broken
    // text does.
    EXPECT_FALSE(GameUtil::CreateJObject("[1,2]").Exists());
    EXPECT_FALSE(GameUtil::CreateJObject("{oops").Exists());
    EXPECT_TRUE(capture.ContainsPart("Cannot parse Json : "));
    EXPECT_TRUE(capture.Contains("Json String : {oops"));
}

}  // namespace
}  // namespace game
