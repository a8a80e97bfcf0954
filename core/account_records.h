// Wire records of signing in, registering, the password change, the cashier, the start-up checks
// and the private-room service. Plain data; two readers fill them and the difference matters:
//
//   - lenient (`JsonParser::ParseObject<T>`): keys matched without regard to case, unknown keys
//     ignored, missing keys leave defaults. LoginResult, the start-up records, the cashier reply
//     and the lobby's private-room reply.
//   - exact (`JsonParser::ParseExact<T>`): keys as declared, case-sensitive. RegisterResult.
//
// Requests are written with every member present in declaration order (`JsonParser::Write`):
//
//   LoginRequest req;  req.args.uid = "u1";  req.args.passwd = typed;
//   std::string wire = JsonParser::Write(req);
//   // {"seq":0,"f":"login","args":{"uid":"u1","passwd":"...","game_id":"","args":""}}
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/record_fields.h"

namespace game {

// ---- Sign-in over the socket --------------------------------------------------------------

/// The nested "args" of a login request.
struct LoginArgs {
    std::string uid;      ///< lower-cased when the player typed it
    std::string passwd;   ///< never logged: see MaskSecrets
    std::string game_id;  ///< never set
    std::string args;     ///< never set

    static constexpr auto JsonFields() {
        using R = LoginArgs;
        return std::tuple{F("uid", &R::uid), F("passwd", &R::passwd), F("game_id", &R::game_id), F("args", &R::args)};
    }
};

/// The login envelope, emitted under "rpc" in place of a CommonRequest.
struct LoginRequest {
    int32_t seq = 0;
    std::string f = "login";
    LoginArgs args;

    static constexpr auto JsonFields() {
        using R = LoginRequest;
        return std::tuple{F("seq", &R::seq), F("f", &R::f), F("args", &R::args)};
    }
};

struct Token {
    std::string Uid;  ///< the user id the server uses from now on
    int64_t Pin = 0;  ///< sent in every later request

    static constexpr auto JsonFields() {
        using R = Token;
        return std::tuple{F("uid", &R::Uid), F("pin", &R::Pin)};
    }
};

struct Profile {
    std::string Uid;
    std::string Name;    ///< nickname, Unicode Burmese
    std::string Avatar;  ///< avatar number as text
    std::string Coins;   ///< balance as decimal text ("1500"); a number on the wire reads as its text

    static constexpr auto JsonFields() {
        using R = Profile;
        return std::tuple{F("uid", &R::Uid), F("name", &R::Name), F("avatar", &R::Avatar), F("coins", &R::Coins)};
    }
};

/// Server capabilities; the client reads none of them.
struct Cmds {
    AnyJson FastSignUp;
    AnyJson SignUp;
    AnyJson Login;
    bool Games = false;
    bool Logout = false;

    static constexpr auto JsonFields() {
        using R = Cmds;
        return std::tuple{F("fastsignup", &R::FastSignUp), F("signup", &R::SignUp), F("login", &R::Login),
                          F("games", &R::Games), F("logout", &R::Logout)};
    }
};

struct Ret {
    std::optional<game::Token> Token;  ///< its presence marks a login reply
    game::Profile Profile;
    game::Cmds Cmds;
    AnyJson Room;  ///< stored as received; not read

    static constexpr auto JsonFields() {
        using R = Ret;
        return std::tuple{F("token", &R::Token), F("profile", &R::Profile), F("cmds", &R::Cmds), F("room", &R::Room)};
    }
};

/// First argument of "rpc_ret". When `Err` is not 0, "ret" is an error text and `Ret` stays none.
struct LoginResult {
    int64_t Seq = 0;
    int64_t Err = 0;
    std::optional<game::Ret> Ret;

    static constexpr auto JsonFields() {
        using R = LoginResult;
        return std::tuple{F("seq", &R::Seq), F("err", &R::Err), F("ret", &R::Ret)};
    }
};

// ---- Registration, password, cashier (HTTP) -------------------------------------------------

/// Body of "/velmo_do_register"; every member text, in this order.
struct RegisterRequest {
    std::string user_id;  ///< lower-cased
    std::string avatar;   ///< decimal
    std::string nickname;
    std::string password;  ///< never logged
    std::string agent_id;
    std::string phone;
    std::string bank_name = "velmo";
    std::string bank_account_name = "velmo user";
    std::string bank_account_no = "velmo";

