// SocketManagerInstance: owner of the game's one Socket.IO connection and of the
// `OnSocketDisconnected` event. Every request goes out as the event "rpc" with one JSON object,
// the envelope of rpc_requests.h, written with every member present in declaration order.
//
//   SocketManagerInstance::Start(MakeSocketIoConnection, &reachability);   // once, main scene
//   runtime.AddPump([] { SocketManagerInstance::Pump(); });
//   SocketManagerInstance::Send(rpc::JackpotCoin(id), "Get Jackpot : ");    // logged, pin masked
//   SocketManagerInstance::SocketManager->On(events::kNotify, handler);     // a screen, when shown
//
// Logging a request: the text logged is MaskSecrets() of the wire text, in which the values of
// "pin", "passwd", "password", "old_password" and "new_password" (at any depth) read "***". The
// wire itself is never altered. Passwords and pins reach the log in no other way.
//
// Requests are emitted whatever the connection state; nothing is queued or repeated here.
//
// Off(event) removes every handler of that name, this owner's included: screens Off only their
// own event names ("notify", "rpc_ret", the coin and jackpot pushes), never the connection events
// ("connect", "disconnect", ...), and follow disconnects through OnSocketDisconnected.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/account_records.h"
#include "core/rpc_requests.h"
#include "core/socket_connection.h"
#include "engine/platform/listeners.h"

namespace engine {
class Reachability;
}

namespace game {

/// Event names of the game's traffic.
namespace events {
inline constexpr const char* kRpc = "rpc";                  ///< every request
inline constexpr const char* kRpcRet = "rpc_ret";           ///< reply to "login" and error replies
inline constexpr const char* kNotify = "notify";            ///< table and seating events, by "e"
inline constexpr const char* kNotifyAll = "notify-all";     ///< logged only
inline constexpr const char* kJackpot = "jackpot";          ///< {"jackpot"}
inline constexpr const char* kJackpotCoin = "jackpotcoin";  ///< jackpot and its prices
inline constexpr const char* kWinJackpot = "winjackpot";    ///< {"uid","coins","nickname"}
inline constexpr const char* kRefreshCoin = "refreshcoin";  ///< {"coins"}
inline constexpr const char* kAddedCoins = "added_coins";   ///< {"coins"}
}  // namespace events

/// `json` with every secret value replaced by "***" (see the header; JsonParser::MaskSecrets).
std::string MaskSecrets(std::string_view json);

class SocketManagerInstance {
  public:
    SocketManagerInstance() = delete;

    using Factory = std::function<std::unique_ptr<SocketConnection>(const std::string& url, const SocketOptions&)>;

    /// The one connection; null before Start and after a refused start.
    static SocketConnection* SocketManager;
    /// Raised when the connection reports a disconnect.
    static engine::Listeners<> OnSocketDisconnected;
    /// When set, Start hands every connection it makes through this (a session recording wraps it).
    static std::function<std::unique_ptr<SocketConnection>(std::unique_ptr<SocketConnection>)> WrapConnection;

    /// Opens the connection to GameData::socketProductionUrl. A URL that does not start with
    /// "https://" logs the error "Production URL must be HTTPS." and makes no connection (false).
    /// Registers the logging connection handlers, the "notify-all" log ("Notify-All " + payload)
    /// and, when given, the reachability listener (the watcher must outlive the connection, or
    /// Shutdown must come first).
    static bool Start(const Factory& factory, engine::Reachability* reachability = nullptr);
    /// Closes the connection and forgets every handler (tests; the game never closes it).
    static void Shutdown();
    /// Delivers what arrived on the connection (the frame's network pump).
    static void Pump();

    /// Emits "rpc" with the envelope. With a `logPrefix`, logs prefix + the masked text first.
    static void Send(const CommonRequest& request, std::string_view logPrefix = {});
    static void Send(const DrawCardRequest& request, std::string_view logPrefix = {});
    static void Send(const LoginRequest& request, std::string_view logPrefix = {});

    /// The exact wire text of each request (the "rpc" argument).
    static std::string WireText(const CommonRequest& request);
    static std::string WireText(const DrawCardRequest& request);
    static std::string WireText(const LoginRequest& request);

  private:
    static void Emit(std::string text, std::string_view logPrefix);
};

/// The event names a screen subscribed to while shown, so hiding it removes exactly those:
///
///   void OnEnable() override { socket_.On(events::kNotify, [this](const SocketArgs& a) { ... }); }
///   void OnDisable() override { socket_.OffAll(); }
///
/// Connection events are refused (logged): removing them would remove the owner's handlers too.
class SocketSubscriptions {
  public:
    /// Subscribes on SocketManagerInstance::SocketManager (logged and dropped before Start).
    void On(std::string_view event, SocketHandler handler);
    /// Removes every handler of every name subscribed through this object, then forgets them.
    void OffAll();
    const std::vector<std::string>& Names() const { return names_; }

  private:
    std::vector<std::string> names_;
};

}  // namespace game
