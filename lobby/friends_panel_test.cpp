/*
 * Pins down the rules of the friends panel, first without widgets and then through the loaded
 * layouts. The plain tests feed records and typed amounts to PickFriendSide and CheckPresent and
 * compare the results. The FriendPanelTest cases show "row_friend" or "panel_friends", call the
 * component or click a button by its node path, then read the widgets and what the fixture's host
 * recorded. In that record, popups holds the messages shown, and an empty loading list stands for
 * no loading popup having been asked for. No case here needs an answer from the server.
 */
#include "lobby/friends_panel.h"

#include <gtest/gtest.h>

#include "core/json_parser.h"
#include "lobby/panel_testing.h"

namespace game {
namespace {

// The third player matches neither side. Only user2 is compared with the player, so demo09 gets
// demo01, the user2 side.
TEST(FriendSides, TheRowShowsTheSideThatIsNotThePlayer) {
    FriendData record;
    record.MyId = "demo01";
    record.MyNickName = "me";
    record.MyAvatar = 1;
    record.FriendId = "demo02";
    record.FriendNickName = "ကိုကို";
    record.FriendAvatar = 7;
    struct Case {
        const char* player;
        FriendSide expected;
    };
    const Case cases[] = {
        {"demo01", {"demo02", "ကိုကို", 7}},  // user2 is the player: show user1
        {"demo02", {"demo01", "me", 1}},  // user1 is the player: show user2
        {"demo09", {"demo01", "me", 1}},  // neither: user2 differs from the player, so user2
    };
    for (const Case& c : cases) EXPECT_EQ(PickFriendSide(record, c.player), c.expected) << c.player;
}

// The two avatars differ in form on purpose: user1_avatar is a number and user2_avatar a quoted
// one, and the record must still parse. Only the user1 side is checked by value, because demo01 is
// the player here.
TEST(FriendSides, RecordsReadTheirSidesFromTheServiceKeys) {
    auto result = JsonParser::ParseObject<GetFriendResult>(
        R"({"status":"true","message":[{"_id":"r1","user1_id":"demo03","user2_id":"demo01","user1_nickname":"Three",)"
        R"("user2_nickname":"One","user1_avatar":3,"user2_avatar":"1","status":"pending"}]})");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->message.size(), 1u);
    EXPECT_EQ(PickFriendSide(result->message[0], "demo01"), (FriendSide{"demo03", "Three", 3}));
    EXPECT_EQ(result->message[0]._id, "r1");
}

// Only an amount strictly above the balance is refused, and empty text is its own case rather than
// a zero. In the last row, 99999999999 cut to 32 bits would be 1215752191, which lies below the
// balance of 2000000000 and would wrongly pass as Send.
TEST(FriendPresent, TheWindowBalanceBoundsThePresent) {
    struct Case {
        const char* amount;
        int32_t balance;
        PresentCheck expected;
    };
    const Case cases[] = {
        {"", 5000, PresentCheck::Empty},
        {"5000", 5000, PresentCheck::Send},  // exactly the balance
        {"5001", 5000, PresentCheck::ExceedCoin},
        {"1", 0, PresentCheck::ExceedCoin},
        {"99999999999", 2000000000, PresentCheck::ExceedCoin},  // beyond 32 bits still exceeds
    };
    for (const Case& c : cases) EXPECT_EQ(CheckPresent(c.amount, c.balance), c.expected) << c.amount;
}

class FriendPanelTest : public testing::PanelTest {};

TEST_F(FriendPanelTest, RowButtonsFollowTheRowType) {
    struct Case {
        FriendItemType type;
        bool del, transfer, add, accept;
    };
    const Case cases[] = {
        {FriendItemType::FriendAdd, false, false, true, false},
        {FriendItemType::FriendRequest, true, false, false, true},
        {FriendItemType::FriendResult, false, true, false, false},
    };
    for (const Case& c : cases) {
        engine::Node* row = Show("row_friend");
        auto* item = row->GetComponent<FriendItem>();
        ASSERT_NE(item, nullptr);
        // This call shows the coin and date texts, so the two checks on them below prove that
        // SetUpFriendItem hides them again.
        item->SetUpTransferItem(2, "x", 10, "d");  // a previous use must not leak into the new one
        item->SetUpFriendItem(4, "မောင်မောင်", c.type);
        EXPECT_EQ(row->Find("btnDelete")->activeSelf(), c.del) << int(c.type);
        EXPECT_EQ(row->Find("btnTransfer")->activeSelf(), c.transfer) << int(c.type);
        EXPECT_EQ(row->Find("btnAddFriend")->activeSelf(), c.add) << int(c.type);
        EXPECT_EQ(row->Find("btnAccept")->activeSelf(), c.accept) << int(c.type);
        EXPECT_FALSE(row->Find("tmpCoinAmount")->activeSelf());
        EXPECT_FALSE(row->Find("tmpDateTime")->activeSelf());
        EXPECT_EQ(item->imgProfile->spritePath(), "ProfilePic/4");
        EXPECT_EQ(item->tmpName->text(), Zg("မောင်မောင်"));
        // Without this check the line above would also pass if Zg returned its input unchanged.
        EXPECT_NE(item->tmpName->text(), "မောင်မောင်") << "names are shown in Zawgyi";
    }
}

TEST_F(FriendPanelTest, HistoryRowsShowTheAmountAsSentWithoutButtons) {
    engine::Node* row = Show("row_friend");
    auto* item = row->GetComponent<FriendItem>();
    // The amount goes in positive and gains its minus sign and separator in the row. The date has
    // unpadded month and day, which shows that it is not reformatted.
    item->SetUpTransferItem(3, "Ko", 12500, "2026-3-5 19:35:09");
    EXPECT_EQ(item->tmpCoinAmount->text(), "-12,500");
    EXPECT_TRUE(row->Find("tmpCoinAmount")->activeSelf());
    EXPECT_EQ(item->tmpDateTime->text(), "2026-3-5 19:35:09");
    for (const char* b : {"btnDelete", "btnTransfer", "btnAddFriend", "btnAccept"})
        EXPECT_FALSE(row->Find(b)->activeSelf()) << b;
}

TEST_F(FriendPanelTest, TheTransferWindowTakesTheBalanceItWasOpenedWith) {
    engine::Node* panel = Show("panel_friends");
    auto* friends = panel->GetComponent<FriendPanelController>();
    ASSERT_NE(friends, nullptr);
    // Must be set before OnClickTransfer, since the window copies the balance when it opens.
    GameData::PlayerCoin = 16500;
    friends->OnClickTransfer("demo02");
    EXPECT_TRUE(panel->Find("panelTransfer")->activeSelf());
    EXPECT_EQ(friends->tmpMyCoin->text(), "16,500");
    EXPECT_EQ(friends->TransferBalance(), 16500);
    GameData::PlayerCoin = 100;  // a later balance change does not touch the open window
    EXPECT_EQ(friends->TransferBalance(), 16500);
    // Over the balance: refused with the fixed text, nothing sent, the window stays open.
    friends->transferCoinField->SetText("16501");
    // 16501 is one above the copied 16500. PlayerCoin is already 100 here, so the first assertion
    // on the balance is what tells the two apart.
    Click(panel, "panelTransfer/Window/BtnOkay");
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], "Exceed Coin");
    EXPECT_TRUE(host.loading.empty());
    // Empty: nothing at all.
    friends->transferCoinField->SetText("");
    Click(panel, "panelTransfer/Window/BtnOkay");
    // Still the one popup from the refused amount, so the empty field added none.
    EXPECT_EQ(host.popups.size(), 1u);
}

