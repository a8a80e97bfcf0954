// The machine's return to player, computed exactly by enumerating every combination of stops, and
// estimated by playing spins through the same evaluation.
//
//   ExactFigures f = EnumerateStops(eval, 20);      // every stop of every reel: L1 x ... x L5 spins
//   double rtp = f.Return(20, 10);                   // 20 lines at line bet 10, free spins and jackpots in
//   SimulatedFigures s = Simulate(eval, 20, 10, 3'000'000, seed);
//
// How free spins and jackpots are counted. A free spin is the same draw and evaluation at no
// cost, and it may win further free spins, so one paid spin is worth E / (1 - F), where E is the
// expected win of one spin and F the expected number of free spins it wins (F < 1). A jackpot
// pays its current amount and goes back to its start value; each spin grows it by its
// increment, so in the long run a jackpot returns start x P(hit) + increment per spin played.
#pragma once

#include <cstdint>

#include "slot/slot_model.h"

namespace game::slot {

struct ExactFigures {
    int lines = 0;
    uint64_t combinations = 0;
    uint64_t lineCoins = 0;         ///< sum of (win coins x pay multiplier) over every combination
    uint64_t freeSpins = 0;         ///< sum of free spins won (x their multiplier)
    uint64_t hits = 0;              ///< combinations with any line, scatter or jackpot win
    uint64_t freeSpinTriggers = 0;  ///< combinations that win free spins
    uint64_t jackpots[4] = {};      ///< combinations per JackPotType
    double seconds = 0;             ///< how long the enumeration took

    /// Expected free spins won per spin (F above).
    double FreeSpinsPerSpin(int32_t lineBet) const;
    /// Return to player for `lines` lines at `lineBet`, free spins and jackpots counted. `lines`
    /// must be the count enumerated.
    double Return(const SlotData& data, int32_t lineBet) const;
    double HitRate() const { return double(hits) / double(combinations); }
    double FreeSpinRate() const { return double(freeSpinTriggers) / double(combinations); }
};

/// Evaluates every combination of stops with the first `lines` lines selected.
ExactFigures EnumerateStops(const Evaluator& eval, int lines);

struct SimulatedFigures {
    uint64_t paidSpins = 0;
    uint64_t freeSpins = 0;
    int64_t bet = 0;
    int64_t won = 0;
    double returnToPlayer = 0;
    double standardError = 0;  ///< of returnToPlayer, from the spread of the paid spins' returns
};

/// Plays `paidSpins` paid spins (and every free spin they win) as the machine does: stops drawn
/// uniformly from a generator seeded with `seed`, jackpots growing and resetting.
SimulatedFigures Simulate(const Evaluator& eval, int lines, int32_t lineBet, uint64_t paidSpins, uint64_t seed);

}  // namespace game::slot
