/*
 * Drives one session as a state machine fed by HTTP completions, WebSocket events and Tick().
 * Apart from the probe's answer, received packets go through HandlePacket(), which insists on an
 * open packet first; outgoing ones go straight to the WebSocket or wait in buffer_ for Flush().
 * poll_ and post_ double as busy flags: a completion clears its slot before anything else looks at
 * it, and the upgrade waits until both are empty. Errors on the active transport end in Fail(),
 * which closes everything before it tells the listener.
 */
#include "net/socketio/internal/engine_session.h"

#include <algorithm>
#include <atomic>

#include "engine/platform/log.h"

namespace net::socketio::internal {

// Routes one WebSocket's events to the session, as the main transport or as the upgrade probe.
// Each method forwards as its last statement: the session may drop this object from inside.
class EngineSession::SocketEvents final : public WebSocketListener {
  public:
    SocketEvents(EngineSession& session, bool probe) : session_(session), probe_(probe) {}
    void MakeMain() { probe_ = false; }

    void OnWebSocketOpen() override {
        if (probe_) {
            session_.probeOpen_ = true;
            session_.probe_->Send("2probe", false);
        }
    }
    void OnWebSocketMessage(std::string data, bool binary) override {
        if (probe_) return session_.OnProbeMessage(std::move(data), binary);
        session_.OnSocketMessage(std::move(data), binary);
    }
    void OnWebSocketClosed(const std::string& reason) override {
        if (probe_) {
            engine::log::Info("Socket.IO: WebSocket upgrade failed (" + reason + "); staying on polling");
            return session_.AbandonProbe();
        }
        session_.Fail("transport close", reason);
    }

  private:
    EngineSession& session_;
    bool probe_;
};

namespace {

// Process-wide counter written in base 36, so each request gets a new `t` value: 35 gives "z", 36
// gives "10".
std::string CacheBuster() {
    static std::atomic<uint64_t> counter{0};
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    uint64_t v = ++counter;
    std::string out;
    do {
        out.insert(out.begin(), kDigits[v % 36]);
        v /= 36;
    } while (v > 0);
    return out;
}

}  // namespace

EngineSession::EngineSession(Network& network, const Clock& clock, EngineOptions options, EngineListener& listener)
    : network_(network), clock_(clock), options_(std::move(options)), listener_(listener) {}

EngineSession::~EngineSession() {
    // Closed is set first so that a close event raised by the resets would stop at Fail()'s first
    // test and not reach the listener.
    state_ = State::Closed;
    poll_.reset();
    post_.reset();
    socket_.reset();
    probe_.reset();
}

const char* EngineSession::TransportName() const {
    return onWebSocket_ ? "websocket" : "polling";
}

// The parameters built here keep a fixed order: EIO, transport, sid, b64, t, then the caller's
// own. b64 asks a protocol 3 server for text-only payloads and concerns polling alone.
std::string EngineSession::Target(const char* transport, bool withSid) const {
    KeyValues query;
    query.emplace_back("EIO", options_.version == EioVersion::V4 ? "4" : "3");
    query.emplace_back("transport", transport);
    if (withSid) query.emplace_back("sid", handshake_.sid);
    if (options_.version == EioVersion::V3 && std::string_view(transport) == "polling") query.emplace_back("b64", "1");
    query.emplace_back("t", CacheBuster());
    for (const auto& kv : options_.query) query.push_back(kv);
    return BuildTarget(options_.endpoint, query);
}

void EngineSession::Open() {
    if (state_ != State::Idle) return;
    state_ = State::Opening;
    lastReceived_ = clock_.Now();
    if (options_.transports == TransportMode::WebSocket) {
        // Set before the handshake so that Flush() picks the socket and HandleOpen() starts no
        // probe.
        onWebSocket_ = true;
        socketEvents_ = std::make_unique<SocketEvents>(*this, false);
        socket_ = network_.OpenWebSocket(options_.endpoint, Target("websocket", false), *socketEvents_);
    } else {
        StartPoll();
    }
}

void EngineSession::StartPoll() {
    bool handshake = state_ == State::Opening;
    poll_ = network_.Http(options_.endpoint, "GET", Target("polling", !handshake), std::string(),
                          [this](HttpResult result) { OnPollDone(std::move(result)); });
}

void EngineSession::OnPollDone(HttpResult result) {
    // An empty slot lets the upgrade proceed and lets StartPoll() fill it again.
    poll_.reset();
    if (result.status != 200) {
        return Fail("transport error", result.status
                                           ? "HTTP " + std::to_string(result.status) + " " + result.body.substr(0, 200)
                                           : result.error);
    }
    std::vector<EnginePacket> packets;
    std::string error;
    if (!DecodePollingPayload(result.body, options_.version, packets, error)) return Malformed(error);
    for (auto& packet : packets) {
        HandlePacket(std::move(packet));
        // A close packet, a malformed one or a listener calling Close() ends the session here; the
        // rest of the payload is dropped.
        if (state_ == State::Closed) return;
    }
    if (state_ != State::Open || onWebSocket_) return;
    // No new GET while upgrading: this is what pauses polling.
    if (upgrading_) return MaybeFinishUpgrade();
    StartPoll();
}

void EngineSession::Send(EnginePacket packet) {
    if (state_ == State::Closed) return;
    if (state_ == State::Open && onWebSocket_ && socket_) {
        WebSocketFrame frame = EncodeForWebSocket(packet, options_.version);
        socket_->Send(std::move(frame.bytes), frame.binary);
        return;
    }
    // Held while opening, upgrading or waiting for a POST; HandleOpen(), MaybeFinishUpgrade() and
    // OnPostDone() flush again once that is over.
    buffer_.push_back(std::move(packet));
    Flush();
}

void EngineSession::Flush() {
    if (state_ != State::Open || buffer_.empty()) return;
    if (onWebSocket_) {
        for (auto& packet : buffer_) {
            WebSocketFrame frame = EncodeForWebSocket(packet, options_.version);
            socket_->Send(std::move(frame.bytes), frame.binary);
        }
        buffer_.clear();
        return;
    }
    if (upgrading_ || post_) return;
    // One POST at a time (a second concurrent one would end the session), at most maxPayload.
    const uint64_t limit = handshake_.maxPayload ? handshake_.maxPayload : UINT64_MAX;
    std::vector<EnginePacket> batch;
    uint64_t size = 0;
    size_t taken = 0;
    // Takes a prefix of the queue. With limit 100 and sizes 60, 50, 30 the first POST carries 60,
    // as 60 + 50 is too much, and the next carries 50 + 30 = 80.
    for (; taken < buffer_.size(); ++taken) {
        uint64_t packetSize = PollingPacketSize(buffer_[taken], options_.version);
        if (packetSize > limit) {
            engine::log::Warning("Socket.IO: dropped a packet larger than the server accepts (" +
                                 std::to_string(packetSize) + " bytes)");
            // The skipped packet still counts in `taken`, so the erase below removes it together
            // with the sent ones.
            continue;
        }
        if (!batch.empty() && size + packetSize > limit) break;
        size += packetSize;
        batch.push_back(std::move(buffer_[taken]));
    }
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(taken));
    if (batch.empty()) return;
    post_ =
        network_.Http(options_.endpoint, "POST", Target("polling", true), EncodePollingPayload(batch, options_.version),
                      [this](HttpResult result) { OnPostDone(std::move(result)); });
}

