/*
 * Runs the friends panel: the friend list, incoming requests, history of sent coins, friend search
 * and the dialog that sends coins to a friend. Showing the panel fetches three lists; their
 * replies clear the old rows and build new ones, whose buttons carry an id into the next request.
 * Answering a request or sending coins leads to further fetches, so the lists follow the server
 * instead of being edited in place. Replies arrive later, so those that use the panel go through
 * `WhileAlive` and reach it as `self`. The transfer dialog works from `transferBalance_`, a copy
 * of the balance taken when it opens.
 */
#include "lobby/friends_panel.h"

#include "core/api_client.h"
#include "core/game_data.h"
#include "core/json_parser.h"
#include "engine/platform/log.h"
#include "lobby/panel_support.h"
#include "net/json/json_value.h"
#include "text/number_format.h"

namespace game {

namespace {

constexpr std::string_view kSearching = "ရှာဖွေနေပါသည်...";
constexpr std::string_view kProcessing = "လုပ်ဆောင်နေပါသည်...";

// An unset uid reads as empty text, so requests and comparisons have a plain string to work with.
std::string PlayerUid() {
    return GameData::PlayerUid.value_or("");
}

}  // namespace

// A record names both ends of a friendship and the player can be either one; this returns the
// other end. For player "7", a record with MyId "7" and FriendId "9" gives "9", and so does one
// with MyId "9" and FriendId "7".
FriendSide PickFriendSide(const FriendData& record, std::string_view playerUid) {
    if (record.MyId != playerUid) return {record.MyId, record.MyNickName, record.MyAvatar};
    return {record.FriendId, record.FriendNickName, record.FriendAvatar};
}

// Text that does not parse and negative numbers both read as 0. Larger values are clamped before
// the cast, so 3000000000 becomes 2147483647 instead of wrapping.
int32_t ReadAmount(std::string_view amountText) {
    auto v = net::json::ParseIntegerText(amountText);
    if (!v || *v < 0) return 0;
    return *v > INT32_MAX ? INT32_MAX : int32_t(*v);
}

// Sending the whole balance is allowed: with 5000 coins, "5000" gives Send and "5001" gives
// ExceedCoin.
PresentCheck CheckPresent(std::string_view amountText, int32_t windowBalance) {
    if (amountText.empty()) return PresentCheck::Empty;
    return ReadAmount(amountText) > windowBalance ? PresentCheck::ExceedCoin : PresentCheck::Send;
}

// ---- FriendItem ---------------------------------------------------------------------------

void FriendItem::Awake() {
    BindOnce();
}

// Rows are set up right after they are instantiated, which can be before they were ever shown
// (a hidden tab): bind on first use instead of waiting for Awake.
void FriendItem::BindOnce() {
    if (bound_) return;
    // Set before the lookups so that a later call, from Awake or another set-up, returns at once.
    bound_ = true;
    imgProfile = Bind<engine::Image>("imgProfile");
    tmpName = Bind<engine::Text>("tmpName");
    tmpStatus = Bind<engine::Text>("tmpStatus");
    tmpCoinAmount = Bind<engine::Text>("tmpCoinAmount");
    tmpDateTime = Bind<engine::Text>("tmpDateTime");
    btnDelete = Bind<engine::Button>("btnDelete");
    btnTransfer = Bind<engine::Button>("btnTransfer");
    btnAddFriend = Bind<engine::Button>("btnAddFriend");
    btnAccept = Bind<engine::Button>("btnAccept");
}

namespace {
// Switches the component's whole node, children included. A null component is skipped, so callers
// need no checks of their own.
void Show(engine::Component* c, bool shown) {
    if (c) c->node()->SetActive(shown);
}
}  // namespace

// Fills the row for one of three uses. The type picks the buttons: a request shows accept and
// delete, a friend shows transfer, a search result shows add. Each button is set to shown or
// hidden explicitly, so the outcome does not depend on how the template or an earlier set-up left
// it.
void FriendItem::SetUpFriendItem(int32_t profileId, const std::string& friendName, FriendItemType type) {
    BindOnce();
    friendItemType = type;
    // Amount and date belong to transfer rows only; `SetUpTransferItem` shows them again.
    Show(tmpCoinAmount, false);
    Show(tmpDateTime, false);
    if (imgProfile) imgProfile->SetSpritePath("ProfilePic/" + std::to_string(profileId));
    if (tmpName) tmpName->SetText(Zg(friendName));
    if (tmpStatus) tmpStatus->SetText("");
    Show(btnDelete, type == FriendItemType::FriendRequest);
    Show(btnTransfer, type == FriendItemType::FriendResult);
    Show(btnAddFriend, type == FriendItemType::FriendAdd);
    Show(btnAccept, type == FriendItemType::FriendRequest);
}

// Fills the row as a history entry with no buttons. `coinAmount` is expected as a positive number:
// the minus sign is put in front of the formatted text here, because the entry stands for coins
// that were sent.
void FriendItem::SetUpTransferItem(int32_t profileId, const std::string& friendName, int32_t coinAmount,
                                   const std::string& dateTime) {
    BindOnce();
    if (imgProfile) imgProfile->SetSpritePath("ProfilePic/" + std::to_string(profileId));
    if (tmpName) tmpName->SetText(Zg(friendName));
    if (tmpCoinAmount) tmpCoinAmount->SetText("-" + text::FormatMoney(coinAmount));
    if (tmpDateTime) {
        tmpDateTime->SetText(dateTime);
        Show(tmpDateTime, true);
    }
    if (tmpStatus) tmpStatus->SetText("");
    Show(btnDelete, false);
    Show(btnTransfer, false);
    Show(btnAddFriend, false);
    Show(btnAccept, false);
    Show(tmpCoinAmount, true);
}

// ---- FriendPanelController ------------------------------------------------------------------

void FriendPanelController::Awake() {
    // The first controller to awake becomes the shared instance; a later one leaves it alone.
    if (!Instance) Instance = this;
    panelFriendList = BindNode("Window/panelFriendList");
    panelFriendRequest = BindNode("Window/panelFriendRequest");
    panelTransferHistory = BindNode("Window/panelTransferHistory");
    panelAddFriend = BindNode("Window/panelAddFriend");
    // This dialog sits beside "Window", not inside it, so switching pages in `ShowPage` does not
    // hide it.
    panelTransfer = BindNode("panelTransfer");
    tmpMyCoin = Bind<engine::Text>("panelTransfer/Window/tmpMyCoin");
    transferCoinField = Bind<engine::InputField>("panelTransfer/Window/transferCoinField");
    btnOkay_ = Bind<engine::Button>("panelTransfer/Window/BtnOkay");
    btnCancel_ = Bind<engine::Button>("panelTransfer/Window/BtnCancel");
    searchField = Bind<engine::InputField>("Window/panelAddFriend/searchField");
    btnSearch = Bind<engine::Button>("Window/panelAddFriend/btnSearch");
    btnAddFriend = Bind<engine::Button>("Window/Buttons/btnAddFriend");
    btnClose_ = Bind<engine::Button>("Window/btnClose");
    searchResultContent = BindNode("Window/panelAddFriend/Scroll/Viewport/searchResultContent");
    friendContent = BindNode("Window/panelFriendList/Scroll/Viewport/friendContent");
    friendRequestContent = BindNode("Window/panelFriendRequest/Scroll/Viewport/friendRequestContent");
    transferListContent = BindNode("Window/panelTransferHistory/Scroll/Viewport/transferListContent");
    requestMarker_ = BindNode("Window/Buttons/BtnFriendRequest/ImgNoti");
    // The order must match the page array in `ShowPage`, which pairs tabs and pages by index. The
    // last entry reuses `btnAddFriend`, so that button has to be bound before this line.
    tabs_ = {Bind<engine::Button>("Window/Buttons/BtnFriendList"),
             Bind<engine::Button>("Window/Buttons/BtnFriendRequest"),
             Bind<engine::Button>("Window/Buttons/BtnTransferHistory"), btnAddFriend};
}

void FriendPanelController::OnDestroy() {
    // Only the controller that holds the instance clears it; destroying another one must not take
    // it away.
    if (Instance == this) Instance = nullptr;
}

void FriendPanelController::OnEnable() {
    // OnEnable runs on each show, but listeners must be added once, or a single click would act
    // several times after the panel is reopened.
    if (!wired_) {
        wired_ = true;
        // Inside the guard, so only the first show selects the friend list; later shows keep the
        // page that was open last.
        OnClickFriendList();
        if (btnSearch) btnSearch->onClick.AddListener([this] { OnClickSearchFriends(); });
        if (btnAddFriend) btnAddFriend->onClick.AddListener([this] { OnClickAddFriend(); });
        // The other tabs, the cancel and the close button are scene wiring in the game; here the
        // panel wires them itself so that its layout stays plain data.
        if (tabs_[0]) tabs_[0]->onClick.AddListener([this] { OnClickFriendList(); });
        if (tabs_[1]) tabs_[1]->onClick.AddListener([this] { OnClickFriendRequest(); });
        if (tabs_[2]) tabs_[2]->onClick.AddListener([this] { OnClickTransferHistory(); });
        if (btnCancel_) btnCancel_->onClick.AddListener([this] { SetShown(panelTransfer, false); });
        if (btnClose_) btnClose_->onClick.AddListener([this] { node()->SetActive(false); });
    }
    // Outside the guard: each show fetches the lists anew, so changes made while the panel was
    // hidden appear.
    GetFriendList();
    GetFriendRequestList();
    GetTransferList();
}

// Shows one page and hides the other three, moving the tab mark along with it. A tab without
// children is left as it is, since there is no mark to switch.
void FriendPanelController::ShowPage(engine::Node* page) {
    engine::Node* pages[] = {panelFriendList, panelFriendRequest, panelTransferHistory, panelAddFriend};
    for (std::size_t i = 0; i < 4; ++i) {
        SetShown(pages[i], pages[i] == page);
        // Each tab's first child marks the page on show.
        if (tabs_[i] && tabs_[i]->node()->ChildCount() > 0) tabs_[i]->node()->Child(0)->SetActive(pages[i] == page);
    }
}

void FriendPanelController::OnClickFriendList() {
    ShowPage(panelFriendList);
    // The transfer dialog is opened from a friend row, so returning to the list also closes it.
    SetShown(panelTransfer, false);
}

void FriendPanelController::OnClickFriendRequest() {
    ShowPage(panelFriendRequest);
}

void FriendPanelController::OnClickTransferHistory() {
    ShowPage(panelTransferHistory);
}

void FriendPanelController::OnClickAddFriend() {
    ShowPage(panelAddFriend);
    // Results and search text of an earlier visit are dropped, so the page opens empty.
    ClearRows(searchResultContent);
    if (searchField) searchField->SetText("");
}

// Changes the panel's own marker and the lobby's together, so the two cannot disagree as long as
// callers go through here.
void FriendPanelController::SetRequestMarker(bool show) {
    SetShown(requestMarker_, show);
    Host().SetFriendNoti(show);
}

// Adds one row to `content` and returns its FriendItem, or null when there is no container, the
// template cannot be built or it carries no FriendItem. Callers stop their loop on null, since the
// next row would use the same template.
FriendItem* FriendPanelController::AddRow(engine::Node* content, std::string_view baseName) {
    if (!content) return nullptr;
    // Counted before the new row is added, and without rows that are on their way out. With 3 old
    // rows still being destroyed and 2 new ones in place, 5 - 3 = 2 and the next row is named
    // "FriendItem_2".
    std::size_t index = content->ChildCount();
    for (const auto& c : content->children())
        if (c->IsDestroying()) --index;  // rows of the previous reply go at the end of this frame
    engine::Node* row = InstantiateLobbyLayout(friendItemPrefab, content);
    if (!row) return nullptr;
    row->SetName(std::string(baseName) + "_" + std::to_string(index));
    row->transform.scale = {1, 1};
    auto* item = row->GetComponent<FriendItem>();
    if (!item) engine::log::Error("Friend row template \"" + friendItemPrefab + "\" carries no FriendItem.");
    return item;
}

void FriendPanelController::GetFriendList() {
    api::ApiClient::Get(
        api::kFriendsList, {PlayerUid()},
        WhileAlive(this, [](FriendPanelController& self, const net::http::Response& r) {
            // Cleared before the reply is read, so a reply that cannot be parsed leaves the list
            // empty.
            ClearRows(self.friendContent);
            auto result = JsonParser::ParseObject<GetFriendResult>(r.body);
            if (!result) return;
            for (const FriendData& record : result->message) {
                // The player may have sent or received the original request, so the side to
                // display is chosen for each record.
                FriendSide side = PickFriendSide(record, PlayerUid());
                FriendItem* item = self.AddRow(self.friendContent, "FriendItem");
                if (!item) return;
                item->SetUpFriendItem(side.avatar, side.nickname, FriendItemType::FriendResult);
                // The listener keeps its own copy of the id, because the record and `side` are
                // gone by the time the button is clicked.
                if (item->btnTransfer)
                    item->btnTransfer->onClick.AddListener([&self, id = side.id] { self.OnClickTransfer(id); });
            }
        }));
}

void FriendPanelController::GetFriendRequestList() {
    api::ApiClient::Get(api::kFriendRequestList, {PlayerUid()},
                        WhileAlive(this, [](FriendPanelController& self, const net::http::Response& r) {
                            // Unlike the other two lists, a failed request returns before the
                            // clearing, so the rows and the marker stay as they were.
                            if (!r.success) return;
                            ClearRows(self.friendRequestContent);
                            auto result = JsonParser::ParseObject<GetFriendResult>(r.body);
                            if (!result) return;
                            // Taken from the record count, so an empty reply switches the marker
                            // off again once the last request has been answered.
                            self.SetRequestMarker(!result->message.empty());
                            for (const FriendData& record : result->message) {
                                FriendSide side = PickFriendSide(record, PlayerUid());
                                FriendItem* item = self.AddRow(self.friendRequestContent, "FriendItem");
                                if (!item) return;
                                item->SetUpFriendItem(side.avatar, side.nickname, FriendItemType::FriendRequest);
                                // Both buttons pass the record's own `_id`, not a player's id: the
                                // server is told which request is being answered. The flag chooses
                                // between accepting and cancelling it.
                                if (item->btnAccept)
                                    item->btnAccept->onClick.AddListener(
                                        [&self, id = record._id] { self.AcceptFriendRequest(id, true); });
                                if (item->btnDelete)
                                    item->btnDelete->onClick.AddListener(
                                        [&self, id = record._id] { self.AcceptFriendRequest(id, false); });
                            }
                        }));
}

// Loads the history of sent coins. The reply is read as plain JSON because its entries have other
// fields than `FriendData`: the recipient's nickname, the coins and the creation time.
void FriendPanelController::GetTransferList() {
    api::ApiClient::Get(api::kPresentList, {PlayerUid()},
                        WhileAlive(this, [](FriendPanelController& self, const net::http::Response& r) {
                            ClearRows(self.transferListContent);
                            auto reply = JsonParser::ParseJObject(r.body);
                            if (!reply) return;
                            for (const net::json::JsonValue& e : (*reply)["message"].Items()) {
                                FriendItem* item = self.AddRow(self.transferListContent, "FriendItem");
                                if (!item) return;
                                item->SetUpTransferItem(e["avatar"].AsInt(), e["recipient_id_nickname"].AsText(),
                                                        e["coin"].AsInt(),
                                                        LocalDateText(e["created_at"].AsText(), DateStyle::Full24));
                            }
                        }));
}

void FriendPanelController::OnClickSearchFriends() {
    // An empty search ends here, before the loading display comes up and before anything is sent.
    if (!searchField || searchField->text().empty()) return;
    Host().ShowLoading(std::string(kSearching));
    api::ApiClient::Get(
        api::kFriendSearch, {PlayerUid(), searchField->text()},
        WhileAlive(this, [](FriendPanelController& self, const net::http::Response& r) {
            Host().ClosePopUp();
            ClearRows(self.searchResultContent);
            auto reply = JsonParser::ParseJObject(r.body);
            if (!reply) return;
            // Has to be checked before the rows are built: "message" holds text when the status is
            // false and the list of players when it is true.
            if (!(*reply)["status"].AsBool()) {
                Host().HideLoading();
                Host().ShowPopUpWithOk((*reply)["message"].AsText());
                return;
            }
            for (const net::json::JsonValue& e : (*reply)["message"].Items()) {
                FriendItem* item = self.AddRow(self.searchResultContent, "FriendItem");
                if (!item) return;
                item->SetUpFriendItem(e["avatar"].AsInt(), e["nickname"].AsText(), FriendItemType::FriendAdd);
                // Stays empty when "user_id" is missing or null. The row is still shown, but its
                // add button then does nothing, because `SendFriendRequest` returns on an empty
                // id.
                std::optional<std::string> id;
                if (e["user_id"].Exists() && !e["user_id"].IsNull()) id = e["user_id"].AsText();
                if (item->btnAddFriend)
                    item->btnAddFriend->onClick.AddListener([&self, id] { self.SendFriendRequest(id); });
            }
        }));
}

void FriendPanelController::SendFriendRequest(const std::optional<std::string>& friendId) {
    if (!friendId) return;
    Host().ShowLoading("");
    api::ApiClient::PostForm(api::kFriendRequest, {{"user_id", PlayerUid()}, {"friend_id", *friendId}},
                             [](const net::http::Response& r) {
                                 Host().HideLoading();
                                 auto reply = JsonParser::ParseJObject(r.body);
                                 Host().ShowPopUpWithOk(JsonParser::ParseString(reply, "message"));
                             });
}

// Answers a friend request either way through the same endpoint; only the "status" field differs,
// "accept" or "cancel".
void FriendPanelController::AcceptFriendRequest(const std::string& requestId, bool isAccept) {
    Host().ShowLoading("");
    api::ApiClient::PostForm(
        api::kFriendAccept,
        {{"user_id", PlayerUid()}, {"friend_request_id", requestId}, {"status", isAccept ? "accept" : "cancel"}},
        WhileAlive(this, [](FriendPanelController& self, const net::http::Response& r) {
            Host().HideLoading();
            auto reply = JsonParser::ParseJObject(r.body);
            Host().ShowPopUpWithOk(JsonParser::ParseString(reply, "message"));
            // The friend list is fetched again only after the server reports success. The request
            // list is fetched in either case, which removes the answered row and updates the
            // marker.
            if (reply && (*reply)["status"].AsBool()) self.GetFriendList();
            self.GetFriendRequestList();
        }));
}

// Opens the transfer dialog for one friend. The balance is copied once, so the figure on display
// and the limit checked in `SendPresent` are the same even if the player's coins change while the
// dialog is open.
void FriendPanelController::OnClickTransfer(const std::string& friendId) {
    SetShown(panelTransfer, true);
    if (transferCoinField) transferCoinField->SetText("");
    transferBalance_ = GameData::PlayerCoin;
    if (tmpMyCoin) tmpMyCoin->SetText(text::FormatMoney(transferBalance_));
    if (!btnOkay_) return;
    // The listener of the friend chosen before must go first, or one press of the button would
    // send coins to both. An `okListener_` of 0 means nothing is wired.
    if (okListener_) btnOkay_->onClick.RemoveListener(okListener_);
    okListener_ = btnOkay_->onClick.AddListener([this, friendId] { SendPresent(friendId); });
}

void FriendPanelController::SendPresent(const std::string& friendId) {
    if (!transferCoinField) return;
    // Copied once, so the check, the amount and the form field all come from the same text.
    std::string amountText = transferCoinField->text();
    switch (CheckPresent(amountText, transferBalance_)) {
        case PresentCheck::Empty:
            return;
        case PresentCheck::ExceedCoin:
            Host().ShowPopUpWithOk("Exceed Coin");
            return;
        case PresentCheck::Send:
            break;
    }
    // Handed to the reply handler, since the field is already empty when the answer arrives.
    int32_t amount = ReadAmount(amountText);
    Host().ShowLoading(std::string(kProcessing));
    api::ApiClient::PostForm(api::kFriendPresent,
                             {{"user_id", PlayerUid()}, {"friend_id", friendId}, {"coin", amountText}},
                             WhileAlive(this, [amount](FriendPanelController& self, const net::http::Response& r) {
                                 self.OnPresentReply(r, amount);
                             }));
    // Clearing the field also guards against a second press: the empty text makes `CheckPresent`
    // return Empty and nothing more is sent.
    transferCoinField->SetText("");
}

void FriendPanelController::OnPresentReply(const net::http::Response& r, int32_t amount) {
    Host().HideLoading();
    // Leaves early with the dialog open and the button still wired, so the player can enter an
    // amount for the same friend again.
    if (!r.success) return;
    auto reply = JsonParser::ParseJObject(r.body);
    if (reply && (*reply)["status"].AsBool()) {
        // Only a present the server confirmed lowers the copy: 51000 less 10000 shows 41000, and
        // that is the limit for a later check. A refused one leaves it unchanged.
        transferBalance_ -= amount;
        if (tmpMyCoin) tmpMyCoin->SetText(text::FormatMoney(transferBalance_));
        GetTransferList();
    }
    // The player may confirm the popup long after this reply, when the panel no longer exists, so
    // the callback holds a weak reference and tests it. Confirming closes the dialog for an
    // accepted and a refused present alike.
    Host().ShowPopUpWithOk(JsonParser::ParseString(reply, "message"),
                           [self = engine::Weak<FriendPanelController>(this)] {
                               if (auto* p = self.Get()) SetShown(p->panelTransfer, false);
                           });
    // The button is tied to one friend, so it is unwired once the server has answered;
    // `OnClickTransfer` wires it for the next one. Setting the id to 0 keeps it from being removed
    // twice.
    if (btnOkay_ && okListener_) {
        btnOkay_->onClick.RemoveListener(okListener_);
        okListener_ = 0;
    }
}

// `AddRow` relies on the first name: a row layout has to yield a FriendItem, so this must run
// before the panel builds any rows.
void RegisterFriendBehaviours() {
    engine::RegisterBehaviour<FriendItem>("FriendItem");
    engine::RegisterBehaviour<FriendPanelController>("FriendPanelController");
}

}  // namespace game
