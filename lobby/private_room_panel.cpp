/*
 * Runs the private-room windows (list, create, enter) and the window that changes the account
 * password. Open resets the selection and loads the room list, whose rows lead to the enter
 * window. Creating and entering check the input, show the loading popup, then run a coroutine that
 * posts JSON, waits, hides the popup, handles the answer and reloads the list. The password window
 * checks its three fields and posts through a callback instead. Popups, loading and the move into
 * a room go through Host(), and OnDestroy stops coroutines that would otherwise resume on a
 * destroyed panel.
 */
#include "lobby/private_room_panel.h"

#include <cctype>

#include "core/account_records.h"
#include "core/api_client.h"
#include "core/game_data.h"
#include "core/json_parser.h"
#include "engine/base/utf8.h"
#include "engine/platform/log.h"
#include "engine/scene/scene.h"
#include "lobby/panel_support.h"

namespace game {

namespace {

// Indexed by level, so the order is part of the contract with PrivateRoomGameType and the five
// level cells: index 1 is "shan5000_private".
constexpr std::string_view kGameTypes[] = {"shan_private", "shan5000_private", "shan10000_private", "shan30000_private",
                                           "shan100000_private"};
// These texts are Unicode, as the host's popup expects. They are literals, so the views the check
// functions return stay valid after the call.
constexpr std::string_view kPasswordEmpty = "လျှို့ဝှက်နံပါတ်ဖြည့်ပါ။";
constexpr std::string_view kPasswordLength = "လျှို့ဝှက်နံပါတ် ၆ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ။";
constexpr std::string_view kOldPasswordMissing = "လျှို့ဝှက်နံပါတ် အဟောင်းဖြည့်ပါ။";
constexpr std::string_view kNewPasswordLength = "လျှို့ဝှက်နံပါတ် အသစ် ၆ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ။";
constexpr std::string_view kPasswordMismatch = "လျှို့ဝှက်နံပါတ် အသစ်နှင့် ပြန်ဖြည့်သော နံပါတ် မတူညီပါ။";
constexpr std::size_t kMinPasswordLength = 6;

// Lengths are counted in characters, as the player typed them.
std::size_t Chars(std::string_view s) {
    // Counts code points, not bytes: two Burmese letters take six bytes in UTF-8 and would pass a
    // six-byte minimum.
    return engine::utf8::CodePoints(s);
}

// Prefers the client's own error text; without one it gives the status, such as "HTTP 503".
std::string ErrorText(const net::http::Response& r) {
    if (!r.error.empty()) return r.error;
    return "HTTP " + std::to_string(r.status);
}

}  // namespace

// An out-of-range level yields an empty name instead of indexing past the table.
std::string_view PrivateRoomGameType(int32_t levelSelected) {
    if (levelSelected < kLowestPrivateLevel || levelSelected > kHighestPrivateLevel) return "";
    return kGameTypes[levelSelected];
}

// Stepping stops at the end of the range and does not wrap around. Each of the two functions
// limits only the side it moves towards.
int32_t PrivateLevelPlus(int32_t level) {
    return level + 1 > kHighestPrivateLevel ? kHighestPrivateLevel : level + 1;
}
int32_t PrivateLevelMinus(int32_t level) {
    return level - 1 < kLowestPrivateLevel ? kLowestPrivateLevel : level - 1;
}

// An empty result means the password is accepted; otherwise the result is the text to show. Five
// characters are refused and six pass.
std::string_view CheckCreatePassword(std::string_view password) {
    if (password.empty()) return kPasswordEmpty;
    if (Chars(password) <= 5) return kPasswordLength;
    return "";
}

std::string CreateAnswerText(int32_t status, int32_t roomId) {
    // The status meant here is the one inside the JSON answer, which is separate from the success
    // of the HTTP request itself.
    if (status == 200)
        return "အောင်မြင်ပါသည်\nကိုယ်ပိုင်အခန်းနံပါတ် - " + std::to_string(roomId) + "\n10မိနစ်အတွင်ဝင်ရောက်သူမရှိပါက အခန်းသည် auto ပျက်မည်";
    return "တစ်ခုခုမှားယွင်းနေပါသည်\nပြန်လည်ကြိုးစား\u200cကြည့်ပါ";
}

std::string_view CheckPasswordChange(std::string_view oldPassword, std::string_view newPassword,
                                     std::string_view confirmation) {
    // Checks run in field order and the first failure is reported. An old password of one to five
    // characters gets the same message as an empty one.
    if (Chars(oldPassword) < kMinPasswordLength) return kOldPasswordMissing;
    if (Chars(newPassword) < kMinPasswordLength) return kNewPasswordLength;
    // The confirmation needs no length check of its own, since it must equal a new password that
    // has already passed.
    if (newPassword != confirmation) return kPasswordMismatch;
    return "";
}

// Letter case does not matter, so "True" and "true" both count as accepted.
bool IsPasswordChangeAccepted(std::string_view statusText) {
    return net::json::EqualsIgnoreCase(statusText, "true");
}

// ---- PrivateRoomPanel ---------------------------------------------------------------------

void PrivateRoomPanel::Awake() {
    // The first panel awoken becomes Instance. A later one leaves it alone but still binds and
    // works on its own nodes.
    if (!Instance) Instance = this;
    panelPrivateRoom = BindNode("panelPrivateRoom");
    scrollContentPrivateRoom = BindNode("panelPrivateRoom/Window/Scroll/Viewport/scrollContentPrivateRoom");
    btnShowCreatePrivateBox = Bind<engine::Button>("panelPrivateRoom/Window/btnShowCreatePrivateBox");
    panelCreatePrivateRoom = BindNode("panelCreatePrivateRoom");
    privateRoomPasswordField = Bind<engine::InputField>("panelCreatePrivateRoom/Window/privateRoomPasswordField");
    btnCreatePrivateRoom = Bind<engine::Button>("panelCreatePrivateRoom/Window/btnCreatePrivateRoom");
    btnPrivateLevelPlus = Bind<engine::Button>("panelCreatePrivateRoom/Window/btnPrivateLevelPlus");
    btnPrivateLevelMinus = Bind<engine::Button>("panelCreatePrivateRoom/Window/btnPrivateLevelMinus");
    // Each cell pairs a button with its marker node. The listener copies `i`, because the loop
    // variable is gone by the time of a click.
    for (int i = 0; i < 5; ++i) {
        std::string cell = "panelCreatePrivateRoom/Window/Levels/OnSelectLevel_" + std::to_string(i);
        privateLevelSelect[i] = BindNode(cell + "/privateLevelSelect_" + std::to_string(i));
        if (auto* b = Bind<engine::Button>(cell)) b->onClick.AddListener([this, i] { OnSelectLevel(i); });
    }
    panelEnterPrivateRoom = BindNode("panelEnterPrivateRoom");
    enterPrivateRoomPassword = Bind<engine::InputField>("panelEnterPrivateRoom/Window/enterPrivateRoomPassword");
    btnEnterPrivateRoom = Bind<engine::Button>("panelEnterPrivateRoom/Window/btnEnterPrivateRoom");
    enterTitle_ = Bind<engine::Text>("panelEnterPrivateRoom/Window/Title");

    if (btnShowCreatePrivateBox) btnShowCreatePrivateBox->onClick.AddListener([this] { OnClickShowPrivateRoomBox(); });
    if (btnCreatePrivateRoom) btnCreatePrivateRoom->onClick.AddListener([this] { OnCreatePrivateRoom(); });
    if (btnPrivateLevelPlus) btnPrivateLevelPlus->onClick.AddListener([this] { OnLevelPlus(); });
    if (btnPrivateLevelMinus) btnPrivateLevelMinus->onClick.AddListener([this] { OnLevelMinus(); });
    if (btnEnterPrivateRoom) btnEnterPrivateRoom->onClick.AddListener([this] { OnEnterPrivateRoom(); });
    struct Closer {
        const char* path;
        engine::Node* window;
    };
    // This must follow the window bindings above, because each entry copies the node pointer as it
    // is now. The listener copies it again, since the Closer list ends with the loop; SetShown
    // accepts a null window.
    for (const Closer& c : {Closer{"panelPrivateRoom/Window/btnClose", panelPrivateRoom},
                            Closer{"panelCreatePrivateRoom/Window/btnClose", panelCreatePrivateRoom},
                            Closer{"panelEnterPrivateRoom/Window/btnClose", panelEnterPrivateRoom}})
        if (auto* b = Bind<engine::Button>(c.path))
            b->onClick.AddListener([window = c.window] { SetShown(window, false); });
    if (auto* b = Bind<engine::Button>("panelPrivateRoom/Window/btnRefresh"))
        b->onClick.AddListener([this] { OnClickGetListPrivateRoom(); });
}

void PrivateRoomPanel::OnDestroy() {
    // Only the panel that holds Instance clears it, so destroying a second one does not unset the
    // first.
    if (Instance == this) Instance = nullptr;
    // A waiting CreateRoom or EnterRoom uses `this` when it resumes, so both must be stopped
    // before the panel's members go.
    if (auto* s = node()->scene()) s->manager()->scheduler().StopOwnedBy(&requestOwner_);
}

void PrivateRoomPanel::StartRequest(engine::Routine request) {
    // The address of `requestOwner_` is the tag that ties the routine to this panel; OnDestroy
    // stops by the same address. Start new panel coroutines through here to keep that link.
    if (auto* s = node()->scene()) s->manager()->scheduler().Start(std::move(request), &requestOwner_);
}

void PrivateRoomPanel::HideMarkers() {
    for (engine::Node* m : privateLevelSelect) SetShown(m, false);
}

void PrivateRoomPanel::Open() {
    // Level 1 is the starting choice, and -1 stands for no room chosen. The markers stay hidden
    // until the create box opens and selects the level again.
    levelSelected = 1;
    enterRoomId = -1;
    if (privateRoomPasswordField) privateRoomPasswordField->SetText("");
    HideMarkers();
    OnClickPrivateRoom();
}

void PrivateRoomPanel::OnClickPrivateRoom() {
    // The list window is shown without waiting for the reply; its rows are replaced when the reply
    // arrives.
    OnClickGetListPrivateRoom();
    SetShown(panelPrivateRoom, true);
    SetShown(panelCreatePrivateRoom, false);
}

void PrivateRoomPanel::OnClickGetListPrivateRoom() {
    engine::log::Info("user click private room");
    // WhileAlive drops the reply if the panel has gone, so the handler can use `self` freely.
    api::ApiClient::Get(
        api::kPrivateRooms, {}, WhileAlive(this, [](PrivateRoomPanel& self, const net::http::Response& r) {
            // Cleared at the reply, not at the request: two loads in flight give one list.
            ClearRows(self.scrollContentPrivateRoom);
            // Because the rows were cleared first, a failed request or an unreadable body leaves
            // an empty list, not old rooms.
            if (!r.success || !self.scrollContentPrivateRoom) return;
            auto reply = net::json::JsonValue::ParseObject(r.body);
            if (!reply) return;
            int index = 0;
            for (const net::json::JsonValue& number : (*reply)["data"].Items()) {
                engine::Node* row = InstantiateLobbyLayout(self.privateRoomPrefab, self.scrollContentPrivateRoom);
                if (!row) return;
                row->SetName("PrivateRoomItem_" + std::to_string(index++));
                // The listener below holds its own copy of the id, so each row opens its own room.
                // It refers to the panel itself, in whose tree the row lives.
                int32_t roomId = number.AsInt();
                if (engine::Node* idNum = row->Find("idNum"))
                    if (auto* t = idNum->GetComponent<engine::Text>()) t->SetText(std::to_string(roomId));
                if (engine::Node* b = row->Find("btnEnterPrivateRoom"))
                    if (auto* button = b->GetComponent<engine::Button>())
                        button->onClick.AddListener([&self, roomId] { self.OnClickPrivateRoomEnter(roomId); });
            }
        }));
}

void PrivateRoomPanel::OnClickShowPrivateRoomBox() {
    SetShown(panelCreatePrivateRoom, true);
    // Selecting the stored level again brings the marker back in line with `levelSelected`, which
    // Open and CreateRoom reset without showing a marker.
    OnSelectLevel(levelSelected);
}

void PrivateRoomPanel::OnSelectLevel(int32_t lvl) {
    engine::log::Info(std::to_string(lvl));
    HideMarkers();
    // The range test guards the array index. An out-of-range level shows no marker but is still
    // stored, and PrivateRoomGameType then answers with an empty name.
    if (lvl >= kLowestPrivateLevel && lvl <= kHighestPrivateLevel) SetShown(privateLevelSelect[lvl], true);
    levelSelected = lvl;
}

void PrivateRoomPanel::OnCreatePrivateRoom() {
    std::string password = privateRoomPasswordField ? privateRoomPasswordField->text() : std::string();
    // A refused password ends here with a popup: no loading state and no request.
    if (std::string_view refusal = CheckCreatePassword(password); !refusal.empty()) {
        Host().ShowPopUpWithOk(std::string(refusal));
        return;
    }
    CreatePrivateRoomBody body{std::string(PrivateRoomGameType(levelSelected)), password};
    // Shown before the request starts, because CreateRoom is what hides it again.
    Host().ShowLoading("");
    StartRequest(CreateRoom(JsonParser::Write(body)));
}

// `body` is taken by value so that the coroutine frame owns it; a reference to the caller's string
// could dangle once the routine is suspended.
engine::Routine PrivateRoomPanel::CreateRoom(std::string body) {
    auto op = api::ApiClient::FetchJsonText(api::kAddRoom, std::move(body));
    net::http::Response r = co_await op;
    // Placed before the result is examined, so the loading state ends and the create window closes
    // on success and failure alike.
    Host().HideLoading();
    SetShown(panelCreatePrivateRoom, false);
    if (r.success) {
        auto reply = JsonParser::ParseObject<lobby_manager::JsonResponse>(r.body);
        // An unreadable body is replaced by a default-constructed answer, so the popup code below
        // has one path.
        lobby_manager::JsonResponse answer = reply.value_or(lobby_manager::JsonResponse{});
        Host().ShowPopUpWithOk(CreateAnswerText(answer.status, answer.room_id));
    } else {
        // A failed request is logged without a popup; the steps below still reset the form and
        // reload the list.
        engine::log::Error("Error sending request: " + ErrorText(r));
    }
    levelSelected = 1;
    if (privateRoomPasswordField) privateRoomPasswordField->SetText("");
    // Reloading makes a newly created room appear in the list.
    OnClickGetListPrivateRoom();
}

void PrivateRoomPanel::OnClickPrivateRoomEnter(int32_t room_id) {
    // The id is kept for OnEnterPrivateRoom, which runs later from the window's own button. The
    // field is emptied so that a password typed for another room is not carried over.
    enterRoomId = room_id;
    if (enterPrivateRoomPassword) enterPrivateRoomPassword->SetText("");
    if (enterTitle_) enterTitle_->SetText(std::to_string(room_id));
    SetShown(panelEnterPrivateRoom, true);
}

void PrivateRoomPanel::OnEnterPrivateRoom() {
    std::string password = enterPrivateRoomPassword ? enterPrivateRoomPassword->text() : std::string();
    // Only an empty password is refused here. The length rule applies when a room is created, and
    // the service's answer decides whether this one fits.
    if (password.empty()) {
        Host().ShowPopUpWithOk(std::string(kPasswordEmpty));
        return;
    }
    // The room service seats on "player_coin": the balance this show answered, not the one the
    // login or a table left.
    Host().WhenBalanceKnown([this, roomId = enterRoomId, password] {
        // The coin value is read when this runs, after the balance has come. The room id and
        // password were copied at the click, so choosing another room while waiting does not
        // change this request.
        EnterPrivateRoomBody body{roomId, password, GameData::PlayerCoin};
        Host().ShowLoading("");
        StartRequest(EnterRoom(JsonParser::Write(body)));
    });
}

engine::Routine PrivateRoomPanel::EnterRoom(std::string body) {
    auto op = api::ApiClient::FetchJsonText(api::kEnterPrivateRoom, std::move(body));
    net::http::Response r = co_await op;
    Host().HideLoading();
    SetShown(panelEnterPrivateRoom, false);
    if (r.success) {
        auto reply = JsonParser::ParseObject<lobby_manager::JsonResponse>(r.body);
        lobby_manager::JsonResponse answer = reply.value_or(lobby_manager::JsonResponse{});
        // `message` has two meanings: with status 200 it is the room type handed to the host,
        // otherwise it is the text shown to the player.
        if (answer.status == 200) {
            engine::log::Info("name " + answer.message + " id " + std::to_string(answer.room_id));
            // The list window is closed before the host takes over and starts entering the room.
            SetShown(panelPrivateRoom, false);
            Host().EnterPrivateRoom(answer.message, answer.room_id);
        } else {
            Host().ShowPopUpWithOk(answer.message);
        }
    } else {
        engine::log::Error("Error sending request: " + ErrorText(r));
    }
    // Runs after each outcome, so a room that has closed in the meantime drops out of the list.
    OnClickGetListPrivateRoom();
}

// ---- ChangePasswordWindow -----------------------------------------------------------------

void ChangePasswordWindow::Awake() {
    if (!Instance) Instance = this;
    // Fields are found by name anywhere below this node, not by a fixed path, so a layout may nest
    // them differently. A missing one is logged and left null.
    auto field = [this](std::string_view name) -> engine::InputField* {
        engine::Node* n = FindDescendant(node(), name);
        auto* f = n ? n->GetComponent<engine::InputField>() : nullptr;
        if (!f)
            engine::log::Error("ChangePasswordWindow: no input field \"" + std::string(name) + "\" below " +
                               node()->Path());
        return f;
    };
    oldPasswordField = field("oldPasswordField");
    newPasswordField = field("newPasswordField");
    confirmNewPasswordField = field("confirmNewPasswordField");
    engine::Node* submit = FindDescendant(node(), "btnSubmitChangePassword");
    btnSubmitChangePassword = submit ? submit->GetComponent<engine::Button>() : nullptr;
    if (btnSubmitChangePassword)
        btnSubmitChangePassword->onClick.AddListener([this] { OnSubmitChangePassword(); });
    else
        engine::log::Error("ChangePasswordWindow: no button \"btnSubmitChangePassword\" below " + node()->Path());
    // A close button is optional: the settings panel may close the window its own way.
    if (engine::Node* close = FindDescendant(node(), "btnClose"))
        if (auto* b = close->GetComponent<engine::Button>())
            b->onClick.AddListener([this] { node()->SetActive(false); });
}

void ChangePasswordWindow::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void ChangePasswordWindow::OnSubmitChangePassword() {
    // With any field missing, submitting does nothing. This also covers the reply handler below,
    // which uses all three without testing them.
    if (!oldPasswordField || !newPasswordField || !confirmNewPasswordField) return;
    std::string_view refusal =
        CheckPasswordChange(oldPasswordField->text(), newPasswordField->text(), confirmNewPasswordField->text());
    if (!refusal.empty()) {
        Host().ShowPopUpWithOk(std::string(refusal));
        return;
    }
    // An unset player id is sent as an empty string. The confirmation serves only the local check
    // and is not sent.
    ChangePasswordRequest request{GameData::PlayerUid.value_or(""), oldPasswordField->text(), newPasswordField->text()};
    Host().ShowLoading("");
    // The handler keeps its own copy of the new password, because the field may have been edited
    // by the time the reply comes.
    api::ApiClient::PostJson(api::kDoChangePassword, request,
                             WhileAlive(this, [newPassword = request.new_password](ChangePasswordWindow& self,
                                                                                   const net::http::Response& r) {
                                 Host().HideLoading();
                                 engine::log::Info(JsonParser::ForLog(r.body));
                                 auto reply = JsonParser::ParseJObject(r.body);
                                 std::string status = JsonParser::ParseString(reply, "status");
                                 // The cast is needed because tolower is undefined for negative
                                 // values, which a plain char can hold for non-ASCII bytes.
                                 for (char& c : status) c = char(std::tolower(static_cast<unsigned char>(c)));
                                 engine::log::Info(status);
                                 if (IsPasswordChangeAccepted(status)) {
                                     // The remembered password changes only once the service has
                                     // accepted it; after a refusal the old one stays and the
                                     // fields keep their text for another try.
                                     GameData::PlayerPassword = newPassword;
                                     self.oldPasswordField->SetText("");
                                     self.newPasswordField->SetText("");
                                     self.confirmNewPasswordField->SetText("");
                                 }
                                 // The service's own message is shown whether the change was
                                 // accepted or refused.
                                 Host().ShowPopUpWithOk(JsonParser::ParseString(reply, "message"));
                             }));
}

void RegisterPrivateRoomBehaviours() {
    // The strings are the names by which layouts refer to these behaviours, so renaming one means
    // changing the layout files too.
    engine::RegisterBehaviour<PrivateRoomPanel>("PrivateRoomPanel");
    engine::RegisterBehaviour<ChangePasswordWindow>("ChangePasswordWindow");
}

}  // namespace game
