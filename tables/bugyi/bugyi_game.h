// BuGyiGame: the BuGyi table. The round, the seats and the table services are the banker table's
// (tables/common/banker_table.h); what is BuGyi's own is here: the five-card deal in five laps of
// 0.425 s a seat, the card-selection panel instead of the peek panel (no draw choice is ever
// offered and no "see" command is sent for five cards), the bet panel with five amounts, the
// two-button menu, the info panel, the ten table looks and the table's sounds. The banker's catch
// countdowns show nothing at this table.
//
//   GetGameShell().ShowUi(UiType::UiBuGyi);   // OnEnable: subscribe, build, "ready"
//   table->OnNotify(payload);                 // what the "notify" handler does
//
// Layout (ui_bugyi.json): the root "UiBuGyi" carries this behaviour; under "CanvasGame" the seats
// from "bugyi_seat", the panels betPanel (bugyi_panel_bet), CardSelectPanel (bugyi_panel_select),
// gameMenuPanel (bugyi_panel_menu) and catchPanel from their templates, btnShowInfo, infoPanel
// and tableObjects (look_0 .. look_9), besides what the banker table binds. There is no leave
// button: leaving is the menu's.
#pragma once

#include <vector>

#include "tables/common/banker_table.h"
#include "tables/common/menu_panel.h"

namespace game::bugyi {

class BuGyiBetPanelController;
class CardSelectPanelController;

class BuGyiGame final : public BankerTable {
  public:
    BuGyiGame();

    /// Shows or hides the bet panel; either way the local seat plays the bet sound first.
    void ShowBetPanel(bool show) override;
    void OnClickChangeRoom() override;

    /// The card-selection panel for the local player's five cards.
    void PrepareCardSelectPanel();
    void CloseCardSelectPanel();
    void OnClickInfoShow();
    /// Shows table look n (1..10) alone; any other n hides all ten.
    void OnChangeTable(int n);
    void CloseAllTables();
    void OnClickChangeTable();

    BuGyiBetPanelController* betPanel = nullptr;
    CardSelectPanelController* cardSelectPanel = nullptr;
    engine::Button* btnShowInfo = nullptr;
    engine::Node* infoPanel = nullptr;
    std::vector<engine::Node*> tableObjects;  ///< the ten looks

  protected:
    void AwakeTable() override;
    void ResetTablePanels() override;
    void HideCardPanel() override;
    void ResyncCardPanel(std::string_view state) override;
    void OnDealBegins() override;
    /// The first deal and the third-card push alike run the five laps.
    engine::Routine Deal(bool) override { return DealCard(true); }
    void CardPanelAtResult() override;
    void CardPanelAtDealCountdown() override;
    void OpenCardPanel() override;
    void ApplyTableDecoration() override;

  private:
    /// The five laps (one after a third-card push, which finds the hands dealt).
    engine::Routine DealCard(bool isDelay);
    void PlayLocal(SoundType type);
};

/// What the BuGyi table names and counts: its seat template, seven other seats, five cards.
TableSpec BuGyiSpec();

}  // namespace game::bugyi
