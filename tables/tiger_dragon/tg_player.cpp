/*
 * Keeps one seat's coins and bet as 64-bit figures and shows them through counting labels limited
 * to 32 bits. Filling a seat, betting, winning and transferring all end in the two figure setters,
 * which clamp at 0 before the label moves; only a banker's bet figure is written directly. At the
 * result, the win or loss must be shown before winnings are added, because the payout reads the
 * winner flag set there.
 */
#include "tables/tiger_dragon/tg_player.h"

#include "core/figures.h"
#include "tables/common/table_support.h"

#include <algorithm>
#include <charconv>

#include "core/game_data.h"
#include "core/platform_services.h"
#include "core/resources/game_resources.h"
#include "engine/audio/audio.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphics.h"
#include "tables/tiger_dragon/tg_game.h"
#include "text/converter.h"

namespace game::tiger_dragon {

namespace tw = engine::tween;
using engine::Vec2;

TGPlayer::TGPlayer() {
    SetWantsUpdate(false);
    // A bet's chip sound: the other kinds replay it.
    SetClip(SoundType::BetState, &GameDataSO::sndMoveChip);
}
TGPlayer::~TGPlayer() = default;

void TGPlayer::Awake() {
    tmpPlayerName = Bind<engine::Text>("tmpPlayerName");
    BindSeatView(tmpPlayerName);
    tmpBetCoin = Bind<engine::Text>("tmpBetCoin");
    tmpPlayerCoin = Bind<engine::Text>("tmpPlayerCoin");
    imgWin = BindNode("imgWin");
    imgLose = BindNode("imgLose");
    winLossText = Bind<engine::Text>("winLossText");
    chipPosition = BindNode("chipPosition");
    // The counting labels can be attached only once the texts above are bound.
    coinLabel_.Attach(tmpPlayerCoin);
    betLabel_.Attach(tmpBetCoin);
}

void TGPlayer::OnEnable() {
    InitRound();
}

void TGPlayer::InitRound() {
    for (engine::Node* n : {imgLose, imgWin, imgEmoji, imgPreLeave}) Show(n, false);
    if (winLossText) winLossText->node()->SetActive(false);
}

// Stores the coins, never below 0, and starts the label counting. With -300 the stored figure is
// 0, while the label still passes through -300. The old value is read first because holding the
// label at 0 would lose the starting point.
void TGPlayer::SetPlayerCoin(int64_t value) {
    const int64_t old = coinLabel_.value();
    coinDip_.Kill();
    figures_.coins = std::max<int64_t>(0, value);
    if (value < 0 && tmpPlayerCoin) {
        // The seat holds 0; its label counts to the figure it was given and, from the same
        // moment, from that figure back to 0, which is where it ends.
        coinLabel_.Hold(0);
        CountLabel(*tmpPlayerCoin, old, ClampFigure(value), kSeatCounter.seconds);
        coinDip_ = CountLabel(*tmpPlayerCoin, ClampFigure(value), 0, kSeatCounter.seconds);
        return;
    }
    coinLabel_.Set(ClampFigure(figures_.coins));
}

void TGPlayer::SetBetCoin(int64_t value) {
    figures_.bet = std::max<int64_t>(0, value);
    betLabel_.Set(ClampFigure(figures_.bet));
}

void TGPlayer::CreatePlayer(const Gamer& gamer) {
    InitRound();
    SetPlayerProfile(table ? table->GetProfileSprite(ParseFigure(gamer.Avatar)) : nullptr);
    PlayerUid = gamer.Uid;
    SetPlayerName(gamer.Name);
    IsInGame = gamer.IsInGame;
    IsBet = gamer.IsBet;
    IsBanker = gamer.IsBanker;
    // A banker's bet figure comes from the room pot, not from the gamer's own bet, so the ordinary
    // figures below are skipped.
    if (gamer.IsBanker) {
        MakeBanker(gamer);
        return;
    }
    SetPlayerCoin(rules::ParseAmount(gamer.Coins));
    SetBetCoin(rules::ParseAmount(gamer.BetAmount));
}

void TGPlayer::MakeBanker(const Gamer& gamer) {
    IsBanker = true;
    SetPlayerProfile(table ? table->GetProfileSprite(ParseFigure(gamer.Avatar)) : nullptr);
    SetPlayerCoin(rules::ParseAmount(gamer.Coins));
    const int64_t pot = table ? table->round().BankerPotCoin : 0;
    figures_.bet = std::max<int64_t>(0, pot);
    // Set without counting, so the pot appears at once. With no table the pot is 0.
    betLabel_.SetImmediate(ClampFigure(figures_.bet));
    engine::log::Info("Create banker and banker pot coins : " + std::to_string(pot));
}

void TGPlayer::OnBet(int64_t betAmount) {
    // Both new figures are worked out from the same starting state before either setter changes
    // it.
    const rules::SeatFigures after = rules::AddBet(figures_, betAmount);
    SetBetCoin(after.bet);
    SetPlayerCoin(after.coins);
}

void TGPlayer::ShowWinLose(bool isWin, int32_t amount) {
    isWinner = isWin;
    // A loss of 0 shows nothing, though the winner flag is already updated; a win of 0 still shows
    // "+0".
    if (amount == 0 && !isWin) return;
    if (winLossText) {
        winLossText->SetText((isWin ? "+" : "-") + std::to_string(amount));
        winLossText->SetColor(isWin ? kWinColor : kLossColor);
        winLossText->node()->SetActive(true);
    }
    engine::Node* stamp = isWin ? imgWin : imgLose;
    Show(isWin ? imgLose : imgWin, false);
    if (!stamp) return;
    stamp->SetActive(true);
    // Stops a pop still running on this stamp, which would otherwise fight the restart from double
    // size.
    tw::Kill(stamp);
    stamp->transform.scale = Vec2{2, 2};
    tw::Scale(stamp, Vec2{1, 1}, 0.2f).SetEase(tw::Ease::OutExpo);
}

// Clears the bet for losers as well, then pays winners only. A winner with 4500 coins and a bet of
// 500 who is given 1000 ends with 5500 and 0.
void TGPlayer::AddWinCoins(int64_t amount) {
    SetBetCoin(0);
    if (!isWinner) return;
    SetPlayerCoin(figures_.coins + amount);
    engine::log::Info("Winning Amount : " + std::to_string(amount));
}

void TGPlayer::TransferCoins() {
    // An inactive or disabled seat starts no routine, so its figures stay as they are.
    if (isActiveAndEnabled()) StartRoutine(TransferAfterDelay());
}

engine::Routine TGPlayer::TransferAfterDelay() {
    co_await engine::Wait(kTransferDelay);
    // The figures are read after the wait, so changes made during the delay are included.
    const rules::SeatFigures after = rules::Transfer(figures_);
    SetPlayerCoin(after.coins);
    SetBetCoin(after.bet);
}

void TGPlayer::CloseWinLose() {
    Show(imgWin, false);
    Show(imgLose, false);
    if (winLossText) winLossText->node()->SetActive(false);
}

}  // namespace game::tiger_dragon
