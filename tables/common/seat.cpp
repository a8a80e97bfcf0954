/*
 * Draws one seat of a banker table from a seat state it only reads. AttachRound points the seat at
 * its state inside the round, and that state must be changed before a Draw method is called, since
 * these bring labels and pictures in line with it. Awake records where the cards rest, and a new
 * round or a clearing returns them there after fans and folds have moved them. A settlement enters
 * through DrawSettled; a winner's bets stay visible for a while before the table is asked to move
 * them to his coins. Catch clicks are passed to the table.
 */
#include "tables/common/seat.h"

#include <algorithm>
#include <charconv>

#include "core/figures.h"
#include "core/game_data.h"
#include "core/resources/game_resources.h"
#include "engine/audio/audio.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "core/platform_services.h"
#include "engine/scene/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "tables/common/banker_table.h"
#include "tables/common/catch_panel.h"
#include "text/converter.h"

namespace game {

using engine::Vec2;
namespace tw = engine::tween;

namespace {

engine::SpritePtr SmallBack() {
    return GameResources::Instance ? GameResources::Instance->gameRes.cardCoverSmall : nullptr;
}

void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}

}  // namespace

Player::Player() {
    SetWantsUpdate(false);
    SetClip(SoundType::DealSound, &GameDataSO::sndDealCard);
    SetClip(SoundType::ChipMoveSound, &GameDataSO::sndMoveChip);
    SetClip(SoundType::TawPi, &GameDataSO::sndTawPi);
    SetClip(SoundType::SwelMal, &GameDataSO::sndSwelMal);
}
Player::~Player() = default;

void Player::Awake() {
    txtPlayerName = Bind<engine::Text>("txtPlayerName");
    BindSeatView(txtPlayerName);
    txtBetCoin = Bind<engine::Text>("txtBetCoin");
    txtBetDone = Bind<engine::Text>("txtBetDone");
    txtPlayerCoin = Bind<engine::Text>("txtPlayerCoin");
    cards.clear();
    cardPos.clear();
    // Three card pictures at least; a seat of a five-card table has cards_3 and cards_4 too.
    for (int i = 0;; ++i) {
        const std::string path = "Cards/cards_" + std::to_string(i);
        // The first three slots are added even when their picture is missing, so cards has at
        // least three entries, some perhaps null. From the fourth on, the first missing node ends
        // the hand.
        if (i >= 3 && !node()->Find(path)) break;
        auto* img = Bind<engine::Image>(path);
        cards.push_back(img);
        // A missing picture still gets a position, which keeps cards and cardPos on the same
        // index.
        cardPos.push_back(img ? img->node()->transform.anchoredPosition : Vec2{});
        if (img) img->node()->SetActive(false);
    }
    // One state slot for each picture: the drawing loops use a single index for both lists.
    ownState_.placedCards.assign(cards.size(), std::nullopt);
    ownState_.holdCards.assign(cards.size(), std::nullopt);
    imgBanker = BindNode("imgBanker");
    imgAuto = BindNode("Cards/imgAuto");
    imgCheck = BindNode("Cards/imgCheck");
    imgCatch = BindNode("Cards/imgCatch");
    imgx2 = BindNode("Cards/imgx2");
    imgx3 = BindNode("Cards/imgx3");
    imgx5 = BindNode("Cards/imgx5");
    imgEyeIcon = BindNode("imgEyeIcon");
    imgWin = BindNode("Cards/imgWin");
    imgLose = BindNode("Cards/imgLose");
    roundProgress = Bind<engine::Image>("roundProgress");
    imgChip = BindNode("imgChip");
    btnCatch = Bind<engine::Button>("Cards/btnCatch");
    coinLabel_.Attach(txtPlayerCoin);
    betLabel_.Attach(txtBetCoin);
    doneLabel_.Attach(txtBetDone);
    if (btnCatch) {
        catchRing = btnCatch->node()->GetComponent<BtnCatchScript>();
        btnCatch->onClick.AddListener([this] { OnClickCatch(); });
    }
    isLocalPlayer = node()->name() == "myPlayer";
    // One template serves every seat. The hand sits beside the avatar, towards the table's
    // centre; a seat right of the centre stacks its cards on the right, the local seat shows
    // them side by side (it never fans them by animation).
    if (isLocalPlayer) {
        // Gives x positions 0, 45 and 90 for a hand of three.
        for (std::size_t i = 0; i < cardPos.size(); ++i) cardPos[i] = {float(45 * i), 10};
    } else if (!IsLeftSeat()) {
        for (Vec2& p : cardPos) p = {100, 10};
        // Mirrors the hand to the other side of the avatar. The sign flips on each run, so this
        // belongs in one-time setup.
        if (engine::Node* hand = node()->Find("Cards")) hand->transform.anchoredPosition.x *= -1;
    }
    for (engine::Node* s : {imgWin, imgLose, imgCatch, imgCheck})
        stampScale_.push_back(s ? s->transform.scale : Vec2{1, 1});
}

