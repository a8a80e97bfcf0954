// The BuGyi table's pure rules, each from a table of cases.
#include "tables/bugyi/bugyi_rules.h"

#include <gtest/gtest.h>

namespace game::bugyi {
namespace {

// The ordering test reads back only NumberRank, so distinct ranks are enough to tell cards apart
// there, and suit and value can keep their defaults.
Card C(int rank, const char* suit = "hearts", int value = 0) {
    Card c;
    c.NumberRank = rank;
    c.SuitText = suit;
    c.NumberValue = value;
    return c;
}

TEST(BuGyiRules, RankBadgesCoverZeroToThirteenAndNothingElse) {
    struct Case {
        int64_t rank;
        std::optional<int> badge;
        std::string_view verdict;
    } cases[] = {
        {0, 0, "NotBuu"},       {1, 1, "Rank1"},
        {9, 9, "Rank9"},        {10, 10, "Bugyi"},
        {11, 11, "Kalar"},      {12, 12, "Bomb"},
        {13, 13, "Bulay"},      {14, std::nullopt, ""},
        {-1, std::nullopt, ""}, {int64_t(1) << 40, std::nullopt, ""},
    };
    // The cases sit on both sides of each limit: 13 has a badge and 14 has none, 0 has one and -1
    // has none. The last rank, 2 to the power 40, has all its low 32 bits clear, so a narrowing
    // ahead of the range check would typically turn it into 0 and wrongly yield "NotBuu".
    for (const Case& c : cases) {
        EXPECT_EQ(RankBadgeIndex(c.rank), c.badge) << c.rank;
        EXPECT_EQ(VerdictBadge(c.rank), c.verdict) << c.rank;
    }
}

TEST(BuGyiRules, OneMultiplierBadgePerFactor) {
    struct Case {
        int32_t factor;
        FactorBadge badge;
    } cases[] = {{0, FactorBadge::None}, {1, FactorBadge::None}, {2, FactorBadge::X2}, {3, FactorBadge::X3},
                 {4, FactorBadge::None}, {5, FactorBadge::X5},   {8, FactorBadge::X8}, {9, FactorBadge::None}};
    // Factors 4 and 9 lie next to valid ones and must give None, which catches a rule written with
    // ranges instead of exact matches.
    for (const Case& c : cases) EXPECT_EQ(FactorBadgeFor(c.factor), c.badge) << c.factor;
}

TEST(BuGyiRules, TheFanSpacesFiveCardsAndRaisesTheComparedPairOfAGroupedHand) {
    for (bool buu : {false, true}) {
        auto fan = FanPositions(buu);
        const float xs[] = {0, 55, 110, 165, 220};
        for (int i = 0; i < 5; ++i) {
            EXPECT_FLOAT_EQ(fan[i].x, xs[i]) << i;
            // Index 3 is card four, so only the last two cards change height: 10 - 30 = -20. The
            // ungrouped pass expects 10 for all five.
            float y = buu && i >= 3 ? -20 : 10;  // 30 above the row (y grows downwards)
            EXPECT_FLOAT_EQ(fan[i].y, y) << buu << " card " << i + 1;
        }
    }
    EXPECT_EQ(CollapsePosition(true), (engine::Vec2{0, 10}));
    EXPECT_EQ(CollapsePosition(false), (engine::Vec2{220, 10}));
}

TEST(BuGyiRules, TheNextCardFliesToTheFirstThreeThenFourWhileEmptyThenFive) {
    struct Case {
        std::array<bool, 5> placed;
        int picture;
    } cases[] = {
        {{false, false, false, false, false}, 1}, {{true, false, false, false, false}, 2},
        {{true, true, false, false, false}, 3},   {{true, true, true, false, false}, 4},
        {{true, true, true, true, false}, 5},     {{true, true, true, true, true}, 5},
        {{true, true, true, false, true}, 4},  // card four still empty
    };
    // The flags become a string such as "11101" so that a failure names its pattern. That pattern
    // has four cards placed yet expects picture 4, which shows that the fourth flag decides and
    // not the count.
    for (const Case& c : cases) {
        std::string name;
        for (bool b : c.placed) name += b ? '1' : '0';
        EXPECT_EQ(NextCardPicture(c.placed), c.picture) << name;
    }
}

TEST(BuGyiRules, AGroupedHandTurnsUpSelectedThenComparedCards) {
    std::vector<Card> dealt{C(1), C(2), C(3), C(4), C(5)};
    CardsInfo grouped;
    grouped.IsBuu = true;
    grouped.SelectedCards = {C(3), C(5), C(2)};
    grouped.CompareCards = {C(1), C(4)};
    // Each variant starts as a copy of the full grouping and changes one thing, so a failing case
    // points to the condition that was missed. Here the card lists stay complete and only the flag
    // is off.
    CardsInfo notGrouped = grouped;
    notGrouped.IsBuu = false;
    CardsInfo groupedWithoutCards;
    groupedWithoutCards.IsBuu = true;
    // The flag is set but both lists are empty, so the dealt order must survive.
    CardsInfo shortGroup = grouped;
    shortGroup.CompareCards.pop_back();
    struct Case {
        const char* name;
        // The cases hold references, not copies, so the records above must be declared first and
        // outlive the array.
        const CardsInfo& info;
        std::vector<int> ranks;
    } cases[] = {
        {"grouped", grouped, {3, 5, 2, 1, 4}},
        {"not grouped", notGrouped, {1, 2, 3, 4, 5}},
        {"grouped without its cards", groupedWithoutCards, {1, 2, 3, 4, 5}},
        {"a grouping of four", shortGroup, {1, 2, 3, 4, 5}},
    };
    for (const Case& c : cases) {
        std::vector<int> ranks;
        for (const Card& card : FaceUpOrder(dealt, c.info)) ranks.push_back(card.NumberRank);
        EXPECT_EQ(ranks, c.ranks) << c.name;
    }
}

TEST(BuGyiRules, BetAmountsAreOneToFiveMinimumsLimitedTo32Bits) {
    EXPECT_EQ(BetAmounts(500), (std::array<int32_t, 5>{500, 1000, 1500, 2000, 2500}));
    EXPECT_EQ(BetAmounts(100), (std::array<int32_t, 5>{100, 200, 300, 400, 500}));
    // Twice the minimum still fits in 32 bits, while 3,000,000,000 does not; from the third amount
    // on, the results stay at the limit of 2,147,483,647 instead of wrapping.
    EXPECT_EQ(BetAmounts(1'000'000'000),
              (std::array<int32_t, 5>{1'000'000'000, 2'000'000'000, 2'147'483'647, 2'147'483'647, 2'147'483'647}));
}

TEST(BuGyiRules, CountdownsBetBelowOneSecondAndClosePanelsAtExactlyOne) {
    struct Case {
        float remaining;
        bool bets;
        const char* label;
    } bets[] = {{5.f, false, "5"}, {1.f, false, "1"}, {0.99f, true, "0"},
                {0.f, true, "0"},  {-1.f, true, "0"}, {2.7f, false, "2"}};
    // The label and the bet switch together at one second: 1.0 shows "1" and does not bet, 0.99
    // shows "0" and bets. A negative remainder still shows "0".
    for (const Case& c : bets) {
        EXPECT_EQ(CountdownBetsNow(c.remaining), c.bets) << c.remaining;
        EXPECT_EQ(CountdownText(c.remaining), c.label) << c.remaining;
    }
    EXPECT_TRUE(DealCountdownClosesPanel(1, false));
    EXPECT_FALSE(DealCountdownClosesPanel(1, true));  // closed already in this deal
    EXPECT_FALSE(DealCountdownClosesPanel(2, false));
    EXPECT_FALSE(DealCountdownClosesPanel(0, false));
}

TEST(BuGyiRules, TableLooksAreOneToTen) {
    // The loop runs past both ends, so -1, 0, 11 and 12 must give no look, while 1 maps to index 0
    // and 10 to index 9.
    for (int n = -1; n <= 12; ++n) {
        std::optional<int> want = n >= 1 && n <= 10 ? std::optional<int>(n - 1) : std::nullopt;
        EXPECT_EQ(TableLookFor(n), want) << n;
    }
}

// Picking 4, 3, 3 shows 4, 3, 3 and 10; unpicking the first leaves 3, 3, "0" and 6; a fourth pick is
// refused; unpicking everything shows zeros again.
TEST(BuGyiRules, TheCalculatorSumsUpToThreePicksInOrder) {
    // One selection lives through all the steps, so each row depends on the ones before it and the
    // rows can't be reordered.
    CardSelection s;
    using T = CardSelection::Tapped;
    using L = std::array<std::string, 4>;
    struct Step {
        int cardNo;
        int32_t value;
        T result;
        L labels;
    } steps[] = {
        {2, 4, T::Picked, {"4", "0", "0", "4"}},    {5, 3, T::Picked, {"4", "3", "0", "7"}},
        {1, 3, T::Picked, {"4", "3", "3", "10"}},   {4, 9, T::Refused, {"4", "3", "3", "10"}},
        {2, 4, T::Unpicked, {"3", "3", "0", "6"}},  {4, 9, T::Picked, {"3", "3", "9", "15"}},
        {5, 3, T::Unpicked, {"3", "9", "0", "12"}}, {1, 3, T::Unpicked, {"9", "0", "0", "9"}},
        {4, 9, T::Unpicked, {"0", "0", "0", "0"}},
    };
    // Counts the steps for the failure messages only; the checks don't depend on it.
    int i = 0;
    for (const Step& st : steps) {
        // The tap has to run before the labels are read, because they describe the picks it
        // leaves. Card 4 is refused while 2, 5 and 1 are held; once 2 is released the same tap
        // succeeds and joins at the end, giving 3 + 3 + 9 = 15.
        EXPECT_EQ(s.Tap(st.cardNo, st.value), st.result) << "step " << i;
        EXPECT_EQ(s.Labels(), st.labels) << "step " << i;
        ++i;
    }
    // Zero labels alone wouldn't prove this, since picks worth 0 would show the same text.
    EXPECT_TRUE(s.picks().empty());
}

}  // namespace
}  // namespace game::bugyi
