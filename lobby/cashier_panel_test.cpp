/*
 * Checks the amount rules, the history reader and the two cash panels, from plain function calls
 * up to clicks on a built layout. The first tests pass literal inputs to free functions and need
 * no widgets. The panel tests share a fixture: they build the layout, show a child panel, click
 * nodes by path, then read the panel's fields and what `host` recorded. `GameData::PlayerCoin` has
 * to be set before the withdraw panel is shown, because the panel works from the balance it read
 * at that moment.
 */
#include "lobby/cashier_panel.h"

#include <gtest/gtest.h>

#include "lobby/panel_testing.h"

namespace game {
namespace {

TEST(CashierAmounts, DepositQuickAmountsAdd) {
    EXPECT_EQ(DepositQuickAmount(0, 3000), 3000);
    EXPECT_EQ(DepositQuickAmount(3000, 5000), 8000);
    // The plain sum would pass INT32_MAX by 499999, so the result has to stop at the ceiling
    // instead of wrapping to a negative amount.
    EXPECT_EQ(DepositQuickAmount(INT32_MAX - 1, 500000), INT32_MAX) << "no overflow past 32 bits";
}

TEST(CashierAmounts, WithdrawQuickAmountsNeverPassTheShownBalance) {
    struct Case {
        int32_t cur, amount, balance, expected;
    };
    // "All" replaces the current amount instead of adding to it, so it can also lower it: 20000
    // with a balance of 16500 becomes 16500. In the second row 10000 + 50000 = 60000 is cut to
    // 51000.
    const Case cases[] = {
        {0, 10000, 51000, 10000},
        {10000, 50000, 51000, 51000},  // capped at the balance
        {51000, 10000, 51000, 51000},
        {0, kWithdrawAll, 51000, 51000},  // "all"
        {20000, kWithdrawAll, 16500, 16500},
        {0, 10000, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithdrawQuickAmount(c.cur, c.amount, c.balance), c.expected) << c.cur << "+" << c.amount;
}

TEST(CashierAmounts, MinimumsAreInclusive) {
    struct Case {
        const char* text;
        int32_t minimum;
        CashCheck expected;
    };
    // Empty text and "0" must give different results. The pairs 2999/3000 and 9999/10000 sit on
    // either side of each minimum, so a check that excluded the minimum itself would fail here.
    const Case cases[] = {
        {"", MinDepositAmount, CashCheck::Empty},
        {"2999", MinDepositAmount, CashCheck::BelowMinimum},
        {"3000", MinDepositAmount, CashCheck::Send},
        {"0", MinDepositAmount, CashCheck::BelowMinimum},
        {"9999", MinWithdrawAmount, CashCheck::BelowMinimum},
        {"10000", MinWithdrawAmount, CashCheck::Send},
    };
    for (const Case& c : cases) EXPECT_EQ(CheckCashAmount(c.text, c.minimum), c.expected) << c.text;
}

TEST(CashierHistory, ElementsKeepTheirOrderAndBadAmountsReadAsZero) {
    // Three kinds of amount in one reply: a number, text that is not a number, and none at all.
    // The last two must still yield rows, with amount 0.
    auto reply = net::json::JsonValue::Parse(
        R"({"message":[{"amount":5000,"status":"success","created_at":"a"},{"amount":"x","status":"pending"},)"
        R"({"status":"pending"}]})");
    ASSERT_TRUE(reply);
    auto rows = ReadCashHistory(*reply);
    // Fatal on purpose: the lines below index up to rows[2].
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].amount, 5000);
    EXPECT_EQ(rows[1].amount, 0);
    EXPECT_EQ(rows[2].amount, 0);
    EXPECT_EQ(rows[1].status, "pending");
}

// `cashier` stays null until `OpenCashier` runs, so a test that looks up one of the panels has to
// call it first.
class CashierPanelTest : public testing::PanelTest {
  protected:
    engine::Node* cashier = nullptr;
    void OpenCashier() { cashier = Show("panel_cashier"); }
};

TEST_F(CashierPanelTest, RowsAreColouredByStatus) {
    engine::Node* row = Show("row_cash");
    auto* item = row->GetComponent<ListPrefab>();
    ASSERT_NE(item, nullptr);
    item->SetUp(1, "5,000", "2026-3-5 19:35:09", "success");
    EXPECT_EQ(item->statusText->color(), item->colorSuccess);
    EXPECT_EQ(item->idNum->text(), "1");
    item->SetUp(2, "10,000", "d", "pending");
    EXPECT_EQ(item->statusText->color(), item->colorPending);
    // The status match is case-sensitive: "Success" is not "success" and gets the pending colour.
    item->SetUp(3, "10,000", "d", "Success");
    EXPECT_EQ(item->statusText->color(), item->colorPending);
}

TEST_F(CashierPanelTest, DepositQuickButtonsAddUpAndTheFieldTracksTheAmount) {
    OpenCashier();
    engine::Node* panel = cashier->Find("panelDeposit");
    panel->SetActive(true);
    auto* deposit = panel->GetComponent<PanelDeposit>();
    ASSERT_NE(deposit, nullptr);
    EXPECT_EQ(deposit->amountField->text(), "0");
    EXPECT_TRUE(panel->Find("Window/inputWindow")->activeSelf());
    EXPECT_FALSE(panel->Find("Window/listWindow")->activeSelf());
    Click(panel, "Window/inputWindow/QuickAmounts/OnClickButton_3000");
    Click(panel, "Window/inputWindow/QuickAmounts/OnClickButton_5000");
    EXPECT_EQ(deposit->curAmount, 8000);
    EXPECT_EQ(deposit->amountField->text(), "8000") << "digits only: the separators are dropped by the field";
    // Writing the field directly stands for typing: `curAmount` must follow the text without a
    // quick button being involved.
    deposit->amountField->SetText("2999");
    EXPECT_EQ(deposit->curAmount, 2999);
    Click(panel, "Window/inputWindow/btnDeposit");
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], "အနည်းဆုံး ငွေ ၃,၀၀၀ ကျပ်ဖြည့်ပေးပါရန်");
    EXPECT_TRUE(host.loading.empty()) << "nothing is sent below the minimum";
    Click(panel, "Window/inputWindow/btnReset");
    EXPECT_EQ(deposit->amountField->text(), "0");
    // Showing again starts over.
    deposit->amountField->SetText("4000");
    panel->SetActive(false);
    panel->SetActive(true);
    EXPECT_EQ(deposit->curAmount, 0);
    EXPECT_EQ(deposit->amountField->text(), "0");
}

