// The BuGyi table's bet panel. It is handed what it does by the table (a callback), so it never
// reaches back into it. The table menu (bugyi_panel_menu.json: leave and music, no change of room)
// is tables/common's GameMenuPanelScript.
//
//   betPanel->onBet = [this](int32_t main, int32_t done) { OnClickBet(main, done); };
//   betPanel->betCountDown = 8;  betPanel->node()->SetActive(true);   // bets one minimum below 1 s
//
// Bet panel layout (bugyi_panel_bet.json, root "betPanel"): the amount buttons OnClickBet_1 ..
// OnClickBet_5 with their labels txt1 .. txt5, and the countdown label txtCountDown.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class Image;
class Preferences;
class Text;
}  // namespace engine

namespace game::bugyi {

class BuGyiBetPanelController : public engine::Behaviour {
  public:
    void Awake() override;
    void OnEnable() override;
    void Update() override;

    /// Bets k times the room's minimum (main bet; the second bet is always 0) and hides.
    void OnClickBet(int k);
    /// The room option "bet_min", low 32 bits (0 without options).
    int32_t BetMin() const;

    std::function<void(int32_t main, int32_t done)> onBet;  ///< the table sends "bet"
    float betCountDown = 0;                                 ///< seconds left; given by the table
    int32_t betAmount = 0, betAmountDone = 0;               ///< the stored amounts, 0 when shown

    std::array<engine::Text*, 5> txt{};  ///< txt1 .. txt5
    engine::Text* txtCountDown = nullptr;

  private:
    bool sent_ = false;
};

}  // namespace game::bugyi
