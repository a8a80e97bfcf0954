// RegisterPanel: the registration screen. It checks the form in a fixed order (the first failed
// check shows its message in the OK popup and nothing is sent), posts the account to
// "/velmo_do_register" and, when the service accepts it, signs the new player in through the
// login screen.
//
//   std::optional<std::string> why = RegisterPanel::CheckForm(form);   // the message, or none
//
// The avatar number sent is the choice of the screen's avatar grid, `ProfilePictureScript::ProfileId`
// (the grid sits on the screen's "Window"; `imgProfile` is its open button's picture).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/account_records.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class Image;
class InputField;
}  // namespace engine

namespace net::http {
struct Response;
}

namespace game {

/// The registration form as typed.
struct RegisterForm {
    std::string userId;
    std::string password;
    std::string conformPassword;
    std::string agentId;
    std::string phone;
    std::string nickName;
};

class RegisterPanel : public engine::Behaviour {
  public:
    static inline RegisterPanel* Instance = nullptr;

    static constexpr std::string_view kMsgNickEmpty = "Nick Name ဖြည့်ပေးပါ";
    static constexpr std::string_view kMsgAgentEmpty = "မိတ်ဆက်ပေးသူ id ကိုသေချာစွာ ဖြည့်ပေးပါရန် ";
    static constexpr std::string_view kMsgNickLength = "Nick Name ကို ၄ လုံးမှ 12 လုံးအတွင်း ဖြည့်ပေးပါ ";
    static constexpr std::string_view kMsgUserIdEmpty = "အိုင်တီ (id) ဖြည့်ပေးပါ ";
    static constexpr std::string_view kMsgUserIdShort = "အိုင်တီကို ၄ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ";
    static constexpr std::string_view kMsgPasswordEmpty = "လျှို့ဝှက်နံပါတ် ဖြည့်ပေးပါ";
    static constexpr std::string_view kMsgPasswordShort = "လျှို့ဝှက်နံပါတ်ကို ၆ လုံးမှ ၁၂ လုံးကြား ဖြည့်ပေးပါ ";
    static constexpr std::string_view kMsgPasswordMismatch = "လျှို့ဝှက်နံပါတ်နှင့် ပြန်ဖြည့်သော နံပါတ် မတူညီပါ ";
    static constexpr std::string_view kMsgWorking = "လုပ်ဆောင်နေပါသည်...";
    static constexpr std::string_view kMsgRegistered = "Register အောင်မြင်ပါသည်...";

    /// The message of the first check that fails, or none when the form may be sent.
    static std::optional<std::string_view> CheckForm(const RegisterForm& form);
    /// The request the form gives (user id lower-cased, placeholders for the bank fields).
    static RegisterRequest MakeRequest(const RegisterForm& form, int32_t avatar);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void OnClickRegister();
    void OnClickClose();
    /// The completion of "/velmo_do_register".
    void OnRegisterDone(const net::http::Response& response);
    RegisterForm Form() const;

    engine::InputField* userId = nullptr;
    engine::InputField* password = nullptr;
    engine::InputField* conformPassword = nullptr;
    engine::InputField* agentId = nullptr;
    engine::InputField* phone = nullptr;
    engine::InputField* nickName = nullptr;
    engine::InputField* bankName = nullptr;
    engine::InputField* bankAccName = nullptr;
    engine::InputField* bankAccNumber = nullptr;
    engine::Image* imgProfile = nullptr;
    engine::Button* btnOk = nullptr;
    engine::Button* btnClose = nullptr;

  private:
    void ShowAvatar();
    void Wire();
};

}  // namespace game
