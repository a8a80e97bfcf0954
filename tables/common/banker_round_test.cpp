// The round model alone: sequences of pushes applied to a BankerRound, and the settlement steps of
// the result sequence, checked on the seats' state and on the figures a label would show.
#include "tables/common/banker_round.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/figures.h"

namespace game {
namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

/// A round of three: the local player at seat 0, another player at 1, the banker at 2.
struct Round {
    explicit Round(const std::string& coins = "10000", const std::string& bankerCoins = "50000", int64_t pot = 20000) {
        round.SetSeats(3, 3, 2);
        round.BankerPotCoin = pot;
        round.Sit(0, Gamer{.Uid = "me", .IsInGame = true, .Coins = coins});
        round.Sit(1, Gamer{.Uid = "other", .IsInGame = true, .Coins = "8000"});
        round.Sit(2, Gamer{.Uid = "bank", .IsInGame = true, .Coins = bankerCoins, .IsBanker = true});
    }
    void Bet(const std::string& uid, int64_t bet, int64_t done = 0) {
        BetResult push;
        push.Args.Uid = uid;
        push.Args.BetAmount = bet;
        push.Args.BetAmountDone = done;
        ASSERT_TRUE(round.Apply(push)) << uid;
    }
    SeatState& me() { return round.Seat(0); }
    SeatState& banker() { return *round.Banker(); }
    BankerRound round;
};

struct Shown {
    int32_t coins, bet, done;
    bool operator==(const Shown&) const = default;
};
Shown ShownOf(const SeatState& s) {
    return {ClampFigure(s.figures.coins), ClampFigure(s.figures.bet), ClampFigure(s.figures.done)};
}

TEST(BankerRound, BetsResultsAndPayoutsMoveTheFiguresTheSeatsShow) {
    struct Case {
        const char* name;
        std::string coins;
        int64_t bet, done;
        const char* status;  ///< "winner", "loser", or "" for no result
        int64_t amount;
        Shown afterBet, afterResult;
    } cases[] = {
        {"a loser pays from his bet", "10000", 500, 0, "loser", 300, {9500, 500, 0}, {9500, 200, 0}},
        {"a loser past his bet pays from his coins", "10000", 500, 200, "loser", 1000, {9300, 500, 200}, {9000, 0, 0}},
        {"a winner's bets go to his coins", "10000", 500, 200, "winner", 500, {9300, 500, 200}, {10500, 0, 0}},
        // Figures past 32 bits: held whole, shown at the 32-bit limit, never wrapped round.
        {"3,000,000,000 bet on 10,000 coins", "10000", 3'000'000'000, 0, "", 0, {0, kMax, 0}, {0, kMax, 0}},
        {"a bet of 2^32 + 500", "5000000000", 4'294'967'796, 0, "", 0, {705'032'204, kMax, 0}, {705'032'204, kMax, 0}},
        {"a 2,000,000,000 winner paid 2,000,000,000", "0", 2'000'000'000, 0, "winner", 2'000'000'000,
         {0, 2'000'000'000, 0}, {kMax, 0, 0}},
    };
    for (const Case& c : cases) {
        Round r(c.coins);
        r.Bet("me", c.bet, c.done);
        EXPECT_TRUE(r.me().IsBet) << c.name;
        EXPECT_EQ(ShownOf(r.me()), c.afterBet) << c.name << ": after the bet";
        const std::string status = c.status;
        if (status == "loser") {
            r.round.SettleLoser(r.me(), c.amount);
        } else if (status == "winner") {
            r.me().isWinner = true;
            const BankerRound::Step step = r.round.PayWinner(r.me(), c.amount);
            EXPECT_TRUE(step.seat.transferLater) << c.name;
            r.me().Transfer();  // what the seat does 1.5 s later
        }
        EXPECT_EQ(ShownOf(r.me()), c.afterResult) << c.name << ": after the result";
        EXPECT_GE(r.me().figures.coins, 0) << c.name;
    }
}

TEST(BankerRound, TheBankersPotTakesWhatLosersPayAndPaysTheWinners) {
    Round r;
    r.Bet("me", 1000);
    r.Bet("other", 400);
    r.round.SettleLoser(r.round.Seat(1), 400);
    r.me().isWinner = true;
    r.round.PayWinner(r.me(), 1000);
    EXPECT_EQ(r.banker().figures.bet, 20000 + 400 - 1000);
    EXPECT_EQ(r.banker().figures.coins, 50000) << "the banker's coins are not his pot";
    // A pot past 32 bits is held whole and shown at the limit.
    Round big("10000", "0", int64_t(kMax) + 10);
    EXPECT_EQ(big.banker().figures.bet, int64_t(kMax) + 10);
    EXPECT_EQ(ShownOf(big.banker()).bet, kMax);
}

TEST(BankerRound, CatchesPayByTheViewersRule) {
    struct Case {
        rules::CatchViewer viewer;
        int32_t bankerFactor;
        int64_t bet, paid;
    } cases[] = {
        {rules::CatchViewer::Banker, 2, 500, 1000},
        {rules::CatchViewer::Banker, 3, 500, 500},
        {rules::CatchViewer::Caught, 3, 500, 1500},
        {rules::CatchViewer::Other, 5, 500, 2500},
        {rules::CatchViewer::Other, 5, 3'000'000'000, kMax},  // the shown bet, times the factor, clamped
    };
    for (const Case& c : cases) {
        Round r("100000000000");
        r.Bet("other", c.bet);
        r.banker().CardsInfo.Factor = c.bankerFactor;
        BankerCatchResult catchPush;
        catchPush.Arg.Uid = "other";
        catchPush.Arg.IsBankerWin = true;
        SeatState* caught = r.round.Apply(catchPush);
        ASSERT_EQ(caught, &r.round.Seat(1));
        EXPECT_TRUE(caught->isCaught);
        EXPECT_EQ(r.round.currentGameState, GameState::BankerCatch);
        const int64_t amount = r.round.CatchAmount(*caught, c.viewer);
        EXPECT_EQ(amount, c.paid) << c.bet << " x" << c.bankerFactor;
        const int64_t potBefore = r.banker().figures.bet;
        r.round.SettleLoser(*caught, amount);
        EXPECT_EQ(r.banker().figures.bet, potBefore + amount);
    }
}

TEST(BankerRound, APushForSomebodyNotInTheRoundChangesNothing) {
    Round r;
    BetResult bet;
    bet.Args.Uid = "ghost";
    bet.Args.BetAmount = 500;
    EXPECT_FALSE(r.round.Apply(bet));
    SeeCardData seen;
    seen.Args.Uid = "ghost";
    EXPECT_FALSE(r.round.Apply(seen, false));
    // A seat that left the round is not found by its user id any more.
    r.round.Seat(1).inRound = false;
    bet.Args.Uid = "other";
    EXPECT_FALSE(r.round.Apply(bet));
    EXPECT_EQ(r.round.Seat(1).figures.coins, 8000);
}

TEST(BankerRound, ADealHoldsTheFirstCardsAndTheRoundEndsAtGameOver) {
    Round r;
    CardData deal;
    Info mine;
    mine.Uid = "me";
    mine.Cards = {Card{.NumberValue = 1}, Card{.NumberValue = 2}, Card{.NumberValue = 3}};
    mine.CardsInfo.TotalNumberValue = 5;
    deal.Args.Info = {mine};
    r.round.Apply(deal);
    EXPECT_TRUE(r.round.isDealCard);
    EXPECT_EQ(r.round.currentGameState, GameState::DealCards);
    // Only the first deal's two cards are held: the third slot is the third-card push's.
    EXPECT_TRUE(r.me().holdCards[0] && r.me().holdCards[1]);
    EXPECT_FALSE(r.me().holdCards[2]);
    EXPECT_TRUE(r.me().IsValuePass);
    EXPECT_EQ(r.me().PlaceNextHeld(), std::optional<std::size_t>(0));
    EXPECT_EQ(r.me().PlaceNextHeld(), std::optional<std::size_t>(1));
    EXPECT_EQ(r.me().PlaceNextHeld(), std::nullopt);
    r.me().HoldThirdCard(Card{.NumberValue = 9}, CardsInfo{.Count = 3});
    EXPECT_EQ(r.me().PlaceNextHeld(), std::optional<std::size_t>(2));
    EXPECT_EQ(r.me().PlacedCount(), 3);

    PlayerPush autoPush;
    autoPush.Args.Uid = "other";
    EXPECT_TRUE(r.round.Apply(autoPush));
    r.round.Seat(1).IsInGame = true;
    EXPECT_TRUE(r.round.Seat(1).IsAuto());

    r.round.isBetCountDown = true;
    r.round.Apply(GameOverPush{});
    EXPECT_EQ(r.round.currentGameState, GameState::GameOver);
    EXPECT_FALSE(r.round.isDealCard);
    EXPECT_FALSE(r.round.isBetCountDown);
}

TEST(BankerRound, ThirdCardsGoToTheSlotAfterTheFirstDeal) {
    struct Case {
        const char* name;
        int handSize, dealtCards, dealt;
        std::vector<bool> heldAfter;  ///< which slots hold a card after the third-card push
    } cases[] = {
        {"three-card hand", 3, 2, 2, {true, true, true}},
        // A five-card first deal leaves no slot after it: the free slots from the third on take it.
        {"five-card hand, two dealt", 5, 5, 2, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        BankerRound round;
        round.SetSeats(1, c.handSize, c.dealtCards);
        round.Sit(0, Gamer{.Uid = "me", .IsInGame = true, .Coins = "1000"});
        std::vector<Card> first(std::size_t(c.dealt), Card{.NumberValue = 1});
        round.Seat(0).HoldCards(first, {});
        CardData third;
        Info mine;
        mine.Uid = "me";
        mine.Cards = {Card{}, Card{}, Card{.NumberValue = 9}};
        Info short_;
        short_.Uid = "me";  // a listing without a third card changes nothing
        third.Args.Deals = {mine, short_};
        round.ApplyThirdCards(third);
        std::vector<bool> held;
        for (const auto& h : round.Seat(0).holdCards) held.push_back(h.has_value());
        EXPECT_EQ(held, c.heldAfter) << c.name;
        EXPECT_TRUE(round.Seat(0).IsDrawThirdCard) << c.name;
        EXPECT_FALSE(round.Seat(0).isCheck) << c.name;
        EXPECT_EQ(round.currentGameState, GameState::DealThirdCards) << c.name;
    }
}

TEST(BankerRound, EachPhasesCountdownStartsWithItsFirstPushOnly) {
    using Phase = BankerRound::Countdown::Phase;
    auto push = [](const char* state, int64_t second) {
        CommonResult r;
        r.Args.State = state;
        r.Args.Second = second;
        return r;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<const char*, int64_t>> pushes;
        bool localBanker, catchCountdowns;
        Phase lastPhase;
        bool lastFirst;
        GameState state;
    } cases[] = {
        {"bet starts once", {{"bet", 10}, {"bet", 9}}, false, true, Phase::Bet, false, GameState::Bet},
        {"the deal's look", {{"deal", 8}}, false, true, Phase::Deal, true, GameState::LookCards},
        {"a later deal push ticks", {{"deal", 8}, {"deal", 7}}, false, true, Phase::Deal, false, GameState::LookCards},
        // The third card's countdown does not count while the two-card look runs.
        {"third card during the look", {{"deal", 8}, {"deal_third_card", 7}}, false, true, Phase::None, false,
         GameState::LookCards},
        {"the catch", {{"banker_catch", 6}}, false, true, Phase::Catch, true, GameState::InitGame},
        {"a table without catch countdowns", {{"banker_catch", 6}}, false, false, Phase::None, false, GameState::InitGame},
        {"the banker's draw, on his own screen", {{"banker_draw_third_card", 5}}, true, true, Phase::BankerDraw, true,
         GameState::InitGame},
        {"the banker's draw, on another's", {{"banker_draw_third_card", 5}}, false, true, Phase::None, false,
         GameState::InitGame},
    };
    for (const Case& c : cases) {
        BankerRound round;
        round.SetSeats(2, 3, 2);
        round.Seat(0).IsBanker = c.localBanker;
        round.IsGameSetupFinish = true;
        BankerRound::Countdown last;
        for (const auto& [state, second] : c.pushes) last = round.Apply(push(state, second), c.catchCountdowns);
        EXPECT_EQ(last.phase, c.lastPhase) << c.name;
        EXPECT_EQ(last.first, c.lastFirst) << c.name;
        EXPECT_EQ(round.currentGameState, c.state) << c.name;
    }
    // The length is the first push's, the latest second is the last one's.
    BankerRound round;
    round.IsGameSetupFinish = true;
    round.Apply(push("bet", 10), true);
    round.Apply(push("bet", 4), true);
    EXPECT_EQ(round.betCountDown, 10);
    EXPECT_EQ(round.betCountDownGlobal, 4);
    // Before the table is built only the look's latest second is kept; a resume's wait for the
    // "look" answer holds the bet countdown back.
    BankerRound early;
    EXPECT_EQ(early.Apply(push("deal", 6), true).phase, Phase::None);
    EXPECT_EQ(early.lookCountDownGlobal, 6);
    early.IsGameSetupFinish = true;
    early.isOnAppFocus = true;
    EXPECT_EQ(early.Apply(push("bet", 9), true).phase, Phase::None);
    EXPECT_FALSE(early.isBetCountDown);
}

}  // namespace
}  // namespace game
