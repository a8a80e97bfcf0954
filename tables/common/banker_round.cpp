/*
 * Keeps one banker-table round as plain state and moves it forward push by push, leaving the money
 * arithmetic to the rules functions. A handler that concerns one player looks him up by user id
 * among the seats counted in the round, then changes that seat and the shared phase and countdown
 * flags. Dealt cards wait in held slots and are placed one by one, while a "look" answer places
 * reported hands at once. SetSeats has to run before anybody is seated, and the pot has to be
 * known before a banker sits, because his bet figure is that pot. Settling moves the seat's
 * figures and the banker's pot; a winner's bets reach his coins only through a separate Transfer.
 */
#include "tables/common/banker_round.h"

#include <algorithm>
#include <cmath>

#include "core/figures.h"

namespace game {

// ---- A seat's figures ------------------------------------------------------------------------------

void SeatState::SetCoins(int64_t value) {
    // Stored before the floor is applied: SetCoins(-300) leaves coinsAsked at -300 and the coins
    // at 0.
    coinsAsked = value;
    figures.coins = std::max<int64_t>(0, value);
}

void SeatState::SetBet(int64_t value) {
    figures.bet = std::max<int64_t>(0, value);
}

void SeatState::SetDone(int64_t value) {
    figures.done = std::max<int64_t>(0, value);
}

void SeatState::PlaceBet(int64_t bet, int64_t done) {
    // All three results come from one snapshot of the figures, so the setters below may run in any
    // order. With 10000 coins, bets of 500 and 200 leave 9300.
    const rules::SeatFigures after = rules::PlaceBet(figures, bet, done);
    SetBet(after.bet);
    SetDone(after.done);
    SetCoins(after.coins);
}

SeatState::Settled SeatState::Settle(int64_t amount) {
    const rules::SeatFigures after = rules::Settle(figures, amount, IsBanker, isWinner);
    Settled changed;
    if (IsBanker) {
        SetBet(after.bet);
        changed.done = false;  // only the pot moves
        return changed;
    }
    // isWinner must already be set when this runs. A winner's coins stay as they are here; the
    // caller sees transferLater and calls Transfer afterwards.
    if (isWinner) {
        changed.transferLater = true;
    } else if (figures.bet < amount) {
        // The condition above compares with the old main bet, so it has to come before SetBet. A
        // bet of 500 losing 300 leaves the coins alone; with bets of 500 and 200, a loss of 1000
        // takes the last 300 from the coins.
        SetCoins(after.coins);
        changed.coins = true;
    }
    SetBet(after.bet);
    SetDone(after.done);
    return changed;
}

void SeatState::Transfer() {
    // Completes a win: coins 9300 with bets 500 and 200, paid 500, end at 10500 with both bets at
    // 0.
    const rules::SeatFigures after = rules::Transfer(figures);
    SetCoins(after.coins);
    SetBet(after.bet);
    SetDone(after.done);
}

// ---- Filling a seat --------------------------------------------------------------------------------

void SeatState::Sit(const Gamer& gamer, int64_t pot) {
    // Cleared first so that a seat last held by a banker does not stay one; MakeBanker sets it
    // again if the new gamer is the banker.
    IsBanker = false;
    NewRound();
    PlayerUid = gamer.Uid;
    IsDrawThirdCard = false;
    IsCardSeen = gamer.IsCardSeen;
    IsThirdCardSeen = gamer.IsThirdCardSeen;
    IsInGame = gamer.IsInGame;
    IsBet = gamer.IsBet;
    if (gamer.IsBanker) {
        // A banker's bet figure is the pot, so the bet amounts in his own record are not read.
        MakeBanker(gamer, pot);
        return;
    }
    SetCoins(rules::ParseAmount(gamer.Coins));
    SetBet(rules::ParseAmount(gamer.BetAmount));
    SetDone(rules::ParseAmount(gamer.BetAmountDone));
}

// Leaves the cards alone, which lets TakeLookHands call it after the hand has been placed.
void SeatState::MakeBanker(const Gamer& gamer, int64_t pot) {
    IsBanker = true;
    SetCoins(rules::ParseAmount(gamer.Coins));
    SetBet(pot);
}

void SeatState::NewRound() {
    ClearCards();
    isCaught = false;
    isCheck = true;
    IsDrawThirdCard = false;
}

// ---- A seat's cards --------------------------------------------------------------------------------

void SeatState::HoldCards(const std::vector<Card>& dealt, const game::CardsInfo& info) {
    CardsInfo = info;
    // The banker passes with a lower total once his factor is 2 or more: a total of 3 passes for
    // him at factor 2 but not at factor 1, and never for another player.
    if (IsBanker)
        IsValuePass =
            (info.Factor < 2 && info.TotalNumberValue >= 4) || (info.Factor >= 2 && info.TotalNumberValue >= 3);
    else
        IsValuePass = info.TotalNumberValue > 3;
    // Only the first deal's share: the slots after it belong to the third-card push.
    const auto deal = holdCards.begin() + std::min<int>(dealtCards, int(holdCards.size()));
    for (const Card& c : dealt) {
        // Searches only the first deal's slots. Three cards listed with dealtCards 2 fill slots 0
        // and 1, and the third is dropped here.
        auto slot = std::find_if(holdCards.begin(), deal, [](const std::optional<Card>& h) { return !h; });
        if (slot == deal) break;
        *slot = c;
    }
}

void SeatState::HoldThirdCard(const Card& card, const game::CardsInfo& info) {
    if (dealtCards < int(holdCards.size())) {
        // With dealtCards 2 in a three-slot hand this is slot 2. A card already held there is
        // kept.
        if (!holdCards[std::size_t(dealtCards)]) holdCards[std::size_t(dealtCards)] = card;
    } else {
        for (std::size_t i = 2; i < holdCards.size(); ++i)
            if (!holdCards[i]) holdCards[i] = card;
    }
    // Replaced even when no slot was free, so the info follows the latest push.
    CardsInfo = info;
}

std::optional<std::size_t> SeatState::PlaceNextHeld() {
    // Held and placed slots are searched separately: the first held card goes to the first free
    // place, whatever its own index was.
    auto held = std::find_if(holdCards.begin(), holdCards.end(), [](const std::optional<Card>& h) { return h.has_value(); });
    if (held == holdCards.end()) return std::nullopt;
    for (std::size_t i = 0; i < placedCards.size(); ++i) {
        if (placedCards[i]) continue;
        placedCards[i] = **held;
        // Released only once it is placed. When every place is taken the loop ends without
        // reaching this, and the card stays held.
        held->reset();
        return i;
    }
    return std::nullopt;
}

void SeatState::PlaceAll(const std::vector<Card>& list) {
    // An empty list changes nothing, so a caller that wants the old hand gone must clear it first.
    if (list.empty()) return;
    // Keeps the whole list, even cards beyond the number of slots.
    allCards = list;
    for (std::size_t i = 0; i < list.size() && i < placedCards.size(); ++i) placedCards[i] = list[i];
}

void SeatState::Arrange(const std::vector<Card>& order) {
    // Only the counts are checked; the caller must pass the same cards in another order.
    if (order.size() != placedCards.size() || PlacedCount() != int(placedCards.size())) return;
    for (std::size_t i = 0; i < order.size(); ++i) placedCards[i] = order[i];
}

// Empties the slots but keeps their number, which SetSeats fixed. allCards is separate and is not
// touched.
void SeatState::ClearCards() {
    for (auto& c : placedCards) c.reset();
    for (auto& c : holdCards) c.reset();
}

// Gaps are skipped, so an index in the result need not be the slot index.
std::vector<Card> SeatState::Cards() const {
    std::vector<Card> out;
    for (const auto& c : placedCards)
        if (c) out.push_back(*c);
    return out;
}

int SeatState::PlacedCount() const {
    return int(std::count_if(placedCards.begin(), placedCards.end(), [](const auto& c) { return c.has_value(); }));
}

// ---- The round -------------------------------------------------------------------------------------

void BankerRound::SetSeats(int count, int handSize, int dealtCards, int thirdCards) {
    thirdCards_ = thirdCards;
    // Replaces every seat with a default one, dropping all earlier seat state and invalidating
    // pointers from Find and Banker.
    seats_.assign(std::size_t(std::max(0, count)), SeatState{});
    for (SeatState& s : seats_) {
        s.placedCards.assign(std::size_t(std::max(0, handSize)), std::nullopt);
        s.holdCards.assign(std::size_t(std::max(0, handSize)), std::nullopt);
        s.dealtCards = dealtCards;
    }
}

void BankerRound::Sit(int i, const Gamer& gamer) {
    SeatState& s = Seat(i);
    // Reads BankerPotCoin now, so the pot must be stored before the banker is seated.
    s.Sit(gamer, BankerPotCoin);
    s.inRound = true;
}

void BankerRound::SeatRoom(const std::vector<Gamer>& gamers, const std::vector<std::string>& seats,
                           std::string_view localUid) {
    // Players who left keep their seat data but lose inRound, which is what hides them from the
    // lookups.
    ClearRound();
    for (const Gamer& g : gamers) {
        int slot = 0;
        if (g.Uid != localUid) {
            const std::optional<int> view = rules::SeatView(seats, localUid, g.Uid);
            if (!view) continue;
            // View 0 is the first seat after the local one. With the list "me", "new", "bank" seen
            // by "me", "new" gets slot 1 and "bank" slot 2.
            slot = *view + 1;
        }
        if (slot < 0 || slot >= SeatCount()) continue;
        Sit(slot, g);
    }
}

int BankerRound::SlotOf(std::string_view uid) const {
    for (std::size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i].inRound && seats_[i].PlayerUid == uid) return int(i);
    return -1;
}