void Player::OnEnable() {
    // Only the pictures: a seat shown again draws the round's state, which seating has set.
    Show(imgBanker, false);
    DrawNewRound();
}

void Player::AttachRound(const BankerRound& round, int slot) {
    // Plain pointers are kept, into the round and to one of its seats, so the round must outlive
    // this use and must not move its seats.
    round_ = &round;
    slot_ = slot;
    state_ = &round.Seat(slot);
}

bool Player::IsLeftSeat() const {
    // A seat exactly at the centre, x = 0, counts as a right one.
    return node()->transform.anchoredPosition.x < 0;
}

void Player::DrawCoins() {
    const int64_t old = coinLabel_.value();
    // A dip still running writes the same text, so it is stopped before either way of counting
    // starts.
    coinDip_.Kill();
    const int64_t value = state_->coinsAsked;
    // With 300 shown and -200 asked, the label runs from 300 to -200 and then up to 0. The old
    // figure is read before Hold(0), so the count starts from what was last shown.
    if (value < 0 && txtPlayerCoin) {
        // The seat holds 0, but its label first counts down to the figure it was given and then
        // back up to 0 over half the time.
        coinLabel_.Hold(0);
        const float seconds = kSeatCounter.seconds;
        coinDip_ = tw::NewSequence()
                       .Append(CountLabel(*txtPlayerCoin, old, ClampFigure(value), seconds))
                       .Append(CountLabel(*txtPlayerCoin, ClampFigure(value), 0, seconds / 2));
        return;
    }
    // The state holds 64 bits and the label 32: three billion coins are shown as 2147483647.
    coinLabel_.Set(ClampFigure(state_->figures.coins));
}

void Player::DrawBet(bool instant) {
    if (instant)
        betLabel_.SetImmediate(ClampFigure(state_->figures.bet));
    else
        betLabel_.Set(ClampFigure(state_->figures.bet));
}

void Player::DrawDone() {
    doneLabel_.Set(ClampFigure(state_->figures.done));
}

void Player::DrawNewRound() {
    for (engine::Node* n :
         {imgWin, imgLose, imgx2, imgx3, imgx5, imgAuto, imgCatch, imgCheck, imgEyeIcon, imgEmoji, imgPreLeave})
        Show(n, false);
    if (btnCatch) btnCatch->node()->SetActive(false);
    HideProgress();
    for (std::size_t i = 0; i < cards.size(); ++i) {
        engine::Image* c = cards[i];
        if (!c) continue;
        // The tweens are stopped before the reset, or they would carry the card on. FoldCards
        // leaves cards shrunk and at the pack, so both position and scale have to be restored.
        tw::Kill(c->node());
        c->SetSprite(SmallBack());
        c->node()->transform.anchoredPosition = cardPos[i];
        c->node()->transform.scale = {1, 1};
        c->node()->SetActive(false);
    }
}

