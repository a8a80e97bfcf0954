// The panels against the local development service (devserver/), in process: the real HTTP client,
// the real layouts, a fake popup and hub. Each test gets a fresh service with the seeded demo
// accounts. The network is pumped in real time until a condition holds or a generous deadline
// passes; no assertion depends on how long anything took. A service that cannot start (node or
// the service's packages missing) fails every test: a broken service must never look green.
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/api_client.h"
#include "engine/base/testing/child_process.h"
#include "lobby/cashier_panel.h"
#include "lobby/friends_panel.h"
#include "lobby/jackpot_panel.h"
#include "lobby/mail_panel.h"
#include "lobby/panel_testing.h"
#include "lobby/private_room_panel.h"
#include "lobby/profile_picker.h"
#include "net/json/json_value.h"

namespace game {
namespace {

// Owns one service process together with its data folder. An instance comes from Start, which
// hands one out only after the service has reported its addresses, so a caller holding a
// DevService can read api(), room() and ca() straight away.
class DevService {
  public:
    /// Starts devserver/server.js; null (with `why`) when it cannot run here.
    static std::unique_ptr<DevService> Start(std::string* why) {
        const std::string root = testing::SourceDir();
        // Checked before anything is created or launched, so missing packages give a plain reason
        // at once and leave nothing to tidy up.
        if (!std::filesystem::exists(root + "/devserver/node_modules")) {
            *why = "devserver packages are not installed (scripts/setup)";
            return nullptr;
        }
        // The constructor is private, which rules out make_unique. From here on, an early return
        // destroys the object, and its destructor stops a process that was started and removes the
        // folder.
        auto s = std::unique_ptr<DevService>(new DevService);
        // The process id keeps two test programs running at the same time out of each other's
        // data. Tests in one program share the path, so the folder is emptied first and no data of
        // an earlier run leaks into the next test.
        s->dir_ = std::filesystem::temp_directory_path() / ("panels-service-" + std::to_string(getpid()));
        std::filesystem::remove_all(s->dir_);
        std::filesystem::create_directories(s->dir_);
        // Port 0 leaves the choice of a free port to the system. That is why the addresses are
        // read from the READY line below and not put together here.
        std::vector<std::string> args = {"node",          root + "/devserver/server.js",
                                         "--data-dir",    s->dir_.string(),
                                         "--socket-port", "0",
                                         "--api-port",    "0",
                                         "--room-port",   "0",
                                         "--seed",        "7",
                                         "--fast",        "--quiet"};
        s->process_ = engine::testing::ChildProcess::Start(args, why);
        if (!s->process_) return nullptr;
        // Blocks for up to 30 seconds. The text returned is parsed as a JSON object, so the
        // service must print its addresses on that one line.
        const auto text = s->process_->WaitForLine("READY ", std::chrono::seconds(30), why);
        if (!text) return nullptr;
        auto ready = net::json::JsonValue::ParseObject(*text);
        if (!ready) {
            *why = "unreadable READY line: " + *text;
            return nullptr;
        }
        s->api_ = (*ready)["api"].AsText();
        s->room_ = (*ready)["room"].AsText();
        s->ca_ = (*ready)["ca"].AsText();
        return s;
    }
    // Runs after failed starts as well, when process_ may still be null; resetting an empty
    // pointer does nothing.
    ~DevService() {
        process_.reset();  // SIGTERM, and waits: the folder is free to go
        // The error_code overload reports a failed removal instead of throwing. An exception
        // leaving a destructor would end the whole test program.
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    const std::string& api() const { return api_; }
    const std::string& room() const { return room_; }
    const std::string& ca() const { return ca_; }

  private:
    DevService() = default;
    std::unique_ptr<engine::testing::ChildProcess> process_;
    std::filesystem::path dir_;
    // The first two become the base addresses in GameData, and ca_ is the certificate file that
    // SetUp gives to the HTTP client.
    std::string api_, room_, ca_;
};

// Gives each test its own service and HTTP client and points the panels' global settings at them.
// The tests then act through the panel's buttons and use PumpUntil to let replies arrive, reading
// results from the fake host and the scene.
class PanelsAgainstService : public testing::PanelTest {
  protected:
    void SetUp() override {
        PanelTest::SetUp();
        std::string why;
        service_ = DevService::Start(&why);
        // GTEST_FAIL returns from SetUp, so the lines below can rely on service_. The test body is
        // skipped after a fatal failure here, but TearDown still runs.
        if (!service_) GTEST_FAIL() << "the local service did not start: " << why;
        // Built anew for each test, since the certificate file comes from the service instance
        // just started.
        http_ = std::make_unique<net::http::HttpClient>(net::http::ClientOptions{.caFile = service_->ca()});
        api::ApiClient::SetHttpClient(http_.get());
        GameData::serverProductionUrl = service_->api();
        GameData::roomServiceUrl = service_->room();
        // The client's own idea of who plays and with how many coins. The transfer test counts on
        // this balance: 16,500 less 1,500 must show as 15,000.
        GameData::PlayerUid = "demo01";
        GameData::PlayerCoin = 16500;
    }
    void TearDown() override {
        // The order matters: ApiClient holds a plain pointer, so it is cleared before the client
        // is destroyed, and the client goes before the service it talks to. After a failed SetUp
        // both pointers are empty and the resets do nothing.
        api::ApiClient::SetHttpClient(nullptr);
        http_.reset();
        service_.reset();
        PanelTest::TearDown();
    }
    /// Pumps the network and runs frames until `done` holds (false after the deadline).
    bool PumpUntil(const std::function<bool()>& done) {
        // The steady clock is not moved by changes to the system time, so the deadline can neither
        // jump nor stretch.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            // Network first, then a frame, then the condition: a reply may wake a routine or mark
            // rows for destruction, and the frame gives that work a chance to run before the test
            // looks. Even a condition that already holds costs one pump and one frame.
            http_->Pump();
            world.runtime.RunFrame();
            if (done()) return true;
            // A short wait for network activity keeps the loop from spinning at full speed while
            // the service works.
            http_->WaitForActivity(0.02);
        }
        return done();
    }
    // Waits for the total number of popups since the test began, not for new ones. The second
    // popup of a test is therefore PopupCount(2), and its text and OK action sit at index 1.
    bool PopupCount(std::size_t n) {
        return PumpUntil([&] { return host.popups.size() >= n; });
    }
    // Counts the rows that will stay. A cleared row can still be among the children while it is
    // being destroyed, and counting it would make a reloaded list look too long.
    static std::size_t Rows(engine::Node* content) {
        std::size_t n = 0;
        for (const auto& c : content->children()) n += c->IsDestroying() ? 0 : 1;
        return n;
    }

