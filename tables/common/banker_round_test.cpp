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

/// A "look" answer rebuilds the round from the room: the round before it had the local player,
/// a player who has left since ("gone", seat 3) and a stale hand; the room now has the local
/// player, a newcomer ("new"), the banker and a player without a place in the seat list.
TEST(BankerRound, ALookRebuildsTheRoundFromTheRoom) {
    using Phase = BankerRound::LookPhase;
    struct Case {
        const char* state;
        int cards;  ///< cards each player in the game holds, as the room reports
        Phase phase;
        GameState gameState;
        int dealRoundCount;  ///< 1: left as it was
        int placed;          ///< the newcomer's placed cards
        bool betCountDown, lookCountDown;  ///< still counting after the answer
        bool newcomerWinner;
    } cases[] = {
        {"bet", 0, Phase::Bet, GameState::Bet, 1, 0, false, true, false},
        {"deal", 2, Phase::Deal, GameState::LookCards, 2, 2, true, false, false},
        {"push", 2, Phase::Deal, GameState::LookCards, 2, 2, true, false, false},
        {"deal_third_card", 3, Phase::ThirdCard, GameState::LookThirdCards, 3, 3, true, true, false},
        {"banker_catch", 3, Phase::BankerTurn, GameState::BankerLookThirdCard, 1, 3, true, true, false},
        {"result", 3, Phase::Result, GameState::Result, 1, 3, true, true, true},
        // After game over the hands are not taken: nobody holds a card, the stale one is gone.
        {"gameover", 3, Phase::GameOver, GameState::InitRound, 1, 0, true, true, false},
    };
    for (const Case& c : cases) {
        BankerRound round;
        round.SetSeats(4, 3, 2, 3);
        round.IsGameSetupFinish = true;
        round.BankerPotCoin = 100;
        round.Sit(0, Gamer{.Uid = "me", .IsInGame = true, .Coins = "1000"});
        round.Sit(3, Gamer{.Uid = "gone", .IsInGame = true, .Coins = "500"});
        round.Seat(0).PlaceAll({Card{.NumberValue = 7}, Card{.NumberValue = 8}});
        round.currentGameState = GameState::InitRound;  // what a phase without its own state keeps
        round.dealRoundCount = 1;
        round.isBetCountDown = round.isLookCountDown = true;

        const std::vector<Card> hand(std::size_t(c.cards), Card{.NumberValue = 3});
        RoomLook look;
        look.Args.CurrentGameState = c.state;
        look.Args.Pot = 7000;
        look.Args.Seats = {"me", "new", "bank", "", ""};
        look.Args.Gamers = {
            Gamer{.Uid = "me", .IsInGame = true, .Coins = "900", .Cards = hand},
            Gamer{.Uid = "new", .IsInGame = true, .Coins = "4000", .BetAmount = "300", .Cards = hand,
                  .Result = {.IsWinner = false}, .IsBet = true},
            Gamer{.Uid = "bank", .IsInGame = true, .Coins = "50000", .IsBanker = true, .Cards = hand},
            Gamer{.Uid = "stranger", .IsInGame = true, .Coins = "10"},
        };
        EXPECT_EQ(round.Apply(look, "me"), c.phase) << c.state;

        EXPECT_EQ(round.BankerPotCoin, 7000) << c.state;
        EXPECT_EQ(round.currentGameState, c.gameState) << c.state;
        EXPECT_EQ(round.dealRoundCount, c.dealRoundCount) << c.state;
        EXPECT_EQ(round.isBetCountDown, c.betCountDown) << c.state;
        EXPECT_EQ(round.isLookCountDown, c.lookCountDown) << c.state;
        // Seated afresh: the newcomer and the banker at the seats their places give, nobody else.
        EXPECT_EQ(round.SlotOf("me"), 0) << c.state;
        EXPECT_EQ(round.SlotOf("new"), 1) << c.state;
        EXPECT_EQ(round.SlotOf("bank"), 2) << c.state;
        EXPECT_EQ(round.Find("gone"), nullptr) << c.state;
        EXPECT_FALSE(round.Seat(3).inRound) << c.state;
        EXPECT_EQ(round.Find("stranger"), nullptr) << c.state;
        ASSERT_NE(round.Banker(), nullptr) << c.state;
        EXPECT_EQ(round.Banker()->PlayerUid, "bank") << c.state;
        EXPECT_EQ(round.Banker()->figures.bet, 7000) << c.state << ": the banker's pot";

        const SeatState& newcomer = *round.Find("new");
        EXPECT_EQ(newcomer.PlacedCount(), c.placed) << c.state;
        EXPECT_EQ(round.Seat(0).PlacedCount(), c.placed) << c.state << ": the local hand";
        EXPECT_EQ(ShownOf(newcomer), (Shown{4000, 300, 0})) << c.state;
        EXPECT_TRUE(newcomer.IsBet) << c.state;
        EXPECT_EQ(newcomer.isWinner, c.newcomerWinner) << c.state;
        if (c.placed == 0) EXPECT_TRUE(round.Seat(0).allCards.empty()) << c.state;
    }
}

TEST(BankerRound, ALookInTheThirdCardPhaseWithoutItsCountdownRingsForAMoment) {
    BankerRound round;
    round.SetSeats(2, 3, 2, 3);
    round.lookCountDownGlobal = -1;  // no countdown reported yet
    RoomLook look;
    look.Args.CurrentGameState = "push_third_card";
    round.Apply(look, "me");
    EXPECT_EQ(round.lookCountDownGlobal, 2);
    round.lookCountDownGlobal = 5;
    round.Apply(look, "me");
    EXPECT_EQ(round.lookCountDownGlobal, 5);
}

}  // namespace
}  // namespace game
