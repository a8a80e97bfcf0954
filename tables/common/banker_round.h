// BankerRound: one round at a banker table (Shan, BuGyi) as plain data: the phase and its
// countdowns (RoundState) and every seat's state: who sits there, banker or not, bets placed, the
// hand and its cards info, what was seen, caught and won, and the seat's figures. The table applies
// each push to it first (`round.Apply(record)`) and then draws its views from it; the timed
// sequences call its settlement steps at their moments. It owns no widgets, so a round's money is
// tested from sequences of records alone.
//
//   BankerRound round;
//   round.SetSeats(8, /*handSize=*/3, /*dealtCards=*/2, /*thirdCards=*/3);
//   round.Sit(0, gamer);                        // a Gamer of the room, at seat view 0
//   round.Apply(betPush);                       // bet flag set, bets taken from the coins
//   round.Apply(lookAnswer, localUid);          // a resync: everybody seated afresh, the phase
//   round.SettleLoser("uid", 500);              // a step of the result sequence
//   int32_t shown = ClampFigure(round.Seat(0).figures.coins);
//
// Figures are held in 64 bits and never below 0; what a label shows or a command sends is limited
// to 32 bits by ClampFigure (core/figures.h), the one rule of every figure.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/card_records.h"
#include "core/table_records.h"
#include "tables/common/round_state.h"
#include "tables/common/rules.h"

namespace game {

/// One seat's part of the round.
struct SeatState {
    std::string PlayerUid;
    int32_t PlayerSeadId = 0;
    bool inRound = false;  ///< among the round's players (the table's lookups by user id see it)
    bool IsInGame = false;
    bool IsBet = false;
    bool IsCardSeen = false;
    bool IsThirdCardSeen = false;
    bool IsBanker = false;
    bool IsDrawThirdCard = false;
    bool IsValuePass = false;
    game::CardsInfo CardsInfo;
    /// Cards on the table in slot order (one a card picture), and the dealt cards still in flight
    /// to it, placed one by one by PlaceNextHeld.
    std::vector<std::optional<Card>> placedCards, holdCards;
    /// Cards of the first deal (the third-card push fills the slot after them).
    int dealtCards = 2;
    std::vector<Card> allCards;
    bool isWinner = false;
    bool isCaught = false;
    bool isCheck = true;
    /// Coins, main bet and second bet, never below 0.
    rules::SeatFigures figures;
    /// The coin figure last asked for before the floor at 0: a label counts down to it first.
    int64_t coinsAsked = 0;

    // --- Figures ---
    void SetCoins(int64_t value);
    void SetBet(int64_t value);
    void SetDone(int64_t value);
    /// A "bet" push: the bets are set and taken from the coins (rules::PlaceBet).
    void PlaceBet(int64_t bet, int64_t done);
    /// What a settlement changed, for the seat's labels.
    struct Settled {
        bool coins = false;          ///< the coins changed now (the main bet always does)
        bool done = true;            ///< the second bet changed (the banker's shows "BANK")
        bool transferLater = false;  ///< a winner's bets go to his coins after a delay
    };
    /// Settles `amount` against the banker (rules::Settle): the banker's pot grows; a winner's bets
    /// grow before they go to his coins; only a loss past the main bet reaches a loser's coins.
    Settled Settle(int64_t amount);
    /// Bets returned to the coins (rules::Transfer).
    void Transfer();

    // --- Filling the seat ---
    /// A gamer of the room takes the seat (`pot`: the banker's pot, for a banker).
    void Sit(const Gamer& gamer, int64_t pot);
    void MakeBanker(const Gamer& gamer, int64_t pot);
    /// A new round at the seat: no cards, not caught, nothing drawn.
    void NewRound();

    // --- Cards ---
    /// The first deal's share of `cards` held for flight; the cards info and the value check.
    void HoldCards(const std::vector<Card>& cards, const game::CardsInfo& info);
    /// The third card, held in the slot after the first deal's; a hand whose first deal fills
    /// every slot (BuGyi's five) holds it in every slot from the third on that is still free.
    void HoldThirdCard(const Card& card, const game::CardsInfo& info);
    /// The next held card onto the table: its slot, or none when nothing is held or no slot is free.
    std::optional<std::size_t> PlaceNextHeld();
    /// A hand as the room reports it, placed at once.
    void PlaceAll(const std::vector<Card>& cards);
    /// Every slot holds a placed card: they are put in `order` (the same cards). Otherwise nothing.
    void Arrange(const std::vector<Card>& order);
    void ClearCards();
    std::vector<Card> Cards() const;
    int PlacedCount() const;
    bool IsAuto() const { return IsInGame && CardsInfo.IsAuto; }
};

class BankerRound : public RoundState {
  public:
    /// `count` seats of `handSize` card slots; seat 0 is the local one, seat i + 1 the other seat
    /// view i. `dealtCards`: cards of the first deal; `thirdCards`: a hand after the third-card lap.
    /// References to seats stay valid until the next call.
    void SetSeats(int count, int handSize, int dealtCards, int thirdCards = 3);
    int SeatCount() const { return int(seats_.size()); }
    SeatState& Seat(int i) { return seats_[std::size_t(i)]; }
    const SeatState& Seat(int i) const { return seats_[std::size_t(i)]; }