void BankerRound::ClearRound() {
    for (SeatState& s : seats_) s.inRound = false;
}

SeatState* BankerRound::Find(std::string_view uid) {
    for (SeatState& s : seats_)
        if (s.inRound && s.PlayerUid == uid) return &s;
    return nullptr;
}

const SeatState* BankerRound::Find(std::string_view uid) const {
    // The non-const lookup only reads, so sharing it through the cast changes nothing.
    return const_cast<BankerRound*>(this)->Find(uid);
}

SeatState* BankerRound::Banker() {
    for (SeatState& s : seats_)
        if (s.inRound && s.IsBanker) return &s;
    return nullptr;
}

const SeatState* BankerRound::Banker() const {
    return const_cast<BankerRound*>(this)->Banker();
}

BankerRound::Countdown BankerRound::Apply(const CommonResult& push, bool catchCountdowns) {
    using Phase = Countdown::Phase;
    const std::string& state = push.Args.State;
    const float sec = float(push.Args.Second);
    // The look phases' latest second counts even before the table is built: a "look" answer
    // rings the seats with it.
    if (state == "deal" || state == "push" || state == "deal_third_card" || state == "push_third_card")
        lookCountDownGlobal = sec;
    if (!IsGameSetupFinish) return {};
    // Keeps the length from the first push and only reports later ones as not first. Bet pushes of
    // 10 and then 4 seconds leave betCountDown at 10 and betCountDownGlobal at 4.
    auto start = [](bool& started, float& length, float seconds) {
        const bool first = !started;
        if (first) length = seconds;
        started = true;
        return first;
    };
    if (state == "bet") {
        if (isOnAppFocus) return {};
        betCountDownGlobal = sec;
        // Later ticks return before the phase is set, so they cannot pull a round that has moved
        // on back to Bet.
        if (isBetCountDown) return {Phase::Bet, false};
        currentGameState = GameState::Bet;
        return {Phase::Bet, start(isBetCountDown, betCountDown, sec)};
    }
    if (state == "push") return {Phase::Push, start(isPushCountDown, pushCountDown, sec)};
    if (state == "deal") {
        if (!isLookCountDown) currentGameState = GameState::LookCards;
        return {Phase::Deal, start(isLookCountDown, lookCountDown, sec)};
    }
    if (state == "deal_third_card") {
        // The two-card look still running: its countdown is not the third card's.
        if (currentGameState == GameState::LookCards) return {};
        // The flag is shared with the two-card look. While it is still set, this push counts as a
        // later one and leaves the phase as it is.
        if (!isLookCountDown) currentGameState = GameState::LookThirdCards;
        return {Phase::ThirdCard, start(isLookCountDown, lookCountDown, sec)};
    }
    if (!catchCountdowns) return {};
    if (state == "banker_catch") {
        catchCountDownGlobal = sec;
        return {Phase::Catch, start(isCatchCountDown, catchCountDown, sec)};
    }
    if (state == "banker_deal_third_card" || state == "banker_draw_third_card") {
        // Only the local banker's own screen counts the banker's draw.
        if (seats_.empty() || !Seat(0).IsBanker || isBankerDrawCountDown) return {};
        // Unlike the other countdowns, later pushes report no phase at all, because the check
        // above returns once this is set.
        isBankerDrawCountDown = true;
        return {Phase::BankerDraw, true};
    }
    return {};
}

