/*
 * Runs the Socket.IO client: it opens a session, turns engine messages into packets, and hands the
 * results to handlers. Callbacks from the engine arrive inside Poll, Wait or Tick and only change
 * state or append to queue_; handlers run later, from Deliver at the end of Pump. A failed or
 * closed session is moved to retired_ and replaced after a back-off delay kept in reconnectAt_.
 * Two shared guards make re-entry from handlers workable: epoch_ marks server deliveries outdated
 * by Close, and alive_ tells the frames on the stack that the Manager is gone.
 */
#include "net/socketio/manager.h"

#include <string>

#include "engine/platform/log.h"
#include "net/socketio/internal/engine_session.h"
#include "net/socketio/internal/network.h"

namespace net::socketio {

namespace {

// Names the Manager queues itself. HandlePacket refuses them from the server and Emit refuses them
// from the caller, so a handler of "connect" can rely on it being a real change of connection
// state.
constexpr std::string_view kLocalEvents[] = {"connect",         "disconnect",        "error",
                                             "connect_error",   "reconnect_attempt", "reconnecting",
                                             "reconnect_error", "reconnect_failed",  "reconnected"};

std::string Placeholder(size_t num) {
    return R"({"_placeholder":true,"num":)" + std::to_string(num) + "}";
}

}  // namespace

// Only these three exact spellings match; on false, out keeps its former value.
bool ParseTransports(std::string_view text, Transports& out) {
    if (text == "polling")
        out = Transports::Polling;
    else if (text == "websocket")
        out = Transports::WebSocket;
    else if (text == "polling,websocket")
        out = Transports::PollingThenWebSocket;
    else
        return false;
    return true;
}

Arguments& Arguments::Binary(std::string bytes) {
    // The cached parse belongs to the argument that was last until now, so it must not outlive
    // this append.
    lastParsed_.Clear();
    // The number is taken before the bytes are appended, so it is their index: with one attachment
    // already stored, the placeholder says "num":1 and Attachment(1) finds the bytes.
    json_.push_back(Placeholder(attachments_.size()));
    attachments_.push_back(std::move(bytes));
    return *this;
}

// Forwards the engine's callbacks to the Manager's private methods, so the listener interface
// stays out of the public class. The Manager owns this object, which keeps the plain reference
// valid.
class Manager::EngineEvents final : public internal::EngineListener {
  public:
    explicit EngineEvents(Manager& manager) : manager_(manager) {}
    void OnEngineOpen() override { manager_.OnEngineOpen(); }
    void OnEngineMessage(std::string data, bool binary, bool utf8Checked) override {
        manager_.OnEngineMessage(std::move(data), binary, utf8Checked);
    }
    void OnEngineClose(const std::string& reason, const std::string& detail) override {
        manager_.OnEngineClose(reason, detail);
    }

