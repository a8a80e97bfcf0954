// Game: the Shan Koe Mee table. The round, the seats and the table services are the banker
// table's (tables/common/banker_table.h); what is Shan's own is here: the bet panel with its main
// and second bet, the peek panel with the draw choice, the slide-in menu, the two-card deal in two
// laps of 0.5 s a seat and the third-card lap with its check marks.
//
//   // The lobby stored the "look" answer in GameData::RoomLookData and shows the screen:
//   GetGameShell().ShowUi(UiType::UiGame);           // OnEnable: subscribe, build, "ready"
//   table->OnNotify(payload);                        // what the "notify" handler does
//
// Layout (ui_game.json): the root "UiGame" carries this behaviour; under "CanvasGame" the seats
// from "shan_seat", the panels betPanel, catchPanel and dragCardPanel from their templates, and
// gameMenuPanel, besides what the banker table binds.
#pragma once

#include "tables/common/banker_table.h"
#include "tables/common/menu_panel.h"

namespace game::shan {

class BetPanelController;
class DragPanel;

class Game final : public BankerTable {
  public:
    static constexpr float kLapSeconds = 0.5f;  ///< per seat of a lap
    static constexpr float kPeekDelay = 0.25f;  ///< after the second lap

    Game();

    void ShowBetPanel(bool show) override;

    BetPanelController* betPanel = nullptr;
    DragPanel* dragCardPanel = nullptr;

  protected:
    void AwakeTable() override;
    void ResetTablePanels() override;
    void HideCardPanel() override;
    void CloseCardPanelAfterDraw() override;
    void OnDealBegins() override;
    engine::Routine Deal(bool third) override { return third ? DealThirdCards() : DealCards(); }
    void OpenCardPanel() override;

  private:
    engine::Routine DealCards();
    engine::Routine DealThirdCards();
};

/// What the Shan table names and counts: its seat template, seven other seats, three cards.
TableSpec ShanSpec();

}  // namespace game::shan
