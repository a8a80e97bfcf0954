// The seat view: settlement arithmetic, clamped figures, held cards and faces by phase.
#include <gtest/gtest.h>

#include "core/resources/game_resources.h"
#include "engine/ui/graphics.h"
#include "tables/common/table_test_rooms.h"
#include "tables/shan/shan_test_support.h"
#include "tables/common/catch_panel.h"

namespace game {
using namespace game::shan;
namespace {

using testing::ShanTable;

struct SeatFixture {
    SeatFixture() {
        t.UseRoom(ShanTable::Recording("round_player")[0]);
        t.Enter();
        seat = t.game().players[0];
        seat->node()->SetActive(true);
        state().IsInGame = true;
    }
    /// The seat's state in the round: the table changes it, then the seat draws it.
    SeatState& state() { return t.game().StateOf(seat); }
    void Set(int64_t coins, int64_t bet, int64_t done) {
        SetCoins(coins);
        state().SetBet(bet);
        seat->DrawBet(true);
        state().SetDone(done);
        seat->DrawDone();
    }
    void SetCoins(int64_t coins) {
        state().SetCoins(coins);
        seat->DrawCoins();
    }
    /// A settlement step against the banker, as the result sequence makes it.
    void Settle(int64_t amount) { seat->DrawSettled(state().Settle(amount), amount); }
    void Bet(int64_t bet, int64_t done) {
        state().PlaceBet(bet, done);
        seat->DrawBetPlaced();
    }
    void Sit(const Gamer& gamer) {
        state().Sit(gamer, t.game().round().BankerPotCoin);
        seat->DrawSeat(gamer);
    }
    ShanTable t;
    Player* seat = nullptr;
};

TEST(ShanSeat, AddWinCoinsSettlesByTheLastStamp) {
    struct Case {
        const char* name;
        bool banker, winner;
        int32_t coins, bet, done, amount;
        int32_t betAfter, doneAfter, coinsAfter;  ///< right after the call
        int32_t coinsLater, betLater;             ///< 1.5 s later
    } cases[] = {
        {"winner B500 D0 a500", false, true, 5000, 500, 0, 500, 1000, 0, 5000, 6000, 0},
        {"winner B500 D200 a500", false, true, 5000, 500, 200, 500, 800, 400, 5000, 6200, 0},
        {"loser B500 D200 a1000", false, false, 5000, 500, 200, 1000, 0, 0, 4700, 4700, 0},
        {"loser B1000 D0 a500", false, false, 5000, 1000, 0, 500, 500, 0, 5000, 5000, 500},
        {"banker gains", true, false, 0, 10000, 0, 700, 10700, 0, 0, 0, 10700},
        {"banker pays", true, false, 0, 10000, 0, -400, 9600, 0, 0, 0, 9600},
    };
    for (const Case& c : cases) {
        SeatFixture f;
        f.state().IsBanker = c.banker;
        f.state().isWinner = c.winner;
        f.Set(c.coins, c.bet, c.done);
        f.Settle(c.amount);
        EXPECT_EQ(f.seat->BetCoin(), c.betAfter) << c.name;
        EXPECT_EQ(f.seat->BetDone(), c.doneAfter) << c.name;
        EXPECT_EQ(f.seat->PlayerCoin(), c.coinsAfter) << c.name;
        f.t.Advance(1.48);
        EXPECT_EQ(f.seat->PlayerCoin(), c.coinsAfter) << c.name << ": not before 1.5 s";
        f.t.Advance(0.04);
        EXPECT_EQ(f.seat->PlayerCoin(), c.coinsLater) << c.name;
        EXPECT_EQ(f.seat->BetCoin(), c.betLater) << c.name;
    }
}

// Server figures past 32 bits: the seat holds them in 64 bits and its labels show them limited to
// 32 bits, where the sums used to wrap round (a huge bet showed as a small one, a huge payout as
// nothing).
TEST(ShanSeat, HugeFiguresAreHeldWholeAndShownLimitedTo32Bits) {
    constexpr int64_t kMax = 2147483647;
    struct Case {
        const char* name;
        int64_t coins, bet;  ///< before
        int64_t pushedBet;   ///< a "bet" push (0: none)
        int64_t payout;      ///< a winner's settlement (0: none)
        int64_t heldCoins, heldBet;
        const char *coinText, *betText;  ///< once every count and the transfer are over
    } cases[] = {
        {"a bet of 3,000,000,000 on 10,000 coins", 10000, 0, 3000000000, 0, 0, 3000000000, "0", "2,147,483,647"},
        {"a bet of 2^32 + 500", 10000, 0, 4294967796, 0, 0, 4294967796, "0", "2,147,483,647"},
        {"a winner of 2,000,000,000 paid 2,000,000,000", 1000, 2000000000, 0, 2000000000, 4000001000, 0,
         "2,147,483,647", "0"},
    };
    for (const Case& c : cases) {
        SeatFixture f;
        f.Set(c.coins, c.bet, 0);
        f.t.Advance(1.1);
        if (c.pushedBet) f.Bet(c.pushedBet, 0);
        if (c.payout) {
            f.state().isWinner = true;
            f.Settle(c.payout);
            EXPECT_EQ(f.seat->Figures().bet, c.bet + c.payout) << c.name;
            EXPECT_EQ(f.seat->BetCoin(), kMax) << c.name;
        }
        f.t.Advance(3);
        EXPECT_EQ(f.seat->Figures().coins, c.heldCoins) << c.name;
        EXPECT_EQ(f.seat->Figures().bet, c.heldBet) << c.name;
        EXPECT_EQ(f.seat->txtPlayerCoin->text(), c.coinText) << c.name;
        EXPECT_EQ(f.seat->txtBetCoin->text(), c.betText) << c.name;
    }
}

TEST(ShanSeat, FiguresNeverShowBelowZeroAndCountOverOneSecond) {
    SeatFixture f;
    f.Set(100, 0, 0);
    f.t.Advance(1.1);
    f.SetCoins(-50);
    EXPECT_EQ(f.seat->PlayerCoin(), 0);
    f.t.Advance(2);
    EXPECT_EQ(f.seat->txtPlayerCoin->text(), "0");
    f.SetCoins(12345);
    f.t.Advance(0.5);
    EXPECT_NE(f.seat->txtPlayerCoin->text(), "12,345");
    f.t.Advance(0.52);
    EXPECT_EQ(f.seat->txtPlayerCoin->text(), "12,345");
}

// The second-bet label of a banker reads "BANK" even while a count was running on it; a seat made
// a player again with the same second bet shows the figure at once, with nothing to count.
TEST(ShanSeat, TheBankersSecondBetLabelKeepsBankAndAnUnchangedFigureIsWrittenAtOnce) {
    SeatFixture f;
    f.Set(1000, 0, 200);  // the second bet counts 0 -> 200
    f.t.Advance(0.3);
    f.Sit(Gamer{.Uid = "s", .Coins = "1000", .IsBanker = true});
    EXPECT_EQ(f.seat->txtBetDone->text(), "BANK");
    f.t.Advance(1.0);
    EXPECT_EQ(f.seat->txtBetDone->text(), "BANK");
    f.Sit(Gamer{.Uid = "s", .Coins = "1000", .BetAmount = "0", .BetAmountDone = "200"});
    EXPECT_EQ(f.seat->txtBetDone->text(), "200");
    EXPECT_EQ(f.seat->BetDone(), 200);
}

TEST(ShanSeat, OnlyTheThirdCardCallFillsTheThirdSlot) {
    SeatFixture f;
    std::vector<Card> three(3);
    three[0].NumberRank = 1, three[1].NumberRank = 2, three[2].NumberRank = 3;
    for (auto& c : three) c.SuitText = "clubs";
    f.state().HoldCards(three, CardsInfo{});
    for (int i = 0; i < 3; ++i) f.t.game().PlaceNextCard(f.seat);
    EXPECT_EQ(f.seat->PlacedCount(), 2);
    f.state().HoldThirdCard(three[2], CardsInfo{.Count = 3});
    f.t.game().PlaceNextCard(f.seat);
    EXPECT_EQ(f.seat->PlacedCount(), 3);
    EXPECT_EQ(f.seat->State().CardsInfo.Count, 3);
}

TEST(ShanSeat, ValueTestDependsOnTheBank) {
    struct Case {
        bool banker;
        int total, factor;
        bool pass;
    } cases[] = {{false, 4, 1, true}, {false, 3, 2, false}, {true, 4, 1, true},
                 {true, 3, 1, false}, {true, 3, 2, true},   {true, 2, 2, false}};
    for (const Case& c : cases) {
        SeatFixture f;
        f.state().IsBanker = c.banker;
        f.state().HoldCards({}, CardsInfo{.TotalNumberValue = c.total, .Factor = c.factor});
        EXPECT_EQ(f.seat->State().IsValuePass, c.pass) << c.banker << " " << c.total << " " << c.factor;
    }
}

TEST(ShanSeat, FacesAreNotShownWhileBettingOrAfterTheRound) {
    struct Case {
        GameState phase;
        bool faces;
    } cases[] = {{GameState::Bet, false}, {GameState::GameOver, false}, {GameState::LookCards, true}};
    for (const Case& c : cases) {
        SeatFixture f;
        Card a{.SuitText = "hearts", .NumberRank = 14}, b{.SuitText = "spades", .NumberRank = 13};
        f.state().PlaceAll({a, b});
        f.state().CardsInfo.Factor = 2;
        f.t.game().round().currentGameState = c.phase;
        f.seat->ShowCards();
        auto face = f.seat->cards[0]->sprite();
        bool isFace = face && face != GameResources::Instance->gameRes.cardCoverSmall;
        EXPECT_EQ(isFace, c.faces) << int(c.phase);
        EXPECT_EQ(f.seat->imgx2->activeSelf(), c.faces) << int(c.phase);
    }
}

// A progress of 3 s empties the ring in 2.5 s: half is left at 1.25 s and nothing at 2.5 s.
TEST(ShanSeat, CountdownRingEmptiesHalfASecondEarlyThenFansTheCards) {
    SeatFixture f;
    f.seat->ShowProgress(3);
    f.t.Advance(1.25);
    EXPECT_NEAR(f.seat->roundProgress->fillAmount(), 0.5f, 0.01f);
    f.t.Advance(1.25);
    EXPECT_EQ(f.seat->roundProgress->fillAmount(), 0.f);
    f.t.game().myPlayer->ShowProgress(3);  // never on the local seat
    EXPECT_EQ(f.t.game().myPlayer->roundProgress->fillAmount(), 0.f);
}

}  // namespace
}  // namespace game