    /// Seats `gamer` at seat `i` and counts him in the round.
    void Sit(int i, const Gamer& gamer);
    /// The room's players seated afresh: `localUid` at seat 0, every other player at the seat his
    /// place in `seats` gives (rules::SeatView). One without a place or a seat is left out.
    void SeatRoom(const std::vector<Gamer>& gamers, const std::vector<std::string>& seats, std::string_view localUid);
    /// The seat of the round's player `uid`, -1 when he is not in the round.
    int SlotOf(std::string_view uid) const;
    /// Nobody is counted in the round (before the room's players are seated again).
    void ClearRound();
    /// The round's player with `uid`; none when he is not in the round.
    SeatState* Find(std::string_view uid);
    const SeatState* Find(std::string_view uid) const;
    SeatState* Banker();
    const SeatState* Banker() const;

    // --- Pushes: each changes the round's state only ---
    /// What a countdown push began: the first push of a phase's countdown, or a later one.
    struct Countdown {
        enum class Phase { None, Bet, Push, Deal, ThirdCard, Catch, BankerDraw } phase = Phase::None;
        bool first = false;  ///< the phase's countdown starts with this push
    };
    /// "state_countdown": the phase and its countdown, once a table is built and the round is not
    /// waiting for a "look" answer. `catchCountdowns`: whether the table runs the banker's catch
    /// and draw countdowns at all.
    Countdown Apply(const CommonResult& push, bool catchCountdowns);
    void Apply(const GameStart& push);
    /// A "bet": the bettor's bet flag and figures. False when he is not in the round.
    bool Apply(const BetResult& push);
    /// "deal_cards": the deal starts, every listed player holds his first cards.
    void Apply(const CardData& deal);
    /// "see_card" (or, `third`, "see_third_card").
    bool Apply(const SeeCardData& push, bool third);
    /// "gamer_auto": the player's hand is an auto hand.
    bool Apply(const PlayerPush& push);
    /// "deal_third_card": the phase, and every listed player in the game with his third card
    /// holds it, drawing and no longer to be checked. A listing without a third card is skipped.
    void ApplyThirdCards(const CardData& deal);
    /// "push_banker_third_card": the banker's phase after the first deal; the banker, when the
    /// push has his third card, holds it and draws. False when it has none or there is no banker.
    bool Apply(const BankerThirdCardPush& push);
    /// "banker_catch": the phase, and the caught player.
    SeatState* Apply(const BankerCatchResult& push);
    /// "result".
    void Apply(const RoundResult& push);
    /// "gameover".
    void Apply(const GameOverPush& push);
    /// The phase a "look" answer reports.
    enum class LookPhase { Result, GameOver, Ready, Bet, Deal, ThirdCard, BankerTurn, Other };
    static LookPhase LookPhaseOf(std::string_view state);
    /// "look": the round rebuilt from the room as it is now (seen by `localUid`): the pot, every
    /// player seated afresh, the phase and its lap count; in a phase with hands on the table each
    /// player in the game holds his cards as reported, and his figures. A countdown the answer
    /// finds the local player still owing (his bet, his look) is started again by the next
    /// countdown push. The table counts as built again only when it has drawn the answer.
    LookPhase Apply(const RoomLook& look, std::string_view localUid);

    // --- Settlement steps of the timed sequences ---
    /// What a catch that the banker won moves, as `viewer` sees it.
    int64_t CatchAmount(const SeatState& caught, rules::CatchViewer viewer) const;
    /// What one step changed at the seat and at the banker's.
    struct Step {
        SeatState::Settled seat, banker;
    };
    /// A loser pays `amount` to the banker; a caught seat pays the same way.
    Step SettleLoser(SeatState& loser, int64_t amount);
    /// The banker pays a winner `amount`.
    Step PayWinner(SeatState& winner, int64_t amount);

  private:
    /// A "look" in a phase with hands on the table: each player in the game as the room reports.
    void TakeLookHands(const std::vector<Gamer>& gamers);

    std::vector<SeatState> seats_;
    int thirdCards_ = 3;
};

}  // namespace game
