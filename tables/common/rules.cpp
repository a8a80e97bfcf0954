/*
 * Holds the table's arithmetic as functions without state: figures come in by value and go out as
 * a new set, which the caller stores. A winner's round runs through Settle and then Transfer,
 * while SeatView turns a seat list into the two limits that OtherSeatView compares against.
 */
#include "tables/common/rules.h"

#include <limits>

namespace game::rules {

int32_t CatchAmount(int32_t bet, int32_t bankerFactor, CatchViewer viewer) {
    // The bet is widened before the product is taken, so only the clamp limits the result.
    if (viewer == CatchViewer::Banker) return ClampFigure(bankerFactor == 2 ? int64_t(bet) * 2 : int64_t(bet));
    return ClampFigure(int64_t(bet) * bankerFactor);
}

SeatFigures Settle(SeatFigures f, int64_t a, bool isBanker, bool isWinner) {
    if (isBanker) return {f.coins, f.bet + a, f.done};
    // Coins 1000, bets 500 and 200, amount 600: the bets become 900 and 400, and Transfer then
    // makes 2300 coins, exactly 600 above the old total.
    if (isWinner) return {f.coins, a + f.bet - f.done, 2 * f.done};
    // Only the main bet is compared: with the same seat and a loss of 600, everything is pooled
    // into 1100 coins although both bets together cover it.
    if (f.bet < a) return {f.bet + f.coins + f.done - a, 0, 0};
    return {f.coins, f.bet + f.done - a, 0};
}

SeatFigures Transfer(SeatFigures f) {
    return {f.coins + f.bet + f.done, 0, 0};
}

SeatFigures PlaceBet(SeatFigures f, int64_t bet, int64_t done) {
    return {f.coins - bet - done, bet, done};
}

SeatFigures AddBet(SeatFigures f, int64_t amount) {
    return {f.coins - amount, f.bet + amount, f.done};
}

int OtherSeatView(int seat, int mySeat, int firstEmpty) {
    return (seat > mySeat || seat > firstEmpty) ? seat - 1 : seat;
}

std::optional<int> SeatView(const std::vector<std::string>& seats, std::string_view localUid,
                            std::string_view gamerUid) {
    if (gamerUid.empty() || gamerUid == localUid) return std::nullopt;
    auto pos = [&seats](std::string_view uid) -> int {
        for (std::size_t i = 0; i < seats.size(); ++i)
            if (seats[i] == uid) return int(i);
        return -1;
    };
    const int seat = pos(gamerUid);
    if (seat < 0) return std::nullopt;
    const int listed = pos(localUid);
    // A listed local player's own seat is the one skipped; an unlisted one is taken to hold the
    // first empty seat (none: every seat moves up).
    const int mySeat = listed >= 0 ? listed : int(seats.size());
    const int firstEmpty = listed >= 0 ? std::numeric_limits<int>::max() : pos("");
    const int view = OtherSeatView(seat, mySeat, firstEmpty);
    // With no empty seat firstEmpty is -1, so seat 0 would get view -1 and has no place, while
    // seat 1 gets view 0.
    if (view < 0) return std::nullopt;
    return view;
}

}  // namespace game::rules
