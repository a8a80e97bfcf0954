// The arithmetic of a banker table, as pure functions: what a catch moves, how a settlement
// changes a seat's figures, and which seat view a server seat lands on. The seat views and the
// table's sequences call these; the tests state each rule as a table of cases.
//
//   int32_t amount = rules::CatchAmount(bet, bankerFactor, rules::CatchViewer::Other);
//   SeatFigures after = rules::Settle({coins, bet, done}, amount, isBanker, isWinner);
//
// Sums are taken in 64 bits and limited to the 32-bit figures the seats keep, so server figures
// near the 32-bit limit neither wrap round nor overflow.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/figures.h"

namespace game::rules {

/// A server figure as a 32-bit figure (an avatar number).
inline int32_t ParseInt32(std::string_view text) {
    return ParseFigure(text);
}
/// A server figure as the 64-bit figure a seat holds (0 when it is not a number).
inline int64_t ParseAmount(std::string_view text) {
    return ParseInteger(text).value_or(0);
}

/// Whose screen shows a banker's catch that the banker won.
enum class CatchViewer {
    Banker,  ///< the banker's own: the caught bet doubles only for a factor of 2
    Caught,  ///< the caught player's: bet times the banker's factor
    Other,   ///< everyone else's: the same as the caught player's
};
/// What moves from the caught seat to the banker.
int32_t CatchAmount(int32_t bet, int32_t bankerFactor, CatchViewer viewer);

/// A seat's three figures: its coins, its main bet and its second bet.
struct SeatFigures {
    int64_t coins = 0, bet = 0, done = 0;
    bool operator==(const SeatFigures&) const = default;
};
/// The figures after the seat settles `amount` against the banker: the banker's pot grows by it;
/// a winner's bets grow by it (the second bet doubled) before they go to his coins; a loser pays
/// it from his bets and, when they do not cover it, from his coins.
SeatFigures Settle(SeatFigures f, int64_t amount, bool isBanker, bool isWinner);
/// Bets returned to the coins (a winner's payout, a lone player's bets at game over).
SeatFigures Transfer(SeatFigures f);
/// A "bet" push: the bets are set and taken from the coins held before.
SeatFigures PlaceBet(SeatFigures f, int64_t bet, int64_t done);
/// One more bet of a round that adds bets up (Tiger and Dragon): onto the bet, off the coins.
SeatFigures AddBet(SeatFigures f, int64_t amount);

/// The view among the other seats (`players`) for the player at server seat `seat`, seen from a
/// local player at `mySeat`; a local player with no seat yet counts as sitting at the first empty
/// seat `firstEmpty`. The server's seats skip the local one, so the seats after it move up one.
int OtherSeatView(int seat, int mySeat, int firstEmpty);
/// The same from the server's seat list (user ids in seat order, "" for an empty seat): the index
/// into `players` of `gamerUid`. A local player not listed stands at the first empty seat. None
/// when the gamer is not listed or is the local player.
std::optional<int> SeatView(const std::vector<std::string>& seats, std::string_view localUid,
                            std::string_view gamerUid);

}  // namespace game::rules
