/*
 * Runs the registration screen from bound controls to the first login. Awake finds the controls
 * and attaches the click and edit handlers, and OnClickRegister takes one snapshot of the fields,
 * checks it and posts it. The answer comes back through OnRegisterDone, which reports the outcome
 * and, on acceptance, hands the typed id and password to the login screen. The checks and the
 * request building are static and touch no controls, so they can run without a scene.
 */
#include "shell/register_panel.h"

#include "core/api_client.h"
#include "core/json_parser.h"
#include "engine/base/utf8.h"
#include "engine/platform/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "shell/login_panel.h"
#include "shell/panel_popup.h"
#include "shell/profile_picture.h"
#include "shell/ui_manager.h"
#include "text/converter.h"

namespace game {

// Lengths count UTF-16 units, not bytes or visible characters: two emoji make 4 units and pass as
// a nickname, seven make 14 and fail. The introducer check stands between the two nickname checks,
// so "abc" with no introducer reports the missing introducer first.
std::optional<std::string_view> RegisterPanel::CheckForm(const RegisterForm& f) {
    const std::size_t nickLength = engine::utf8::Utf16Units(f.nickName);
    if (f.nickName.empty()) return kMsgNickEmpty;
    if (f.agentId.empty()) return kMsgAgentEmpty;
    if (nickLength < 4 || nickLength > 12) return kMsgNickLength;
    if (f.userId.empty()) return kMsgUserIdEmpty;
    if (engine::utf8::Utf16Units(f.userId) < 4) return kMsgUserIdShort;
    if (f.password.empty()) return kMsgPasswordEmpty;
    if (engine::utf8::Utf16Units(f.password) < 6) return kMsgPasswordShort;
    if (f.password != f.conformPassword) return kMsgPasswordMismatch;
    return std::nullopt;
}

// Only A to Z change in the user id, so "NewGuy" is sent as "newguy". The avatar number travels as
// text, 4 as "4", and the repeated password is not sent.
RegisterRequest RegisterPanel::MakeRequest(const RegisterForm& f, int32_t avatar) {
    RegisterRequest r;
    r.user_id = ToLowerAscii(f.userId);
    r.avatar = std::to_string(avatar);
    r.nickname = f.nickName;
    r.password = f.password;
    r.agent_id = f.agentId;
    r.phone = f.phone;
    r.bank_name = "velmo";
    r.bank_account_name = "velmo user";
    r.bank_account_no = "velmo";
    return r;
}

// Wire comes last because it attaches listeners only to controls already bound; called earlier, it
// would find null pointers and skip them.
void RegisterPanel::Awake() {
    Instance = this;
    const std::string form = "Window/Form/";
    userId = Bind<engine::InputField>(form + "userId");
    password = Bind<engine::InputField>(form + "password");
    conformPassword = Bind<engine::InputField>(form + "conformPassword");
    agentId = Bind<engine::InputField>(form + "agentId");
    phone = Bind<engine::InputField>(form + "phone");
    nickName = Bind<engine::InputField>(form + "nickName");
    bankName = Bind<engine::InputField>(form + "bankName");
    bankAccName = Bind<engine::InputField>(form + "bankAccName");
    bankAccNumber = Bind<engine::InputField>(form + "bankAccNumber");
    imgProfile = Bind<engine::Image>("Window/btnProfile");
    btnOk = Bind<engine::Button>("Window/btnOk");
    btnClose = Bind<engine::Button>("Window/btnClose");
    Wire();
}

void RegisterPanel::OnDestroy() {
    // A panel that awoke later may already hold Instance, and the older one must not clear it on
    // its way out.
    if (Instance == this) Instance = nullptr;
}

void RegisterPanel::OnEnable() {
    ShowAvatar();
}

void RegisterPanel::Wire() {
    // At once rather than at the first frame, so an early click is not lost.
    if (btnOk) btnOk->onClick.AddListener([this] { OnClickRegister(); });
    if (btnClose) btnClose->onClick.AddListener([this] { OnClickClose(); });
    // The converted text replaces what was typed, so Form and the length check see the converted
    // nickname. Setting it without notification keeps this write from raising the field's own
    // change event.
    if (nickName)
        nickName->onEndEdit.AddListener(
            [this](const std::string& text) { nickName->SetTextWithoutNotify(text::Converter::Uni2ZG(text)); });
}

void RegisterPanel::ShowAvatar() {
    if (imgProfile) imgProfile->SetSpritePath("ProfilePic/" + std::to_string(ProfilePictureScript::ProfileId));
}

// A control that was not found reads as empty text, so a missing required field ends in its
// "empty" message instead of a null access. All members are strings, so the compiler can't catch a
// swap: this order must match RegisterForm.
RegisterForm RegisterPanel::Form() const {
    auto text = [](const engine::InputField* f) { return f ? f->text() : std::string(); };
    return {text(userId), text(password), text(conformPassword), text(agentId), text(phone), text(nickName)};
}

void RegisterPanel::OnClickRegister() {
    const RegisterForm form = Form();
    if (auto message = CheckForm(form)) {
        if (PanelPopup::Instance) PanelPopup::Instance->ShowPopUpWithOk(*message);
        return;
    }
    if (PanelPopup::Instance) PanelPopup::Instance->ShowLoading(kMsgWorking);
    // The panel may be destroyed before the answer arrives; the weak handle then gives null and
    // the answer is dropped.
    engine::Weak<RegisterPanel> self(this);
    api::ApiClient::PostJson(api::kDoRegister, MakeRequest(form, ProfilePictureScript::ProfileId), [self](const net::http::Response& r) {
        if (RegisterPanel* panel = self.Get()) panel->OnRegisterDone(r);
    });
}

void RegisterPanel::OnRegisterDone(const net::http::Response& response) {
    // Comes before the early returns below, so an empty or unreadable answer also takes the
    // loading popup down.
    if (PanelPopup::Instance) PanelPopup::Instance->HideLoading();
    if (response.body.empty()) return;
    auto result = JsonParser::ParseExact<RegisterResult>(response.body);
    if (!result) return;
    if (result->status == "false") {
        if (PanelPopup::Instance) PanelPopup::Instance->ShowPopUpWithOk(result->message);
        return;
    }
    if (PanelPopup::Instance) PanelPopup::Instance->ShowPopUpWithOk(kMsgRegistered);
    const RegisterForm form = Form();
    // Lower-cased just as in MakeRequest, so the login uses the same id the account was registered
    // under.
    if (LoginPanel::Instance)
        LoginPanel::Instance->AttemptLogin(ToLowerAscii(form.userId), form.password, nullptr);
    else
        engine::log::Error("RegisterPanel: no login screen to sign the new account in");
}

void RegisterPanel::OnClickClose() {
    if (UIManager::Instance) UIManager::Instance->ShowUi(UiType::UiLogin);
}

}  // namespace game
