// What the game needs of its one Socket.IO connection: handlers by event name, emit with one
// JSON object argument, the open flag, and the connection events. SocketManagerInstance owns one;
// the real one wraps net/socketio (socketio_connection.h), tests use a fake that records emits
// and raises events by hand.
//
//   conn.On("notify", [](const SocketArgs& args) { Dispatch(args.empty() ? "" : args[0]); });
//   conn.Emit("rpc", R"({"uid":"u1",...})");
//   conn.Off("notify");                         // every handler of that name
//
// Every handler runs on the main thread, during the frame's network pump, in arrival order.
// Connection events are ordinary names here: "connect", "disconnect", "error", "reconnecting",
// "reconnect_attempt", "reconnect_failed", "reconnect_error", "reconnected".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// An event's arguments, each as raw JSON text; the first is the payload.
using SocketArgs = std::vector<std::string>;
using SocketHandler = std::function<void(const SocketArgs& args)>;

/// Names of the connection events (raised by the connection itself, never by the server).
namespace socket_events {
inline constexpr const char* kConnect = "connect";
inline constexpr const char* kDisconnect = "disconnect";
inline constexpr const char* kError = "error";
inline constexpr const char* kReconnecting = "reconnecting";
inline constexpr const char* kReconnectAttempt = "reconnect_attempt";
inline constexpr const char* kReconnectFailed = "reconnect_failed";
inline constexpr const char* kReconnectError = "reconnect_error";
inline constexpr const char* kReconnected = "reconnected";
}  // namespace socket_events

/// Options of the connection as the game sets them.
struct SocketOptions {
    bool reconnection = true;  ///< automatic reconnection on
    bool autoConnect = true;   ///< connecting starts when the connection is made
    int timeoutMs = 5000;      ///< connect time-out
};

class SocketConnection {
  public:
    virtual ~SocketConnection() = default;
    /// Adds a handler for `event`; several per name run in the order added.
    virtual void On(std::string_view event, SocketHandler handler) = 0;
    /// Removes every handler of `event`.
    virtual void Off(std::string_view event) = 0;
    /// Emits `event` with one argument, `jsonArgument` (JSON text, spliced as it is).
    virtual void Emit(std::string_view event, std::string_view jsonArgument) = 0;
    virtual bool IsOpen() const = 0;
    /// Delivers what arrived since the last call (once per frame).
    virtual void Pump() {}
    /// Handlers added and not yet removed, every event name together (a long session must not
    /// pile them up).
    virtual std::size_t HandlerCount() const = 0;
};

}  // namespace game