    std::unique_ptr<DevService> service_;
    std::unique_ptr<net::http::HttpClient> http_;
};

TEST_F(PanelsAgainstService, APendingMailIsCollectedAndTheMarkerFollows) {
    engine::Node* panel = Show("panel_mail");
    auto* mail = panel->GetComponent<MailPanelController>();
    // The seed gives demo01 three mails; the loop further down relies on that number when it
    // visits MailItem_0 to MailItem_2.
    ASSERT_TRUE(PumpUntil([&] { return Rows(mail->mailListContent) == 3; }));
    ASSERT_FALSE(host.mailNoti.empty());
    EXPECT_TRUE(host.mailNoti.back()) << "demo01 has pending mails";
    // The newest mail is the pending 5,000 of the operator; open it and collect it.
    Click(mail->mailListContent, "MailItem_0");
    auto* accept = Find<engine::Button>(panel, "mailOpenPanel/MailPanel/BtnAccept");
    ASSERT_TRUE(accept->node()->activeSelf());
    accept->onClick.Invoke();
    ASSERT_TRUE(PopupCount(1));
    EXPECT_FALSE(accept->node()->activeSelf());
    // The action the panel passed along with the first popup; invoking it stands for the player
    // pressing OK.
    host.okActions[0]();
    EXPECT_FALSE(panel->Find("mailOpenPanel")->activeSelf()) << "OK closes the detail window";
    // The reload still shows a pending mail (the friend's 3,000): collect it too, then none is left.
    std::size_t marks = host.mailNoti.size();
    // The number of marks was noted before pumping, so only a mark set by the reload can end the
    // wait. Looking at the last value alone could read the one from before the collection.
    ASSERT_TRUE(PumpUntil([&] { return host.mailNoti.size() > marks; }));
    for (int i = 0; i < 3; ++i) {
        auto* item = mail->mailListContent->Find("MailItem_" + std::to_string(i))->GetComponent<MailItem>();
        // The pending mail is recognised by its unopened picture, because its place in the list is
        // not assumed. Opened mails are passed over.
        if (item->imgMail->spritePath() != item->mailUnOpen) continue;
        item->node()->GetComponent<engine::Button>()->onClick.Invoke();
        // The same accept button as before: the detail window is shared by the rows, and the click
        // above has just filled it with this mail.
        accept->onClick.Invoke();
        break;
    }
    ASSERT_TRUE(PopupCount(2));
    // Noted again before the second reload, whose mark must now be off as no pending mail remains.
    marks = host.mailNoti.size();
    ASSERT_TRUE(PumpUntil([&] { return host.mailNoti.size() > marks; }));
    EXPECT_FALSE(host.mailNoti.back());
}

TEST_F(PanelsAgainstService, AFriendRequestIsAcceptedAndCoinsArePresented) {
    engine::Node* panel = Show("panel_friends");
    auto* friends = panel->GetComponent<FriendPanelController>();
    // The seeded starting point is one incoming request and two friends. Both lists are awaited
    // together because they may be filled by different replies.
    ASSERT_TRUE(
        PumpUntil([&] { return Rows(friends->friendRequestContent) == 1 && Rows(friends->friendContent) == 2; }));
    ASSERT_FALSE(host.friendNoti.empty());
    EXPECT_TRUE(host.friendNoti.back());
    EXPECT_TRUE(panel->Find("Window/Buttons/BtnFriendRequest/ImgNoti")->activeSelf());
    auto* request = friends->friendRequestContent->Find("FriendItem_0")->GetComponent<FriendItem>();
    EXPECT_EQ(request->tmpName->text(), Zg("သီတာဝင်း")) << "the requester's side, in Zawgyi";
    request->btnAccept->onClick.Invoke();
    ASSERT_TRUE(PopupCount(1));
    // Accepting moves the player across: friends go from 2 to 3 and requests from 1 to 0. Both
    // lists must have settled before the marker is checked.
    ASSERT_TRUE(
        PumpUntil([&] { return Rows(friends->friendContent) == 3 && Rows(friends->friendRequestContent) == 0; }));
    EXPECT_FALSE(host.friendNoti.back());
    EXPECT_FALSE(panel->Find("Window/Buttons/BtnFriendRequest/ImgNoti")->activeSelf());

    // A present to the first friend: the window's balance drops, the history gets the row.
    std::size_t history = Rows(friends->transferListContent);
    // Opens the transfer window for this friend; the amount and the OK click below then apply to
    // that player.
    friends->friendContent->Find("FriendItem_0")->GetComponent<FriendItem>()->btnTransfer->onClick.Invoke();
    friends->transferCoinField->SetText("1500");
    Click(panel, "panelTransfer/Window/BtnOkay");
    ASSERT_TRUE(PopupCount(2));
    // Read straight after the popup without another wait, so the balance has to be updated by the
    // time the reply's popup is up: 16,500 - 1,500 = 15,000.
    EXPECT_EQ(friends->TransferBalance(), 16500 - 1500);
    EXPECT_EQ(friends->tmpMyCoin->text(), "15,000");
    ASSERT_TRUE(PumpUntil([&] { return Rows(friends->transferListContent) == history + 1; }));
    // The newest transfer is expected on top, hence row 0. Coins sent are shown with a minus sign.
    auto* row = friends->transferListContent->Find("FriendItem_0")->GetComponent<FriendItem>();
    EXPECT_EQ(row->tmpCoinAmount->text(), "-1,500");
    // Index 1 because the accepted friend request already took popup 0.
    host.okActions[1]();
    EXPECT_FALSE(panel->Find("panelTransfer")->activeSelf());
    // The send handler went with the reply: another OK sends nothing.
    Click(panel, "panelTransfer/Window/BtnOkay");
    http_->Pump();
    EXPECT_EQ(http_->ActiveCount(), 0u);
}

TEST_F(PanelsAgainstService, SearchFindsPlayersAndSendsAFriendRequest) {
    engine::Node* panel = Show("panel_friends");
    auto* friends = panel->GetComponent<FriendPanelController>();
    friends->OnClickAddFriend();
    friends->searchField->SetText("demo05");
    Click(panel, "Window/panelAddFriend/btnSearch");
    // Checked without pumping: the loading popup has to appear during the click itself, before a
    // reply could arrive.
    ASSERT_EQ(host.loading.size(), 1u);
    EXPECT_EQ(host.loading[0], "ရှာဖွေနေပါသည်...");
    ASSERT_TRUE(PumpUntil([&] { return Rows(friends->searchResultContent) >= 1; }));
    auto* found = friends->searchResultContent->Find("FriendItem_0")->GetComponent<FriendItem>();
    EXPECT_TRUE(found->btnAddFriend->node()->activeSelf());
    found->btnAddFriend->onClick.Invoke();
    // The wording comes with the reply, so the test asks only that some text is shown.
    ASSERT_TRUE(PopupCount(1));
    EXPECT_FALSE(host.popups[0].empty());
}

TEST_F(PanelsAgainstService, DepositAndWithdrawRequestsAppearInTheirHistories) {
    engine::Node* cashier = Show("panel_cashier");
    engine::Node* dep = cashier->Find("panelDeposit");
    dep->SetActive(true);
    auto* deposit = dep->GetComponent<PanelDeposit>();
    // A seeded deposit row shows that the first load is complete. Without this wait the baseline
    // below could be 0 and the later comparison would be wrong.
    ASSERT_TRUE(PumpUntil([&] { return Rows(deposit->scrollContent) >= 1; }));
    std::size_t before = Rows(deposit->scrollContent);
    deposit->amountField->SetText("3000");
    Click(dep, "Window/inputWindow/btnDeposit");
    ASSERT_TRUE(PopupCount(1));
    EXPECT_TRUE(deposit->listWindow->activeSelf()) << "a granted deposit switches to the list";
    EXPECT_EQ(deposit->amountField->text(), "0");
    // The popup comes with the answer to the deposit, while the new row needs a reload of the
    // history, so this is a separate wait.
    ASSERT_TRUE(PumpUntil([&] { return Rows(deposit->scrollContent) == before + 1; }));
    auto* first = deposit->scrollContent->Find("ListPrefab_0")->GetComponent<ListPrefab>();
    // The numbers shown start at 1, while the row names start at 0.
    EXPECT_EQ(first->idNum->text(), "1");

    engine::Node* wd = cashier->Find("panelWithdraw");
    // 16,500 plus the 3,000 deposited, written here by the test itself.
    GameData::PlayerCoin = 19500;
    wd->SetActive(true);
    auto* withdraw = wd->GetComponent<PanelWithdraw>();
    // Waits for the network to fall idle and not for a row, as the withdrawal history may well be
    // empty at this point.
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount(); }));
    std::size_t withdrawals = Rows(withdraw->scrollContent);
    Click(wd, "Window/inputWindow/QuickAmounts/OnClickAmountButton_10000");
    Click(wd, "Window/inputWindow/btnWithdraw");
    ASSERT_TRUE(PopupCount(2));
    EXPECT_TRUE(withdraw->listWindow->activeSelf());
    EXPECT_FALSE(withdraw->inputWindow->activeSelf());
    ASSERT_TRUE(PumpUntil([&] { return Rows(withdraw->scrollContent) == withdrawals + 1; }));
    bool pendingShown = false;
    // Searches by status and amount, so the test does not depend on where the new row lands. The
    // colour is compared with the row's own setting for pending entries.
    for (const auto& r : withdraw->scrollContent->children()) {
        auto* item = r->GetComponent<ListPrefab>();
        if (item && item->statusText->text() == "pending" && item->amountText->text() == "10,000")
            pendingShown = item->statusText->color() == item->colorPending;
    }
    EXPECT_TRUE(pendingShown) << "the withdrawal waits for the operator";
}