void BankerRound::Apply(const GameStart& push) {
    // Only stored for the next seating; the figure of a banker already seated does not move.
    BankerPotCoin = push.Args.Room.Pot;
}

bool BankerRound::Apply(const BetResult& push) {
    SeatState* s = Find(push.Args.Uid);
    if (!s) return false;
    s->IsBet = true;
    s->PlaceBet(push.Args.BetAmount, push.Args.BetAmountDone);
    return true;
}

void BankerRound::Apply(const CardData& deal) {
    isDealCard = true;
    currentGameState = GameState::DealCards;
    for (const Info& info : deal.Args.Info)
        if (SeatState* s = Find(info.Uid)) s->HoldCards(info.Cards, info.CardsInfo);
}

bool BankerRound::Apply(const SeeCardData& push, bool third) {
    SeatState* s = Find(push.Args.Uid);
    if (!s) return false;
    (third ? s->IsThirdCardSeen : s->IsCardSeen) = true;
    return true;
}

bool BankerRound::Apply(const PlayerPush& push) {
    SeatState* s = Find(push.Args.Uid);
    if (!s) return false;
    // HoldCards and HoldThirdCard replace the whole CardsInfo, so a later deal overwrites this
    // with its own value.
    s->CardsInfo.IsAuto = true;
    return true;
}

