// TGPlayer: one seat view of the Tiger and Dragon table: avatar, name, coins, the round's bet
// figure, the win and lose stamps with the amount, the pre-leave mark, emojis, the chip anchor
// this player's chips are thrown from, and the seat's own sound player. It holds no cards. The
// controller (TGGame) fills and drives it from the server's pushes; the seat reads back from the
// controller only avatar pictures and the room pot.
//
//   TGPlayer* seat = game->players[2];
//   seat->CreatePlayer(gamer);          // from a Gamer of the room
//   seat->OnBet(500);                   // bet figure +500, coins -500 (both count over 1 s)
//   seat->ShowWinLose(true, 1000);      // "+1000" in gold, the win stamp
//   seat->AddWinCoins(1000);            // bet figure to 0, coins +1000
//
// Layout (tiger_dragon_seat.json, one copy per seat): tmpPlayerName, tmpBetCoin, tmpPlayerCoin,
// imgProfile, imgWin, imgLose, winLossText, chipPosition and the children "ImgEmoji" and
// "ImgPreLeave".
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "core/table_records.h"
#include "effects/counting_label.h"
#include "engine/base/math.h"
#include "engine/render/draw_list.h"
#include "engine/scene/behaviour.h"
#include "engine/tween/tween.h"
#include "tables/common/round_state.h"
#include "tables/common/rules.h"
#include "tables/common/seat_view.h"

namespace engine {
class AudioPlayer;
class Image;
class Text;
}  // namespace engine

namespace game::tiger_dragon {

class TGGame;

class TGPlayer : public SeatView {
  public:
    TGGame* table = nullptr;  ///< set by the table that holds the seat

    /// The one sound list of every table's seats.
    using SoundType = game::SoundType;

    static constexpr float kTransferDelay = 1.5f;
    static constexpr engine::Color kWinColor{231, 189, 72, 255};
    static constexpr engine::Color kLossColor{215, 215, 216, 255};

    TGPlayer();
    ~TGPlayer() override;

    void Awake() override;
    void OnEnable() override;

    void CreatePlayer(const Gamer& gamer);
    const std::string& Uid() const { return PlayerUid; }
    /// The test key's "out of the game".
    void SetInGame(bool inGame) { IsInGame = inGame; }
    /// Nothing of a round's cards to clear at this seat.
    void OnAppFocus() {}
    void MakeBanker(const Gamer& gamer);
    void InitRound();
    /// The chip anchor's node (its world position is where this player's chips start).
    engine::Node* GetChipPosition() const { return chipPosition; }
    /// A bet of the round: added to the bet figure, taken from the coins (rules::AddBet).
    void OnBet(int64_t betAmount);
    void ShowWinLose(bool isWin, int32_t amount);
    void AddWinCoins(int64_t amount);
    void TransferCoins();
    void CloseWinLose();

    // --- Figures: held in 64 bits, never below 0; a label shows one limited to 32 bits and counts
    // to it over 1 s ---
    const rules::SeatFigures& Figures() const { return figures_; }
    int32_t PlayerCoin() const { return ClampFigure(figures_.coins); }
    void SetPlayerCoin(int64_t value);
    int32_t BetCoin() const { return ClampFigure(figures_.bet); }
    void SetBetCoin(int64_t value);

    std::string PlayerUid;
    int32_t PlayerSeadId = 0;
    bool IsInGame = false;
    bool IsBet = false;
    bool IsBanker = false;
    bool isWinner = false;

    engine::Text* tmpPlayerName = nullptr;
    engine::Text* tmpBetCoin = nullptr;
    engine::Text* tmpPlayerCoin = nullptr;
    engine::Node* imgWin = nullptr;
    engine::Node* imgLose = nullptr;
    engine::Text* winLossText = nullptr;
    engine::Node* chipPosition = nullptr;


  private:
    engine::Routine TransferAfterDelay();

    rules::SeatFigures figures_;
    CountingLabel coinLabel_{kSeatCounter};
    CountingLabel betLabel_{kSeatCounter};
    engine::tween::Tween coinDip_;
};

}  // namespace game::tiger_dragon