TEST_F(PanelsAgainstService, AJackpotEntryIsStoredAndReadBackInPlayMode) {
    engine::Node* panel = Show("panel_jackpot");
    auto* jackpot = panel->GetComponent<PlayJackpotPanel>();
    // The panel hides the loading popup when its state query is answered, so the first hide means
    // that the stored state, here no entry, has been applied.
    ASSERT_TRUE(PumpUntil([&] { return host.hides >= 1; }));
    EXPECT_FALSE(jackpot->choice().jackpot);
    jackpot->OnSelectCard(12);
    jackpot->OnSelectCard(14);
    // The capture must begin before the click, because the logged server response is the signal
    // that the entry was stored.
    engine::log::Capture log;
    jackpot->OnClickPlay();
    ASSERT_TRUE(PumpUntil([&] { return log.ContainsPart("Server response: "); }));
    EXPECT_TRUE(panel->Find("Window/warningText")->activeSelf());
    // Hidden and shown again: the stored entry comes back from the service.
    panel->SetActive(false);
    panel->SetActive(true);
    // Nothing has been pumped since the panel was shown again, so the reply cannot have been
    // counted yet and the next hide belongs to this query.
    int hides = host.hides;
    ASSERT_TRUE(PumpUntil([&] { return host.hides > hides; }));
    EXPECT_TRUE(jackpot->choice().jackpot);
    EXPECT_EQ(jackpot->choice().selectRanks, (std::vector<int32_t>{12, 14}));
    // The buttons start at rank 10: rank 12 is at index 2 and rank 14 at index 4.
    EXPECT_TRUE(jackpot->cardsUnselectButton[2]->node()->activeSelf());
    EXPECT_TRUE(jackpot->cardsUnselectButton[4]->node()->activeSelf());
    jackpot->OnClickCancle();
    // Idle alone would not show that the cancellation took effect, so the warning text must be
    // gone as well.
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount() && !panel->Find("Window/warningText")->activeSelf(); }));
}

