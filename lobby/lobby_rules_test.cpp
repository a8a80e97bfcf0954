/*
 * Pins the lobby's rules with tables of inputs and expected results, run through plain functions
 * with no fixture, so the cases share no state and can run in any order. The first two tests probe
 * balances on and beside the band edges. The last two tie the room type lists used for sending to
 * the recognisers used on replies, so a name changed on one side alone fails here.
 */
#include "lobby/lobby_rules.h"

#include <gtest/gtest.h>

namespace game {
namespace {

// The rows sit on each side of an edge: tier 1 refuses 999, admits 1,000 and 20,000, and refuses
// 20,001. Tiers 0 and 7 show that an unknown tier is let through even with a balance of 0.
TEST(LobbyRulesTest, EachTierAdmitsItsInclusiveBandAndNamesItInTheRefusal) {
    struct Case {
        int lvl;
        int32_t balance;
        EntryVerdict verdict;
        const char* messagePart;  // part of the refusal
    } cases[] = {
        {1, 999, EntryVerdict::Refused, "1,000 - 20,000"},
        {1, 1000, EntryVerdict::Allowed, ""},
        {1, 20000, EntryVerdict::Allowed, ""},
        {2, 20000, EntryVerdict::Allowed, ""},  // 20,000 is in both bands
        {1, 20001, EntryVerdict::Refused, "1,000 - 20,000"},
        {2, 19999, EntryVerdict::Refused, "20,000 - 75,000"},
        {2, 75000, EntryVerdict::Allowed, ""},
        {3, 75000, EntryVerdict::Allowed, ""},
        {3, 200001, EntryVerdict::Refused, "75,000 - 200,000"},
        {4, 199999, EntryVerdict::Refused, "200,000 - 500,000"},
        {4, 500000, EntryVerdict::Allowed, ""},
        {5, 499999, EntryVerdict::Refused, "အနည်းဆုံး 500,000"},
        {5, 2000000000, EntryVerdict::Allowed, ""},
        {6, 50000, EntryVerdict::PrivateRooms, ""},
        {0, 0, EntryVerdict::Allowed, ""},  // any other tier is allowed
        {7, 0, EntryVerdict::Allowed, ""},
    };
    for (const Case& c : cases) {
        EntryCheck check = CheckEntry(c.lvl, c.balance);
        EXPECT_EQ(check.verdict, c.verdict) << "tier " << c.lvl << " with " << c.balance;
        EXPECT_NE(check.message.find(c.messagePart), std::string::npos) << "tier " << c.lvl << ": " << check.message;
        // Searching for an empty part succeeds in any string, so the check above proves nothing
        // for rows that are not refusals; they need this one to show that no message was set.
        if (c.verdict != EntryVerdict::Refused) {
            EXPECT_TRUE(check.message.empty()) << "tier " << c.lvl;
        }
    }
    // The fifth tier's message is the game's own text, trailing space included.
    EXPECT_EQ(CheckEntry(5, 0).message, "လက်ကျန်ငွေ အနည်းဆုံး 500,000 ကျပ် ရှိမှသာ ကစားခွင့်ရှိမည်။ ");
}

// Each edge is tested with the last coin below it and the first coin on it, such as 74,999 for
// tier 2 and 75,000 for tier 3. In every row the button is the level minus one, and -5 falls to
// the lowest tier.
TEST(LobbyRulesTest, TheTierOfABalanceAndItsHighlightedButtonUseTheSameBands) {
    struct Case {
        int32_t coin;
        int level;
        int button;
    } cases[] = {{0, 1, 0},      {19999, 1, 0},  {20000, 2, 1},  {74999, 2, 1},  {75000, 3, 2},
                 {199999, 3, 2}, {200000, 4, 3}, {499999, 4, 3}, {500000, 5, 4}, {-5, 1, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(GetCurrentLevelByCoin(c.coin), c.level) << c.coin;
        EXPECT_EQ(LevelButtonIndex(c.coin), c.button) << c.coin;
    }
}

TEST(LobbyRulesTest, RoomTypesByTierWithTheServicesFourthBuGyiTier) {
    // The tables' registry entries take their tiers' room types from these lists.
    const char* shan[] = {"shan", "shan5000", "shan10000", "shan30000", "shan100000"};
    // The fourth entry is bugyi5000; bugyi3000 is expected to match no game in the test below.
    const char* bugyi[] = {"bugyi100", "bugyi500", "bugyi1000", "bugyi5000", "bugyi10000"};
    // Index i stands for tier i + 1, the same offset the lobby applies when it picks a room by
    // tier.
    for (int i = 0; i < kTierCount; ++i) {
        EXPECT_STREQ(kShanRooms[i], shan[i]) << i;
        EXPECT_STREQ(kBuGyiRooms[i], bugyi[i]) << i;
        // What the lobby sends is what the seating reply is recognised by.
        EXPECT_TRUE(IsShanRoom(kShanRooms[i])) << i;
        EXPECT_TRUE(IsBuGyiRoom(kBuGyiRooms[i])) << i;
    }
}

// Names must match exactly, including case: "SHAN" and "shan_privateX" belong to no game. The
// "_private" ending is accepted after a Shan room but not after bugyi100, nor on its own.
TEST(LobbyRulesTest, ASeatingReplysRoomTypeNamesItsGame) {
    enum Game { None, Shan, BuGyi, TigerAndDragon };
    struct Case {
        const char* roomType;
        Game game;
    } cases[] = {
        {"shan", Shan},           {"shan100000", Shan},
        {"shan5000_private", Shan}, {"shan_private", Shan},
        {"bugyi100", BuGyi},      {"bugyi5000", BuGyi},
        {"tiger_and_dragon", TigerAndDragon},
        {"bugyi3000", None},      {"bugyi100_private", None},
        {"shan2000", None},       {"SHAN", None},
        {"", None},               {"shan_privateX", None},
        {"_private", None},
    };
    for (const Case& c : cases) {
        // The first recogniser that accepts wins, so a name accepted by two of them would be
        // reported only as the earlier game.
        const Game game = IsShanRoom(c.roomType)              ? Shan
                          : IsBuGyiRoom(c.roomType)           ? BuGyi
                          : IsTigerAndDragonRoom(c.roomType) ? TigerAndDragon
                                                              : None;
        EXPECT_EQ(game, c.game) << c.roomType;
    }
}

}  // namespace
}  // namespace game