TEST_F(FriendPanelTest, TabsShowOnePageAndMarkItsTab) {
    engine::Node* panel = Show("panel_friends");
    auto* friends = panel->GetComponent<FriendPanelController>();
    struct Case {
        void (FriendPanelController::*tab)();
        const char* page;
        const char* button;
    };
    // The friend list comes last, so its page has to return after another page was shown and
    // cannot pass merely by being open from the start.
    const Case cases[] = {
        {&FriendPanelController::OnClickFriendRequest, "panelFriendRequest", "BtnFriendRequest"},
        {&FriendPanelController::OnClickTransferHistory, "panelTransferHistory", "BtnTransferHistory"},
        {&FriendPanelController::OnClickAddFriend, "panelAddFriend", "btnAddFriend"},
        {&FriendPanelController::OnClickFriendList, "panelFriendList", "BtnFriendList"},
    };
    for (const Case& c : cases) {
        (friends->*c.tab)();
        // All four pages are checked after each tab, which also catches a previous page left open.
        // For the tab buttons only the chosen one's Selected node is checked.
        for (const char* page : {"panelFriendList", "panelFriendRequest", "panelTransferHistory", "panelAddFriend"})
            EXPECT_EQ(panel->Find(std::string("Window/") + page)->activeSelf(), std::string(page) == c.page)
                << c.page << " / " << page;
        EXPECT_TRUE(panel->Find(std::string("Window/Buttons/") + c.button + "/Selected")->activeSelf()) << c.button;
    }
}

TEST_F(FriendPanelTest, AnEmptySearchSendsNothing) {
    engine::Node* panel = Show("panel_friends");
    auto* friends = panel->GetComponent<FriendPanelController>();
    friends->OnClickAddFriend();
    // The search field was never filled, so this click meets an empty text.
    Click(panel, "Window/panelAddFriend/btnSearch");
    EXPECT_TRUE(host.loading.empty());
}

}  // namespace
}  // namespace game
