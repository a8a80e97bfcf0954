/*
 * Sets up the table's two own panels and runs the card deals as coroutines on a fixed clock. Deal
 * picks one of two routines; both first send off an open bet, wait, deal seat by seat and can end
 * with the local player's peek. They share round_, to which the bet panel holds a pointer: its
 * dealRoundCount tells how far the dealing has come and so picks the peek's countdown. Flags on
 * the players decide what a seat costs in the third-card lap.
 */
#include "tables/shan/game.h"

#include <memory>

#include "core/game_data.h"
#include "core/game_shell.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "tables/common/cards.h"
#include "tables/common/seat.h"
#include "tables/common/table_support.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/panels.h"

namespace game::shan {

namespace tw = engine::tween;
namespace log = engine::log;

// clockwise holds the index of each of the seven other seats, 0 to 6, once, so it has to change
// together with otherSeats.
TableSpec ShanSpec() {
    return {.seatTemplate = "shan_seat",
            .catchPanelTemplate = "panel_catch",
            .otherSeats = 7,
            .clockwise = {3, 1, 5, 0, 6, 2, 4},
            .handSize = 3,
            .dealtCards = 2,
            .thirdCards = 3,
            .bankerCannotLeave = "'dkif jzpfaeygojzifh xGufvdkhr&yg",
            .leaveText = "xGufr,f",
            .changeRoomText = "tcef; ajymif;r,f"};
}

Game::Game() : BankerTable(ShanSpec()) {}

void Game::AwakeTable() {
    // The templates go in first, since the binds below look the panels up under the same paths.
    ReplaceWithTemplate(node()->Find("CanvasGame/betPanel"), "panel_bet", false);
    ReplaceWithTemplate(node()->Find("CanvasGame/dragCardPanel"), "panel_peek", true);
    betPanel = Bind<BetPanelController>("CanvasGame/betPanel");
    dragCardPanel = Bind<DragPanel>("CanvasGame/dragCardPanel");
    if (betPanel) {
        betPanel->table = this;
        betPanel->round = &round_;
    }
    if (dragCardPanel) dragCardPanel->table = this;
    ShowC(betPanel, false);
}

void Game::ResetTablePanels() {
    ShowC(betPanel, false);
    HideCardPanel();
}

void Game::ShowBetPanel(bool show) {
    if (!betPanel) return;
    // Set before the panel is activated, so the count is there when it starts.
    betPanel->betCountDown = round_.betCountDown;
    betPanel->node()->SetActive(show);
}

void Game::HideCardPanel() {
    if (dragCardPanel) dragCardPanel->HideAllDragPanel();
}

void Game::CloseCardPanelAfterDraw() {
    // After a resynchronisation the choice is offered without the peek panel; answering it is
    // then the look at the cards, which the closing panel would otherwise have reported.
    if (dragCardPanel && dragCardPanel->IsOpen())
        dragCardPanel->HideDragCards();
    else
        OnHideDragCards();
}

void Game::OnDealBegins() {
    // Pending amounts of a bet panel still open go out as the bet.
    if (betPanel && betPanel->node()->activeSelf()) betPanel->OnClickBet();
}

// With four seated players the first card lands at 1.0 s, after half a second of waiting and half
// of flight. The eight flights end at 4.5 s and the peek opens at 4.75 s.
engine::Routine Game::DealCards() {
    log::Info("Call Deal Card. Round Index : " + std::to_string(round_.dealRoundCount));
    OnDealBegins();
    co_await engine::Wait(kLapSeconds);
    round_.isPushCountDown = false;
    round_.isLookCountDown = false;
    log::Info("Delay Second : 1");
    co_await DealLaps({.secondsPerSeat = kLapSeconds,
                       .ease = tw::Ease::OutQuart,
                       .laps = 2,
                       .frameBetweenLaps = false,
                       .openDelay = kPeekDelay});
}

engine::Routine Game::DealThirdCards() {
    log::Info("Call Deal Card. Round Index : " + std::to_string(round_.dealRoundCount));
    OnDealBegins();
    co_await engine::Wait(kLapSeconds);
    round_.isPushCountDown = false;
    round_.isLookCountDown = false;
    // Those who drew a card in this lap get their ring after it. They are listed when their card
    // leaves the pack: the last flight lands in the frame the lap ends, after this routine reads
    // the list.
    std::vector<engine::Weak<Player>> drawers;
    log::Info("Delay Second : 1");
    const int n = int(allPlayers.size());
    const int bankerIndex = BankerSeatIndex();
    // Starts after the banker, wraps round and ends with him: with 8 seats and the banker at 5, i
    // runs from 6 to 13 and visits 6, 7, 0, 1, 2, 3, 4, 5. Seats skipped by the check below cost
    // no time.
    for (int i = bankerIndex + 1; i <= bankerIndex + n; ++i) {
        Player* p = allPlayers[i > n - 1 ? i - n : i];
        if (!p || !p->node()->activeInHierarchy() || !p->State().IsInGame) continue;
        // The player may be gone when the card lands or the lap ends, so both hold him weakly and
        // test the pointer first.
        engine::Weak<Player> seat = p;
        if (p->State().IsDrawThirdCard) {
            p->PlaySound(SoundType::DealSound, 0.8f);
            bool local = p == myPlayer;
            drawers.push_back(seat);
            FlyCard(p, kLapSeconds, tw::Ease::OutQuart, [this, seat, local] {
                Player* s = seat.Get();
                if (!s) return;
                PlaceNextCard(s);
                // The local player's flag stays set: the check after the lap reads it to open his
                // peek, then clears it.
                if (!local) StateOf(s).IsDrawThirdCard = false;
            });
            co_await engine::Wait(kLapSeconds);
        } else if (p->State().CardsInfo.IsAuto || p->State().IsBanker || !p->State().isCheck || p->State().isCaught) {
            co_await engine::Wait(kLapSeconds);
        } else {
            StateOf(p).isCheck = false;
            p->ShowCheck();
            p->PlaySound(SoundType::TawPi, 0.8f);
            co_await engine::Wait(kLapSeconds);
            co_await engine::Wait(kLapSeconds);
        }
    }
    ++round_.dealRoundCount;
    log::Info("Show third card and Look countdown : " + std::to_string(int64_t(round_.lookCountDown)));
    for (auto& w : drawers) {
        Player* p = w.Get();
        if (!p || p == myPlayer) continue;
        p->ShowProgress(round_.lookCountDown);
        p->CollapseCards();
    }
    if (round_.dealRoundCount == spec().thirdCards && myPlayer && myPlayer->State().IsDrawThirdCard) {
        co_await engine::Wait(kPeekDelay);
        StateOf(myPlayer).IsDrawThirdCard = false;
        OpenCardPanel();
    }
}

void Game::OpenCardPanel() {
    if (!myPlayer || !myPlayer->State().IsInGame || !dragCardPanel) return;
    const Options opts = GameData::RoomOptions.value_or(Options{});
    // A count of 2 means the two-card deal has just ended; any other count is timed as a third
    // card, for which the banker has his own option.
    float timer = float(round_.dealRoundCount == 2  ? opts.DealCountdown
                        : myPlayer->State().IsBanker ? opts.BankerDealThirdCardCountdown
                                             : opts.DealThirdCardCountdown);
    dragCardPanel->Show(myPlayer->GetCards(), myPlayer->State().CardsInfo, timer);
}

}  // namespace game::shan