void EngineSession::OnPostDone(HttpResult result) {
    post_.reset();
    if (result.status != 200) {
        return Fail("transport error", result.status ? "HTTP " + std::to_string(result.status) : result.error);
    }
    if (upgrading_) return MaybeFinishUpgrade();
    Flush();
}

void EngineSession::OnSocketMessage(std::string data, bool binary) {
    EnginePacket packet;
    std::string error;
    if (!DecodeOwnedEnginePacket(std::move(data), binary, options_.version, packet, error)) return Malformed(error);
    // One frame is one packet. Text frames arrive with their UTF-8 checked; polling relies on the
    // default false.
    HandlePacket(std::move(packet), !binary);
}

void EngineSession::HandlePacket(EnginePacket packet, bool utf8Checked) {
    // Updated before the type is looked at, so a noop or a message postpones the silence limit as
    // much as a pong.
    lastReceived_ = clock_.Now();
    if (state_ == State::Opening) {
        if (packet.type != EnginePacketType::Open || packet.binary) return Malformed("first packet is not open");
        return HandleOpen(packet.data);
    }
    switch (packet.type) {
        case EnginePacketType::Open:
            return Malformed("open packet in an open session");
        case EnginePacketType::Close:
            return Fail("transport close");
        case EnginePacketType::Ping:
            return Send(EnginePacket{EnginePacketType::Pong, std::move(packet.data), false});
        case EnginePacketType::Pong:
            if (options_.version == EioVersion::V3) {
                pingOutstanding_ = false;
                // The next ping counts from the pong's arrival, not from the last ping: with 300
                // ms and a pong at 0.375 s it is due at 0.675 s.
                nextPingAt_ = lastReceived_ + handshake_.pingIntervalMs / 1000.0;
            }
            return;
        case EnginePacketType::Message:
            return listener_.OnEngineMessage(std::move(packet.data), packet.binary, utf8Checked && !packet.binary);
        case EnginePacketType::Upgrade:
        case EnginePacketType::Noop:
            return;
    }
}

void EngineSession::HandleOpen(const std::string& json) {
    std::string error;
    if (!DecodeHandshake(json, handshake_, error)) return Malformed(error);
    // Open is set before the callback so that packets the listener sends from it are not held back
    // as in Opening. The listener may also call Close(), hence the second test of state_.
    state_ = State::Open;
    nextPingAt_ = lastReceived_ + handshake_.pingIntervalMs / 1000.0;
    listener_.OnEngineOpen();
    if (state_ != State::Open) return;
    Flush();
    bool canUpgrade =
        std::find(handshake_.upgrades.begin(), handshake_.upgrades.end(), "websocket") != handshake_.upgrades.end();
    // HandleOpen() runs at most once per session, so a failed probe is not tried again.
    if (!onWebSocket_ && options_.transports == TransportMode::PollingThenWebSocket && canUpgrade) StartProbe();
}

