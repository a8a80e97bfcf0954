// Player: one seat view of the Shan table: avatar, name, coins, the main and the second bet, up
// to three cards, badges, stamps, the countdown ring, the catch button, the pre-leave mark and
// emojis. Its round state (user id, banker, bets, hand, cards info, seen, caught, winner,
// figures) is a seat of the table's BankerRound, which the view only reads: the table changes the
// round (a push applied, a settlement step, a card placed) and then has the seat draw it. The
// seat reads from the round its phase and the banker's pot, and from the table the card pack
// position.
//
//   Player* seat = game->players[3];
//   round.Seat(seat->Slot()).Sit(gamer, pot);  // the table seats the round ...
//   seat->DrawSeat(gamer);                     // ... and the view draws it
//   game->PlaceNextCard(seat);                 // at the end of a card flight
//   seat->DrawSettled(round.SettleLoser(state, 500).seat, 500);
//
// Layout (shan_seat.json, one copy per seat): txtPlayerName, txtBetCoin, txtBetDone,
// txtPlayerCoin, imgProfile, cards_0..cards_2, the badges imgBanker, imgAuto, imgCheck, imgCatch,
// imgx2, imgx3, imgx5, imgEyeIcon, the stamps imgWin, imgLose, the ring roundProgress, the chip
// anchor imgChip, the catch button btnCatch, and the children "ImgEmoji" and "ImgPreLeave".
// A seat whose node lies left of the centre (x below 0) fans its cards to the right. A table whose
// seats differ derives its own and overrides the virtual card, badge and sound operations.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/card_records.h"
#include "core/table_records.h"
#include "effects/counting_label.h"
#include "engine/base/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"
#include "engine/tween/tween.h"
#include "tables/common/banker_round.h"
#include "tables/common/round_state.h"
#include "tables/common/rules.h"
#include "tables/common/seat_view.h"

namespace engine {
class AudioPlayer;
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {

class BankerTable;
class BtnCatchScript;

class Player : public SeatView {
  public:
    static constexpr float kTransferDelay = 1.5f;

    Player();
    ~Player() override;

    void Awake() override;
    void OnEnable() override;

    BankerTable* table = nullptr;  ///< set by the table that holds the seat

    // --- Drawing what the round holds ---
    /// A seated player (`gamer` gives the name and avatar): a fresh round's badges and pictures,
    /// and the figures, or the banker's.
    virtual void DrawSeat(const Gamer& gamer);
    void DrawBanker(const Gamer& gamer);
    /// A new round: badges, stamps, ring and card pictures back to their start.
    virtual void DrawNewRound();
    /// The card pictures face down and hidden (a resynchronisation).
    virtual void DrawCleared();
    void DrawCoins();
    void DrawBet(bool instant);
    void DrawDone();

    // --- Cards ---
    /// The card the round placed in `slot` is shown.
    void DrawPlaced(std::size_t slot);
    std::vector<Card> GetCards() const;
    engine::Vec2 GetCardPos() const;
    engine::Vec2 GetChipPosition() const;
    engine::SpritePtr GetCardSpriteByIndex(int n);
    void ShowCardCover();
    void ShowCardState();
    virtual void ShowCards();
    virtual void ShowAuto();
    /// Fanning out and closing up the hand of another seat (the local seat keeps its layout).
    virtual void ExpandCards(float duration);
    virtual void CollapseCards();
    virtual void FoldCards();
    /// Placed cards.
    int PlacedCount() const;

    // --- Ring, bets, settlement, stamps ---
    void ShowProgress(float seconds);
    void HideProgress();
    /// The labels of a bet the round placed (BankerRound::Apply of a "bet").
    void DrawBetPlaced();
    /// The bets go to the coins (the table's TransferBets) after kTransferDelay, while shown.
    void TransferCoins();
    /// The stamp of the seat's result (the round holds isWinner).
    virtual void ShowWinLose(bool isWin, int32_t factor);
    void ShowCheck();
    void ShowCatch(std::function<void()> complete);
    void ShowCatchButton(bool show, float seconds);
    void OnClickCatch();
    void OnCaught();
    bool IsAuto() const;

    // --- Figures: held in 64 bits, never below 0; a label shows one limited to 32 bits and counts
    // to it over 1 s ---
    const rules::SeatFigures& Figures() const { return state_->figures; }
    int32_t PlayerCoin() const { return ClampFigure(state_->figures.coins); }
    int32_t BetCoin() const { return ClampFigure(state_->figures.bet); }
    int32_t BetDone() const { return ClampFigure(state_->figures.done); }
    /// The labels of a settlement step the round made (see SeatState::Settle); `amount` for the log.
    void DrawSettled(const SeatState::Settled& changed, int64_t amount);

    bool isLocalPlayer = false;  ///< fixed by the layout (the node "myPlayer")

    // --- The seat's round state: held by the table's BankerRound, read here ---
    /// Points the view at seat `slot` of `round` (the table does, when it wakes); until then the
    /// view shows an empty state of its own.
    void AttachRound(const BankerRound& round, int slot);
    const SeatState& State() const { return *state_; }
    int Slot() const { return slot_; }
    const std::string& Uid() const { return state_->PlayerUid; }

    std::vector<engine::Image*> cards;  ///< the card pictures cards_0 .. cards_N-1
    std::vector<engine::Vec2> cardPos;  ///< their recorded local positions

    // Scene references.
    engine::Text* txtPlayerName = nullptr;
    engine::Text* txtBetCoin = nullptr;
    engine::Text* txtBetDone = nullptr;
    engine::Text* txtPlayerCoin = nullptr;
    engine::Node* imgBanker = nullptr;
    engine::Node* imgAuto = nullptr;
    engine::Node* imgCheck = nullptr;
    engine::Node* imgCatch = nullptr;
    engine::Node* imgx2 = nullptr;
    engine::Node* imgx3 = nullptr;
    engine::Node* imgx5 = nullptr;
    engine::Node* imgEyeIcon = nullptr;
    engine::Node* imgWin = nullptr;
    engine::Node* imgLose = nullptr;
    engine::Image* roundProgress = nullptr;
    engine::Node* imgChip = nullptr;
    engine::Button* btnCatch = nullptr;
    BtnCatchScript* catchRing = nullptr;

  protected:
    bool IsLeftSeat() const;
    void Stamp(engine::Node* stamp, std::function<void()> after = {});
    /// Every placed card face up.
    void ShowFaces();

  private:
    engine::Routine TransferAfterDelay();

    SeatState ownState_;
    const SeatState* state_ = &ownState_;
    const BankerRound* round_ = nullptr;
    int slot_ = -1;
    CountingLabel coinLabel_{kSeatCounter};  ///< playerCoin and txtPlayerCoin
    CountingLabel betLabel_{kSeatCounter};   ///< betCoin and txtBetCoin
    CountingLabel doneLabel_{kSeatCounter};  ///< betDone and txtBetDone
    engine::tween::Tween coinDip_;           ///< the coin label's count below zero and back
    engine::tween::Tween ringTween_;
    std::vector<engine::Vec2> stampScale_;
};

}  // namespace game
