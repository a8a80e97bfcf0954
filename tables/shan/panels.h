// The small panels of the Shan table: the bet panel, the catch result panel, the catch button's
// ring (the table menu is tables/common's GameMenuPanelScript).
//
//   table->ShowBetPanel(true);                // BetPanelController counts down and sends "bet"
//   catchPanel->node()->SetActive(true); catchPanel->ShowResult(result);   // closes after 4 s
//
// Bet panel layout (panel_bet.json): the main-bet stage betPanel with btnBets_0..btnBets_4
// (100, 500, 1,000, 5,000, 10,000), betSlider, mainBetUI/BtnMin, mainBetUI/BtnMax, btnBet,
// btnReset and OnClickShowBetDone; the second-bet stage betDonePanel with btnBetsDone_0..3
// (100, 500, 1,000, 5,000), btnDoneMax, btnResetDone, OnClickDoneTawP and OnClickBetDone; the
// labels txtBetAmount, txtBetAmountDone, txtBankerCoins, txtCountDown.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/table_records.h"
#include "tables/common/banker_round.h"
#include "engine/scene/behaviour.h"
#include "engine/tween/tween.h"

namespace engine {
class Button;
class Image;
class Slider;
class Text;
}  // namespace engine

namespace game {
class Player;
}  // namespace game

namespace game::shan {

class Game;

class BetPanelController : public engine::Behaviour {
  public:
    Game* table = nullptr;  ///< set by the table that holds the panel; the bet is sent through it
    /// The table's round, which the panel reads its figures from: the local seat's coins, the
    /// pot, the banker's seat (set by the table with `table`).
    const BankerRound* round = nullptr;

    static constexpr int32_t kBetChips[5] = {100, 500, 1000, 5000, 10000};
    static constexpr int32_t kDoneChips[4] = {100, 500, 1000, 5000};

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    int32_t GetMinBetAmount() const;
    int32_t GetMaxBetAmount();
    int32_t GetMaxBetAmountDone();
    void SetBetAmount(int32_t x);
    void SetBetAmountDone(int32_t x);
    void IncreaseBetAmount(int32_t n);
    void IncreaseBetAmountDone(int32_t n);
    void OnClickBetMinimum();
    void OnClickBetMaximum();
    void OnClickDoneBetMaximum();
    void OnSliderChange(float v);
    void OnClickShowBetDone();
    void OnClickBet();
    void OnClickDoneTawP();
    void BtnResetDone();
    /// The show-again reset (chips by the banker's pot, both bets 0, slider range).
    void ResetPanel();

    int32_t BetAmount() const { return betAmount; }
    int32_t BetAmountDone() const { return betAmountDone; }
    int32_t betAmount = 0;
    int32_t betAmountDone = 0;
    int32_t curBankerCoin = 0;
    int32_t lastBetAmount = 0, lastBetAmountDone = 0;
    float betCountDown = 0;

    engine::Node* betStage = nullptr;      ///< the node "betPanel" (main-bet stage)
    engine::Node* betDonePanel = nullptr;  ///< second-bet stage
    std::vector<engine::Button*> btnBets;
    std::vector<engine::Button*> btnBetsDone;
    engine::Slider* betSlider = nullptr;
    engine::Button* btnBet = nullptr;
    engine::Button* btnReset = nullptr;
    engine::Button* btnDoneMax = nullptr;
    engine::Button* btnResetDone = nullptr;
    engine::Text* txtBetAmount = nullptr;
    engine::Text* txtBetAmountDone = nullptr;
    engine::Text* txtBankerCoins = nullptr;
    engine::Text* txtCountDown = nullptr;

  private:
    int32_t Coins() const;
    int32_t Pot() const;
    int32_t PotOfBankerSeat() const;
    void WriteBet(int32_t x);
    void WriteBetDone(int32_t x);
    void ReviseDone(int32_t b);
    int32_t LimitDone(int32_t x) const;
    void RefreshMainChips();
    void RefreshDoneChips();
    void ChipsByPot(int32_t pot);
    void Send(int32_t main, int32_t done);
    bool firstShown_ = false;
    bool sent_ = false;
};

}  // namespace game::shan
