/*
 * Runs the sign-in from the form to the lobby. Credentials come from the two input fields or, for
 * a sign-in without typing, from GameData; both ways meet in AttemptLogin, which sends the request
 * and returns without waiting. The answer arrives later in RpcRectCallback, which tells refusals,
 * other replies and sign-ins apart and passes a sign-in to OnLoginSuccessful. GameData carries the
 * state between these steps, and ExitFromSlot decides whether showing the screen offers the form
 * or signs in at once. The connection must be subscribed before a request goes out, or its answer
 * finds no handler.
 */
#include "shell/login_panel.h"

#include <algorithm>
#include <charconv>

#include "core/game_data.h"
#include "core/json_parser.h"
#include "core/slot_reports.h"
#include "core/socket_manager.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/ui/controls.h"
#include "shell/log_console.h"
#include "shell/panel_popup.h"
#include "shell/shell_host.h"
#include "shell/ui_manager.h"

namespace game {

namespace {
// Compared by address only and never dereferenced here, so it neither owns the connection nor
// keeps it alive.
SocketConnection* gSubscribed = nullptr;

// A whole number of the profile ("avatar", "coins"); 0 when the text is not one.
int32_t WholeNumber(const std::string& text) {
    // The end check refuses trailing characters: "250" gives 250, while "250x", "", " 250" and the
    // overflowing "3000000000" all give 0. A minus sign is accepted, so "-5" gives -5.
    int32_t v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    return ec == std::errc() && end == text.data() + text.size() ? v : 0;
}
}  // namespace

std::string ToLowerAscii(std::string_view s) {
    std::string out(s);
    // A plain range test does not depend on the locale and leaves the bytes of multi-byte UTF-8
    // characters untouched.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

// The whole text must match: "TrampleX" gives On, but a blank before or after the word gives None.
ConsoleWord ConsoleWordOf(std::string_view typed) {
    std::string lower = ToLowerAscii(typed);
    if (lower == "tramplex") return ConsoleWord::On;
    if (lower == "tramplexoff") return ConsoleWord::Off;
    return ConsoleWord::None;
}

void LoginPanel::Awake() {
    // The first panel stays the Instance. A later one returns before binding or wiring anything,
    // and duplicate_ makes its OnEnable do nothing, so it cannot send a second sign-in.
    if (Instance && Instance != this) {
        duplicate_ = true;
        engine::Destroy(node());
        return;
    }
    Instance = this;
    // Later uses test these pointers, so a control that was not bound is skipped.
    fieldUserId = Bind<engine::InputField>("Window/fieldUserId");
    fieldPassword = Bind<engine::InputField>("Window/fieldPassword");
    btnLogin = Bind<engine::Button>("Window/btnLogin");
    btnRegister = Bind<engine::Button>("Window/btnRegister");
    // Wired as soon as the screen exists rather than at its first frame, so a click that comes
    // before that frame (automation can) is not lost.
    if (btnLogin) btnLogin->onClick.AddListener([this] { OnClickLogin(); });
    if (btnRegister) btnRegister->onClick.AddListener([this] { OnClickRegister(); });
    if (fieldUserId) fieldUserId->onEndEdit.AddListener([this](const std::string& text) { OnUserIdEndEdit(text); });
}

void LoginPanel::OnDestroy() {
    // The test keeps a destroyed duplicate from clearing the pointer to the panel still in use.
    if (Instance == this) Instance = nullptr;
}

void LoginPanel::ForgetSubscription() {
    // Removes no handler from the connection; it only makes the next EnsureSubscribed call On
    // again, even for the same socket.
    gSubscribed = nullptr;
}

void LoginPanel::EnsureSubscribed(SocketConnection* socket) {
    if (!socket || gSubscribed == socket) return;
    gSubscribed = socket;
    // The handler captures no panel and looks Instance up at each event, so it may outlive the
    // panel that subscribed it; with no panel present the reply is dropped.
    socket->On("rpc_ret", [](const SocketArgs& args) {
        if (Instance) Instance->RpcRectCallback(args.empty() ? std::string_view() : std::string_view(args[0]));
    });
}

void LoginPanel::OnEnable() {
    if (duplicate_) return;
    socketManager = SocketManagerInstance::SocketManager;
    EnsureSubscribed(socketManager);
    const engine::Preferences* prefs = Shell().preferences;
    if (fieldUserId) fieldUserId->SetText(prefs ? prefs->GetString(prefs::kUserId, "") : std::string());
    if (fieldPassword) fieldPassword->SetText("");
    // The flag stays set while the request is under way; a successful reply clears it, as does a
    // refusal that arrives while this screen is active.
    if (GameData::ExitFromSlot) {
        SetFormVisible(false);
        if (PanelPopup::Instance) PanelPopup::Instance->ShowLoading("");
        OnClickAutoLogin();
        // The reply comes later; the spinner goes at once as the screen always did.
        if (PanelPopup::Instance) PanelPopup::Instance->HideLoading();
    } else {
        SetFormVisible(true);
    }
}

void LoginPanel::SetFormVisible(bool visible) {
    if (fieldUserId) fieldUserId->node()->SetActive(visible);
    if (fieldPassword) fieldPassword->node()->SetActive(visible);
    if (btnLogin) btnLogin->node()->SetActive(visible);
    if (btnRegister) btnRegister->node()->SetActive(visible);
}

void LoginPanel::OnUserIdEndEdit(const std::string& text) {
    switch (ConsoleWordOf(text)) {
        case ConsoleWord::On:
            LogConsole::SetPopupEnabled(true);
            break;
        case ConsoleWord::Off:
            LogConsole::SetPopupEnabled(false);
            break;
        case ConsoleWord::None:
            break;
    }
}

void LoginPanel::OnClickLogin() {
    engine::log::Info("Clicked login.");
    // Only the user id is lower-cased; the password goes out exactly as typed.
    AttemptLogin(ToLowerAscii(fieldUserId ? fieldUserId->text() : std::string()),
                 fieldPassword ? fieldPassword->text() : std::string(), nullptr);
}

void LoginPanel::OnClickAutoLogin() {
    engine::log::Info("Clicked auto login.");
    AttemptLogin(GameData::PlayerUid.value_or(""), GameData::PlayerPassword.value_or(""), nullptr);
}

void LoginPanel::OnClickLoginFromAnotherClass() {
    // Fetches the connection and subscribes by itself, so this entry does not rely on OnEnable
    // having run first.
    socketManager = SocketManagerInstance::SocketManager;
    EnsureSubscribed(socketManager);
    AttemptLogin(GameData::PlayerUid.value_or(""), GameData::PlayerPassword.value_or(""), nullptr);
}

void LoginPanel::AttemptLogin(const std::string& userName, const std::string& password,
                              std::function<void(bool)> isLoginSuccess) {
    engine::log::Info("Attempt login.");
    LoginRequest request;
    request.args.uid = userName;
    request.args.passwd = password;
    // Kept before sending, because RpcRectCallback reads it when the reply comes.
    attemptPassword_ = password;
    SocketManagerInstance::Send(request);
    // An empty callback leaves a stored one in place.
    if (isLoginSuccess) loginSuccess = std::move(isLoginSuccess);
}

void LoginPanel::RpcRectCallback(std::string_view payload) {
    auto obj = JsonParser::ParseJObject(payload);
    if (!obj) return;
    const int32_t err = JsonParser::ParseInt(*obj, "err");
    const net::json::JsonValue& ret = obj->Get("ret");
    if (err != 0) {
        if (PanelPopup::Instance) PanelPopup::Instance->ShowPopUpWithOk(ret.AsText());
        // A refused automatic sign-in (a password changed elsewhere, an account taken over) must
        // leave a form the player can type into, and must not be retried on the next show.
        if (GameData::ExitFromSlot && node()->activeInHierarchy()) {
            GameData::ExitFromSlot = false;
            SetFormVisible(true);
        }
        return;
    }
    // Replies to other requests come through this handler too; an object with a "token" marks a
    // sign-in, and anything else is only logged.
    if (!ret.IsObject() || !ret.Has("token")) {
        engine::log::Info("RPC_RET : " + JsonParser::ForLog(payload));
        return;
    }
    auto result = JsonParser::ParseObject<LoginResult>(payload);
    if (!result || !result->Ret) return;
    GameData::PlayerUid = result->Ret->Profile.Uid;
    if (!GameData::PlayerPassword) GameData::PlayerPassword = attemptPassword_;
    OnLoginSuccessful(*result);
    // Called last, so the callback finds GameData already filled; a refusal does not reach it.
    if (loginSuccess) loginSuccess(true);
}

void LoginPanel::OnLoginSuccessful(const LoginResult& result) {
    engine::log::Info("Login successful");
    if (engine::Preferences* prefs = Shell().preferences)
        prefs->SetString(prefs::kUserId, ToLowerAscii(fieldUserId ? fieldUserId->text() : std::string()));
    if (PanelPopup::Instance) PanelPopup::Instance->HideLoading();
    GameData::IsLogin = true;
    GameData::LoginResult = result;
    if (result.Ret) {
        // When the reply has a token record, its Uid replaces the profile's Uid that
        // RpcRectCallback stored just before.
        if (result.Ret->Token) {
            GameData::PlayerUid = result.Ret->Token->Uid;
            GameData::PlayerPin = result.Ret->Token->Pin;
        }
        GameData::AvatarId = WholeNumber(result.Ret->Profile.Avatar);
        // The balance of record from now on: the lobby shows it and a table writes its own back.
        GameData::PlayerCoin = std::max(0, WholeNumber(result.Ret->Profile.Coins));
    }
    // Cleared so that the next time this screen is shown it offers the form instead of signing in
    // again.
    GameData::ExitFromSlot = false;
    // Before the lobby asks for the balance, so that its answer counts a slot spin whose report
    // the lost connection left unanswered.
    SlotReports::ResendAfterSignIn(GameData::PlayerUid.value_or(""));
    if (UIManager::Instance) UIManager::Instance->ShowUi(UiType::UiLobby);
}

void LoginPanel::OnClickRegister() {
    if (UIManager::Instance) UIManager::Instance->ShowUi(UiType::UiRegister);
}

}  // namespace game
