#include "tables/bugyi/bugyi_player.h"

#include <algorithm>

#include "core/platform_services.h"
#include "core/resources/game_resources.h"
#include "engine/audio/audio.h"
#include "engine/platform/log.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "tables/common/banker_table.h"
#include "tables/common/table_support.h"

namespace game::bugyi {

using engine::Vec2;
namespace tw = engine::tween;

BuGyiPlayer::BuGyiPlayer() {
    SetClip(SoundType::AutoSound, &GameDataSO::sndBankerAuto);
}

void BuGyiPlayer::Awake() {
    Player::Awake();  // binds cards_0 .. cards_4
    for (int r = 0; r < kRankCount; ++r) imgRank[r] = BindNode("Cards/imgRank" + std::to_string(r));
    imgx8 = BindNode("Cards/imgx8");
    imgAuto8 = BindNode("Cards/imgAuto8");
    // The local seat shows its five cards side by side at full size; the others gather them at
    // the end nearest the avatar until they are fanned. The hand's pivot is its avatar side, so a
    // seat right of the centre (whose hand the shared seat has moved to the left) turns it over.
    engine::Node* hand = node()->Find("Cards");
    if (isLocalPlayer) {
        const auto fan = FanPositions(false);
        for (int i = 0; i < kHandSize && i < int(cardPos.size()); ++i) cardPos[i] = fan[i];
        if (hand) hand->transform.scale = {1, 1};
    } else {
        for (Vec2& p : cardPos) p = CollapsePosition(IsLeftSeat());
        if (hand && !IsLeftSeat()) hand->transform.pivot.x = 1 - hand->transform.pivot.x;
    }
    HideSecondBet();
}

void BuGyiPlayer::HideRanks() {
    for (engine::Node* n : imgRank) Show(n, false);
}

void BuGyiPlayer::HideSecondBet() {
    if (txtBetDone) {
        txtBetDone->SetText("");
        txtBetDone->node()->SetActive(false);
    }
}

int BuGyiPlayer::ShownRank() const {
    for (int r = 0; r < kRankCount; ++r)
        if (imgRank[r] && imgRank[r]->activeSelf()) return r;
    return -1;
}

void BuGyiPlayer::DrawNewRound() {
    Player::DrawNewRound();  // the slots, the pictures, the shared badges
    Show(imgx8, false);
    Show(imgAuto8, false);
    HideRanks();
}

void BuGyiPlayer::DrawCleared() {
    Player::DrawCleared();
    HideRanks();
}

void BuGyiPlayer::DrawSeat(const Gamer& gamer) {
    Player::DrawSeat(gamer);
    HideSecondBet();
}

void BuGyiPlayer::GroupHand() {
    // A grouped hand is shown as the server grouped it: the three, then the compared pair, which
    // the fan raises.
    if (table) table->ArrangeHand(*this, FaceUpOrder(GetCards(), State().CardsInfo));
}

void BuGyiPlayer::ShowCards() {
    GameState s = table ? table->round().currentGameState : GameState::InitGame;
    if (s == GameState::Bet || s == GameState::GameOver) return;
    for (engine::Node* n : {imgx2, imgx3, imgx5, imgx8}) Show(n, false);
    HideRanks();
    if (PlacedCount() == 0) return;  // no hand, no verdict
    GroupHand();
    ShowFaces();
    if (std::optional<int> r = RankBadgeIndex(State().CardsInfo.BugyiRank)) Show(imgRank[*r], true);
    FactorBadge f = FactorBadgeFor(State().CardsInfo.Factor);
    Show(imgx2, f == FactorBadge::X2);
    Show(imgx3, f == FactorBadge::X3);
    Show(imgx5, f == FactorBadge::X5);
    Show(imgx8, f == FactorBadge::X8);
}

void BuGyiPlayer::ExpandCards(float duration) {
    if (isLocalPlayer) return;
    const auto fan = FanPositions(State().CardsInfo.IsBuu);
    for (int i = 0; i < kHandSize && i < int(cards.size()); ++i)
        if (cards[i]) tw::LocalMove(cards[i]->node(), fan[i], duration);
}

void BuGyiPlayer::CollapseCards() {
    if (isLocalPlayer) return;
    const Vec2 to = CollapsePosition(IsLeftSeat());
    for (engine::Image* c : cards)
        if (c) tw::LocalMove(c->node(), to, 0.5f);
}

void BuGyiPlayer::FoldCards() {
    // The cards stay where they lie; only the badges go.
    for (engine::Node* n : {imgx2, imgx3, imgx5, imgx8, imgWin, imgLose, imgAuto, imgAuto8, imgCheck}) Show(n, false);
    HideRanks();
}

void BuGyiPlayer::ShowWinLose(bool isWin, int32_t factor) {
    if (State().IsBanker) return;
    // The result turns the faces up and fans them, raising cards four and five: a seat whose
    // grouped hand was never turned up before still lies in dealt order, and the wrong pair
    // would stand raised.
    GroupHand();
    Player::ShowWinLose(isWin, factor);
    Show(imgAuto8, false);
    if (isLocalPlayer) PlaySound(isWin ? SoundType::WinnerState : SoundType::LoserState, kSoundVolume);
}

}  // namespace game::bugyi
