/*
 * Keeps one socket connection for the process, sends requests over it as JSON text and logs what
 * the connection reports. Start makes the connection through the given factory, publishes it in
 * SocketManager and attaches the logging handlers; Shutdown undoes this. Pump, Emit and
 * SocketSubscriptions reach the connection through that pointer and cope with it being null. The
 * Send overloads turn a request into its wire text and pass it to Emit, which logs a masked copy
 * and emits the real text. SocketSubscriptions remembers event names rather than handlers, because
 * the connection removes handlers by name.
 */
#include "core/socket_manager.h"

#include "core/game_data.h"
#include "core/json_parser.h"
#include "engine/platform/log.h"
#include "engine/platform/reachability.h"

namespace game {

using net::json::JsonValue;

// A borrowed pointer to what Owned() holds. Start and Shutdown change the two together, and null
// means there is nothing to pump or emit on.
SocketConnection* SocketManagerInstance::SocketManager = nullptr;
engine::Listeners<> SocketManagerInstance::OnSocketDisconnected;
std::function<std::unique_ptr<SocketConnection>(std::unique_ptr<SocketConnection>)>
    SocketManagerInstance::WrapConnection;

namespace {

std::unique_ptr<SocketConnection>& Owned() {
    static std::unique_ptr<SocketConnection> connection;
    return connection;
}

// The id counts only while ReachabilitySource() is not null: Shutdown tests the source, and this
// value is left stale afterwards.
int& ReachabilityListener() {
    static int id = 0;
    return id;
}
engine::Reachability*& ReachabilitySource() {
    static engine::Reachability* source = nullptr;
    return source;
}

// A connection event's first argument for the log: a JSON string as itself, else its JSON text.
std::string FirstArg(const SocketArgs& args) {
    // Without arguments the log line simply ends after its prefix; text that does not parse as
    // JSON is logged as it arrived.
    if (args.empty()) return {};
    auto value = JsonValue::Parse(args[0]);
    return value ? value->AsText() : args[0];
}

// "notify-all" is only logged, here, for the life of the connection. A table subscribes it too
// while shown, and hiding it removes every handler of the name: SocketSubscriptions puts this
// one back then.
void SubscribeNotifyAllLog(SocketConnection& s) {
    s.On(events::kNotifyAll, [](const SocketArgs& args) {
        engine::log::Info("Notify-All " + JsonParser::ForLog(args.empty() ? "" : args[0]));
    });
}

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

std::string MaskSecrets(std::string_view json) {
    return JsonParser::MaskSecrets(json);
}

bool SocketManagerInstance::Start(const Factory& factory, engine::Reachability* reachability) {
    const std::string& url = GameData::socketProductionUrl;
    if (!url.starts_with("https://")) {
        engine::log::Error("Production URL must be HTTPS.");
        return false;
    }
    // A second Start first drops the previous connection and its reachability listener, so two are
    // never held at once.
    Shutdown();
    engine::log::Info("Start connecting to server...");
    Owned() = factory(url, SocketOptions{});
    // Wrapping comes before the pointer is published and the handlers are added, so both belong to
    // the outer connection and a wrapper sees all the traffic.
    if (Owned() && WrapConnection) Owned() = WrapConnection(std::move(Owned()));
    SocketManager = Owned().get();
    if (SocketManager == nullptr) return false;

    // The factory may already have begun connecting, but handlers run during Pump, so those added
    // here still hear the first events.
    SocketConnection& s = *SocketManager;
    s.On(socket_events::kConnect, [](const SocketArgs&) { engine::log::Info("Socket Connected."); });
    s.On(socket_events::kDisconnect, [](const SocketArgs&) {
        engine::log::Error("Socket disconnected.");
        OnSocketDisconnected.Notify();
    });
    // Sets the flag and leaves it set: the handler for "reconnected" below only logs.
    s.On(socket_events::kReconnecting, [](const SocketArgs&) {
        GameData::IsReconnect = true;
        bool open = SocketManager != nullptr && SocketManager->IsOpen();
        engine::log::Error(std::string("Socket IO Reconnecting...") + TrueFalse(open));
    });
    s.On(socket_events::kReconnectAttempt, [](const SocketArgs&) { engine::log::Info("Reconnect Attempts..."); });
    s.On(socket_events::kReconnectFailed, [](const SocketArgs&) { engine::log::Info("Reconnect Failed."); });
    s.On(socket_events::kReconnectError,
         [](const SocketArgs& args) { engine::log::Info("Reconnect error : " + FirstArg(args)); });
    s.On(socket_events::kError,
         [](const SocketArgs& args) { engine::log::Error("Socket IO Error : " + FirstArg(args)); });
    s.On(socket_events::kReconnected, [](const SocketArgs&) { engine::log::Info("Socket IO Reconnected."); });
    SubscribeNotifyAllLog(s);

    if (reachability != nullptr) {
        ReachabilitySource() = reachability;
        ReachabilityListener() = reachability->AddListener([](const engine::NetworkState& state) {
            if (!state.error.empty()) engine::log::Warning(state.error);
            engine::log::Info(std::string("Internet Connected : ") + TrueFalse(state.connected));
        });
    }
    return true;
}

void SocketManagerInstance::Shutdown() {
    if (ReachabilitySource() != nullptr) {
        ReachabilitySource()->RemoveListener(ReachabilityListener());
        ReachabilitySource() = nullptr;
    }
    // Cleared before the connection is destroyed, so code that runs during its destruction finds
    // null, not a half-destroyed object. Listeners of OnSocketDisconnected and WrapConnection stay
    // in place.
    SocketManager = nullptr;
    Owned().reset();
}

void SocketManagerInstance::Pump() {
    if (SocketManager != nullptr) SocketManager->Pump();
}

std::string SocketManagerInstance::WireText(const CommonRequest& request) {
    return JsonParser::CreateJsonObject(request).ToJson();
}
std::string SocketManagerInstance::WireText(const DrawCardRequest& request) {
    return JsonParser::CreateJsonObject(request).ToJson();
}
std::string SocketManagerInstance::WireText(const LoginRequest& request) {
    return JsonParser::CreateJsonObject(request).ToJson();
}

void SocketManagerInstance::Send(const CommonRequest& request, std::string_view logPrefix) {
    Emit(WireText(request), logPrefix);
}
void SocketManagerInstance::Send(const DrawCardRequest& request, std::string_view logPrefix) {
    Emit(WireText(request), logPrefix);
}
void SocketManagerInstance::Send(const LoginRequest& request, std::string_view logPrefix) {
    Emit(WireText(request), logPrefix);
}

// The prefix decides whether the request is logged; masking works on a copy, and `text` goes out
// unaltered. The log line is written before the null check, so a request that cannot be sent is
// still logged.
void SocketManagerInstance::Emit(std::string text, std::string_view logPrefix) {
    if (!logPrefix.empty()) engine::log::Info(std::string(logPrefix) + MaskSecrets(text));
    if (SocketManager == nullptr) {
        engine::log::Warning("Request not sent: the socket connection was never started.");
        return;
    }
    SocketManager->Emit(events::kRpc, text);
}

void SocketSubscriptions::On(std::string_view event, SocketHandler handler) {
    using namespace socket_events;
    for (const char* reserved : {kConnect, kDisconnect, kError, kReconnecting, kReconnectAttempt, kReconnectFailed,
                                 kReconnectError, kReconnected}) {
        if (event == reserved) {
            engine::log::Error("A screen may not subscribe \"" + std::string(event) +
                               "\" through SocketSubscriptions: use SocketManagerInstance::OnSocketDisconnected.");
            return;
        }
    }
    if (SocketManagerInstance::SocketManager == nullptr) {
        engine::log::Warning("Socket handler for \"" + std::string(event) +
                             "\" dropped: the connection was never started.");
        return;
    }
    SocketManagerInstance::SocketManager->On(event, std::move(handler));
    // Each name is kept once, though each call adds a handler: two calls for "notify" give two
    // handlers and one name, and a single Off removes both.
    for (const std::string& name : names_) {
        if (name == event) return;
    }
    names_.emplace_back(event);
}

void SocketSubscriptions::OffAll() {
    if (SocketConnection* s = SocketManagerInstance::SocketManager) {
        for (const std::string& name : names_) {
            s->Off(name);
            // Must follow Off, which has just removed the owner's log handler with the screen's;
            // subscribing earlier would lose the new one too.
            if (name == events::kNotifyAll) SubscribeNotifyAllLog(*s);
        }
    }
    names_.clear();
}

}  // namespace game
