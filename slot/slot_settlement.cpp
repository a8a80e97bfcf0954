#include "slot/slot_settlement.h"

#include "core/figures.h"

namespace game::slot {

int64_t SpinSettlement::WinAmount() const {
    return SaturatingSum(lineWin, jackpotCoins);
}

int32_t SpinSettlement::ReportedWin() const {
    return ClampFigure(WinAmount());
}

int32_t SpinSettlement::ReportedJackPot() const {
    return ClampFigure(jackpotCoins);
}

int32_t SpinSettlement::ReportedFreeSpins() const {
    return ClampFigure(freeSpinsWon);
}

SpinSettlement SettleSpin(const SlotData& data, const SpinResult& result, const SpinStake& stake) {
    SpinSettlement s;
    bool hasLineWin = false, hasScatterWin = false;
    s.anyWin = result.HasAnyWinn(hasLineWin, hasScatterWin, s.jackpot);
    s.lineWin = SaturatingProduct(result.WinCoins(), result.PayMultiplier());
    if (data.useLineBetMultiplier) s.lineWin = SaturatingProduct(s.lineWin, stake.lineBet);
    s.jackpotCoins = stake.jackPots[std::size_t(s.jackpot)];
    s.freeSpinsWon = SaturatingProduct(result.WinSpins(), result.FreeSpinsMultiplier());
    if (data.useLineBetFreeSpinMultiplier) s.freeSpinsWon = SaturatingProduct(s.freeSpinsWon, stake.lineBet);

    const int64_t totalBet = int64_t(stake.lineBet) * stake.selectedLines;
    s.bigWin = s.lineWin >= 1 && s.lineWin >= SaturatingProduct(kBigWinTimesBet, totalBet);
    s.freeSpinsLeft = SaturatingSum(stake.freeSpinsLeft, s.freeSpinsWon);
    s.playFreeSpins = stake.autoPlayFreeSpins && s.freeSpinsLeft > 0;
    // The free games end on the spin that leaves none, or on every free spin when they are not
    // played by themselves; a losing last free spin ends them too, so their end follows their start.
    s.endFreeGames = stake.freeSpin && (s.freeSpinsLeft == 0 || !stake.autoPlayFreeSpins);
    return s;
}

}  // namespace game::slot