TEST_F(CashierPanelTest, WithdrawUsesTheBalanceOfShowTime) {
    OpenCashier();
    GameData::PlayerCoin = 51000;
    engine::Node* panel = cashier->Find("panelWithdraw");
    panel->SetActive(true);
    auto* withdraw = panel->GetComponent<PanelWithdraw>();
    ASSERT_NE(withdraw, nullptr);
    EXPECT_EQ(withdraw->txtMyCoins->text(), "51,000");
    // Raised after the panel was shown, so it must not count. The clicks below add up to 60000,
    // which the new balance would allow but the shown 51000 caps.
    GameData::PlayerCoin = 1000000;
    Click(panel, "Window/inputWindow/QuickAmounts/OnClickAmountButton_50000");
    Click(panel, "Window/inputWindow/QuickAmounts/OnClickAmountButton_10000");
    EXPECT_EQ(withdraw->curAmount, 51000);
    Click(panel, "Window/inputWindow/QuickAmounts/OnClickAmountButton_-10");
    EXPECT_EQ(withdraw->curAmount, 51000);
    withdraw->amountField->SetText("9999");
    Click(panel, "Window/inputWindow/btnWithdraw");
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], "အနည်းဆုံး ငွေ ၁၀,၀၀၀ ကျပ်ထုတ်ပေးပါရန်");
    EXPECT_TRUE(host.loading.empty());
}

TEST_F(CashierPanelTest, TheAmountFieldsHoldEveryBalanceWhole) {
    OpenCashier();
    const struct {
        const char* panel;
        const char* button;
        int32_t balance;
    } cases[] = {
        {"panelWithdraw", "OnClickAmountButton_-10", 2000000000},  // "all" of a 10-digit balance
        {"panelWithdraw", "OnClickAmountButton_-10", INT32_MAX},
        {"panelDeposit", "OnClickButton_500000", 0},
    };
    // A balance of 0 marks the deposit case, which needs many clicks; the others reach their
    // amount with a single click on "all".
    for (const auto& c : cases) {
        GameData::PlayerCoin = c.balance;
        engine::Node* panel = cashier->Find(c.panel);
        panel->SetActive(true);
        auto* base = panel->GetComponent<CashPanelBase>();
        // 4294 clicks of 500000 make 2147000000 and the next one reaches the ceiling, so 4300 also
        // proves that further clicks leave the amount there.
        for (int i = 0; i < (c.balance ? 1 : 4300); ++i)  // quick deposits up to the 32-bit ceiling
            Click(panel, std::string("Window/inputWindow/QuickAmounts/") + c.button);
        const int32_t expected = c.balance ? c.balance : INT32_MAX;
        EXPECT_EQ(base->curAmount, expected) << c.panel;
        // Compares the whole text because a field that cut off long input would lose digits of a
        // 10-digit amount while the number check above could still pass.
        EXPECT_EQ(base->amountField->text(), std::to_string(expected)) << c.panel << ": what would be sent";
        // Two cases use the same panel; hiding it makes the next `SetActive(true)` a real show
        // that reads the new balance.
        panel->SetActive(false);
    }
}

TEST_F(CashierPanelTest, TabsSwitchPagesAndTheCloseButtonRefreshesCoins) {
    OpenCashier();
    engine::Node* panel = cashier->Find("panelDeposit");
    panel->SetActive(true);
    Click(panel, "Window/Tabs/btnTabList");
    EXPECT_TRUE(panel->Find("Window/listWindow")->activeSelf());
    EXPECT_FALSE(panel->Find("Window/inputWindow")->activeSelf());
    EXPECT_FALSE(panel->Find("Window/btnClose")->activeSelf()) << "the list tab hides the close button";
    EXPECT_TRUE(panel->Find("Window/Tabs/btnTabList/Selected")->activeSelf());
    EXPECT_FALSE(panel->Find("Window/Tabs/btnTabInput/Selected")->activeSelf());
    Click(panel, "Window/Tabs/btnTabInput");
    EXPECT_TRUE(panel->Find("Window/btnClose")->activeSelf());
    Click(panel, "Window/btnClose");
    EXPECT_EQ(host.refreshes, 1);
    EXPECT_FALSE(panel->activeSelf());
    // The close button is unwired while hidden and wired once again on the next show.
    panel->SetActive(true);
    Click(panel, "Window/btnClose");
    // Exactly one more refresh: a listener left over from the first show would push the count past
    // 2.
    EXPECT_EQ(host.refreshes, 2);
}

}  // namespace
}  // namespace game
