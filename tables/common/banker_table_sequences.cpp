// The timed sequences of a banker table: the deal laps, the losers' settlement and the payouts.
// Every step waits on the routine clock, so "0.5 s per seat" holds exactly over a whole lap.
#include <algorithm>
#include <memory>

#include "core/game_data.h"
#include "effects/move_chip.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "tables/common/banker_table.h"
#include "tables/common/rules.h"
#include "tables/common/seat.h"

namespace game {

namespace tw = engine::tween;
namespace log = engine::log;

// Without the flying card or the pack in the scene, `arrived` runs at once, so the round still
// advances with no animation. All flights share the single `movableCard` node, so a caller has to
// let one flight end before it starts the next, as DealLaps does by waiting the same number of
// seconds.
void BankerTable::FlyCard(Player* target, float seconds, tw::Ease ease, std::function<void()> arrived) {
    if (!movableCard || !cardPack) {
        arrived();
        return;
    }
    engine::Node* card = movableCard;
    engine::Node* pack = cardPack;
    card->SetActive(true);
    tw::Scale(card, 1.f, seconds).SetEase(ease);
    tw::Move(card, target->GetCardPos(), seconds)
        .SetEase(ease)
        .OnComplete([card, pack, arrived = std::move(arrived)] {
            // The card returns to the pack at 0.6 scale before `arrived` runs, so the next flight
            // starts there and grows to full size again.
            card->SetWorldPosition(pack->WorldPosition());
            card->transform.scale = {0.6f, 0.6f};
            arrived();
        });
}

// Hidden seats don't count, and the last match wins. The -1 for no banker still works in DealLaps,
// whose lap then starts at index 0.
int BankerTable::BankerSeatIndex() const {
    int bankerIndex = -1;
    for (int i = 0; i < int(allPlayers.size()); ++i)
        if (allPlayers[i] && allPlayers[i]->State().IsBanker && allPlayers[i]->node()->activeInHierarchy()) bankerIndex = i;
    return bankerIndex;
}

engine::Routine BankerTable::DealLaps(DealPlan plan) {
    const int n = int(allPlayers.size());
    for (int lap = 0; lap < plan.laps; ++lap) {
        const int bankerIndex = BankerSeatIndex();
        // Indices past the end wrap round. With 8 seats and the banker at 2, `i` runs from 3 to
        // 10, which visits 3 to 7, then 0, 1 and the banker at 2.
        for (int i = bankerIndex + 1; i <= bankerIndex + n; ++i) {
            Player* p = allPlayers[i > n - 1 ? i - n : i];
            if (!p || !p->node()->activeInHierarchy() || !p->State().IsInGame) continue;
            // The seat may be destroyed while the card is in the air; the weak handle then yields
            // null and no card is placed.
            engine::Weak<Player> seat = p;
            p->PlaySound(SoundType::DealSound, 0.8f);
            FlyCard(p, plan.secondsPerSeat, plan.ease, [this, seat] {
                if (Player* s = seat.Get()) PlaceNextCard(s);
            });
            co_await engine::Wait(plan.secondsPerSeat);
        }
        if (plan.frameBetweenLaps) co_await engine::NextFrame();
        ++round_.dealRoundCount;
        if (plan.afterLap) plan.afterLap(round_.dealRoundCount);
    }
    // The count lives in the round and carries over between deals. From 0, with `dealtCards` 2,
    // two laps open the panel; a later third-card lap makes it 3 and doesn't.
    if (round_.dealRoundCount == spec_.dealtCards) {
        co_await engine::Wait(plan.openDelay);
        OpenCardPanel();
    }
}

// The result is taken by value because the routine outlives its caller's argument across the
// waits; `results` refers into that copy.
engine::Routine BankerTable::DisplayWinLoseResult(RoundResult curResult) {
    const std::vector<PlayerResultArgs>& results = curResult.Args.Result;
    for (Player* p : curPlayers) p->ExpandCards(0.5f);
    log::Info("Current Player: " + std::to_string(curPlayers.size()));
    if (!results.empty()) {
        // Seats can leave during the waits, so the loop walks its own list of weak handles instead
        // of `curPlayers`.
        std::vector<engine::Weak<Player>> round(curPlayers.begin(), curPlayers.end());
        for (auto& w : round) {
            Player* p = w.Get();
            if (!p || !p->State().IsInGame || p->State().IsBanker) continue;
            Player* banker = GetBanker();
            // A caught player is skipped without a stamp, a settlement or a wait.
            if (p->State().isCaught) {
                if (banker) banker->ShowCards();
                continue;
            }
            if (p == myPlayer && banker) banker->ShowCards();
            auto entry = std::find_if(results.begin(), results.end(),
                                      [&](const PlayerResultArgs& r) { return r.Uid == p->State().PlayerUid; });
            if (entry == results.end()) continue;
            // Winners only get their stamp here; their coins move in PayToWinner.
            if (entry->Status == "winner") {
                ShowResultAt(p, true, p->State().CardsInfo.Factor);
            } else {
                ShowResultAt(p, false, p->State().CardsInfo.Factor);
                const int64_t amount = entry->TotalAmount;
                const BankerRound::Step step = round_.SettleLoser(StateOf(p), amount);
                p->DrawSettled(step.seat, amount);
                if (banker) {
                    banker->DrawSettled(step.banker, amount);
                    banker->PlaySound(SoundType::ChipMoveSound, 0.8f);
                }
                MoveChips(p, banker);
            }
            co_await engine::Wait(kResultSeconds);
        }
    }
    payWinnerCoroutine = StartRoutine(PayToWinner(curResult));
}

engine::Routine BankerTable::PayToWinner(RoundResult winnerResult) {
    co_await engine::Wait(kPayoutDelay);
    log::Info("Winner Result only.");
    Player* banker = GetBanker();
    // A local player who sits the round out is skipped in DisplayWinLoseResult, so the banker's
    // hand is shown to him here.
    if (myPlayer && !myPlayer->State().IsInGame && banker) {
        banker->ShowCards();
        banker->ShowAuto();
    }
    for (const PlayerResultArgs& entry : winnerResult.Args.WinnerResult) {
        banker = GetBanker();
        if (banker && entry.Uid == banker->State().PlayerUid) continue;
        Player* p = GetPlayerByUid(entry.Uid);
        if (!p) continue;
        const int64_t amount = entry.TotalAmount;
        const BankerRound::Step step = round_.PayWinner(StateOf(p), amount);
        p->DrawSettled(step.seat, amount);
        // The banker pays, so his figure is negated: a payout of 500 passes 500 to the winner's
        // view and -500 to his.
        if (banker) banker->DrawSettled(step.banker, -amount);
        if (amount != 0 && banker) {
            banker->PlaySound(SoundType::ChipMoveSound, 0.8f);
            MoveChips(banker, p);
        }
        co_await engine::Wait(kResultSeconds);
    }
}

}  // namespace game