// Resets the cards alone, as DrawNewRound does, but leaves the badges, the catch button and the
// ring as they are.
void Player::DrawCleared() {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i]) continue;
        tw::Kill(cards[i]->node());
        cards[i]->SetSprite(SmallBack());
        cards[i]->node()->transform.anchoredPosition = cardPos[i];
        cards[i]->node()->transform.scale = {1, 1};
        cards[i]->node()->SetActive(false);
    }
}

void Player::DrawSeat(const Gamer& gamer) {
    Show(imgBanker, false);
    // The leftovers of the previous player or round go first; what follows depends on State(), so
    // the seat's role and figures must already be set.
    DrawNewRound();
    SetPlayerProfile(table ? table->GetProfileSprite(ParseFigure(gamer.Avatar)) : nullptr);
    SetPlayerName(gamer.Name);
    if (State().IsBanker) {
        DrawBanker(gamer);
        return;
    }
    DrawCoins();
    DrawBet(false);
    DrawDone();
    if (txtBetDone) txtBetDone->node()->SetActive(true);
}

void Player::DrawBanker(const Gamer& gamer) {
    SetPlayerProfile(table ? table->GetProfileSprite(ParseFigure(gamer.Avatar)) : nullptr);
    Show(imgBanker, true);
    DrawCoins();
    // The banker's bet figure is his pot, and it appears without counting up.
    DrawBet(true);
    doneLabel_.Hold(doneLabel_.value());  // a running count must not overwrite "BANK"
    if (txtBetDone) txtBetDone->SetText("BANK");
    engine::log::Info("Create banker and banker pot coins : " + std::to_string(round_ ? round_->BankerPotCoin : 0));
}

void Player::DrawPlaced(std::size_t slot) {
    if (slot < cards.size() && cards[slot]) cards[slot]->node()->SetActive(true);
}

std::vector<Card> Player::GetCards() const {
    return State().Cards();
}

int Player::PlacedCount() const {
    return State().PlacedCount();
}

Vec2 Player::GetCardPos() const {
    // The next free slot; a full hand aims at its last card.
    int i = 0;
    while (i + 1 < int(State().placedCards.size()) && State().placedCards[i]) ++i;
    // Without a picture for the slot, the card flies to the seat itself.
    if (i >= int(cards.size()) || !cards[i]) return node()->WorldPosition();
    engine::Node* card = cards[i]->node();
    return card->WorldPosition();
}

Vec2 Player::GetChipPosition() const {
    return imgChip ? imgChip->WorldPosition() : node()->WorldPosition();
}

engine::SpritePtr Player::GetCardSpriteByIndex(int n) {
    // n counts from 1, so 1 reads placedCards[0]. Out of range, an empty slot or no table gives no
    // picture.
    if (n < 1 || n > int(State().placedCards.size()) || !State().placedCards[n - 1] || !table) return nullptr;
    return table->GetCardSprite(*State().placedCards[n - 1]);
}

void Player::ShowCardCover() {
    // Only switches the pictures on. They show the back that DrawNewRound set, unless ShowFaces
    // has put a face there since.
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (cards[i] && State().placedCards[i]) cards[i]->node()->SetActive(true);
}

void Player::ShowCardState() {
    if (State().IsCardSeen || State().IsThirdCardSeen)
        ExpandCards(0.5f);
    else
        CollapseCards();
}

void Player::ShowFaces() {
    for (std::size_t i = 0; i < cards.size(); ++i) {
        if (!cards[i] || !State().placedCards[i] || !table) continue;
        cards[i]->SetSprite(table->GetCardSprite(*State().placedCards[i]));
        cards[i]->node()->SetActive(true);
    }
}

void Player::ShowCards() {
    GameState s = round_ ? round_->currentGameState : GameState::InitGame;
    // A call that arrives in the betting or game-over phase must not bring a hand back on screen.
    // Without a round the phase reads as InitGame, which passes.
    if (s == GameState::Bet || s == GameState::GameOver) return;
    ShowFaces();
    // Each badge is set either way, so one left from an earlier factor disappears.
    Show(imgx2, State().CardsInfo.Factor == 2);
    Show(imgx3, State().CardsInfo.Factor == 3);
    Show(imgx5, State().CardsInfo.Factor == 5);
}