    static constexpr auto JsonFields() {
        using R = RegisterRequest;
        return std::tuple{F("user_id", &R::user_id),
                          F("avatar", &R::avatar),
                          F("nickname", &R::nickname),
                          F("password", &R::password),
                          F("agent_id", &R::agent_id),
                          F("phone", &R::phone),
                          F("bank_name", &R::bank_name),
                          F("bank_account_name", &R::bank_account_name),
                          F("bank_account_no", &R::bank_account_no)};
    }
};

/// The backend's user record (read exactly, nested in RegisterResult; not read by the game).
struct VelmoUser {
    std::string user_id;
    std::string nickname;
    std::string password;
    std::string agent_id;
    std::string phone;
    std::string bank_name;
    std::string bank_account_name;
    std::string bank_account_no;
    int32_t balance = 0;
    std::string email;
    std::string updated_at;
    std::string created_at;
    std::string _id;

    static constexpr auto JsonFields() {
        using R = VelmoUser;
        return std::tuple{F("user_id", &R::user_id),
                          F("nickname", &R::nickname),
                          F("password", &R::password),
                          F("agent_id", &R::agent_id),
                          F("phone", &R::phone),
                          F("bank_name", &R::bank_name),
                          F("bank_account_name", &R::bank_account_name),
                          F("bank_account_no", &R::bank_account_no),
                          F("balance", &R::balance),
                          F("email", &R::email),
                          F("updated_at", &R::updated_at),
                          F("created_at", &R::created_at),
                          F("_id", &R::_id)};
    }
};

/// Reply of "/velmo_do_register"; read exactly ("Status" is not "status").
struct RegisterResult {
    std::string status;  ///< "false" (exactly) means refused
    std::string message;
    VelmoUser velmouser;

    static constexpr auto JsonFields() {
        using R = RegisterResult;
        return std::tuple{F("status", &R::status), F("message", &R::message), F("velmouser", &R::velmouser)};
    }
};

/// Body of "/velmo_do_change_password". The reply is read as a plain JSON object.
struct ChangePasswordRequest {
    std::string user_id;
    std::string old_password;  ///< never logged
    std::string new_password;  ///< never logged

    static constexpr auto JsonFields() {
        using R = ChangePasswordRequest;
        return std::tuple{F("user_id", &R::user_id), F("old_password", &R::old_password),
                          F("new_password", &R::new_password)};
    }
};

/// Body of "/velmo_do_transaction".
struct CashRequest {
    std::string user_id;
    std::string type;    ///< "deposit" or "withdraw"
    std::string amount;  ///< as typed

    static constexpr auto JsonFields() {
        using R = CashRequest;
        return std::tuple{F("user_id", &R::user_id), F("type", &R::type), F("amount", &R::amount)};
    }
};

struct CashResult {
    std::string status;
    std::string message;
    std::string deposit;
    std::string withdraw;
    std::string balance;

    static constexpr auto JsonFields() {
        using R = CashResult;
        return std::tuple{F("status", &R::status), F("message", &R::message), F("deposit", &R::deposit),
                          F("withdraw", &R::withdraw), F("balance", &R::balance)};
    }
};

// ---- Start-up checks (HTTP): each arrives as the member "message" of the answer ------------

struct GetAppVersionResult {
    std::string _id;
    std::string file_url;      ///< where the current package can be downloaded
    std::string version;       ///< the current version name
    std::string build_number;  ///< decimal text; empty when missing

    static constexpr auto JsonFields() {
        using R = GetAppVersionResult;
        return std::tuple{F("_id", &R::_id), F("file_url", &R::file_url), F("version", &R::version),
                          F("build_number", &R::build_number)};
    }
};

struct GetServerStatusResult {
    std::string _id;
    std::string status;       ///< the server mode
    std::string description;  ///< text for the player

    static constexpr auto JsonFields() {
        using R = GetServerStatusResult;
        return std::tuple{F("_id", &R::_id), F("status", &R::status), F("description", &R::description)};
    }
};

// ---- Records nested in the lobby's LobbyManager (its `errCallBack` and `JsonResponse`) -------

namespace lobby_manager {

/// The lobby's view of an "rpc_ret" payload. Read it with ReadErrCallBack: a payload whose
/// "ret" is not text is no error reply.
struct errCallBack {
    int32_t Err = 0;
    std::string Ret;

    static constexpr auto JsonFields() {
        using R = errCallBack;
        return std::tuple{F("err", &R::Err), F("ret", &R::Ret)};
    }
};

/// Reply of the private-room service ("/add_room", "/enter_private_room").
struct JsonResponse {
    int32_t status = 0;   ///< 200 = success
    std::string message;  ///< the room type to enter on success, a message otherwise
    int32_t room_id = 0;

    static constexpr auto JsonFields() {
        using R = JsonResponse;
        return std::tuple{F("status", &R::status), F("message", &R::message), F("room_id", &R::room_id)};
    }
};

}  // namespace lobby_manager

}  // namespace game
