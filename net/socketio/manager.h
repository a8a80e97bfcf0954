// The Socket.IO client: one connection to the default namespace "/" of a Socket.IO server over
// Engine.IO protocol 4 (Socket.IO 3 and 4 servers) or 3 (Socket.IO 2 servers), with heartbeats,
// reconnection with back-off, and every callback delivered on the caller's thread from Pump().
//
//   net::socketio::Options options;
//   options.timeout = 5.0;                                       // the game's connect time-out
//   net::socketio::Manager socket("https://127.0.0.1:7443/socket.io/", options);
//   socket.OnConnect([] { engine::log::Info("Socket Connected."); });
//   socket.On("notify", [](const net::socketio::Arguments& args) { Handle(args[0]); });
//   socket.Emit("rpc", {R"({"f":"look"})"});
//   while (running) { socket.Pump(); ... }                     // once per frame
//
// Threading and order. Nothing runs on another thread: Pump() polls the sockets (never blocks),
// checks the timers, then calls handlers for everything that arrived, in arrival order. A handler
// may call On, Off, Emit, Close, Connect, or destroy the Manager; an Off takes effect for the
// deliveries that follow, including the rest of the current one.
//
// Arguments are raw JSON texts, one per argument after the event name; the game parses them.
// Binary attachments stay as {"_placeholder":true,"num":N} in the JSON and their bytes are in
// Arguments::Attachment(N).
//
// Connection events (reserved names; handlers get their values as JSON texts in args[0]):
//   "connect"            the namespace is connected
//   "disconnect"         [reason]: "io server disconnect", "io client disconnect", "ping timeout",
//                        "transport close", "transport error", "parse error"
//   "error"              [message]: the first connection failed, the server refused the
//                        namespace (its data), or the URL/options are unusable
//   "reconnect_attempt"  [attempt] a reconnection attempt starts (1, 2, ...)
//   "reconnecting"       [attempt] right after "reconnect_attempt"
//   "reconnect_error"    [message] that attempt failed
//   "reconnect_failed"   no attempts left (only with a finite reconnectionAttempts)
//   "reconnected"        [attempt] just before "connect", when the connection came back
//
// Choices, where the official client differs or is silent:
// - A disconnect sent by the server ("41", reason "io server disconnect") is followed by
//   reconnection like any other drop: the game expects to come back after every drop and has
//   no code of its own to reconnect. Only Close() stops reconnection.
// - A namespace refusal ("44") is reported as "error" and then retried with back-off as a failed
//   attempt.
// - Emits while not connected are dropped with a warning, not buffered: the game's commands
//   ("rpc") are only meaningful for the session they were made in, and it repeats none itself.
//   Pending acknowledgement callbacks are dropped, uncalled, when the connection goes. An
//   acknowledgement that the server asks for (an event with an id) is not sent: the game asks
//   for none.
// - Any malformed packet closes the connection with reason "parse error" (see packets.h);
//   reconnection follows.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "net/socketio/backoff.h"
#include "net/socketio/clock.h"
#include "net/socketio/endpoint.h"
#include "net/socketio/internal/network.h"  // only for the Environment seam; no Beast
#include "net/socketio/packets.h"

namespace net::socketio {

namespace internal {
class EngineSession;
}  // namespace internal

enum class Transports { Polling, WebSocket, PollingThenWebSocket };

/// Parses "polling", "websocket" or "polling,websocket" (the command line's --transports).
bool ParseTransports(std::string_view text, Transports& out);

struct Options {
    int protocol = 4;  ///< Engine.IO protocol: 4, or 3 for Socket.IO 2 servers
    Transports transports = Transports::PollingThenWebSocket;
    bool reconnection = true;
    uint32_t reconnectionAttempts = 0;  ///< 0: unlimited
    double reconnectionDelay = 1.0;     ///< seconds, first delay
    double reconnectionDelayMax = 5.0;  ///< seconds
    double randomizationFactor = 0.5;
    double timeout = 20.0;                 ///< seconds from an attempt's start to "connect"
    bool autoConnect = true;               ///< connect from the constructor
    std::string caFile;                    ///< PEM CA bundle; empty: the system store
    KeyValues query;                       ///< extra query parameters
    KeyValues headers;                     ///< extra HTTP headers
    std::string auth;                      ///< protocol 4: raw JSON object sent with CONNECT
    size_t maxPayload = 16 * 1024 * 1024;  ///< largest body or message accepted from the server
};

/// Event arguments as raw JSON texts, with binary attachments beside them.
class Arguments {
  public:
    Arguments() = default;
    Arguments(std::initializer_list<std::string_view> json) {
        for (auto j : json) json_.emplace_back(j);
    }
    Arguments(std::vector<std::string> json, std::vector<std::string> attachments = {},
              net::json::JsonTape lastParsed = {})
        : json_(std::move(json)), attachments_(std::move(attachments)), lastParsed_(std::move(lastParsed)) {}

    Arguments& Json(std::string_view raw) {
        json_.emplace_back(raw);
        lastParsed_.Clear();  // it was the parse of the argument before this one
        return *this;
    }
    /// Appends a binary argument (a placeholder in the JSON, the bytes as an attachment).
    Arguments& Binary(std::string bytes);