TEST_F(PanelsAgainstService, RequestsUnderWayOutliveTheirPanelBeingHidden) {
    // The jackpot panel's state query: hidden in the frame it was shown, the loading popup still goes.
    engine::Node* panel = Show("panel_jackpot");
    ASSERT_EQ(host.loading.size(), 1u);
    // No frame or pump lies between showing and hiding, so the query is certainly still open here.
    panel->SetActive(false);
    EXPECT_TRUE(PumpUntil([&] { return host.hides >= 1; })) << "the loading popup was left up";

    // Private-room create and join, the lobby (and the panel with it) hidden meanwhile.
    engine::Node* rooms = Show("panel_private_room");
    auto* privateRooms = rooms->GetComponent<PrivateRoomPanel>();
    privateRooms->Open();
    // Lets the list load from Open finish first, so the later waits concern the create request.
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount(); }));
    privateRooms->OnClickShowPrivateRoomBox();
    privateRooms->OnLevelMinus();
    privateRooms->privateRoomPasswordField->SetText("secret1");
    Click(rooms, "panelCreatePrivateRoom/Window/btnCreatePrivateRoom");
    // Hides the panel while the create request is open. The routine waiting for it belongs to the
    // scene's scheduler and is stopped when the panel is destroyed, not when it is hidden.
    rooms->SetActive(false);
    ASSERT_TRUE(PopupCount(1)) << "the create answer was lost";
    EXPECT_NE(host.popups[0].find("အောင်မြင်ပါသည်"), std::string::npos) << host.popups[0];
    rooms->SetActive(true);
    // Idle and at least one row: the list has been reloaded after the creation and the click below
    // has a room to hit.
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount() && Rows(privateRooms->scrollContentPrivateRoom) > 0; }));
    Click(privateRooms->scrollContentPrivateRoom, "PrivateRoomItem_0/btnEnterPrivateRoom");
    privateRooms->enterPrivateRoomPassword->SetText("secret1");
    Click(rooms, "panelEnterPrivateRoom/Window/btnEnterPrivateRoom");
    rooms->SetActive(false);
    // The service's grant must reach the host although the panel that asked for it is hidden.
    EXPECT_TRUE(PumpUntil([&] { return !host.entered.empty(); })) << "the granted room was lost";
}