  private:
    Manager& manager_;
};

// Unusable settings do not throw: the reason is kept in urlError_ and Connect reports it. A clock
// or random source passed in stays owned by the caller and must outlive the Manager. The back-off
// reads options_, not the parameter, which has been moved from by then.
Manager::Manager(std::string url, Options options, Environment environment)
    : url_(std::move(url)),
      options_(std::move(options)),
      clock_(environment.clock),
      random_(environment.random),
      network_(std::move(environment.network)),
      engineEvents_(std::make_unique<EngineEvents>(*this)),
      backoff_(options_.reconnectionDelay, options_.reconnectionDelayMax, options_.randomizationFactor) {
    if (!clock_) {
        ownClock_ = std::make_unique<SteadyClock>();
        clock_ = ownClock_.get();
    }
    if (!random_) {
        ownRandom_ = std::make_unique<DefaultRandom>();
        random_ = ownRandom_.get();
    }
    if (!ParseEndpoint(url_, endpoint_, urlError_)) {
        urlError_ = "cannot use the URL \"" + url_ + "\": " + urlError_;
    } else if (options_.protocol != 3 && options_.protocol != 4) {
        urlError_ = "protocol must be 3 or 4, not " + std::to_string(options_.protocol);
    } else if (!options_.auth.empty() && (options_.protocol != 4 || !IsValidJson(options_.auth))) {
        urlError_ = "auth must be a JSON object and needs protocol 4";
    }
    // Runs even when an earlier check failed, and a bad header replaces the earlier message. A
    // colon in a name is refused because in an HTTP header line the first colon ends the name.
    for (const auto& [name, value] : options_.headers) {
        if (name.empty() || !IsSafeHeaderText(name) || !IsSafeHeaderText(value) ||
            name.find(':') != std::string::npos) {
            urlError_ = "header \"" + name + "\" has characters a header may not hold";
        }
    }
    if (!network_) {
        network_ =
            internal::MakeTlsNetwork(internal::TlsSettings{options_.caFile, options_.headers, options_.maxPayload});
    }
    // Comes last because an attempt needs the network and the checked endpoint. Handlers can still
    // be added after construction without missing anything, since events wait in queue_ until
    // Pump.
    if (options_.autoConnect) Connect();
}

// A handler may destroy the Manager while Pump and Deliver are on the stack. Each holds its own
// copy of the alive_ pointer, so the flag outlives the object and tells them to return without
// touching a member.
Manager::~Manager() {
    *alive_ = false;
    // Sessions were built on *network_, so they go before it.
    engine_.reset();
    retired_.clear();
    network_.reset();
}

const char* Manager::TransportName() const {
    return engine_ ? engine_->TransportName() : "";
}

// ---------------------------------------------------------------------------------------------
// Connection lifecycle

void Manager::Connect() {
    // The error is queued, not called directly, so even a Connect made before any handler exists
    // is reported at the next Pump.
    if (!urlError_.empty()) {
        engine::log::Error("Socket.IO: " + urlError_);
        Queue("error", {JsonQuote(urlError_)});
        return;
    }
    closedByUser_ = false;
    // With a reconnection already scheduled, calling Connect does not shorten the wait; it only
    // lifts the effect of an earlier Close.
    if (engine_ || reconnectAt_) return;
    backoff_.Reset();
    StartAttempt();
}

void Manager::StartAttempt() {
    internal::EngineOptions engineOptions;
    engineOptions.version = options_.protocol == 3 ? EioVersion::V3 : EioVersion::V4;
    engineOptions.transports = options_.transports == Transports::Polling ? internal::TransportMode::Polling
                               : options_.transports == Transports::WebSocket
                                   ? internal::TransportMode::WebSocket
                                   : internal::TransportMode::PollingThenWebSocket;
    engineOptions.endpoint = endpoint_;
    engineOptions.query = options_.query;
    // A packet still waiting for attachments from the previous session must not take up the first
    // binary message of this one.
    assembler_.Reset();
    // The deadline runs until the namespace is connected, not just until the engine opens. With a
    // time-out of 20 and a start at 100, CheckTimers gives up from 120 on.
    connectDeadline_ = clock_->Now() + options_.timeout;
    // engine_ is set before Open because SendPacket and Drop do nothing while it is null.
    engine_ = std::make_unique<internal::EngineSession>(*network_, *clock_, std::move(engineOptions), *engineEvents_);
    engine_->Open();
}

void Manager::Close() {
    closedByUser_ = true;
    reconnectAt_.reset();
    ++epoch_;  // what arrived but was not yet delivered belongs to the session being closed
    if (engine_) {
        // The goodbye packet is sent only if the namespace was connected; otherwise the engine is
        // closed with an empty text.
        engine_->Close(connected_ ? EncodeSocketPacket(SocketPacket{SocketPacketType::Disconnect}) : std::string());
        retired_.push_back(std::move(engine_));
    }
    acks_.clear();
    assembler_.Reset();
    backoff_.Reset();
    if (connected_) {
        connected_ = false;
        // Queued after the epoch change and not marked as coming from the server, so it is still
        // delivered while server events already in the queue are skipped.
        Queue("disconnect", {JsonQuote("io client disconnect")});
    }
}

// Common end of a session that was not closed by the user. The session is retired, not destroyed,
// because this may run inside one of its own callbacks. closeEngine is false when the engine
// itself reported the close. The epoch stays the same, so events that arrived before the drop are
// still delivered, ahead of "disconnect".
void Manager::Drop(const std::string& reason, bool closeEngine, std::string failureJson) {
    // A session is dropped once; a further failure report finds no engine and queues nothing.
    if (!engine_) return;
    if (closeEngine) engine_->Close();
    retired_.push_back(std::move(engine_));
    assembler_.Reset();
    acks_.clear();
    if (connected_) {
        connected_ = false;
        Queue("disconnect", {JsonQuote(reason)});
    } else {
        // The attempt count tells a failed first connection (0, "error") from a failed
        // reconnection ("reconnect_error"). It must be read before ScheduleReconnect below changes
        // it.
        Queue(backoff_.Attempts() > 0 ? "reconnect_error" : "error",
              {failureJson.empty() ? JsonQuote(reason) : std::move(failureJson)});
    }
    if (!closedByUser_ && options_.reconnection) ScheduleReconnect();
}

void Manager::ScheduleReconnect() {
    // With a limit of 2, the failure of attempt 2 finds a count of 2 and ends the series.
    // reconnectAt_ then stays empty, so a later Connect can start afresh. A limit of 0 skips this
    // test.
    if (options_.reconnectionAttempts != 0 && backoff_.Attempts() >= options_.reconnectionAttempts) {
        Queue("reconnect_failed", {});
        backoff_.Reset();
        return;
    }
    reconnectAt_ = clock_->Now() + backoff_.NextDelay(random_->Next());
}

void Manager::CheckTimers() {
    // Tick can report a close and so empty engine_, which is why the pointer is tested again
    // below.
    if (engine_) engine_->Tick();
    double now = clock_->Now();
    if (engine_ && !connected_ && now >= connectDeadline_) {
        engine::log::Warning("Socket.IO: no connection within the connect time-out");
        Drop("timeout", true, {});
    }
    if (reconnectAt_ && now >= *reconnectAt_) {
        // Cleared before the attempt starts, since a set value means "waiting". Both events are
        // queued first so that they precede whatever the attempt itself reports.
        reconnectAt_.reset();
        std::string attempt = std::to_string(backoff_.Attempts());
        Queue("reconnect_attempt", {attempt});
        Queue("reconnecting", {attempt});
        StartAttempt();
    }
}

void Manager::Pump() {
    if (pumping_) return;  // a handler that pumps gets nothing new: order would break
    pumping_ = true;
    // A local copy, because alive_ itself is gone if a handler destroys the Manager.
    auto alive = alive_;
    network_->Poll();
    // No engine callback is on the stack here, so sessions retired during Poll or by an earlier
    // Close can be destroyed. One that CheckTimers or a handler retires below stays until the next
    // Pump.
    retired_.clear();
    CheckTimers();
    Deliver();
    // pumping_ is a member, so it may be reset only if the object still exists.
    if (!*alive) return;
    pumping_ = false;
}

void Manager::Wait(double seconds) {
    if (pumping_) return;  // inside a handler: waiting would hold up the deliveries behind it
    pumping_ = true;       // the engine's callbacks queue what came; only Pump() delivers it
    // No handler runs in here, so the Manager cannot be destroyed by one and alive_ needs no
    // check. Timers are not looked at either: a long wait delays time-outs and reconnections until
    // the next Pump.
    network_->Wait(seconds);
    pumping_ = false;
}

// ---------------------------------------------------------------------------------------------
// Engine.IO events (inside Network::Poll, Network::Wait or Tick)

void Manager::OnEngineOpen() {
    // Protocol 5 (Engine.IO 4) asks for the namespace; a Socket.IO 2 server connects "/" itself.
    if (options_.protocol == 4) {
        SocketPacket connect{SocketPacketType::Connect};
        connect.data = options_.auth;
        SendPacket(connect, {});
    }
}

void Manager::OnEngineMessage(std::string data, bool binary, bool utf8Checked) {
    std::string error;
    auto step = binary ? assembler_.AddBinary(std::move(data), error)
                       : assembler_.AddOwnedText(std::move(data), error, utf8Checked);
    if (step == PacketAssembler::Step::Error) {
        ReportMalformed("Socket.IO", error);
        return Drop(std::string(kParseErrorReason), true, {});
    }
    if (step == PacketAssembler::Step::NeedMore) return;
    // The packet is passed by reference and HandlePacket moves its parts out, so it is used up
    // once the call returns.
    HandlePacket(assembler_.Packet(), std::move(assembler_.Attachments()));
    assembler_.Attachments().clear();
}

void Manager::OnEngineClose(const std::string& reason, const std::string& detail) {
    // The detail reaches handlers only when the connection attempt failed: reason "transport
    // error" with detail "refused" gives "transport error: refused". A connected session reports
    // the bare reason in "disconnect".
    Drop(reason, false, detail.empty() ? std::string() : JsonQuote(reason + ": " + detail));
}

void Manager::HandlePacket(SocketPacket& packet, std::vector<std::string> attachments) {
    if (packet.nsp != "/") return;  // only the default namespace is used
    switch (packet.type) {
        case SocketPacketType::Connect: {
            // A repeated CONNECT must not announce the connection twice.
            if (connected_) return;
            connected_ = true;
            // Read before the reset, which would lose it. If the third attempt succeeds, handlers
            // see "reconnected" with 3, then "connect", and the next drop starts again from the
            // shortest delay.
            uint32_t attempts = backoff_.Attempts();
            backoff_.Reset();
            if (attempts > 0) Queue("reconnected", {std::to_string(attempts)});
            Queue("connect", {});
            return;
        }
        case SocketPacketType::Disconnect:
            return Drop("io server disconnect", true, {});
        case SocketPacketType::ConnectError:
            engine::log::Warning("Socket.IO: the server refused the connection: " + packet.data);
            // The server's data is JSON already and is passed on unquoted; only the fallback text
            // needs quoting. Drop receives its own copy, because it resets the assembler that
            // holds this packet.
            return Drop("connect error", true, packet.data.empty() ? JsonQuote("connect error") : packet.data);
        case SocketPacketType::Event:
        case SocketPacketType::BinaryEvent: {
            // Events that come before the namespace is connected are ignored.
            if (!connected_) return;
            if (ReservedLocalName(packet.event)) {
                engine::log::Warning("Socket.IO: ignored a server event named \"" + packet.event +
                                     "\" (the name of a connection event)");
                return;
            }
            Delivery delivery;
            delivery.event = std::move(packet.event);
            delivery.args = Arguments(std::move(packet.args), std::move(attachments), std::move(packet.parsed));
            delivery.ackId = packet.ackId;
            // Stamped on arrival, so Deliver can tell whether Close was called between arrival and
            // delivery.
            delivery.epoch = epoch_;
            delivery.fromServer = true;
            queue_.push_back(std::move(delivery));
            return;
        }
        case SocketPacketType::Ack:
        case SocketPacketType::BinaryAck: {
            auto it = acks_.find(packet.ackId);
            // An unknown id, or a second answer to the same one, is ignored.
            if (it == acks_.end()) return;
            Delivery delivery;
            // The callback leaves acks_ as soon as its answer arrives. A drop after that clears
            // only the callbacks still unanswered, so this one is still called, unless Close
            // changes the epoch first.
            delivery.ack = std::move(it->second);
            acks_.erase(it);
            delivery.args = Arguments(std::move(packet.args), std::move(attachments));
            delivery.epoch = epoch_;
            delivery.fromServer = true;
            queue_.push_back(std::move(delivery));
            return;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Emitting and delivering

void Manager::SendPacket(const SocketPacket& packet, const std::vector<std::string>& attachments) {
    if (!engine_) return;
    // The text part goes first and announces how many binary messages follow; the attachments must
    // come right after it, in placeholder order, for the receiver to match them.
    engine_->Send(EnginePacket{EnginePacketType::Message, EncodeSocketPacket(packet), false});
    for (const auto& bytes : attachments) engine_->Send(EnginePacket{EnginePacketType::Message, bytes, true});
}

void Manager::Emit(std::string_view event, const Arguments& args, AckHandler ack) {
    if (event.empty() || IsReservedEventName(event) || ReservedLocalName(event)) {
        engine::log::Warning("Socket.IO: cannot emit an event named \"" + std::string(event) +
                             "\": the name is empty or reserved");
        return;
    }
    if (!connected_) {
        engine::log::Warning("Socket.IO: not connected; dropped \"" + std::string(event) +
                             "\" (emits are not kept for a later connection)");
        return;
    }
    if (args.Attachments().size() > kMaxAttachments) {
        engine::log::Warning("Socket.IO: dropped \"" + std::string(event) + "\": more than " +
                             std::to_string(kMaxAttachments) + " binary arguments");
        return;
    }
    // One bad argument drops the whole event; nothing has been sent or registered at this point.
    for (const auto& json : args.Json()) {
        if (!IsValidJson(json)) {
            engine::log::Warning("Socket.IO: dropped \"" + std::string(event) + "\": an argument is not valid JSON");
            return;
        }
    }
    SocketPacket packet;
    bool binary = !args.Attachments().empty();
    packet.type = binary ? SocketPacketType::BinaryEvent : SocketPacketType::Event;
    packet.attachments = static_cast<uint32_t>(args.Attachments().size());
    packet.event.assign(event);
    packet.args = args.Json();
    if (ack) {
        // Ids are taken only after the checks above, so a dropped emit leaves no callback pending.
        // The counter is not reset on reconnection, so an id from an earlier session is not used
        // again.
        packet.ackId = nextAckId_++;
        acks_[packet.ackId] = std::move(ack);
    }
    SendPacket(packet, args.Attachments());
}

// Queues an event of the Manager's own. fromServer stays false, which exempts it from the epoch
// check in Deliver.
void Manager::Queue(std::string_view event, std::vector<std::string> argsJson) {
    Delivery delivery;
    delivery.event.assign(event);
    delivery.args = Arguments(std::move(argsJson));
    delivery.epoch = epoch_;
    queue_.push_back(std::move(delivery));
}

void Manager::Deliver() {
    auto alive = alive_;
    // Handlers may append to the queue; what they add, such as the "disconnect" from a Close, is
    // delivered in this same loop. Each entry is taken off before its handlers run.
    while (!queue_.empty()) {
        Delivery delivery = std::move(queue_.front());
        queue_.pop_front();
        // An event stamped 0 is skipped once Close has raised epoch_ to 1.
        if (delivery.fromServer && delivery.epoch != epoch_) continue;
        if (delivery.ack) {
            delivery.ack(delivery.args);
            if (!*alive) return;
            continue;
        }
        // Handlers are looked up at delivery, not arrival, so one added in between still gets the
        // event. Without any, the event is discarded.
        auto it = handlers_.find(delivery.event);
        if (it == handlers_.end()) continue;
        // Held, not copied: On() copies a list that a delivery holds (see HandlerList), so handlers
        // may add or remove handlers of this very event while it is delivered.
        std::shared_ptr<const HandlerList> snapshot = it->second;
        for (const auto& entry : *snapshot) {
            // Off may have run in an earlier handler of this event; the snapshot still holds the
            // entry, but the flag stops the call.
            if (entry->removed) continue;
            if (delivery.fromServer && delivery.epoch != epoch_) break;  // closed by a handler
            entry->fn(delivery.args);
            if (!*alive) return;
        }
    }
}

bool Manager::ReservedLocalName(std::string_view name) const {
    for (auto reserved : kLocalEvents) {
        if (name == reserved) return true;
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Handlers

void Manager::On(std::string_view event, Handler handler) {
    // An empty function would throw when called, so it is not stored.
    if (!handler) return;
    auto& list = handlers_[std::string(event)];
    // A count above one means Deliver is walking this list, and appending could move its elements
    // under the loop. The copy duplicates the pointers, not the entries; the new handler is first
    // called at the next delivery.
    if (!list)
        list = std::make_shared<HandlerList>();
    else if (list.use_count() > 1)
        list = std::make_shared<HandlerList>(*list);  // a delivery in progress keeps the old one
    list->push_back(std::make_shared<HandlerEntry>(HandlerEntry{std::move(handler)}));
}

void Manager::Off(std::string_view event) {
    auto it = handlers_.find(std::string(event));
    if (it == handlers_.end()) return;
    // Erasing the list alone would not stop a delivery in progress. Entries are shared between a
    // list and its copies, so the mark is seen there even if On replaced the list meanwhile.
    for (auto& entry : *it->second) entry->removed = true;
    handlers_.erase(it);
}

namespace {

// The Manager queues the attempt as plain decimal text, so "3" gives 3; text that does not start
// with a number gives 0.
uint32_t AttemptOf(const Arguments& args) {
    return args.empty() ? 0 : static_cast<uint32_t>(std::strtoul(args[0].c_str(), nullptr, 10));
}
std::string TextOf(const Arguments& args) {
    // The value need not be a JSON string: a refused namespace passes on whatever JSON the server
    // sent.
    return args.empty() ? std::string() : JsonStringOrText(args[0]);
}

}  // namespace

// This and the wrappers below register through On, so they share its order of calls, and Off with
// the event name removes them along with handlers added directly.
void Manager::OnConnect(std::function<void()> handler) {
    On("connect", [h = std::move(handler)](const Arguments&) { h(); });
}
void Manager::OnDisconnect(std::function<void(const std::string&)> handler) {
    On("disconnect", [h = std::move(handler)](const Arguments& a) { h(TextOf(a)); });
}
void Manager::OnError(std::function<void(const std::string&)> handler) {
    On("error", [h = std::move(handler)](const Arguments& a) { h(TextOf(a)); });
}
void Manager::OnReconnectAttempt(std::function<void(uint32_t)> handler) {
    On("reconnect_attempt", [h = std::move(handler)](const Arguments& a) { h(AttemptOf(a)); });
}
void Manager::OnReconnecting(std::function<void(uint32_t)> handler) {
    On("reconnecting", [h = std::move(handler)](const Arguments& a) { h(AttemptOf(a)); });
}
void Manager::OnReconnectError(std::function<void(const std::string&)> handler) {
    On("reconnect_error", [h = std::move(handler)](const Arguments& a) { h(TextOf(a)); });
}
void Manager::OnReconnectFailed(std::function<void()> handler) {
    On("reconnect_failed", [h = std::move(handler)](const Arguments&) { h(); });
}
void Manager::OnReconnected(std::function<void(uint32_t)> handler) {
    On("reconnected", [h = std::move(handler)](const Arguments& a) { h(AttemptOf(a)); });
}

}  // namespace net::socketio
