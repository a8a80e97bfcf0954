// The settlement of one spin: from the evaluation of the reels and the stake it was played for, the
// coins it pays (line win and jackpot), the free spins it awards and leaves, whether the free
// games go on or end, and whether the win is a big one. A pure function of the model: the scene's
// controller calls it once the reels stop and then only sequences the reels, windows and sounds
// by what it answers.
//
//   SpinStake stake{controls.LineBet, controls.SelectedLinesCount, controls.JackPots(),
//                   isFreeSpin, controls.FreeSpins, controls.autoPlayFreeSpins};
//   SpinSettlement s = SettleSpin(data, eval.Evaluate(window, stake.selectedLines), stake);
//   report.win_amount = s.ReportedWin();                   // 32 bits where it is shown or sent
//
// Figures are held in 64 bits, products saturating, and limited to 32 bits by the one rule of
// core/figures.h where a 32-bit figure is shown or sent.
#pragma once

#include <cstdint>

#include "slot/slot_model.h"

namespace game::slot {

/// What a spin was played for, and the machine's state when its reels stopped.
struct SpinStake {
    int32_t lineBet = 0;
    int32_t selectedLines = 0;
    /// Each jackpot's amount by type before this spin grows them (None's is 0).
    JackPotAmounts jackPots{};
    bool freeSpin = false;      ///< this spin was one of the free spins
    int64_t freeSpinsLeft = 0;  ///< free spins left, this one already taken
    bool autoPlayFreeSpins = true;
};

/// A line win of at least this many times the total bet (line bet x lines) is a big win.
inline constexpr int64_t kBigWinTimesBet = 10;

struct SpinSettlement {
    bool anyWin = false;  ///< a selected line, a scatter pay or a jackpot won
    JackPotType jackpot = JackPotType::None;
    int64_t lineWin = 0;         ///< coins x pay multiplier (x line bet when the machine says so)
    int64_t jackpotCoins = 0;    ///< the amount of the jackpot won; 0 without one
    int64_t freeSpinsWon = 0;    ///< spins x free-spin multiplier (x line bet when the machine says so)
    int64_t freeSpinsLeft = 0;   ///< after this spin's award
    bool bigWin = false;         ///< a line win of at least kBigWinTimesBet x the total bet
    bool playFreeSpins = false;  ///< the next spin starts by itself, as a free one
    bool endFreeGames = false;   ///< this free spin ends the free games

    int64_t WinAmount() const;  ///< line win + jackpot coins (saturating)
    bool PaysJackPot() const { return jackpot != JackPotType::None && jackpotCoins >= 1; }
    // As shown and sent.
    int32_t ReportedWin() const;
    int32_t ReportedJackPot() const;
    int32_t ReportedFreeSpins() const;
};

SpinSettlement SettleSpin(const SlotData& data, const SpinResult& result, const SpinStake& stake);

}  // namespace game::slot