TEST_F(PanelsAgainstService, TwoListLoadsInFlightGiveOneList) {
    // Two deposits on record, then the history loaded twice before either reply.
    engine::Node* cashier = Show("panel_cashier");
    engine::Node* dep = cashier->Find("panelDeposit");
    dep->SetActive(true);
    auto* deposit = dep->GetComponent<PanelDeposit>();
    // Each round waits for its own popup, so the second deposit starts after the first has been
    // answered.
    for (std::size_t i = 1; i <= 2; ++i) {
        deposit->amountField->SetText("3000");
        Click(dep, "Window/inputWindow/btnDeposit");
        ASSERT_TRUE(PopupCount(i));
    }
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount(); }));
    const std::size_t history = Rows(deposit->scrollContent);
    // With an empty history a doubled list would also have 0 rows and the test would prove
    // nothing. With 2 rows, a list filled twice would show 4.
    ASSERT_GE(history, 2u);
    // Both requests leave without a pump between them, so neither reply can be handled before the
    // second load has started.
    deposit->LoadHistory("deposit");
    deposit->LoadHistory("deposit");
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount(); }));
    world.runtime.RunFrame();
    EXPECT_EQ(Rows(deposit->scrollContent), history);

    engine::Node* rooms = Show("panel_private_room");
    auto* privateRooms = rooms->GetComponent<PrivateRoomPanel>();
    privateRooms->Open();
    privateRooms->OnClickShowPrivateRoomBox();
    privateRooms->OnLevelMinus();
    privateRooms->privateRoomPasswordField->SetText("secret1");
    Click(rooms, "panelCreatePrivateRoom/Window/btnCreatePrivateRoom");
    // The two deposits above took the first two popups, so the room's answer is the third.
    ASSERT_TRUE(PopupCount(3));
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount(); }));
    const std::size_t listed = Rows(privateRooms->scrollContentPrivateRoom);
    // The room just created is in the list, so here too a doubling would be visible.
    ASSERT_GE(listed, 1u);
    privateRooms->OnClickGetListPrivateRoom();
    privateRooms->OnClickGetListPrivateRoom();
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount(); }));
    world.runtime.RunFrame();
    EXPECT_EQ(Rows(privateRooms->scrollContentPrivateRoom), listed);
}

