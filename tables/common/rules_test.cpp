// The banker table's arithmetic, case by case; the large cases are server figures near the 32-bit
// limit, where 32-bit sums used to wrap round to negative coins.
#include "tables/common/rules.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace game::rules {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The clamp case bets kMax / 2 + 1, which is 2^30: doubled it is 2^31, one past the 32-bit limit,
// so it is the smallest bet whose doubling has to clamp.
TEST(BankerTableRules, CatchAmountByViewer) {
    const struct {
        int32_t bet, factor;
        CatchViewer viewer;
        int32_t want;
    } cases[] = {
        {500, 1, CatchViewer::Banker, 500},
        {500, 2, CatchViewer::Banker, 1000},
        {500, 3, CatchViewer::Banker, 500},  // the banker's own view doubles for 2 only
        {500, 3, CatchViewer::Caught, 1500},
        {500, 5, CatchViewer::Other, 2500},
        {kMax / 2 + 1, 2, CatchViewer::Banker, kMax},
        {kMax, 5, CatchViewer::Other, kMax},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CatchAmount(c.bet, c.factor, c.viewer), c.want) << c.bet << " x" << c.factor;
}

// The loser rows turn on the main bet alone. 400 fits in 500, so 500 + 200 - 400 = 300 stays as
// the bet; 600 does not, although both bets hold 700, so the seat keeps 1000 + 700 - 600 = 1100 as
// coins. The -200 row shows that Settle itself does not stop at zero.
TEST(BankerTableRules, SettlementMovesBetsAndCoins) {
    const struct {
        const char* name;
        SeatFigures before;
        int64_t amount;
        bool banker, winner;
        SeatFigures want;
    } cases[] = {
        {"banker's pot grows", {9000, 4000, 0}, 500, true, false, {9000, 4500, 0}},
        {"winner doubles the second bet", {1000, 500, 200}, 600, false, true, {1000, 900, 400}},
        {"loser paid from his bets", {1000, 500, 200}, 400, false, false, {1000, 300, 0}},
        {"loser past his main bet pays from everything", {1000, 500, 200}, 600, false, false, {1100, 0, 0}},
        {"loser past everything", {1000, 500, 200}, 1900, false, false, {-200, 0, 0}},
        {"pot past 32 bits", {0, kMax, 0}, kMax, true, false, {0, int64_t(kMax) * 2, 0}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Settle(c.before, c.amount, c.banker, c.winner), c.want) << c.name;
    // The sum is about twice kMax, so it holds only while the figures stay 64-bit.
    EXPECT_EQ(Transfer({100, kMax, kMax}), (SeatFigures{100 + 2 * int64_t(kMax), 0, 0}));
    EXPECT_EQ(PlaceBet({1000, 0, 0}, 300, 200), (SeatFigures{500, 300, 200}));
}

TEST(BankerTableRules, FiguresAreClampedNotWrapped) {
    EXPECT_EQ(ClampFigure(int64_t(kMax) + 1), kMax);
    EXPECT_EQ(ClampFigure(-int64_t(kMax) - 10), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ParseInt32("4294967796"), kMax);  // 2^32 + 500: its low 32 bits would read 500
    EXPECT_EQ(ParseInt32(" 300.0 "), 300);
}

// In the second row mySeat 8 lies above the seats tried, so only the comparison with firstEmpty
// can shift a view: seat 3 is past 2 and moves to 2, seat 1 stays. The first row sets firstEmpty
// to 8 to test mySeat alone in the same way.
TEST(BankerTableRules, OtherSeatViewSkipsTheLocalSeat) {
    const struct {
        int seat, mySeat, firstEmpty, want;
    } cases[] = {
        {0, 3, 8, 0}, {2, 3, 8, 2}, {4, 3, 8, 3}, {7, 3, 8, 6},  // seated at 3
        {1, 8, 2, 1}, {3, 8, 2, 2},                              // not seated: the first empty seat counts
    };
    for (const auto& c : cases)
        EXPECT_EQ(OtherSeatView(c.seat, c.mySeat, c.firstEmpty), c.want) << c.seat << " from " << c.mySeat;
}

TEST(BankerTableRules, OtherPlayersKeepTheServersSeatOrderWithTheLocalSeatTakenOut) {
    struct Case {
        std::vector<std::string> seats;
        std::string gamer;
        std::optional<int> view;
    } cases[] = {
        {{"A", "me", "B", "C"}, "A", 0},
        {{"A", "me", "B", "C"}, "B", 1},
        {{"A", "me", "B", "C"}, "C", 2},
        {{"me", "", "B", "", "C"}, "B", 1},
        {{"me", "", "B", "", "C"}, "C", 3},
        // Not listed: the first empty seat stands for the local one.
        {{"A", "", "B", "C"}, "A", 0},
        {{"A", "", "B", "C"}, "B", 1},
        {{"A", "B", "C"}, "A", std::nullopt},  // not listed and no empty seat: nowhere to go
        {{"A", "me"}, "ghost", std::nullopt},
        {{"A", "me"}, "me", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SeatView(c.seats, "me", c.gamer), c.view) << c.gamer;
}

}  // namespace
}  // namespace game::rules
