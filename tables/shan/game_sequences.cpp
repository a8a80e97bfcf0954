// The timed sequences of the Shan table: the deal laps, the losers' settlement and the payouts.
// Every step waits on the routine clock, so "0.5 s per seat" holds exactly over a whole lap.
#include <algorithm>
#include <memory>

#include "core/game_data.h"
#include "effects/move_chip.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/game.h"
#include "tables/shan/panels.h"
#include "tables/shan/player.h"

namespace game {

namespace tw = engine::tween;
namespace log = engine::log;

// Every flight reuses the one movableCard node, so a new flight should start only after the last
// one has landed. If the card or the pack is missing, arrived runs at once, so the deal still goes
// on without the animation.
void Game::FlyCard(Player* target, std::function<void()> arrived) {
    if (!movableCard || !cardPack) {
        arrived();
        return;
    }
    // The completion holds these two nodes rather than the table itself, and finds the pack's
    // position on landing, not on take-off.
    engine::Node* card = movableCard;
    engine::Node* pack = cardPack;
    card->SetActive(true);
    tw::Scale(card, 1.f, kLapSeconds).SetEase(tw::Ease::OutQuart);
    tw::Move(card, target->GetCardPos(), kLapSeconds)
        .SetEase(tw::Ease::OutQuart)
        .OnComplete([card, pack, arrived = std::move(arrived)] {
            // The card goes back to the pack at 0.6 scale before arrived runs, which lets the next
            // flight grow it to full size again.
            card->SetWorldPosition(pack->WorldPosition());
            card->transform.scale = {0.6f, 0.6f};
            arrived();
        });
}

// Runs one lap of the table, and dealRoundCount decides which kind. At 0 and 1 each seat in the
// round gets a card; from 2 on only seats with IsDrawThirdCard set do, and the others just use up
// their turn.
engine::Routine Game::DealCard(bool isThirdCard, bool isDelay) {
    log::Info("Call Deal Card. Round Index : " + std::to_string(dealRoundCount));
    // A bet panel still open is submitted before cards move, with the amounts written so far. Its
    // Send turns a main bet of 0 into the room minimum and hides the panel.
    if (betPanel && betPanel->node()->activeSelf()) betPanel->OnClickBet();
    if (isDelay) co_await engine::Wait(kLapSeconds);
    isPushCountDown = false;
    isLookCountDown = false;
    // Shared with the flights' completions, which may land after this routine ended.
    auto drawThirdCardPlayers = std::make_shared<std::vector<engine::Weak<Player>>>();
    log::Info("Delay Second : 1");
    const int n = int(allPlayers.size());
    int bankerIndex = -1;
    for (int i = 0; i < n; ++i)
        if (allPlayers[i] && allPlayers[i]->IsBanker && allPlayers[i]->node()->activeInHierarchy()) bankerIndex = i;
    // The lap starts after the banker and ends with him. With five seats and the banker at 3, i
    // runs from 4 to 8 and visits 4, 0, 1, 2, 3. With no banker, bankerIndex stays -1 and the
    // seats come in plain order.
    for (int i = bankerIndex + 1; i <= bankerIndex + n; ++i) {
        Player* p = allPlayers[i > n - 1 ? i - n : i];
        if (!p || !p->node()->activeInHierarchy() || !p->IsInGame) continue;
        // The card lands after a delay, so the completion looks the seat up again through a weak
        // reference and does nothing if it has gone.
        engine::Weak<Player> seat = p;
        if (dealRoundCount < 2) {
            p->PlaySound(SoundType::DealSound, 0.8f);
            FlyCard(p, [seat] {
                if (Player* s = seat.Get()) s->AddCardToDesk();
            });
            co_await engine::Wait(kLapSeconds);
        } else if (p->IsDrawThirdCard) {
            p->PlaySound(SoundType::DealSound, 0.8f);
            bool local = p == myPlayer;
            FlyCard(p, [seat, local, drawThirdCardPlayers] {
                Player* s = seat.Get();
                if (!s) return;
                s->AddCardToDesk();
                drawThirdCardPlayers->push_back(seat);
                // The local player's flag is left set because the end of the lap still tests it
                // before opening the drag panel.
                if (!local) s->IsDrawThirdCard = false;
            });
            co_await engine::Wait(kLapSeconds);
        } else {
            // These seats have nothing to announce and take one interval; a seat that shows its
            // check takes two.
            if (p->CardsInfo.IsAuto || p->IsBanker || !p->isCheck || p->isCaught) {
                co_await engine::Wait(kLapSeconds);
            } else {
                p->ShowCheck();
                p->PlaySound(SoundType::TawPi, 0.8f);
                co_await engine::Wait(kLapSeconds);
                co_await engine::Wait(kLapSeconds);
            }
        }
    }
    // Counted before the steps below, since they and ShowCardToDrag choose by the number of laps
    // finished.
    ++dealRoundCount;
    // A call with isThirdCard false starts exactly one follow-up lap, and that one passes true, so
    // the chain ends there.
    if (!isThirdCard) StartRoutine(DealCard(true, false));
    if (dealRoundCount == 2) {
        co_await engine::Wait(kPeekDelay);
        ShowCardToDrag();
        co_return;
    }
    log::Info("Show third card and Look countdown : " + std::to_string(int64_t(lookCountDown)));
    for (auto& w : *drawThirdCardPlayers) {
        Player* p = w.Get();
        if (!p || p == myPlayer) continue;
        p->ShowProgress(lookCountDown);
        p->CollapseCards();
    }
    // Only after the third lap, and only if the local player drew, is the drag panel opened a
    // second time. The flag is cleared first so the draw is not handled again.
    if (isThirdCard && dealRoundCount == 3 && myPlayer && myPlayer->IsDrawThirdCard) {
        co_await engine::Wait(kPeekDelay);
        myPlayer->IsDrawThirdCard = false;
        ShowCardToDrag();
    }
}

void Game::ShowCardToDrag() {
    if (!myPlayer || !myPlayer->IsInGame || !dragCardPanel) return;
    const Options opts = GameData::RoomOptions.value_or(Options{});
    // After two laps every player gets DealCountdown. Later the banker and the other players have
    // separate third-card times. Without room options the defaults of Options apply.
    float timer = float(dealRoundCount == 2  ? opts.DealCountdown
                        : myPlayer->IsBanker ? opts.BankerDealThirdCardCountdown
                                             : opts.DealThirdCardCountdown);
    dragCardPanel->Show(myPlayer->GetCards(), myPlayer->CardsInfo, timer);
}

// Walks the seats one at a time, shows win or lose and collects from the losers, then hands the
// same result to PayToWinner. The result is taken by value because the routine still reads it
// after its waits.
engine::Routine Game::DisplayWinLoseResult(RoundResult curResult) {
    const std::vector<PlayerResultArgs>& results = curResult.Args.Result;
    for (Player* p : curPlayers) p->ExpandCards(0.5f);
    log::Info("Current Player: " + std::to_string(curPlayers.size()));
    if (!results.empty()) {
        // Players can leave curPlayers during the waits, as OnRoomLeave erases them, so the loop
        // walks its own list of weak references.
        std::vector<engine::Weak<Player>> round(curPlayers.begin(), curPlayers.end());
        for (auto& w : round) {
            Player* p = w.Get();
            if (!p || !p->IsInGame || p->IsBanker) continue;
            Player* banker = GetBanker();
            // A caught seat only reveals the banker's cards and uses no waiting time.
            if (p->isCaught) {
                if (banker) banker->ShowCards();
                continue;
            }
            if (p == myPlayer && banker) banker->ShowCards();
            auto entry = std::find_if(results.begin(), results.end(),
                                      [&](const PlayerResultArgs& r) { return r.Uid == p->PlayerUid; });
            if (entry == results.end()) continue;
            if (entry->Status == "winner") {
                p->ShowWinLose(true, p->CardsInfo.Factor);
            } else {
                p->ShowWinLose(false, p->CardsInfo.Factor);
                int32_t amount = int32_t(entry->TotalAmount);
                p->AddWinCoins(amount);
                if (banker) {
                    banker->AddWinCoins(amount);
                    banker->PlaySound(SoundType::ChipMoveSound, 0.8f);
                }
                MoveChips(p, banker);
            }
            co_await engine::Wait(kResultSeconds);
        }
    }
    // Started outside the check above, so the payout routine runs even when the result list is
    // empty.
    payWinnerCoroutine = StartRoutine(PayToWinner(curResult));
}

engine::Routine Game::PayToWinner(RoundResult winnerResult) {
    co_await engine::Wait(kPayoutDelay);
    log::Info("Winner Result only.");
    Player* banker = GetBanker();
    // The loop over the seats reveals the banker only through players in the round, so a local
    // player who is just watching gets to see the cards here.
    if (myPlayer && !myPlayer->IsInGame && banker) {
        banker->ShowCards();
        banker->ShowAuto();
    }
    for (const PlayerResultArgs& entry : winnerResult.Args.WinnerResult) {
        // Fetched again for each entry, since the banker may have changed during the wait.
        banker = GetBanker();
        // The banker's own entry is skipped because his side is booked against each winner: a win
        // of 500 adds 500 to the winner and -500 to the banker.
        if (banker && entry.Uid == banker->PlayerUid) continue;
        Player* p = GetPlayerByUid(entry.Uid);
        if (!p) continue;
        int32_t amount = int32_t(entry.TotalAmount);
        p->AddWinCoins(amount);
        if (banker) banker->AddWinCoins(-amount);
        // A zero amount moves no chips and plays no sound, but still takes its turn in the timing.
        if (amount != 0 && banker) {
            banker->PlaySound(SoundType::ChipMoveSound, 0.8f);
            MoveChips(banker, p);
        }
        co_await engine::Wait(kResultSeconds);
    }
}

}  // namespace game