TEST_F(PanelsAgainstService, AnAvatarChangeIsStoredAndShownInTheHeader) {
    // A static value that outlives the panel and the test. It is set to something other than 6 so
    // that the change below is a real one.
    ProfileScript::ProfileId = 0;
    engine::Node* panel = Show("panel_profile");
    Click(panel, "Window/btnProfile");
    Click(panel, "PanelSelectAvatar/AvatarGrid/imgProfilePrefab_6");
    Click(panel, "PanelSelectAvatar/btnOk");
    ASSERT_TRUE(PopupCount(1));
    // The whole list is compared, so a second header update would fail the test just as a missing
    // one would.
    EXPECT_EQ(host.headerAvatars, std::vector<int32_t>{6});
    EXPECT_EQ(GameData::AvatarId, 6) << "the number the service stored";
    EXPECT_EQ(panel->GetComponent<ProfileScript>()->imgProfile->sprite(),
              testing::SharedArt().gameRes.profileSprites[6]);
}

TEST_F(PanelsAgainstService, ThePasswordChangeIsAcceptedAndClearsTheForm) {
    engine::Node* window = Show("window_change_password");
    auto* form = window->GetComponent<ChangePasswordWindow>();
    // Long enough for the window's own checks, with two equal new passwords, so the request does
    // go out and the refusal comes from the service.
    form->oldPasswordField->SetText("wrongpass");
    form->newPasswordField->SetText("newpass1");
    form->confirmNewPasswordField->SetText("newpass1");
    // Covers the refused and the accepted attempt, since both send passwords.
    engine::log::Capture log;
    Click(window, "Window/btnSubmitChangePassword");
    ASSERT_TRUE(PopupCount(1));
    EXPECT_EQ(form->newPasswordField->text(), "newpass1") << "a refused change keeps the fields";
    EXPECT_FALSE(GameData::PlayerPassword.has_value());
    // Only the old password is typed again; the new one and its confirmation are still there from
    // the refused attempt.
    form->oldPasswordField->SetText("demo1234");
    Click(window, "Window/btnSubmitChangePassword");
    ASSERT_TRUE(PopupCount(2));
    EXPECT_EQ(GameData::PlayerPassword.value_or(""), "newpass1");
    EXPECT_EQ(form->oldPasswordField->text(), "");
    // Neither the request nor the reply may put the old or the new password into the log.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find("demo1234"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("newpass1"), std::string::npos) << line.text;
    }
}

