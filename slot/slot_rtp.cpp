/*
 * Works out what the machine returns per coin bet, in two independent ways. EnumerateStops runs
 * every stop combination once through Evaluator::Quick and keeps sums that do not depend on the
 * line bet; ExactFigures::Return then turns them into a return for a given bet. Simulate plays
 * random paid spins with their free spins and growing jackpots, and gives an estimate with its
 * standard error.
 */
#include "slot/slot_rtp.h"

#include <chrono>
#include <cmath>

#include "engine/time/random.h"

namespace game::slot {

namespace {
// A win pays the start amount plus what has been added since the last win. The start therefore
// counts by its hit rate, while increments count in full on each spin, as they are paid out sooner
// or later by a jackpot that can be hit. A start of 1000 hit once in 10,000 combinations, growing
// by 1 percent, gives 0.1 + 10 coins per spin.
double JackpotReturnPerSpin(const SlotData& data, const uint64_t* hits, uint64_t combinations) {
    double r = 0;
    for (JackPotType t : kJackPots) {
        const JackPotSetting& s = *data.JackPot(t);
        if (!s.use) continue;
        r += double(s.start) * double(hits[int(t)]) / double(combinations);
        r += data.jackPotIncType == JackPotIncType::Const ? double(data.jackPotIncValue)
                                                          : double(int64_t(s.start) * data.jackPotIncValue / 100);
    }
    return r;
}
}  // namespace

double ExactFigures::FreeSpinsPerSpin(int32_t lineBet) const {
    return double(freeSpins) / double(combinations);
}

double ExactFigures::Return(const SlotData& data, int32_t lineBet) const {
    const double lineWin = double(lineCoins) / double(combinations) * (data.useLineBetMultiplier ? lineBet : 1);
    double f = FreeSpinsPerSpin(lineBet) * (data.useLineBetFreeSpinMultiplier ? lineBet : 1);
    if (f >= 1) return INFINITY;  // free spins that win more free spins than they use never end
    const double perSpin = lineWin + JackpotReturnPerSpin(data, jackpots, combinations);
    // Each spin brings f further spins on average, so one paid spin leads to 1 + f + f^2 + ... = 1
    // / (1 - f) spins. With 16 coins per spin, f = 0.2 and a stake of 20, that is 16 / 0.8 / 20 =
    // 1.
    return perSpin / (1 - f) / (double(lines) * lineBet);
}

// Each combination has equal weight, matching one uniform stop per reel. Every strip needs at
// least one symbol, because rows are taken modulo its length.
ExactFigures EnumerateStops(const Evaluator& eval, int lines) {
    const auto t0 = std::chrono::steady_clock::now();
    const SlotData& d = eval.data();
    ExactFigures f;
    f.lines = lines;
    Stops s{};
    int len[kReels];
    for (int r = 0; r < kReels; ++r) len[r] = int(d.reels[std::size_t(r)].size());
    Window w{};
    // Odometer over the stops; only the reel that moved gets its column refreshed.
    auto column = [&](int r) {
        const auto& strip = d.reels[std::size_t(r)];
        for (int row = 0; row < d.rows; ++row)
            w[std::size_t(r)][std::size_t(row)] = strip[std::size_t((s[std::size_t(r)] + row) % len[r])];
    };
    // All columns must be filled before the first evaluation, since the loop refreshes only those
    // that move.
    for (int r = 0; r < kReels; ++r) column(r);
    for (;;) {
        const Evaluator::Totals t = eval.Quick(w, lines);
        ++f.combinations;
        f.lineCoins += uint64_t(t.winCoins);
        f.freeSpins += uint64_t(t.winSpins);
        f.hits += (t.lineOrScatterWin || t.jackpot != JackPotType::None) ? 1 : 0;
        f.freeSpinTriggers += t.winSpins > 0 ? 1 : 0;
        ++f.jackpots[int(t.jackpot)];
        int r = kReels - 1;
        // The last reel turns fastest. With ten stops each, 0,0,0,0,9 wraps the last reel to 0 and
        // carries into the fourth, giving 0,0,0,1,0; a carry past the first reel means every
        // combination has been seen.
        while (r >= 0 && ++s[std::size_t(r)] == len[r]) {
            s[std::size_t(r)] = 0;
            column(r);
            --r;
        }
        if (r < 0) break;
        column(r);
    }
    f.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return f;
}

SimulatedFigures Simulate(const Evaluator& eval, int lines, int32_t lineBet, uint64_t paidSpins, uint64_t seed) {
    const SlotData& d = eval.data();
    engine::Random random(seed);
    SimulatedFigures out;
    const JackPotAmounts starts = JackPotStarts(d);
    JackPotAmounts jackPots = starts;
    const int64_t stake = int64_t(lineBet) * lines;
    double sum = 0, sumSq = 0;
    for (uint64_t i = 0; i < paidSpins; ++i) {
        int64_t won = 0;
        int64_t freeLeft = 0;
        bool paid = true;
        // A paid spin and all free spins that follow from it form one sample. Free spins can win
        // more, so the loop relies on data where they average less than one per spin.
        while (paid || freeLeft > 0) {
            if (!paid) {
                --freeLeft;
                ++out.freeSpins;
            }
            paid = false;
            const Evaluator::Totals t = eval.Quick(MakeWindow(d, DrawStops(d, random)), lines);
            won += t.winCoins * (d.useLineBetMultiplier ? lineBet : 1);
            freeLeft += t.winSpins * (d.useLineBetFreeSpinMultiplier ? lineBet : 1);
            // Grown before the payout, so a winning spin also collects its own increment.
            IncreaseJackPots(d, jackPots);
            // None's entry is 0 and stays 0: no branch per jackpot.
            const std::size_t hit = std::size_t(t.jackpot);
            won += jackPots[hit];
            jackPots[hit] = starts[hit];
        }
        ++out.paidSpins;
        out.bet += stake;
        out.won += won;
        const double x = double(won) / double(stake);
        sum += x;
        sumSq += x * x;
    }
    const double n = double(out.paidSpins);
    out.returnToPlayer = sum / n;
    // Rounding can push the variance slightly below zero, which would make the root NaN; hence the
    // floor at 0.
    out.standardError = std::sqrt(std::max(0.0, sumSq / n - out.returnToPlayer * out.returnToPlayer) / n);
    return out;
}

}  // namespace game::slot