    size_t size() const { return json_.size(); }
    bool empty() const { return json_.empty(); }
    const std::string& operator[](size_t i) const { return json_[i]; }
    const std::vector<std::string>& Json() const { return json_; }
    const std::vector<std::string>& Attachments() const { return attachments_; }
    /// Attachment `num`, or null.
    const std::string* Attachment(size_t num) const { return num < attachments_.size() ? &attachments_[num] : nullptr; }
    /// The last argument as parsed when its packet was checked, or the missing value when the
    /// packet was checked otherwise (see packets.h): a handler that reads it saves a parse.
    net::json::DomValue LastParsed() const { return lastParsed_.Root(); }

  private:
    std::vector<std::string> json_;
    std::vector<std::string> attachments_;
    net::json::JsonTape lastParsed_;
};

using Handler = std::function<void(const Arguments&)>;
using AckHandler = std::function<void(const Arguments&)>;

/// Injected collaborators; null members take the real ones.
struct Environment {
    Clock* clock = nullptr;
    Random* random = nullptr;
    std::unique_ptr<internal::Network> network;  ///< tests: a fake
};

class Manager {
  public:
    Manager(std::string url, Options options = {}, Environment environment = {});
    ~Manager();
    Manager(const Manager&) = delete;
    Manager& operator=(const Manager&) = delete;

    /// Starts connecting (no-op while connecting, connected or waiting to reconnect).
    void Connect();
    /// Disconnects and stops reconnecting; "disconnect" with "io client disconnect" if connected.
    void Close();
    /// Once per frame: sockets, timers, then handlers.
    void Pump();
    /// Blocks until the network has something to read or `seconds` have passed (at once where the
    /// network cannot block); what came is delivered by the next Pump(). For a loop that has
    /// nothing to do until the server answers; a frame loop sleeps until its next frame instead.
    void Wait(double seconds);

    bool IsOpen() const { return connected_; }
    /// "polling" or "websocket" while a session exists, else "".
    const char* TransportName() const;

    void On(std::string_view event, Handler handler);
    /// Removes every handler of `event`.
    void Off(std::string_view event);

    void OnConnect(std::function<void()> handler);
    void OnDisconnect(std::function<void(const std::string& reason)> handler);
    void OnError(std::function<void(const std::string& message)> handler);
    void OnReconnectAttempt(std::function<void(uint32_t attempt)> handler);
    void OnReconnecting(std::function<void(uint32_t attempt)> handler);
    void OnReconnectError(std::function<void(const std::string& message)> handler);
    void OnReconnectFailed(std::function<void()> handler);
    void OnReconnected(std::function<void(uint32_t attempt)> handler);

    /// Emits `event` with `args` (each a complete JSON value). Dropped with a warning when not
    /// connected or when an argument is not valid JSON. `ack` is called with the server's answer.
    void Emit(std::string_view event, const Arguments& args = {}, AckHandler ack = {});

  private:
    struct HandlerEntry {
        Handler fn;
        bool removed = false;
    };
    struct Delivery {
        std::string event;  ///< the event name; empty for an ack
        Arguments args;
        AckHandler ack;  ///< set for an ack: taken from the pending ones when it arrived
        int64_t ackId = -1;
        uint64_t epoch = 0;  ///< server events are dropped when Close() came after them
        bool fromServer = false;
    };
    class EngineEvents;

    void StartAttempt();
    void OnEngineOpen();
    void OnEngineMessage(std::string data, bool binary, bool utf8Checked);
    void OnEngineClose(const std::string& reason, const std::string& detail);
    void HandlePacket(SocketPacket& packet, std::vector<std::string> attachments);
    void Drop(const std::string& reason, bool closeEngine, std::string failureJson);
    void ScheduleReconnect();
    void Queue(std::string_view event, std::vector<std::string> argsJson);
    void SendPacket(const SocketPacket& packet, const std::vector<std::string>& attachments);
    void CheckTimers();
    void Deliver();
    bool ReservedLocalName(std::string_view name) const;

    std::string url_;
    Options options_;
    Endpoint endpoint_;
    std::string urlError_;  ///< why the URL or options cannot be used; empty when fine
    std::unique_ptr<Clock> ownClock_;
    std::unique_ptr<Random> ownRandom_;
    Clock* clock_;
    Random* random_;
    std::unique_ptr<internal::Network> network_;
    std::unique_ptr<EngineEvents> engineEvents_;
    std::unique_ptr<internal::EngineSession> engine_;
    std::vector<std::unique_ptr<internal::EngineSession>> retired_;  ///< destroyed in Pump, outside callbacks

    Backoff backoff_;
    bool connected_ = false;
    bool closedByUser_ = false;
    std::optional<double> reconnectAt_;
    double connectDeadline_ = 0;
    PacketAssembler assembler_;
    int64_t nextAckId_ = 0;
    std::unordered_map<int64_t, AckHandler> acks_;

    /// Copy on write: Deliver() holds the list it walks, and On() copies a list that is held, so
    /// delivering an event costs no copy of its handlers.
    using HandlerList = std::vector<std::shared_ptr<HandlerEntry>>;
    std::unordered_map<std::string, std::shared_ptr<HandlerList>> handlers_;
    std::deque<Delivery> queue_;
    uint64_t epoch_ = 0;
    bool pumping_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace net::socketio