void BankerRound::ApplyThirdCards(const CardData& deal) {
    currentGameState = GameState::DealThirdCards;
    // Third cards are listed under Deals, the first deal's under Info. Each listing carries the
    // hand from its first card, so the third is at index 2.
    for (const Info& info : deal.Args.Deals) {
        SeatState* s = Find(info.Uid);
        if (!s || !s->IsInGame || info.Cards.size() < 3) continue;
        s->HoldThirdCard(info.Cards[2], info.CardsInfo);
        s->IsDrawThirdCard = true;
        s->isCheck = false;
    }
}

bool BankerRound::Apply(const BankerThirdCardPush& push) {
    currentGameState = GameState::BankerDealThirdCard;
    // The phase and this count change even when the push turns out to have no third card or no
    // banker is seated.
    if (!seats_.empty()) dealRoundCount = Seat(0).dealtCards;
    SeatState* banker = Banker();
    if (!banker || push.Args.Cards.size() < 3) return false;
    banker->IsDrawThirdCard = true;
    banker->HoldThirdCard(push.Args.Cards[2], push.Args.CardsInfo);
    return true;
}

SeatState* BankerRound::Apply(const BankerCatchResult& push) {
    currentGameState = GameState::BankerCatch;
    // Cleared even if the caught player is not found, so that the next catch countdown counts as a
    // first push.
    isCatchCountDown = false;
    SeatState* caught = Find(push.Arg.Uid);
    if (caught) caught->isCaught = true;
    return caught;
}

void BankerRound::Apply(const RoundResult&) {
    currentGameState = GameState::Result;
}

void BankerRound::Apply(const GameOverPush&) {
    currentGameState = GameState::GameOver;
    isDealCard = false;
    // While this stays set, a "bet" push counts as a later tick and does not switch the phase to
    // Bet.
    isBetCountDown = false;
}

BankerRound::LookPhase BankerRound::LookPhaseOf(std::string_view state) {
    if (state == "result") return LookPhase::Result;
    if (state == "gameover") return LookPhase::GameOver;
    if (state == "ready") return LookPhase::Ready;
    if (state == "bet") return LookPhase::Bet;
    if (state == "deal" || state == "push") return LookPhase::Deal;
    if (state == "deal_third_card" || state == "push_third_card") return LookPhase::ThirdCard;
    if (state == "banker_catch" || state == "banker_push_third_card" || state == "banker_deal_third_card" ||
        state == "banker_draw_third_card")
        return LookPhase::BankerTurn;
    // An unknown state still has its hands taken by the "look" handler, but leaves the current
    // phase alone.
    return LookPhase::Other;
}

