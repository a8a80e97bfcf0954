/*
 * Drives the deposit and withdraw panels: the player types or taps together an amount, it is
 * checked against a minimum and posted as a transaction, and past transactions are listed on a
 * second tab. Both panels share a base that owns the two tabs, the amount field, the close button
 * and the history list. curAmount mirrors the field so that quick buttons add to what is already
 * there. Each show resets the panel through ShowCommon and then requests the history; a successful
 * transaction requests it again and switches to the list.
 */
#include "lobby/cashier_panel.h"

#include <algorithm>

#include "core/account_records.h"
#include "core/api_client.h"
#include "core/game_data.h"
#include "core/json_parser.h"
#include "engine/platform/log.h"
#include "lobby/friends_panel.h"
#include "lobby/panel_support.h"
#include "text/number_format.h"

namespace game {

namespace {

// The minimum is written out inside each message, 3,000 here and 10,000 below, while the checks
// use MinDepositAmount and MinWithdrawAmount, so text and constant have to be changed together.
constexpr std::string_view kDepositMinimumMessage = "အနည်းဆုံး ငွေ ၃,၀၀၀ ကျပ်ဖြည့်ပေးပါရန်";
constexpr std::string_view kWithdrawMinimumMessage = "အနည်းဆုံး ငွေ ၁၀,၀၀၀ ကျပ်ထုတ်ပေးပါရန်";
constexpr std::string_view kProcessing = "လုပ်ဆောင်နေပါသည်...";

std::string PlayerUid() {
    return GameData::PlayerUid.value_or("");
}

// Adds in 64 bits and clamps to the int32 range, as signed overflow would be undefined:
// 2,000,000,000 + 500,000,000 gives 2,147,483,647.
int32_t ClampAdd(int32_t a, int32_t b) {
    int64_t s = int64_t(a) + int64_t(b);
    return int32_t(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t DepositQuickAmount(int32_t curAmount, int32_t amount) {
    return ClampAdd(curAmount, amount);
}

// kWithdrawAll is a marker rather than a sum and must be tested before any adding. Other amounts
// are added and capped at the balance: 5,000 in the field plus 10,000 with 12,000 coins gives
// 12,000.
int32_t WithdrawQuickAmount(int32_t curAmount, int32_t amount, int32_t curPlayerCoins) {
    if (amount == kWithdrawAll) return curPlayerCoins;
    return std::min(curPlayerCoins, ClampAdd(curAmount, amount));
}

// An amount equal to the minimum passes. The "0" left by a reset is not empty text, so with a
// positive minimum it counts as BelowMinimum and brings up the message, whereas a cleared field is
// ignored silently.
CashCheck CheckCashAmount(std::string_view amountText, int32_t minimum) {
    if (amountText.empty()) return CashCheck::Empty;
    return ReadAmount(amountText) < minimum ? CashCheck::BelowMinimum : CashCheck::Send;
}

// Entries keep the order of the reply's "message" array, and created_at stays raw text until
// LoadHistory formats it for a row.
std::vector<CashHistoryEntry> ReadCashHistory(const net::json::JsonValue& reply) {
    std::vector<CashHistoryEntry> out;
    for (const net::json::JsonValue& e : reply["message"].Items())
        out.push_back({e["amount"].AsInt(), e["status"].AsText(), e["created_at"].AsText()});
    return out;
}

// ---- ListPrefab -----------------------------------------------------------------------------

void ListPrefab::BindOnce() {
    if (bound_) return;
    bound_ = true;
    idNum = Bind<engine::Text>("idNum");
    amountText = Bind<engine::Text>("amountText");
    dateText = Bind<engine::Text>("dateText");
    statusText = Bind<engine::Text>("statusText");
}

void ListPrefab::SetUp(int number, const std::string& amount, const std::string& dateTime, const std::string& status) {
    BindOnce();
    if (idNum) idNum->SetText(std::to_string(number));
    if (amountText) amountText->SetText(amount);
    if (dateText) dateText->SetText(dateTime);
    if (statusText) {
        statusText->SetText(status);
        // Only the exact text "success" gets the success colour; every other status, a failed one
        // included, shows as pending.
        statusText->SetColor(status == "success" ? colorSuccess : colorPending);
    }
}

// ---- CashPanelBase --------------------------------------------------------------------------

void CashPanelBase::Awake() {
    inputWindow = BindNode("Window/inputWindow");
    listWindow = BindNode("Window/listWindow");
    amountField = Bind<engine::InputField>("Window/inputWindow/amountField");
    scrollContent = BindNode("Window/listWindow/Scroll/Viewport/scrollContent");
    btnTabList = Bind<engine::Button>("Window/Tabs/btnTabList");
    btnTabInput = Bind<engine::Button>("Window/Tabs/btnTabInput");
    btnClose = Bind<engine::Button>("Window/btnClose");
    btnReset = Bind<engine::Button>("Window/inputWindow/btnReset");
}

// curAmount is cleared by hand because the field is reset before the listener is attached, so on a
// fresh show nothing would carry that change over. A non-zero listener id means already attached,
// which prevents a second registration.
void CashPanelBase::ShowCommon() {
    curAmount = 0;
    OnClickTabInput();
    ResetAmountText();
    if (amountField && !amountListener_)
        amountListener_ = amountField->onValueChanged.AddListener(
            [this](const std::string& text) { curAmount = text.empty() ? 0 : ReadAmount(text); });
    if (btnClose && !closeListener_) closeListener_ = btnClose->onClick.AddListener([this] { OnClose(); });
}

// The amount tracking and the close button are wired only while the panel is shown.
void CashPanelBase::OnDisable() {
    if (amountField && amountListener_) amountField->onValueChanged.RemoveListener(amountListener_);
    if (btnClose && closeListener_) btnClose->onClick.RemoveListener(closeListener_);
    // Zero marks both as detached, which is what lets the next ShowCommon attach them again.
    amountListener_ = closeListener_ = 0;
}

// The tab's first child is its selection mark; a tab without children is left alone.
void CashPanelBase::MarkTab(engine::Button* tab, bool selected) {
    if (tab && tab->node()->ChildCount() > 0) tab->node()->Child(0)->SetActive(selected);
}

void CashPanelBase::OnClickTabInput() {
    SetShown(inputWindow, true);
    SetShown(listWindow, false);
    if (btnClose) btnClose->node()->SetActive(true);
    MarkTab(btnTabInput, true);
    MarkTab(btnTabList, false);
}

// The close button is hidden while the list is showing, and OnClickTabInput brings it back.
void CashPanelBase::OnClickTabList() {
    SetShown(listWindow, true);
    SetShown(inputWindow, false);
    if (btnClose) btnClose->node()->SetActive(false);
    MarkTab(btnTabList, true);
    MarkTab(btnTabInput, false);
}

void CashPanelBase::OnClose() {
    Host().OnClickRefreshCoin();
    node()->SetActive(false);
}

// Sets curAmount directly as well as the text, so the next quick button adds to the right sum even
// without a field to write to.
void CashPanelBase::WriteAmount(int32_t amount) {
    curAmount = amount;
    if (amountField) amountField->SetText(text::FormatMoney(amount));
}

void CashPanelBase::ResetAmountText() {
    if (amountField) amountField->SetText("0");
}

void CashPanelBase::LoadHistory(const std::string& type) {
    api::ApiClient::Get(
        api::kGetTransaction, {PlayerUid(), type},
        WhileAlive(this, [](CashPanelBase& self, const net::http::Response& r) {
            // Cleared at the reply, not at the request: two loads in flight give one list.
            ClearRows(self.scrollContent);
            // The rows are already gone here, so a failed or unreadable reply leaves an empty list
            // instead of the previous one.
            if (!r.success) return;
            auto reply = JsonParser::ParseJObject(r.body);
            if (!reply || !self.scrollContent) return;
            int number = 0;
            for (const CashHistoryEntry& e : ReadCashHistory(*reply)) {
                engine::Node* row = InstantiateLobbyLayout(self.listPrefab, self.scrollContent);
                if (!row) return;
                ++number;
                // Numbers shown to the player start at 1 but node names at 0: the first row
                // displays 1 and is named ListPrefab_0.
                row->SetName("ListPrefab_" + std::to_string(number - 1));
                auto* item = row->GetComponent<ListPrefab>();
                if (!item) {
                    engine::log::Error("Cashier row template \"" + self.listPrefab + "\" carries no ListPrefab.");
                    return;
                }
                item->SetUp(number, text::FormatMoney(e.amount), LocalDateText(e.createdAt, DateStyle::Full24), e.status);
            }
        }));
}

// ---- PanelDeposit ---------------------------------------------------------------------------

void PanelDeposit::Awake() {
    CashPanelBase::Awake();
    btnDeposit = Bind<engine::Button>("Window/inputWindow/btnDeposit");
}

void PanelDeposit::OnEnable() {
    // OnEnable runs at every show, but these click listeners are not removed in OnDisable, so they
    // are added once; otherwise one tap would act several times after reopening.
    if (!wired_) {
        wired_ = true;
        if (btnDeposit) btnDeposit->onClick.AddListener([this] { OnClickDepositHttp2(); });
        if (btnTabList) btnTabList->onClick.AddListener([this] { OnClickTabList(); });
        if (btnTabInput) btnTabInput->onClick.AddListener([this] { OnClickTabInput(); });
        if (btnReset) btnReset->onClick.AddListener([this] { ResetAmountText(); });
        // Quick buttons are found by the amount in their node name, so an amount of 5000 needs a
        // node OnClickButton_5000. Amounts whose node or Button is absent are skipped.
        for (int32_t amount : kDepositQuickAmounts)
            if (auto* b = node()->Find("Window/inputWindow/QuickAmounts/OnClickButton_" + std::to_string(amount)))
                if (auto* button = b->GetComponent<engine::Button>())
                    button->onClick.AddListener([this, amount] { OnClickButton(amount); });
    }
    ShowCommon();
    LoadHistory("deposit");
}

void PanelDeposit::OnClickButton(int32_t amount) {
    WriteAmount(DepositQuickAmount(curAmount, amount));
}

void PanelDeposit::OnClickDepositHttp2() {
    if (!amountField) return;
    switch (CheckCashAmount(amountField->text(), MinDepositAmount)) {
        case CashCheck::Empty:
            return;
        case CashCheck::BelowMinimum:
            Host().ShowPopUpWithOk(std::string(kDepositMinimumMessage));
            return;
        case CashCheck::Send:
            break;
    }
    Host().ShowLoading(std::string(kProcessing));
    // The field's text is sent as it stands, with whatever formatting WriteAmount gave it, not the
    // number held in curAmount.
    CashRequest request{PlayerUid(), "deposit", amountField->text()};
    api::ApiClient::PostJson(
        api::kDoTransaction, request,
        WhileAlive(this, [](PanelDeposit& self, const net::http::Response& r) { self.OnReply(r); }));
}

// Loading is hidden before any early return, so a failed request cannot leave it on screen. In
// that case no message appears and the typed amount stays for another try.
void PanelDeposit::OnReply(const net::http::Response& r) {
    Host().HideLoading();
    if (!r.success) return;
    auto reply = JsonParser::ParseJObject(r.body);
    if (!reply) return;
    const net::json::JsonValue& status = (*reply)["status"];
    // Only a JSON boolean true counts as success; the text "true" does not. The server's message
    // is shown either way.
    if (status.IsBool() && status.AsBool()) {
        LoadHistory("deposit");
        OnClickTabList();
    }
    Host().ShowPopUpWithOk((*reply)["message"].AsText());
    ResetAmountText();
}

// ---- PanelWithdraw --------------------------------------------------------------------------

void PanelWithdraw::Awake() {
    CashPanelBase::Awake();
    txtMyCoins = Bind<engine::Text>("Window/inputWindow/txtMyCoins");
    btnWithdraw = Bind<engine::Button>("Window/inputWindow/btnWithdraw");
}

void PanelWithdraw::OnEnable() {
    if (!wired_) {
        wired_ = true;
        if (btnTabInput) btnTabInput->onClick.AddListener([this] { OnClickTabInput(); });
        if (btnTabList) btnTabList->onClick.AddListener([this] { OnClickTabList(); });
        if (btnWithdraw) btnWithdraw->onClick.AddListener([this] { OnClickWithdraw(); });
        if (btnReset) btnReset->onClick.AddListener([this] { ResetAmountText(); });
        for (int32_t amount : kWithdrawQuickAmounts)
            if (auto* b = node()->Find("Window/inputWindow/QuickAmounts/OnClickAmountButton_" + std::to_string(amount)))
                if (auto* button = b->GetComponent<engine::Button>())
                    button->onClick.AddListener([this, amount] { OnClickAmountButton(amount); });
    }
    // The balance is copied at each show and caps the quick amounts until the panel is shown
    // again.
    curPlayerCoins = GameData::PlayerCoin;
    if (txtMyCoins) txtMyCoins->SetText(text::FormatMoney(curPlayerCoins));
    ShowCommon();
    LoadHistory("withdraw");
}

void PanelWithdraw::OnClickAmountButton(int32_t amount) {
    WriteAmount(WithdrawQuickAmount(curAmount, amount, curPlayerCoins));
}

void PanelWithdraw::OnClickWithdraw() {
    if (!amountField) return;
    switch (CheckCashAmount(amountField->text(), MinWithdrawAmount)) {
        case CashCheck::Empty:
            return;
        case CashCheck::BelowMinimum:
            Host().ShowPopUpWithOk(std::string(kWithdrawMinimumMessage));
            return;
        case CashCheck::Send:
            break;
    }
    Host().ShowLoading("");
    CashRequest request{PlayerUid(), "withdraw", amountField->text()};
    api::ApiClient::PostJson(
        api::kDoTransaction, request,
        WhileAlive(this, [](PanelWithdraw& self, const net::http::Response& r) { self.OnReply(r); }));
}

void PanelWithdraw::OnReply(const net::http::Response& r) {
    Host().HideLoading();
    if (!r.success) return;
    auto result = JsonParser::ParseObject<CashResult>(r.body);
    if (!result) return;
    // Here the status is compared as text from a CashResult record, unlike the deposit reply,
    // which tests for a JSON boolean.
    if (result->status == "true") {
        LoadHistory("withdraw");
        OnClickTabList();
    }
    Host().ShowPopUpWithOk(result->message);
    ResetAmountText();
}

// These names are what layouts refer to, so renaming one means changing the layouts too. Register
// before reading layouts that use them. CashPanelBase is not registered, being used only through
// its two panels.
void RegisterCashierBehaviours() {
    engine::RegisterBehaviour<ListPrefab>("ListPrefab");
    engine::RegisterBehaviour<PanelDeposit>("PanelDeposit");
    engine::RegisterBehaviour<PanelWithdraw>("PanelWithdraw");
}

}  // namespace game
