// Internal: one Engine.IO session (handshake to close) over long-polling, WebSocket, or polling
// upgraded to WebSocket, with the heartbeat of the protocol version in use.
//
// Heartbeat. Protocol 4: the server pings, we answer; the link is dead when nothing has been
// RECEIVED for pingInterval + pingTimeout. Protocol 3: we ping every pingInterval and the pong
// must come within pingTimeout; silence for pingInterval + pingTimeout is also fatal. Sending
// never moves a deadline: only received packets are signs of life.
//
// Upgrade: after the handshake on polling, a second connection probes the WebSocket ("2probe" /
// "3probe"); then polling is paused (the in-flight GET and POST finish, the server ends the GET
// with a noop), "5" goes over the WebSocket, and the packets buffered meanwhile follow on it. A
// failed probe leaves the session on polling.
//
// The listener is told of the session's end exactly once (OnEngineClose) and never after Close()
// or destruction. Callbacks run inside Network::Poll() or Tick().
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/socketio/clock.h"
#include "net/socketio/endpoint.h"
#include "net/socketio/internal/network.h"
#include "net/socketio/packets.h"

namespace net::socketio::internal {

enum class TransportMode { Polling, WebSocket, PollingThenWebSocket };

struct EngineOptions {
    EioVersion version = EioVersion::V4;
    TransportMode transports = TransportMode::PollingThenWebSocket;
    Endpoint endpoint;
    KeyValues query;  ///< extra query parameters for every request
};

class EngineListener {
  public:
    virtual ~EngineListener() = default;
    virtual void OnEngineOpen() = 0;
    /// `utf8Checked`: a text message that came over the WebSocket, whose layer checked its UTF-8.
    virtual void OnEngineMessage(std::string data, bool binary, bool utf8Checked) = 0;
    /// `reason` is one of the fixed disconnect reasons; `detail` says more for logs and errors.
    virtual void OnEngineClose(const std::string& reason, const std::string& detail) = 0;
};

class EngineSession {
  public:
    EngineSession(Network& network, const Clock& clock, EngineOptions options, EngineListener& listener);
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    void Open();
    /// Sends a message (text or binary); buffered until the transport can take it.
    void Send(EnginePacket packet);
    /// Ends the session without telling the listener. `lastMessage`, when not empty, goes out first
    /// (with whatever is still buffered); polling then posts the close packet in the same body.
    void Close(std::string lastMessage = {});
    /// Checks the heartbeat deadlines.
    void Tick();

    bool IsOpen() const { return state_ == State::Open; }
    const char* TransportName() const;
    const Handshake& HandshakeInfo() const { return handshake_; }

  private:
    enum class State { Idle, Opening, Open, Closed };

    class SocketEvents;  // listener for one WebSocket (main or probe)

    std::string Target(const char* transport, bool withSid) const;
    void StartPoll();
    void OnPollDone(HttpResult result);
    void Flush();
    void OnPostDone(HttpResult result);
    void HandlePacket(EnginePacket packet, bool utf8Checked = false);
    void HandleOpen(const std::string& json);
    void StartProbe();
    void OnProbeMessage(std::string data, bool binary);
    void MaybeFinishUpgrade();
    void AbandonProbe();
    void OnSocketMessage(std::string data, bool binary);
    void Fail(const std::string& reason, const std::string& detail = {});
    void Malformed(const std::string& what);

    Network& network_;
    const Clock& clock_;
    EngineOptions options_;
    EngineListener& listener_;

    State state_ = State::Idle;
    bool onWebSocket_ = false;  ///< the WebSocket carries the session (after open or upgrade)
    Handshake handshake_;

    std::unique_ptr<HttpRequest> poll_;  ///< the GET in flight
    std::unique_ptr<HttpRequest> post_;  ///< the POST in flight
    std::vector<EnginePacket> buffer_;   ///< packets not yet written

    std::unique_ptr<SocketEvents> socketEvents_;
    std::unique_ptr<WebSocket> socket_;
    std::unique_ptr<SocketEvents> probeEvents_;
    std::unique_ptr<WebSocket> probe_;
    std::vector<std::unique_ptr<SocketEvents>> retiredEvents_;  ///< failed probes' listeners
    bool probeOpen_ = false;
    bool upgrading_ = false;  ///< probe answered: polling pauses, writes wait for the WebSocket

    double lastReceived_ = 0;
    double nextPingAt_ = 0;    ///< protocol 3
    double pongDeadline_ = 0;  ///< protocol 3, while a ping is out
    bool pingOutstanding_ = false;
};

}  // namespace net::socketio::internal
