/*
 * Pins the rules of spin evaluation, from matching five symbols against a pay table up to the
 * totals of a whole window. Rules that need a machine are checked on a small ten-symbol fixture
 * whose strips hold each id at its own index, so expected symbols can be read off the stops. The
 * fixture has no pay table and no enabled jackpot: a test fills in what it needs before it builds
 * an Evaluator, which expands the table in its constructor and keeps a reference to the data. One
 * test loads the real data file instead and holds the table lookup and the entry-by-entry walk
 * equal there.
 */
#include "slot/slot_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "engine/time/random.h"
#include "slot/slot_data.h"

namespace game::slot {
namespace {

constexpr int W = 8;  // the wild's id in the fixture
constexpr int S = 9;  // the scatter's id
constexpr int A = kAny;

// Ten symbols 0..9: 0..7 ordinary (all substitutable but 5), 8 the wild, 9 the scatter.
SlotData Fixture() {
    SlotData d;
    // The flag is off for 5, and also for 8 and 9, so the wild stands in for neither itself nor
    // the scatter.
    for (int i = 0; i < 10; ++i) d.slotIcons.push_back({"s" + std::to_string(i), i < 8 && i != 5});
    d.wild_id = W;
    d.scatter_id = S;
    d.rows = 3;
    d.reels.assign(kReels, std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    // The middle row comes first: selecting one line evaluates that row alone, selecting three
    // adds the top and bottom rows.
    d.lines = {{1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}, {2, 2, 2, 2, 2}};
    return d;
}

PayLine Pay(std::vector<int> line, int32_t pay, int32_t spins = 0, int32_t payMult = 1, int32_t spinsMult = 1,
            bool wildFirst = false) {
    return PayLine{std::move(line), pay, spins, payMult, spinsMult, wildFirst};
}

// A window whose middle row is `middle`, the other rows filled with `fill`.
Window Middle(std::array<int, kReels> middle, int fill = 6) {
    Window w{};
    // The fourth row is padding, since the fixture shows three rows. With the default fill the top
    // and bottom rows hold ten 6s, which a test has to allow for when it sets a pay entry or a
    // jackpot count.
    for (int r = 0; r < kReels; ++r) w[r] = {fill, middle[r], fill, 0};
    return w;
}

// The last two cases fix the left anchor: 7,7,2,7,7 breaks at the third reel, and 2,7,7,7,2 has
// three 7s in a row but does not start on the first reel.
TEST(SlotLineTest, APayLineMatchesItsSymbolsFromTheLeftAndAnythingWhereItSaysAny) {
    const std::vector<PayLine> table = {Pay({7, 7, 7, A, A}, 50)};
    const struct {
        std::array<int, kReels> symbols;
        int entry;
    } cases[] = {
        {{7, 7, 7, 2, 5}, 0},
        {{7, 7, 7, 7, 7}, 0},
        {{7, 7, 2, 7, 7}, -1},
        {{2, 7, 7, 7, 2}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FindLineWin(table, c.symbols), c.entry)
            << c.symbols[0] << c.symbols[1] << c.symbols[2] << c.symbols[3] << c.symbols[4];
    }
}

// The rule depends on table order and is not a ranking. The first two cases hold the same kinds of
// entry, 50 coins without spins and 20 coins with 5 spins, in opposite orders, and the later one
// wins both times.
TEST(SlotLineTest, ALaterEntryReplacesTheBestWhenItPaysMoreOrPayingNoMoreGivesMoreFreeSpins) {
    const std::array<int, kReels> line{7, 7, 7, 7, 1};
    const struct {
        const char* name;
        std::vector<PayLine> table;
        int best;
    } cases[] = {
        {"more free spins later, lower pay", {Pay({7, 7, 7, A, A}, 50, 0), Pay({7, 7, 7, 7, A}, 20, 5)}, 1},
        {"higher pay later", {Pay({7, 7, 7, A, A}, 20, 5), Pay({7, 7, 7, 7, A}, 50, 0)}, 1},
        {"lower pay and fewer spins later", {Pay({7, 7, 7, A, A}, 50, 5), Pay({7, 7, 7, 7, A}, 20, 0)}, 0},
        {"an equal entry later keeps the first", {Pay({7, 7, 7, A, A}, 50, 5), Pay({7, 7, 7, 7, A}, 50, 5)}, 0},
        {"a non-matching better entry", {Pay({7, 7, 7, A, A}, 50), Pay({7, 7, 7, 7, 7}, 500)}, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(FindLineWin(c.table, line), c.best) << c.name;
}

// The order of the variants is compared too. It counts through subsets with the leftmost eligible
// position as the lowest bit: with the wild allowed first, 3,3,3 gives subsets 1 to 6, and 7, all
// wild, is left out. Without that permission the leading 3 stays, which leaves three variants. In
// the last case the 3 on the second reel counts as the leading one, although a wild stands before
// it, so only the 3 on the fourth reel gives way.
TEST(SlotWildTest, WildVariantsFollowTheFirstPositionRuleAndTheSymbolsSubstituteFlag) {
    const struct {
        const char* name;
        PayLine line;
        std::vector<std::vector<int>> variants;
    } cases[] = {
        {"wild not first", Pay({3, 3, 3, A, A}, 10), {{3, W, 3, A, A}, {3, 3, W, A, A}, {3, W, W, A, A}}},
        {"wild first allowed: never all wild",
         Pay({3, 3, 3, A, A}, 10, 0, 1, 1, true),
         {{W, 3, 3, A, A}, {3, W, 3, A, A}, {W, W, 3, A, A}, {3, 3, W, A, A}, {W, 3, W, A, A}, {3, W, W, A, A}}},
        {"a symbol the wild may not stand in for", Pay({5, 5, 5, A, A}, 10), {}},
        {"wild and any positions are skipped", Pay({W, 3, A, 3, A}, 10), {{W, 3, A, W, A}}},
    };
    const SlotData d = Fixture();
    for (const auto& c : cases) {
        std::vector<std::vector<int>> got;
        for (const PayLine& v : GetWildLines(d, c.line)) {
            got.push_back(v.line);
            EXPECT_EQ(v.pay, c.line.pay) << c.name;
        }
        EXPECT_EQ(got, c.variants) << c.name;
    }
}

TEST(SlotWildTest, TheFullTableHoldsEachEntryFollowedByItsVariantsOnlyWhenWildIsUsed) {
    SlotData d = Fixture();
    d.payTable = {Pay({3, 3, 3, A, A}, 10), Pay({W, W, W, A, A}, 40)};
    // 3,3,3 brings itself and three variants, the all-wild entry only itself: 4 + 1 = 5. So index
    // 1 is the first variant and index 4 the second entry of the pay table.
    ASSERT_EQ(BuildPayTableFull(d).size(), 5u);
    EXPECT_EQ(BuildPayTableFull(d)[1].line, (std::vector<int>{3, W, 3, A, A}));
    EXPECT_EQ(BuildPayTableFull(d)[4].line, (std::vector<int>{W, W, W, A, A}));
    d.useWild = false;
    EXPECT_EQ(BuildPayTableFull(d).size(), 2u);
}

// Four scatters pay nothing although there is an entry for three, because the count must be equal,
// not merely reached. Five take index 2 over index 1, and the entry for 0 scatters does not pay
// even when none are shown.
TEST(SlotScatterTest, OnlyAnEntryForExactlyTheCountPaysAndALaterOneReplacesAnEarlier) {
    SlotData d = Fixture();
    d.scatterPayTable = {{3, 5, 10, 1, 1}, {5, 0, 20, 1, 1}, {5, 1, 25, 1, 1}, {0, 9, 9, 1, 1}};
    const struct {
        int count;
        int entry;
    } cases[] = {{3, 0}, {4, -1}, {5, 2}, {2, -1}, {0, -1}};
    for (const auto& c : cases) EXPECT_EQ(FindScatterWin(d, c.count), c.entry) << c.count;
    d.useScatter = false;
    EXPECT_EQ(FindScatterWin(d, 3), -1);
}

TEST(SlotJackpotTest, TheJackpotSymbolAndTypeFollowTheCountsAndTheFirstMetOnEqualCounts) {
    // Reels left to right, rows top to bottom.
    const Window equalCounts = {{{4, 0, 1}, {6, 2, 3}, {4, 6, 7}, {0, 4, 6}, {1, 2, 3}}};  // 4 x3, 6 x3, met first: 4
    // Only the top symbols of the first two reels change places. Both 4 and 6 still appear three
    // times, so the different winner comes from the reading order alone.
    const Window sixFirst = {{{6, 0, 1}, {4, 2, 3}, {4, 6, 7}, {0, 4, 6}, {1, 2, 3}}};
    const struct {
        const char* name;
        int symbol;
        // Symbols needed for each jackpot; 0 leaves that jackpot disabled.
        int mini, maxi, mega;
        Window w;
        JackPotType type;
        int winner;
    } cases[] = {
        {"any symbol, equal counts: the one met first", -1, 3, 0, 0, equalCounts, JackPotType::Mini, 4},
        {"any symbol, the other met first", -1, 3, 0, 0, sixFirst, JackPotType::Mini, 6},
        {"mega before maxi before mini", -1, 2, 3, 3, equalCounts, JackPotType::Mega, 4},
        {"maxi when mega needs more", -1, 2, 3, 4, equalCounts, JackPotType::Maxi, 4},
        {"too few", -1, 4, 0, 0, equalCounts, JackPotType::None, -1},
        {"a fixed symbol not shown", 5, 1, 0, 0, equalCounts, JackPotType::None, -1},
        {"a fixed symbol shown less than another", 1, 2, 0, 0, equalCounts, JackPotType::Mini, 1},
    };
    for (const auto& c : cases) {
        // The fixture's three rows matter here: the windows leave their fourth row at 0, and
        // counting it would give symbol 0 seven appearances, more than the three of 4 or 6.
        SlotData d = Fixture();
        d.jp_symbol_id = c.symbol;
        d.mini = {c.mini > 0, c.mini, 100};
        d.maxi = {c.maxi > 0, c.maxi, 1000};
        d.mega = {c.mega > 0, c.mega, 10000};
        const JackPotHit hit = GetJackPotWin(d, c.w);
        EXPECT_EQ(hit.type, c.type) << c.name;
        EXPECT_EQ(hit.symbol, c.winner) << c.name;
    }
    SlotData none = Fixture();  // no jackpot enabled
    EXPECT_EQ(GetJackPotWin(none, equalCounts).type, JackPotType::None);
}

TEST(SlotTotalsTest, TotalsSumPaysAndSpinsAndMultiplyTheMultipliersByTheirRules) {
    SlotData d = Fixture();
    d.payTable = {Pay({1, 1, 1, A, A}, 10, 2, 2, 0), Pay({2, 2, 2, A, A}, 20, 1, 0, 3),
                  Pay({3, 3, 3, A, A}, 5, 0, 3, 2)};
    d.scatterPayTable = {{3, 7, 10, 2, 1}};
    d.useWild = false;
    // Built only after the pay table, the scatter table and useWild are set, because the full
    // table is expanded here.
    Evaluator eval(d);
    // Middle row 1,1,1; top row 2,2,2; bottom row 3,3,3; three scatters on the last two reels.
    Window w = {{{2, 1, 3}, {2, 1, 3}, {2, 1, 3}, {S, 0, S}, {S, 4, 4}}};
    const SpinResult r = eval.Evaluate(w, 3);
    ASSERT_EQ(r.WinLinesCount(), 3);
    EXPECT_EQ(r.scatterCount, 3);
    EXPECT_EQ(r.WinCoins(), 10 + 20 + 5 + 7);
    EXPECT_EQ(r.PayMultiplier(), 2 * 3 * 2);  // a payMult of 0 is left out
    EXPECT_EQ(r.WinSpins(), 2 + 1 + 0 + 10);
    EXPECT_EQ(r.FreeSpinsMultiplier(), 1 * 3 * 2);  // 0 counts as 1; the scatter's 1 is left out
    // Only the selected lines count.
    const SpinResult one = eval.Evaluate(w, 1);
    EXPECT_EQ(one.WinLinesCount(), 1);
    EXPECT_EQ(one.WinCoins(), 10 + 7);
    const Evaluator::Totals t = eval.Quick(w, 3);
    // Quick hands out coins and spins with their multipliers applied: 42 x 12 = 504 coins and 13 x
    // 6 = 78 free spins.
    EXPECT_EQ(t.winCoins, int64_t(42) * 12);
    EXPECT_EQ(t.winSpins, 13 * 6);
}

// Twelve winning lines at a multiplier of 100 multiply to 10^24: past 64 bits.
TEST(SlotTotalsTest, MultipliersPast64BitsAreHeldAtTheLimitInsteadOfWrapping) {
    SlotData d = Fixture();
    // The same row is listed twelve times, so a single row of 7s wins twelve times and each win
    // multiplies both multipliers by 100.
    d.lines.assign(12, {1, 1, 1, 1, 1});
    d.payTable = {Pay({7, 7, 7, A, A}, 1, 1, 100, 100)};
    d.useWild = false;
    Evaluator eval(d);
    const Window w = Middle({7, 7, 7, 7, 7});
    const SpinResult r = eval.Evaluate(w, 12);
    ASSERT_EQ(r.WinLinesCount(), 12);
    // The SpinResult fields have 32 bits and the Totals fields 64, so the two evaluations stop at
    // different limits.
    EXPECT_EQ(r.PayMultiplier(), INT32_MAX);
    EXPECT_EQ(r.FreeSpinsMultiplier(), INT32_MAX);
    const Evaluator::Totals t = eval.Quick(w, 12);
    EXPECT_EQ(t.winCoins, INT64_MAX);
    EXPECT_EQ(t.winSpins, INT64_MAX);
}

TEST(SlotTotalsTest, ASpinWithoutLineScatterOrJackpotWinHasNoWin) {
    SlotData d = Fixture();
    d.payTable = {Pay({1, 1, 1, A, A}, 10)};
    d.scatterPayTable = {{3, 0, 10, 1, 1}};
    // Eleven is one more than the ten fill symbols Middle puts in the top and bottom rows, so the
    // fill cannot win the jackpot.
    d.mini = {true, 11, 100};
    Evaluator eval(d);
    // The outputs start at the opposite of what is expected, which shows that HasAnyWinn writes
    // all three even when it returns false.
    bool line = true, scatter = true;
    JackPotType jp = JackPotType::Mega;
    EXPECT_FALSE(eval.Evaluate(Middle({1, 1, 2, 1, 1}), 3).HasAnyWinn(line, scatter, jp));
    EXPECT_FALSE(line);
    EXPECT_FALSE(scatter);
    EXPECT_EQ(jp, JackPotType::None);
    EXPECT_TRUE(eval.Evaluate(Middle({1, 1, 1, 2, 3}), 3).HasAnyWinn(line, scatter, jp));
    EXPECT_TRUE(line);
    // A winning line that is not selected does not count.
    EXPECT_FALSE(eval.Evaluate(Middle({6, 6, 6, 6, 6}, 1), 1).HasAnyWinn(line, scatter, jp));
}

// The table lookup must give what walking the full table gives, for every window the real data
// can show: checked on random stops of the real strips and on random symbol lines.
TEST(SlotEvaluatorTest, TheLookupAgreesWithTheWalkOfTheFullTableOnTheRealData) {
    SlotDataResult r = LoadSlotDataFile(std::string(CLIENT_SOURCE_DIR) + "/assets/slot/slot_3x5.json");
    ASSERT_TRUE(r) << r.error;
    Evaluator eval(r.data);
    // A fixed seed, so that a failing sample comes up again on the next run.
    engine::Random random(99);
    const int symbols = int(r.data.slotIcons.size());
    for (int i = 0; i < 20000; ++i) {
        std::array<int, kReels> s{};
        // Symbols are drawn directly, not through the strips, so fives the strips seldom or never
        // line up are compared as well, including those where both answers are -1.
        for (int& x : s) x = random.Range(0, symbols);
        ASSERT_EQ(eval.LineEntry(s), FindLineWin(eval.payTableFull(), s));
    }
    for (int i = 0; i < 2000; ++i) {
        const Window w = MakeWindow(r.data, DrawStops(r.data, random));
        const SpinResult res = eval.Evaluate(w, 20);
        for (const LineWin& lw : res.lineWins) {
            std::array<int, kReels> s{};
            // Rebuilds the five symbols of the winning line from the row it crosses on each reel.
            for (int k = 0; k < kReels; ++k) s[k] = w[k][r.data.lines[lw.line][k]];
            ASSERT_EQ(lw.entry, FindLineWin(eval.payTableFull(), s));
        }
        const Evaluator::Totals t = eval.Quick(w, 20);
        // Widened before multiplying, since the product of two 32-bit totals may not fit in 32
        // bits.
        ASSERT_EQ(t.winCoins, int64_t(res.WinCoins()) * res.PayMultiplier());
        ASSERT_EQ(t.jackpot, res.jackpot.type);
    }
}

TEST(SlotModelTest, AWindowShowsConsecutiveStripStopsWrappingAtTheEnd) {
    SlotData d = Fixture();
    // Stop 9 is the last index of a ten-symbol strip, so its second row is already (9 + 1) % 10 =
    // 0.
    const Window w = MakeWindow(d, {0, 8, 9, 3, 5});
    EXPECT_EQ(w[0][0], 0);
    EXPECT_EQ(w[1][2], 0);  // 8, 9, then back to 0
    EXPECT_EQ(w[2][0], 9);
    EXPECT_EQ(w[2][1], 0);
}

TEST(SlotModelTest, JackpotsGrowByTheConstantOrByThePercentOfTheirStart) {
    SlotData d = Fixture();
    d.mini = {true, 3, 1000};
    // Disabled, so it must stay at 5000 in every case.
    d.maxi = {false, 4, 5000};
    d.mega = {true, 5, 12345};
    const struct {
        JackPotIncType type;
        int32_t value;
        int32_t mini, maxi, mega;
    } cases[] = {
        {JackPotIncType::Const, 7, 1007, 5000, 12352},
        {JackPotIncType::Percent, 1, 1010, 5000, 12345 + 123},
        {JackPotIncType::Const, 0, 1000, 5000, 12345},
    };
    for (const auto& c : cases) {
        d.jackPotIncType = c.type;
        d.jackPotIncValue = c.value;
        // Starts afresh for each case, so increments do not pile up from one case to the next.
        JackPotAmounts amounts{0, 1000, 5000, 12345};
        IncreaseJackPots(d, amounts);
        EXPECT_EQ(amounts, (JackPotAmounts{0, c.mini, c.maxi, c.mega}));
    }
}

}  // namespace
}  // namespace game::slot
