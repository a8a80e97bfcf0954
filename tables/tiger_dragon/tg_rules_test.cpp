// The table's rules from tables of cases: bet acceptance, chip stakes and splits, the trail,
// seating from the server's seat order, the winning sides, card faces and the repeat figure.
#include "tables/tiger_dragon/tg_rules.h"

#include <gtest/gtest.h>

#include "core/table_records.h"

namespace game::tiger_dragon {
namespace {

TEST(TigerDragonRules, TigerAndDragonExcludeEachOtherWhileDrawAndSameSuitAlwaysGo) {
    struct Case {
        std::vector<std::string> presses;
        std::vector<bool> sent;
    } cases[] = {
        {{"dragon", "tiger"}, {true, false}},
        {{"tiger", "dragon", "tiger"}, {true, false, true}},
        {{"dragon", "draw", "samesuit", "tiger", "dragon"}, {true, true, true, false, true}},
        {{"draw", "tiger", "samesuit", "dragon"}, {true, true, true, false}},
        {{"samesuit", "samesuit", "draw"}, {true, true, true}},
        {{"Tiger", "dragon"}, {true, true}},  // not a side the client knows: the server judges it
    };
    for (const Case& c : cases) {
        // Fresh marks for each case, carried from press to press within it. In the third case
        // dragon sets its mark, draw and same suit leave it alone, so tiger is refused and the
        // second dragon still goes.
        LocalBetFlags flags;
        for (std::size_t i = 0; i < c.presses.size(); ++i)
            EXPECT_EQ(AcceptLocalBet(c.presses[i], flags), c.sent[i]) << c.presses[i] << " press " << i;
    }
}

TEST(TigerDragonRules, ChipButtonsSetTheirStakeAndOthersLeaveItAlone) {
    const std::pair<int, int32_t> cases[] = {{0, 100}, {1, 500}, {2, 1000}, {3, 2000},
                                             {4, 5000}, {5, 10000}, {6, 777}, {-1, 777}};
    // 777 is no button's stake, so getting it back can only mean that the current stake was kept.
    for (auto [index, stake] : cases) EXPECT_EQ(StakeForChip(index, 777), stake) << index;
}

TEST(TigerDragonRules, BetsSplitGreedilyIntoChipsAndSmallRemaindersGetNone) {
    struct Case {
        int64_t amount;
        std::vector<int32_t> chips;
    } cases[] = {
        {3700, {2000, 1000, 500, 100, 100}},
        {150, {100}},
        {50, {}},
        {0, {}},
        {-500, {}},
        {18600, {10000, 5000, 2000, 1000, 500, 100}},
        {1500, {1000, 500}},
    };
    // 18600 needs exactly one chip of each value. 150 gives one 100 and drops the remaining 50,
    // which is below the smallest chip.
    for (const Case& c : cases) EXPECT_EQ(SplitIntoChips(c.amount), c.chips) << c.amount;
    // A hostile figure is drawn with a bounded number of chips.
    EXPECT_LE(SplitIntoChips(int64_t(1) << 40).size(), 6u * 64u);
}

TEST(TigerDragonRules, ChipTemplatesFollowTheValueWithFiveHundredForAnyOther) {
    EXPECT_EQ(ChipTemplateFor(100), "tiger_dragon_chip_100");
    EXPECT_EQ(ChipTemplateFor(10000), "tiger_dragon_chip_10000");
    // 300 can be made from chips but is not itself a chip value, so it falls back to the 500
    // template.
    EXPECT_EQ(ChipTemplateFor(300), "tiger_dragon_chip_500");
}

TEST(TigerDragonRules, TrailShowsTheServersOrderAndLeavesUnknownsAndLaterSlotsBlank) {
    using M = TrailMark;
    EXPECT_EQ(TrailMarks({"Tiger", "draw", "x"}, 5), (std::vector<M>{M::Tiger, M::Draw, M::Blank, M::Blank, M::Blank}));
    // Three entries for two slots: the copy stops at the slot count and the last "dragon" is not
    // shown.
    EXPECT_EQ(TrailMarks({"DRAGON", "tiger", "dragon"}, 2), (std::vector<M>{M::Dragon, M::Tiger}));
    EXPECT_EQ(TrailMarks({}, 2), (std::vector<M>{M::Blank, M::Blank}));
    EXPECT_EQ(TrailChild(M::Draw), "Draw");
    EXPECT_EQ(TrailChild(M::Blank), "");
}

TEST(TigerDragonRules, EverySideWhoseFlagIsOneWins) {
    struct Case {
        int32_t tiger, dragon, draw, sameSuit;
        std::vector<Side> sides;
    } cases[] = {
        {1, 0, 0, 1, {Side::Tiger, Side::SameSuit}},
        {0, 1, 0, 0, {Side::Dragon}},
        {0, 0, 1, 1, {Side::Draw, Side::SameSuit}},
        {2, 0, 0, 0, {}},
    };
    // The flag is compared with 1, not tested for non-zero, so the 2 in the last case raises no
    // side. The expected lists are in side order because the vectors are compared element by
    // element.
    for (const Case& c : cases) {
        TGArgs a;
        a.TigerWin = c.tiger;
        a.DragonWin = c.dragon;
        a.Draw = c.draw;
        a.SameSuit = c.sameSuit;
        EXPECT_EQ(WinningSides(a), c.sides);
    }
}

TEST(TigerDragonRules, CardIdsOutsideOneToFiftyTwoPickNoFace) {
    const std::pair<int32_t, std::optional<int>> cases[] = {
        {0, std::nullopt}, {1, 0}, {4, 3}, {52, 51}, {53, std::nullopt}, {-7, std::nullopt}};
    // Both ends of the range are valid and the index is one less than the id: 1 gives 0 and 52
    // gives 51.
    for (auto [id, face] : cases) EXPECT_EQ(FaceIndexOf(id), face) << id;
}

TEST(TigerDragonRules, OnlyTheLocalPlayersTigerAndDragonBetsMakeTheRepeat) {
    // One figure runs through all the calls: 500, then a draw refused by its type, a dragon
    // refused by its uid, then 1500. The side stays tiger because refused bets do not write it.
    RepeatBet round;
    AddToRound(round, "me", "me", "tiger", 500);
    AddToRound(round, "me", "me", "draw", 100);
    AddToRound(round, "bot", "me", "dragon", 1000);
    AddToRound(round, "me", "me", "tiger", 1000);
    EXPECT_EQ(round.amount, 1500);
    EXPECT_EQ(round.type, "tiger");
    // The low 32 bits of 2^40 are zero, so a plain 32-bit sum would still read 1500; the clamp
    // gives the maximum instead.
    AddToRound(round, "me", "me", "tiger", int64_t(1) << 40);
    EXPECT_EQ(round.amount, INT32_MAX);
}

}  // namespace
}  // namespace game::tiger_dragon