void EngineSession::StartProbe() {
    probeOpen_ = false;
    probeEvents_ = std::make_unique<SocketEvents>(*this, true);
    probe_ = network_.OpenWebSocket(options_.endpoint, Target("websocket", true), *probeEvents_);
}

void EngineSession::OnProbeMessage(std::string data, bool binary) {
    EnginePacket packet;
    std::string error;
    if (upgrading_ || binary || !DecodeEnginePacket(data, false, options_.version, packet, error) ||
        packet.type != EnginePacketType::Pong || packet.data != "probe") {
        engine::log::Info("Socket.IO: unexpected answer to the WebSocket probe; staying on polling");
        return AbandonProbe();
    }
    lastReceived_ = clock_.Now();
    upgrading_ = true;
    MaybeFinishUpgrade();
}

// Called after the probe's answer, after a GET and after a POST, because any of them may be the
// last to finish. While something is still in flight the call does nothing.
void EngineSession::MaybeFinishUpgrade() {
    if (!upgrading_ || poll_ || post_ || !probe_ || state_ != State::Open) return;
    probe_->Send("5", false);
    socket_ = std::move(probe_);
    // The listener object moves along with the socket that reports to it, and must switch roles so
    // that a later close is fatal instead of a quiet return to polling.
    socketEvents_ = std::move(probeEvents_);
    socketEvents_->MakeMain();
    onWebSocket_ = true;
    upgrading_ = false;
    Flush();
}

void EngineSession::AbandonProbe() {
    // The listener object may be the caller: keep it until the session goes.
    probe_.reset();
    if (probeEvents_) retiredEvents_.push_back(std::move(probeEvents_));
    if (!upgrading_) return;
    upgrading_ = false;
    if (state_ != State::Open) return;
    // The GET may have finished during the pause without a successor; if it is still out,
    // OnPollDone() starts the next one.
    if (!poll_) StartPoll();
    Flush();
}

void EngineSession::Tick() {
    if (state_ != State::Open) return;
    double now = clock_.Now();
    double dead = (handshake_.pingIntervalMs + handshake_.pingTimeoutMs) / 1000.0;
    // With 300 and 200 ms, silence is fatal after 0.5 s. The pong has its own deadline because
    // other packets renew lastReceived_: after a ping at 0.3 s, a message at 0.4 s moves the first
    // limit to 0.9 s, but the pong is still due by 0.5 s.
    if (now - lastReceived_ >= dead || (pingOutstanding_ && now >= pongDeadline_)) {
        return Fail("ping timeout", "nothing received from the server in time");
    }
    if (options_.version == EioVersion::V3 && !pingOutstanding_ && now >= nextPingAt_) {
        pingOutstanding_ = true;
        pongDeadline_ = now + handshake_.pingTimeoutMs / 1000.0;
        Send(EnginePacket{EnginePacketType::Ping, std::string(), false});
    }
}

void EngineSession::Close(std::string lastMessage) {
    if (state_ == State::Closed) return;
    if (state_ == State::Open) {
        if (!lastMessage.empty()) buffer_.push_back(EnginePacket{EnginePacketType::Message, std::move(lastMessage)});
        if (onWebSocket_) {
            Flush();  // the WebSocket sends what is queued before its close frame
        } else {
            // buffer_ now holds the waiting packets, the last message and the close packet. The
            // request is not kept in post_, so the resets below do not cancel it.
            buffer_.push_back(EnginePacket{EnginePacketType::Close, std::string(), false});
            network_.HttpFireAndForget(options_.endpoint, Target("polling", true),
                                       EncodePollingPayload(buffer_, options_.version));
        }
    }
    state_ = State::Closed;
    poll_.reset();
    post_.reset();
    socket_.reset();
    probe_.reset();
    buffer_.clear();
}

void EngineSession::Fail(const std::string& reason, const std::string& detail) {
    if (state_ == State::Closed) return;
    engine::log::Warning("Socket.IO: connection lost (" + reason + (detail.empty() ? "" : ": " + detail) + ")");
    // Together with the test above this makes the end happen once: a nested Fail(), Send() or
    // Close() returns at once.
    state_ = State::Closed;
    poll_.reset();
    post_.reset();
    socket_.reset();
    probe_.reset();
    buffer_.clear();
    // Last, so that the listener finds the session fully closed. socketEvents_ is kept because one
    // of its methods may be the caller.
    listener_.OnEngineClose(reason, detail);
}

void EngineSession::Malformed(const std::string& what) {
    ReportMalformed("Engine.IO", what);
    Fail(std::string(kParseErrorReason), what);
}

}  // namespace net::socketio::internal
