/*
 * Keeps slot reports from the moment they are sent until a reply settles them, so that a lost
 * connection does not lose them. Send queues a report and emits it if a connection is open; a
 * reply takes it off the queue and goes on to the listener. A disconnect marks the queued reports
 * as no longer under way, and ResendAfterSignIn then emits them again for the same player. All of
 * it works on one process-wide state, with no locking.
 */
#include "core/slot_reports.h"

#include <deque>
#include <random>

#include "core/socket_manager.h"
#include "engine/platform/log.h"
#include "net/json/json_value.h"

namespace game {

namespace {

struct Report {
    std::string id, uid, event, text;
    bool onLink = false;  ///< sent on the connection that is open now
};

struct State {
    std::deque<Report> reports;  ///< unanswered, oldest first
    // Set by Send even when nothing could be emitted; OnReply compares against it to tell the
    // listener whether the latest report was answered.
    std::string newestId;
    SlotReports::ReplyListener listener;
    SocketConnection* subscribed = nullptr;
    int disconnectListener = 0;
    uint64_t counter = 0;
    std::string prefix;
};

State& S() {
    static State state;
    return state;
}

// "report_id" of the reply's "message" (the reply is a JSON text inside a string, or an object).
std::string ReplyId(const SocketArgs& args) {
    if (args.empty()) return {};
    auto value = net::json::JsonValue::Parse(args[0]);
    if (value && value->IsString()) value = net::json::JsonValue::Parse(value->StringView());
    if (!value || !value->IsObject()) return {};
    const net::json::JsonValue& id = (*value)["message"]["report_id"];
    return id.IsString() ? std::string(id.StringView()) : std::string();
}

// A reply with an id settles that report; one without an id settles the oldest report sent on the
// open connection. With 4 and 5 queued, a reply to 4 removes it with `latest` false, and one to 5
// gives true. A repeated reply finds nothing, yet still reaches the listener, with false.
void OnReply(const SocketArgs& args) {
    State& s = S();
    const std::string id = ReplyId(args);
    auto it = s.reports.begin();
    if (!id.empty()) {
        while (it != s.reports.end() && it->id != id) ++it;
    } else {
        while (it != s.reports.end() && !it->onLink) ++it;
    }
    bool latest = false;
    if (it != s.reports.end()) {
        latest = it->id == s.newestId;
        s.reports.erase(it);
    }
    if (s.listener) {
        s.listener(args, latest);
    } else {
        engine::log::Info("Slot report answered with the machine closed: " + (args.empty() ? std::string() : args[0]));
    }
}

// Handlers belong to a connection, so they are added again when the connection object changes; the
// disconnect listener is added once and serves later connections too.
void EnsureSubscribed() {
    State& s = S();
    SocketConnection* socket = SocketManagerInstance::SocketManager;
    if (!socket || s.subscribed == socket) return;
    s.subscribed = socket;
    socket->On(kSlotEventResponse, OnReply);
    socket->On(kFortuneWheelEventResponse, OnReply);
    if (s.disconnectListener == 0)
        s.disconnectListener = SocketManagerInstance::OnSocketDisconnected.Add([] {
            for (Report& r : S().reports) r.onLink = false;  // their replies, if any, are lost
        });
}

}  // namespace

std::string SlotReports::NewId() {
    State& s = S();
    if (s.prefix.empty()) {
        std::random_device device;
        std::uniform_int_distribution<uint64_t> pick;
        s.prefix = std::to_string(pick(device) % 1000000000000ull);
    }
    return s.prefix + "-" + std::to_string(++s.counter);
}

// Makes the next NewId return exactly `id`: "9081726354-4" stores the count 3, which NewId raises
// to 4. State is written only after every check, so a malformed id changes nothing.
void SlotReports::ContinueIdsFrom(std::string_view id) {
    const size_t dash = id.rfind('-');
    if (dash == std::string_view::npos || dash == 0) return;
    uint64_t n = 0;
    const std::string_view digits = id.substr(dash + 1);
    // Eighteen digits stay below 2^64, so the sum below can't overflow.
    if (digits.empty() || digits.size() > 18) return;
    for (char c : digits) {
        if (c < '0' || c > '9') return;
        n = n * 10 + uint64_t(c - '0');
    }
    if (n == 0) return;
    State& s = S();
    s.prefix = std::string(id.substr(0, dash));
    s.counter = n - 1;
}

void SlotReports::Send(std::string id, std::string uid, std::string event, std::string text) {
    EnsureSubscribed();
    State& s = S();
    // Copied before `id` is moved into the report on the next line.
    s.newestId = id;
    Report r{std::move(id), std::move(uid), std::move(event), std::move(text)};
    SocketConnection* socket = SocketManagerInstance::SocketManager;
    if (socket && socket->IsOpen()) {
        socket->Emit(r.event, r.text);
        r.onLink = true;
    } else {
        engine::log::Warning("Slot report kept for the next sign-in (no connection): " + r.text);
    }
    s.reports.push_back(std::move(r));
}

void SlotReports::SetListener(ReplyListener listener) {
    EnsureSubscribed();
    S().listener = std::move(listener);
}

void SlotReports::ResendAfterSignIn(const std::string& uid) {
    EnsureSubscribed();
    State& s = S();
    SocketConnection* socket = SocketManagerInstance::SocketManager;
    // Oldest first, so reports go out in the order they were made. Those already sent on this
    // connection are skipped, which avoids sending them twice. Without an open connection the
    // player's reports simply stay queued.
    for (auto it = s.reports.begin(); it != s.reports.end();) {
        if (it->uid != uid) {
            engine::log::Warning("Slot report of another player dropped: " + it->text);
            it = s.reports.erase(it);
            continue;
        }
        if (!it->onLink && socket && socket->IsOpen()) {
            engine::log::Info("Slot report sent again after the sign-in: " + it->text);
            socket->Emit(it->event, it->text);
            it->onLink = true;
        }
        ++it;
    }
}

std::size_t SlotReports::Unanswered() {
    return S().reports.size();
}

void SlotReports::Reset() {
    State& s = S();
    // Must come before the state is cleared, since the number needed to remove the listener is
    // lost with it.
    if (s.disconnectListener != 0) SocketManagerInstance::OnSocketDisconnected.Remove(s.disconnectListener);
    // The prefix and count survive, so ids made after a reset don't repeat earlier ones.
    const std::string prefix = s.prefix;
    const uint64_t counter = s.counter;
    s = State{};
    s.prefix = prefix;
    s.counter = counter;
}

}  // namespace game
