// The cashier: two lobby panels that file a deposit or a withdrawal request and list the history
// of such requests. An operator completes them on the server; the balance changes there, so
// closing either panel asks the lobby to refresh the coins.
//
// Both panels sit in the layout "panel_cashier" under a root that is always shown:
//
//   Node* cashier = InstantiateLobbyLayout("panel_cashier", uiLobby);
//   Node* panelDeposit = cashier->Find("panelDeposit");      // PanelDeposit, hidden
//   Node* panelWithdraw = cashier->Find("panelWithdraw");    // PanelWithdraw, hidden
//   panelDeposit->SetActive(true);                           // input page, amount 0, history loaded
//
// The amount rules are plain functions (`DepositQuickAmount`, `WithdrawQuickAmount`,
// `CheckCashAmount`) so that they are tested without widgets.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/behaviour.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/http/http_client.h"
#include "net/json/json_value.h"

namespace game {

inline constexpr int32_t MinDepositAmount = 3000;
inline constexpr int32_t MinWithdrawAmount = 10000;
/// The withdraw quick amount that means "everything shown".
inline constexpr int32_t kWithdrawAll = -10;

/// Deposit quick amount: added to the current amount.
int32_t DepositQuickAmount(int32_t curAmount, int32_t amount);
/// Withdraw quick amount: -10 takes the whole shown balance; others add, never beyond it.
int32_t WithdrawQuickAmount(int32_t curAmount, int32_t amount, int32_t curPlayerCoins);

enum class CashCheck { Empty, BelowMinimum, Send };
/// The amount text against a minimum (the text is read as a whole number).
CashCheck CheckCashAmount(std::string_view amountText, int32_t minimum);

/// One history row as the service sent it.
struct CashHistoryEntry {
    int32_t amount = 0;  ///< 0 when missing or not a number
    std::string status;
    std::string createdAt;
};
std::vector<CashHistoryEntry> ReadCashHistory(const net::json::JsonValue& reply);

/// One history row.
class ListPrefab : public engine::Behaviour {
  public:
    engine::Text* idNum = nullptr;
    engine::Text* amountText = nullptr;
    engine::Text* dateText = nullptr;
    engine::Text* statusText = nullptr;
    engine::Color colorSuccess{46, 160, 67, 255};
    engine::Color colorPending{230, 150, 30, 255};

    void Awake() override { BindOnce(); }
    /// `dateTime` is already local time; it is shown as "yyyy-M-d HH:mm:ss".
    void SetUp(int number, const std::string& amount, const std::string& dateTime, const std::string& status);

  private:
    void BindOnce();
    bool bound_ = false;
};

/// What the deposit and withdraw panels share: pages, tabs, amount field and history.
class CashPanelBase : public engine::Behaviour {
  public:
    engine::Node* inputWindow = nullptr;
    engine::Node* listWindow = nullptr;
    engine::InputField* amountField = nullptr;
    engine::Node* scrollContent = nullptr;
    std::string listPrefab = "row_cash";
    engine::Button* btnTabList = nullptr;
    engine::Button* btnTabInput = nullptr;
    engine::Button* btnClose = nullptr;
    engine::Button* btnReset = nullptr;
    int32_t curAmount = 0;

    void Awake() override;
    void OnDisable() override;

    void OnClickTabList();
    void OnClickTabInput();
    /// Refreshes the lobby's coins, then hides the panel.
    void OnClose();
    /// Loads the history of `type` ("deposit" or "withdraw") into the list.
    void LoadHistory(const std::string& type);

  protected:
    /// The common part of each show: input page, amount 0, amount changes tracked, close wired.
    void ShowCommon();
    void WriteAmount(int32_t amount);
    void ResetAmountText();

  private:
    void MarkTab(engine::Button* tab, bool selected);
    int amountListener_ = 0;
    int closeListener_ = 0;
};

class PanelDeposit : public CashPanelBase {
  public:
    engine::Button* btnDeposit = nullptr;

    void Awake() override;
    void OnEnable() override;

    void OnClickDepositHttp2();
    void OnClickGetListHttp2(const std::string& type) { LoadHistory(type); }
    void OnClickButton(int32_t amount);

  private:
    void OnReply(const net::http::Response& r);
    bool wired_ = false;
};

class PanelWithdraw : public CashPanelBase {
  public:
    engine::Text* txtMyCoins = nullptr;
    engine::Button* btnWithdraw = nullptr;
    int32_t curPlayerCoins = 0;

    void Awake() override;
    void OnEnable() override;

    void OnClickWithdraw();
    void OnClickGetList(const std::string& type) { LoadHistory(type); }
    void OnClickAmountButton(int32_t amount);

  private:
    void OnReply(const net::http::Response& r);
    bool wired_ = false;
};

/// Quick-amount buttons of the layouts: "OnClickButton_<amount>" and "OnClickAmountButton_<amount>".
inline constexpr int32_t kDepositQuickAmounts[] = {3000, 5000, 10000, 50000, 100000, 500000};
inline constexpr int32_t kWithdrawQuickAmounts[] = {10000, 50000, 100000, 500000, 1000000, kWithdrawAll};

void RegisterCashierBehaviours();

}  // namespace game
