// LoginPanel: the login screen. It signs the player in over the socket ("login" under "rpc", the
// reply on "rpc_ret"), fills the login state of GameData and opens the lobby. It also signs in
// again without typing when the switcher says so (GameData::ExitFromSlot, after a reconnect or
// the return from the slot scene), and switches the in-app log console with two words typed
// into the user id field.
//
//   LoginPanel::Instance->AttemptLogin("demo01", password, [](bool ok) { ... });
//
// The "rpc_ret" handler is subscribed once per connection, the first time a login screen is
// shown, and routed to the current Instance: it stays while the lobby and tables are shown, so
// their refusals ("err" not 0) reach the OK popup too (the popup drops the routine ones).
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "core/account_records.h"
#include "engine/scene/behaviour.h"

namespace engine {
class Button;
class InputField;
}  // namespace engine

namespace game {

class SocketConnection;

/// What the user id field's end of edit asks of the log console: the text lower-cased is
/// "tramplex" (on) or "tramplexoff" (off); anything else leaves it.
enum class ConsoleWord { None, On, Off };
ConsoleWord ConsoleWordOf(std::string_view typed);

/// ASCII letters lower-cased, other bytes kept (user ids are compared and sent this way).
std::string ToLowerAscii(std::string_view s);

class LoginPanel : public engine::Behaviour {
  public:
    static inline LoginPanel* Instance = nullptr;

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

    void OnClickLogin();
    void OnClickAutoLogin();
    void OnClickLoginFromAnotherClass();
    void AttemptLogin(const std::string& userName, const std::string& password,
                      std::function<void(bool)> isLoginSuccess);
    /// The "rpc_ret" handler: `payload` is the event's first argument.
    void RpcRectCallback(std::string_view payload);
    void OnLoginSuccessful(const LoginResult& result);
    void OnClickRegister();

    engine::InputField* fieldUserId = nullptr;
    engine::InputField* fieldPassword = nullptr;
    engine::Button* btnLogin = nullptr;
    engine::Button* btnRegister = nullptr;
    SocketConnection* socketManager = nullptr;
    std::function<void(bool)> loginSuccess;

    /// Subscribes the routed "rpc_ret" handler to `socket` unless already done.
    static void EnsureSubscribed(SocketConnection* socket);
    /// Forgets which connection was subscribed (tests make a new fake connection per case).
    static void ForgetSubscription();

  private:
    void OnUserIdEndEdit(const std::string& text);
    void SetFormVisible(bool visible);
    bool duplicate_ = false;
    /// The password of the last attempt. A successful sign-in keeps it when no password is known
    /// yet, so a player signed in by registration (whose password was never typed into this
    /// screen) can be signed in again after a reconnect.
    std::string attemptPassword_;
};

}  // namespace game
