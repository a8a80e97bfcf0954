// One spin's settlement from tables of cases: no scene, no widgets, the evaluation written by hand.
#include "slot/slot_settlement.h"

#include <gtest/gtest.h>

#include <climits>
#include <utility>

namespace game::slot {
namespace {

// Feeds SettleSpin hand-written evaluations and stakes and compares every figure with a worked
// result. Machine sets the two line bet switches, Result the totals of the reels and Stake the
// bet, so each case names only what it varies. The tables cover line wins, jackpots, free spins
// and the big win threshold, and the last test pushes the figures past 32 and 64 bits.
SlotData Machine(bool lineBetMultiplies = true, bool lineBetMultipliesFreeSpins = false) {
    SlotData d;
    d.useLineBetMultiplier = lineBetMultiplies;
    d.useLineBetFreeSpinMultiplier = lineBetMultipliesFreeSpins;
    return d;
}

/// An evaluation with these totals; `line` says whether a selected line won (else nothing did,
/// unless a jackpot is given).
SpinResult Result(int32_t coins, int32_t payMult, int32_t spins = 0, int32_t spinMult = 1,
                  JackPotType jackpot = JackPotType::None, bool line = true) {
    // The win entry and the totals are set apart from each other, so a case can have a winning
    // line that pays 0 coins, or a jackpot with no line at all.
    SpinResult r;
    if (line) r.lineWins.push_back({0, 0});
    r.winCoins = coins;
    r.payMultiplier = payMult;
    r.winSpins = spins;
    r.freeSpinsMultiplier = spinMult;
    r.jackpot.type = jackpot;
    return r;
}

// Everything else keeps its default: a paid spin, all jackpots 0, no free spins left and free
// spins played by themselves.
SpinStake Stake(int32_t lineBet, int32_t lines) {
    SpinStake s;
    s.lineBet = lineBet;
    s.selectedLines = lines;
    return s;
}

// First row: 30 x 2 = 60, then x line bet 10 = 600; with the switch off it stays 60. The 20
// selected lines do not enter the line win, only the total bet.
TEST(SlotSettlementTest, TheLineWinIsCoinsTimesThePayMultiplierTimesTheLineBetWhenTheMachineSaysSo) {
    const struct {
        int32_t coins, payMult, lineBet;
        bool lineBetMultiplies;
        int64_t lineWin;
    } cases[] = {
        {30, 2, 10, true, 600},
        {30, 2, 10, false, 60},
        {7, 1, 1, true, 7},
        {0, 5, 10, true, 0},
    };
    for (const auto& c : cases) {
        const SpinSettlement s =
            SettleSpin(Machine(c.lineBetMultiplies), Result(c.coins, c.payMult), Stake(c.lineBet, 20));
        // Holds for the 0-coin row too, since Result still records a winning line there.
        EXPECT_TRUE(s.anyWin);
        EXPECT_EQ(s.lineWin, c.lineWin) << c.coins << " x " << c.payMult << " at " << c.lineBet;
        EXPECT_EQ(s.ReportedWin(), c.lineWin);
        EXPECT_EQ(s.ReportedJackPot(), 0);
    }
}

TEST(SlotSettlementTest, EachJackpotTypePaysItsOwnAmountOnTopOfTheLineWin) {
    SpinStake stake = Stake(10, 20);
    // SettleSpin indexes this array by the jackpot type, so the order must be None, Mini, Maxi,
    // Mega, and None's entry must stay 0 or a spin without a jackpot would pay it.
    stake.jackPots = {0, 700, 8'000, 90'000};
    const struct {
        JackPotType type;
        bool line;
        int64_t jackpotCoins;
    } cases[] = {
        {JackPotType::None, true, 0},      {JackPotType::Mini, true, 700},    {JackPotType::Maxi, true, 8'000},
        {JackPotType::Mega, true, 90'000}, {JackPotType::Maxi, false, 8'000},  // the jackpot alone is a win
    };
    for (const auto& c : cases) {
        const SpinSettlement s = SettleSpin(Machine(), Result(c.line ? 5 : 0, 1, 0, 1, c.type, c.line), stake);
        // 5 coins x multiplier 1 x line bet 10 = 50; without a line the jackpot is the whole win.
        const int64_t line = c.line ? 50 : 0;
        EXPECT_TRUE(s.anyWin);
        EXPECT_EQ(s.jackpot, c.type);
        EXPECT_EQ(s.jackpotCoins, c.jackpotCoins) << int(c.type);
        EXPECT_EQ(s.PaysJackPot(), c.type != JackPotType::None);
        EXPECT_EQ(s.WinAmount(), line + c.jackpotCoins);
        EXPECT_EQ(s.ReportedWin(), line + c.jackpotCoins);
        EXPECT_EQ(s.ReportedJackPot(), c.jackpotCoins);
    }
}

TEST(SlotSettlementTest, AJackpotWhoseAmountIsNothingIsReportedButNotPaid) {
    SpinStake stake = Stake(10, 20);
    stake.jackPots = {0, 0, 8'000, 90'000};
    // Mini's amount is 0 here. The type alone makes anyWin true, while PaysJackPot also asks for
    // at least one coin.
    const SpinSettlement s = SettleSpin(Machine(), Result(0, 1, 0, 1, JackPotType::Mini, false), stake);
    EXPECT_TRUE(s.anyWin);
    EXPECT_FALSE(s.PaysJackPot());
    EXPECT_EQ(s.ReportedWin(), 0);
}

// The award is added before the end is decided, so a last free spin that wins 5 leaves 0 + 5 and
// the games go on. With automatic play off, a free spin ends them even with 2 left.
TEST(SlotSettlementTest, FreeSpinsAreAwardedAndTheFreeGamesGoOnOrEnd) {
    const struct {
        const char* what;
        bool freeSpin;
        int64_t leftBefore;  // this spin already taken
        int32_t spins, spinMult;
        bool lineBetMultiplies, autoPlay, wins;
        int64_t won, left;
        bool play, end;
    } cases[] = {
        {"a paid spin wins spins x multiplier", false, 0, 3, 2, false, true, true, 6, 6, true, false},
        {"x the line bet when the machine says so", false, 0, 3, 1, true, true, true, 15, 15, true, false},
        {"a paid spin that loses has none to play", false, 0, 0, 1, false, true, false, 0, 0, false, false},
        {"the last free spin loses: the free games end", true, 0, 0, 1, false, true, false, 0, 0, false, true},
        {"the last free spin wins more: they go on", true, 0, 5, 1, false, true, true, 5, 5, true, false},
        {"a free spin that loses with more left", true, 2, 0, 1, false, true, false, 0, 2, true, false},
        {"free spins not played by themselves end each time", true, 2, 0, 1, false, false, false, 0, 2, false, true},
        {"won while free spins are left: they add up", true, 4, 2, 3, false, true, true, 6, 10, true, false},
    };
    for (const auto& c : cases) {
        // Line bet 5 shows only in the row that multiplies by it: 3 x 1 x 5 = 15. In the last row
        // 2 x 3 = 6 joins the 4 already left, making 10.
        SpinStake stake = Stake(5, 20);
        stake.freeSpin = c.freeSpin;
        stake.freeSpinsLeft = c.leftBefore;
        stake.autoPlayFreeSpins = c.autoPlay;
        const SpinSettlement s = SettleSpin(Machine(true, c.lineBetMultiplies),
                                            Result(0, 1, c.spins, c.spinMult, JackPotType::None, c.wins), stake);
        EXPECT_EQ(s.anyWin, c.wins) << c.what;
        EXPECT_EQ(s.freeSpinsWon, c.won) << c.what;
        EXPECT_EQ(s.ReportedFreeSpins(), c.won) << c.what;
        EXPECT_EQ(s.freeSpinsLeft, c.left) << c.what;
        EXPECT_EQ(s.playFreeSpins, c.play) << c.what;
        EXPECT_EQ(s.endFreeGames, c.end) << c.what;
    }
}

TEST(SlotSettlementTest, ABigWinIsALineWinOfAtLeastTenTimesTheTotalBet) {
    const struct {
        int32_t coins, lineBet, lines;
        bool bigWin;
    } cases[] = {
        {10, 10, 1, true},    // 100 = 10 x 10
        {9, 10, 1, false},    // 90
        {100, 5, 20, false},  // 500: five times a total bet of 100
        {200, 5, 20, true},   // 1000 = 10 x 100
        {199, 5, 20, false},  // 995
        {0, 10, 1, false},    // nothing won is never big
    };
    // The line bet multiplies both the win and the total bet here, so it cancels out: with a pay
    // multiplier of 1, a win is big from 10 coins per selected line, which is 200 coins on 20
    // lines.
    for (const auto& c : cases) {
        const SpinSettlement s = SettleSpin(Machine(), Result(c.coins, 1), Stake(c.lineBet, c.lines));
        EXPECT_EQ(s.bigWin, c.bigWin) << s.lineWin << " at " << c.lineBet << " x " << c.lines;
    }
    // Exactly ten times, and one coin less, with the line bet not multiplying.
    for (const auto& [coins, big] : {std::pair{100, true}, std::pair{99, false}}) {
        // With the switch off, the coins themselves are measured against 10 x (10 x 1) = 100.
        const SpinSettlement s = SettleSpin(Machine(false), Result(coins, 1), Stake(10, 1));
        EXPECT_EQ(s.bigWin, big) << coins;
    }
}

TEST(SlotSettlementTest, HugeFiguresAreHeldWithoutWrappingAndLimitedTo32BitsWhereReported) {
    // The total bet, INT32_MAX squared, is about 4.6e18 and still fits in 64 bits, so SettleSpin
    // can multiply it plainly. One more factor, such as the line bet or the ten of the big win
    // rule, goes past the limit and must saturate.
    SpinStake stake = Stake(INT32_MAX, INT32_MAX);
    stake.jackPots = {0, INT64_MAX, 0, 0};
    stake.freeSpin = true;
    stake.freeSpinsLeft = INT32_MAX;
    const SpinSettlement s =
        SettleSpin(Machine(true, true), Result(INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, JackPotType::Mini), stake);
    EXPECT_EQ(s.lineWin, INT64_MAX);
    // Both parts are already at the limit, so this checks that the sum saturates instead of
    // turning negative.
    EXPECT_EQ(s.WinAmount(), INT64_MAX);
    EXPECT_EQ(s.ReportedWin(), INT32_MAX);
    EXPECT_EQ(s.ReportedJackPot(), INT32_MAX);
    EXPECT_EQ(s.freeSpinsWon, INT64_MAX);
    EXPECT_EQ(s.freeSpinsLeft, INT64_MAX);
    EXPECT_EQ(s.ReportedFreeSpins(), INT32_MAX);
    EXPECT_TRUE(s.bigWin) << "ten times a bet past 64 bits is held at the limit too";
    // A free spin with spins left and automatic play on, the default, does not end the free games.
    EXPECT_FALSE(s.endFreeGames);

    // Past 32 bits but within 64: held exactly, reported at the limit.
    const SpinSettlement t = SettleSpin(Machine(), Result(1'000'000, 3, 0), Stake(1'000, 20));
    EXPECT_EQ(t.lineWin, 3'000'000'000);
    EXPECT_EQ(t.ReportedWin(), INT32_MAX);
}

}  // namespace
}  // namespace game::slot