void Player::ShowAuto() {
    GameState s = round_ ? round_->currentGameState : GameState::InitGame;
    if (s == GameState::Bet || s == GameState::GameOver || !State().IsInGame || !State().CardsInfo.IsAuto) return;
    Show(imgAuto, true);
    // For any other factor the badges are left as they stand; a factor of 5 is drawn by ShowCards.
    if (State().CardsInfo.Factor == 2 || State().CardsInfo.Factor == 3) {
        Show(imgx2, State().CardsInfo.Factor == 2);
        Show(imgx3, State().CardsInfo.Factor == 3);
    }
}

void Player::ExpandCards(float duration) {
    // The local hand already lies side by side, and the moves below index up to the third card.
    if (isLocalPlayer || cards.size() < 3) return;
    auto move = [duration](engine::Image* c, Vec2 to) {
        if (c) tw::LocalMove(c->node(), to, duration);
    };
    move(cards[1], {50, 10});
    // Both sides end with the cards at x 0, 50 and 100 in order. A left stack rests at 0, so its
    // third card moves out; a right stack rests at 100, so its first one does.
    if (IsLeftSeat())
        move(cards[2], {100, 10});
    else
        move(cards[0], {0, 10});
}

void Player::CollapseCards() {
    if (isLocalPlayer || cards.size() < 3) return;
    auto move = [](engine::Image* c, Vec2 to) {
        if (c) tw::LocalMove(c->node(), to, 0.5f);
    };
    // The reverse of ExpandCards: each side gathers on the card that did not move, the first at x
    // 0 or the third at x 100.
    if (IsLeftSeat()) {
        move(cards[1], {0, 10});
        move(cards[2], {0, 10});
    } else {
        move(cards[1], {100, 10});
        move(cards[0], {100, 10});
    }
}

void Player::FoldCards() {
    for (engine::Node* n : {imgx2, imgx3, imgx5, imgAuto, imgCheck, imgWin, imgLose}) Show(n, false);
    engine::Node* pack = table ? table->cardPack : nullptr;
    for (engine::Image* c : cards) {
        // Hidden cards stay put. The visible ones shrink and fly but are not hidden here;
        // DrawNewRound or DrawCleared does that. Without a pack they shrink in place.
        if (!c || !c->node()->activeSelf()) continue;
        tw::Scale(c->node(), 0.6f, 0.4f).SetEase(tw::Ease::OutQuart);
        if (pack) tw::Move(c->node(), pack->WorldPosition(), 0.4f).SetEase(tw::Ease::OutQuart);
    }
}

void Player::ShowProgress(float seconds) {
    if (isLocalPlayer || !State().IsInGame || !roundProgress) return;
    ringTween_.Kill();
    roundProgress->node()->SetActive(true);
    roundProgress->SetFillAmount(1);
    // The ring runs out half a second early, so 10 s gives 9.5 s, and the cards then fan out
    // within the remaining time. Anything under half a second becomes 0.
    float d = std::max(0.f, seconds - 0.5f);
    ringTween_ =
        tw::FillAmount(*roundProgress, 0.f, d).SetEase(tw::Ease::Linear).OnComplete([this] { ExpandCards(0.4f); });
}

void Player::HideProgress() {
    // Stopped before the fill is zeroed, since a running tween would set the fill again.
    ringTween_.Kill();
    if (roundProgress) roundProgress->SetFillAmount(0);
}

void Player::DrawBetPlaced() {
    DrawBet(false);
    DrawDone();
    DrawCoins();
}

void Player::DrawSettled(const SeatState::Settled& changed, int64_t a) {
    DrawBet(false);
    if (!changed.done) return;  // the banker's pot
    DrawDone();
    // A winner first sees his grown bets; his coins are not redrawn until TransferAfterDelay has
    // run. A loser's coins are redrawn at once, and only if they changed.
    if (changed.transferLater) {
        TransferCoins();
        engine::log::Info("Winning Amount : " + std::to_string(a));
        return;
    }
    if (changed.coins) DrawCoins();
    engine::log::Info("Losing Amount : " + std::to_string(a));
}