TEST_F(PanelsAgainstService, APrivateRoomIsCreatedListedAndGranted) {
    engine::Node* rooms = Show("panel_private_room");
    auto* panel = rooms->GetComponent<PrivateRoomPanel>();
    panel->Open();
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount(); }));
    // Taken once the first list has arrived. It also gives the new room's row number, as the rows
    // count from 0: with 2 rooms before, the new one is PrivateRoomItem_2.
    std::size_t before = Rows(panel->scrollContentPrivateRoom);
    panel->OnClickShowPrivateRoomBox();
    panel->OnLevelMinus();  // stake 0: "shan_private", the band of a 16,500 balance
    panel->privateRoomPasswordField->SetText("secret1");
    Click(rooms, "panelCreatePrivateRoom/Window/btnCreatePrivateRoom");
    ASSERT_TRUE(PopupCount(1));
    EXPECT_NE(host.popups[0].find("အောင်မြင်ပါသည်"), std::string::npos) << host.popups[0];
    // The routine resets the form after raising the popup without waiting in between, so both
    // values can be checked at once.
    EXPECT_EQ(panel->levelSelected, 1) << "the stake returns to 5,000";
    EXPECT_EQ(panel->privateRoomPasswordField->text(), "");
    ASSERT_TRUE(PumpUntil([&] { return Rows(panel->scrollContentPrivateRoom) == before + 1; }));
    // Relies on the service listing the newest room last.
    engine::Node* row = panel->scrollContentPrivateRoom->Find("PrivateRoomItem_" + std::to_string(before));
    ASSERT_NE(row, nullptr);
    // The room number is known from the row only, so it is kept to compare with the dialog's
    // target and the room finally entered.
    std::string number = row->Find("idNum")->GetComponent<engine::Text>()->text();
    Click(row, "btnEnterPrivateRoom");
    EXPECT_EQ(std::to_string(panel->enterRoomId), number);
    // A wrong password is the service's message; the right one is granted and handed to the lobby.
    panel->enterPrivateRoomPassword->SetText("secret2");
    Click(rooms, "panelEnterPrivateRoom/Window/btnEnterPrivateRoom");
    ASSERT_TRUE(PopupCount(2));
    EXPECT_TRUE(host.entered.empty());
    // Every answer refreshes the list: take the new row.
    const std::string rowName = "PrivateRoomItem_" + std::to_string(before);
    // The rows are rebuilt when the reload is answered. Waiting for idle keeps the click below
    // from landing on a row that is about to be cleared.
    ASSERT_TRUE(PumpUntil([&] { return !http_->ActiveCount() && panel->scrollContentPrivateRoom->Find(rowName); }));
    Click(panel->scrollContentPrivateRoom, rowName + "/btnEnterPrivateRoom");
    panel->enterPrivateRoomPassword->SetText("secret1");
    Click(rooms, "panelEnterPrivateRoom/Window/btnEnterPrivateRoom");
    ASSERT_TRUE(PumpUntil([&] { return !host.entered.empty(); }));
    // The game type picked through the stake at creation comes back with the grant: level 0 gives
    // "shan_private".
    EXPECT_EQ(host.entered[0].first, "shan_private");
    EXPECT_EQ(std::to_string(host.entered[0].second), number);
    EXPECT_FALSE(panel->panelPrivateRoom->activeSelf());
}

}  // namespace
}  // namespace game
