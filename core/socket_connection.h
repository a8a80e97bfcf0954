// What the game needs of its one Socket.IO connection: handlers by event name, emit with one
// JSON object argument, the open flag, and the connection events. SocketManagerInstance owns one;
// the real one wraps net/socketio (socketio_connection.h), tests use a fake that records emits
// and raises events by hand.
//
//   conn.On("notify", [](const SocketArgs& a) { router.Dispatch(a.empty() ? "" : a[0], a.ParsedPayload()); });
//   conn.Emit("rpc", R"({"uid":"u1",...})");
//   conn.Off("notify");                         // every handler of that name
//
// Every handler runs on the main thread, during the frame's network pump, in arrival order.
// Connection events are ordinary names here: "connect", "disconnect", "error", "reconnecting",
// "reconnect_attempt", "reconnect_failed", "reconnect_error", "reconnected".
#pragma once

#include <functional>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "net/json/json_dom.h"

namespace game {

/// An event's arguments, each as raw JSON text; the first is the payload. The real connection hands
/// its handlers a view of the texts it holds, with the parse of the last one when it made one while
/// checking the packet (ParsedPayload), so that a dispatch need not parse it again. A copy owns its
/// texts and has no parse: keep a copy, never the view, past the handler.
class SocketArgs {
  public:
    SocketArgs() = default;
    SocketArgs(std::initializer_list<std::string> json) : owned_(json), view_(owned_) {}
    explicit SocketArgs(std::vector<std::string> json) : owned_(std::move(json)), view_(owned_) {}
    /// Texts the caller keeps alive and unchanged while the view is used.
    static SocketArgs View(std::span<const std::string> json, net::json::DomValue lastParsed) {
        SocketArgs args;
        args.view_ = json;
        args.lastParsed_ = lastParsed;
        return args;
    }
    SocketArgs(const SocketArgs& other) : owned_(other.begin(), other.end()), view_(owned_) {}
    SocketArgs& operator=(const SocketArgs& other) {
        if (this != &other) {
            owned_.assign(other.begin(), other.end());
            view_ = owned_;
            lastParsed_ = {};
        }
        return *this;
    }
    // A move keeps what it moves: owned texts move (the view follows them), a view stays a view.
    SocketArgs(SocketArgs&& other) noexcept { *this = std::move(other); }
    SocketArgs& operator=(SocketArgs&& other) noexcept {
        const bool owns = other.view_.data() == other.owned_.data();
        owned_ = std::move(other.owned_);
        view_ = owns ? std::span<const std::string>(owned_) : other.view_;
        lastParsed_ = other.lastParsed_;
        other.owned_.clear();
        other.view_ = other.owned_;
        other.lastParsed_ = {};
        return *this;
    }

    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    const std::string& operator[](std::size_t i) const { return view_[i]; }
    std::span<const std::string>::iterator begin() const { return view_.begin(); }
    std::span<const std::string>::iterator end() const { return view_.end(); }
    /// The payload as the connection parsed it, when it is the only argument; the missing value
    /// otherwise and when the connection made no parse.
    net::json::DomValue ParsedPayload() const { return view_.size() == 1 ? lastParsed_ : net::json::DomValue(); }

  private:
    std::vector<std::string> owned_;
    std::span<const std::string> view_{owned_};
    net::json::DomValue lastParsed_;
};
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
    /// The same by event name (a name subscribed twice shows 2); empty where not counted.
    virtual std::vector<std::pair<std::string, std::size_t>> HandlerCounts() const { return {}; }
};

}  // namespace game