void Player::TransferCoins() {
    if (isActiveAndEnabled()) StartRoutine(TransferAfterDelay());
}

engine::Routine Player::TransferAfterDelay() {
    co_await engine::Wait(kTransferDelay);
    // The table goes first, so the three labels below show the figures as they stand after its
    // transfer.
    if (table) table->TransferBets(*this);
    DrawCoins();
    DrawBet(false);
    DrawDone();
}

void Player::Stamp(engine::Node* stamp, std::function<void()> after) {
    if (!stamp) {
        // The follow-up runs even without a picture, so a sequence that waits for it still goes
        // on.
        if (after) after();
        return;
    }
    Vec2 normal{1, 1};
    stamp->SetActive(true);
    tw::Kill(stamp);
    // Starts at twice the size and shrinks to normal in 0.2 s. The earlier tween is stopped first,
    // so that two do not fight over the scale when a stamp is repeated.
    stamp->transform.scale = normal * 2.f;
    auto t = tw::Scale(stamp, normal, 0.2f).SetEase(tw::Ease::OutExpo);
    if (after) t.OnComplete(std::move(after));
}

void Player::ShowWinLose(bool isWin, int32_t factor) {
    // The banker's seat gets no stamp.
    if (State().IsBanker) return;
    HideProgress();
    for (std::size_t i = 0; i < cards.size(); ++i)
        if (cards[i]) tw::Kill(cards[i]->node());
    ShowFaces();
    ExpandCards(0.5f);
    // Only adds the badge; another factor does not hide one already shown.
    if (factor == 2) Show(imgx2, true);
    for (engine::Node* n : {imgAuto, imgCheck, imgCatch}) Show(n, false);
    // Hides the opposite stamp, so a changed result never shows both.
    Show(isWin ? imgLose : imgWin, false);
    Stamp(isWin ? imgWin : imgLose);
}

void Player::ShowCheck() {
    Stamp(imgCheck);
}

void Player::ShowCatch(std::function<void()> complete) {
    // On the local seat nothing is drawn and complete is not called, whereas a missing picture
    // below still calls it.
    if (isLocalPlayer) return;
    Show(imgCheck, false);
    if (!imgCatch) {
        if (complete) complete();
        return;
    }
    imgCatch->SetActive(true);
    tw::Kill(imgCatch);
    imgCatch->transform.scale = {2, 2};
    auto seq = tw::NewSequence();
    // The callback comes about 1.2 s after the start: 0.2 s of shrinking and a full second of
    // rest.
    seq.Append(tw::Scale(imgCatch, Vec2{1, 1}, 0.2f).SetEase(tw::Ease::OutExpo)).AppendInterval(1.f);
    if (complete) seq.AppendCallback(std::move(complete));
    // Ties the whole sequence to imgCatch, the node that tw::Kill is given when the stamp is shown
    // again.
    seq.SetTarget(imgCatch);
}

void Player::ShowCatchButton(bool show, float seconds) {
    // The guard also covers hiding: once a seat is caught this does nothing, and OnClickCatch and
    // OnCaught hide the button themselves.
    if (!State().IsInGame || State().isCaught || !btnCatch) return;
    btnCatch->node()->SetActive(show);
    if (show && catchRing) catchRing->ShowProgress(seconds);
}

void Player::OnClickCatch() {
    // Hidden before the table is told, so a second click cannot follow while the catch is under
    // way.
    if (btnCatch) btnCatch->node()->SetActive(false);
    if (table) table->OnCatch(State().PlayerUid);
}

void Player::OnCaught() {
    if (btnCatch) btnCatch->node()->SetActive(false);
    Show(imgEyeIcon, true);
}

bool Player::IsAuto() const {
    return State().IsAuto();
}

}  // namespace game