BankerRound::LookPhase BankerRound::Apply(const RoomLook& look, std::string_view localUid) {
    const RoomLookArgs& room = look.Args;
    // Must precede SeatRoom and TakeLookHands, which both give the banker this pot as his bet.
    BankerPotCoin = room.Pot;
    if (!seats_.empty()) {
        // The local hand as this screen last knew it goes: the answer reports it again.
        Seat(0).ClearCards();
        Seat(0).allCards.clear();
    }
    SeatRoom(room.Gamers, room.Seats, localUid);
    // Null when the local player is not among the room's gamers, so the countdown checks below are
    // skipped.
    const SeatState* mine = SlotOf(localUid) == 0 ? &Seat(0) : nullptr;
    const LookPhase phase = LookPhaseOf(room.CurrentGameState);
    switch (phase) {
        case LookPhase::Result:
            // Set before the hands are taken, because TakeLookHands reads the phase to decide
            // whether to update isWinner.
            currentGameState = GameState::Result;
            TakeLookHands(room.Gamers);
            break;
        case LookPhase::GameOver:
            break;
        case LookPhase::Ready:
            currentGameState = GameState::Ready;
            break;
        case LookPhase::Bet:
            currentGameState = GameState::Bet;
            // The bet panel opens now; the next countdown push runs its countdown again.
            if (mine && mine->IsInGame && !mine->IsBanker && !mine->IsBet) isBetCountDown = false;
            for (SeatState& s : seats_) {
                if (!s.inRound) continue;
                if (s.IsBanker) s.SetBet(room.Pot);
            }
            for (const Gamer& g : room.Gamers)
                if (SeatState* s = Find(g.Uid); s && !s->IsBanker) s->SetBet(rules::ParseAmount(g.BetAmount));
            break;
        case LookPhase::Deal:
            currentGameState = GameState::LookCards;
            dealRoundCount = seats_.empty() ? 2 : Seat(0).dealtCards;
            TakeLookHands(room.Gamers);
            // With the flag down, the next "deal" push counts as the first and sets the
            // countdown's length afresh.
            if (mine && !(mine->IsCardSeen && mine->IsThirdCardSeen)) isLookCountDown = false;
            if (SeatState* b = Banker()) b->SetBet(room.Pot);
            break;
        case LookPhase::ThirdCard:
            currentGameState = GameState::LookThirdCards;
            dealRoundCount = thirdCards_;
            // A countdown not reported yet (-1): the rings run for a moment.
            if (std::fabs(lookCountDownGlobal + 1) < 0.1f) lookCountDownGlobal = 2;
            TakeLookHands(room.Gamers);
            break;
        case LookPhase::BankerTurn:
            currentGameState = GameState::BankerLookThirdCard;
            TakeLookHands(room.Gamers);
            break;
        case LookPhase::Other:
            TakeLookHands(room.Gamers);
            break;
    }
    return phase;
}

void BankerRound::TakeLookHands(const std::vector<Gamer>& gamers) {
    for (const Gamer& g : gamers) {
        SeatState* s = Find(g.Uid);
        // A gamer who is not in the game keeps what Sit gave him, with no cards.
        if (!s || !g.IsInGame) continue;
        s->ClearCards();
        s->allCards.clear();
        // Seating does not set the cards info, so after a resync the banker's factor for
        // CatchAmount comes from here.
        s->CardsInfo = g.CardsInfo;
        s->PlaceAll(g.Cards);
        if (g.IsBanker) {
            s->MakeBanker(g, BankerPotCoin);
        } else if (!g.BetAmount.empty()) {
            s->SetBet(rules::ParseAmount(g.BetAmount));
            s->SetCoins(rules::ParseAmount(g.Coins));
            // What the seat's stamp shows (Player::ShowWinLose).
            if (currentGameState == GameState::Result) s->isWinner = !g.Result.IsWinner;
        }
    }
}

int64_t BankerRound::CatchAmount(const SeatState& caught, rules::CatchViewer viewer) const {
    const SeatState* banker = Banker();
    const int32_t factor = banker ? banker->CardsInfo.Factor : 1;
    // The bet is limited to 32 bits before the rule multiplies it. For a 500 bet at factor 3, the
    // banker's view gives 500 and the caught player's 1500. Nothing moves until the amount goes to
    // SettleLoser.
    return rules::CatchAmount(ClampFigure(caught.figures.bet), factor, viewer);
}

BankerRound::Step BankerRound::SettleLoser(SeatState& loser, int64_t amount) {
    Step step;
    step.seat = loser.Settle(amount);
    // The pot gains the full amount even if the loser's coins stopped at 0. A loss of 300 takes a
    // pot of 20000 to 20300.
    if (SeatState* banker = Banker()) step.banker = banker->Settle(amount);
    return step;
}

BankerRound::Step BankerRound::PayWinner(SeatState& winner, int64_t amount) {
    Step step;
    // The winner's isWinner must be set before this call, or Settle would treat the payout as a
    // loss.
    step.seat = winner.Settle(amount);
    // The negative amount shrinks the pot, and SetBet stops it at 0. Without a banker, step.banker
    // keeps its defaults.
    if (SeatState* banker = Banker()) step.banker = banker->Settle(-amount);
    return step;
}

}  // namespace game
