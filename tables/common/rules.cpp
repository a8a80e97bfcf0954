/*
 * Pure functions for a banker table's money and seat numbering; none keeps state, so a caller
 * passes a seat's figures in and stores the returned copy itself.
 */
#include "tables/common/rules.h"

namespace game::rules {

int32_t CatchAmount(int32_t bet, int32_t bankerFactor, CatchViewer viewer) {
    if (viewer == CatchViewer::Banker) return ClampFigure(bankerFactor == 2 ? int64_t(bet) * 2 : int64_t(bet));
    return ClampFigure(int64_t(bet) * bankerFactor);
}

SeatFigures Settle(SeatFigures f, int64_t a, bool isBanker, bool isWinner) {
    if (isBanker) return {f.coins, f.bet + a, f.done};
    // Bets 500 and 200 with amount 600 become 900 and 400: the 700 staked plus the 600 won.
    if (isWinner) return {f.coins, a + f.bet - f.done, 2 * f.done};
    if (f.bet < a) return {f.bet + f.coins + f.done - a, 0, 0};
    return {f.coins, f.bet + f.done - a, 0};
}

SeatFigures Transfer(SeatFigures f) {
    return {f.coins + f.bet + f.done, 0, 0};
}

SeatFigures PlaceBet(SeatFigures f, int64_t bet, int64_t done) {
    return {f.coins - bet - done, bet, done};
}

int OtherSeatView(int seat, int mySeat, int firstEmpty) {
    return (seat > mySeat || seat > firstEmpty) ? seat - 1 : seat;
}

}  // namespace game::rules
