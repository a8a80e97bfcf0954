#include "core/session_replay.h"

#include <cstdio>

#include "core/fake_socket_connection.h"
#include "core/slot_reports.h"
#include "core/socket_manager.h"
#include "engine/platform/log.h"

namespace game::record {

namespace {

constexpr double kEpsilon = 1e-6;

SessionReplay*& CurrentReplay() {
    static SessionReplay* current = nullptr;
    return current;
}

std::string Seconds(double t) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f s", t);
    return text;
}

// The in-process connection (the one the tables' tests use), fed by the replay and checking
// what is emitted against it.
class ReplayConnection final : public FakeSocketConnection {
  public:
    void Emit(std::string_view event, std::string_view jsonArgument) override {
        if (SessionReplay* r = SessionReplay::Current()) r->Output(Kind::Sent, event, jsonArgument);
    }
    void Pump() override {
        if (SessionReplay* r = SessionReplay::Current()) r->Pump();
    }
};

ReplayConnection* gConnection = nullptr;

// The path and query of a URL: where the service runs is the replay's business, not the client's.
std::string_view UrlPath(std::string_view url) {
    const std::size_t scheme = url.find("://");
    if (scheme == std::string_view::npos) return url;
    const std::size_t path = url.find('/', scheme + 3);
    return path == std::string_view::npos ? std::string_view("/") : url.substr(path);
}

std::string Described(Kind kind, std::string_view name, std::string_view text) {
    std::string s = std::string(kind == Kind::Sent ? "sent " : "requested ") + std::string(name);
    if (!text.empty()) s += " " + std::string(text);
    return s;
}

bool IsInput(Kind k) {
    switch (k) {
        case Kind::Pointer:
        case Kind::Wheel:
        case Kind::Text:
        case Kind::Editing:
        case Kind::Key:
        case Kind::SetText:
        case Kind::Toggle:
        case Kind::Pause:
        case Kind::Resume:
        case Kind::Window:
        case Kind::Screenshot:
            return true;
        default:
            return false;
    }
}

}  // namespace

SessionReplay::SessionReplay(Record record, std::function<double()> now)
    : record_(std::move(record)), now_(std::move(now)) {
    for (const Entry& e : record_.entries) {
        if (e.kind == Kind::Sent || e.kind == Kind::Request) expected_.push_back(&e);
        if (e.kind == Kind::Request) requestIds_.push_back(e.id);
        recordEnd_ = std::max(recordEnd_, e.t);
    }
    // A record that starts with a snapshot (a saved buffer) is replayed from it.
    if (!record_.entries.empty() && record_.entries.front().kind == Kind::Snapshot) {
        timeBase_ = record_.entries.front().t;
        startSnapshot_ = record_.entries.front().snapshot;
        restoring_ = true;
        cursor_ = 1;
    }
}

void SessionReplay::BeginAt(double now) {
    if (!restoring_) return;
    restoring_ = false;
    timeBase_ = record_.entries.front().t - now;
}

SessionReplay::~SessionReplay() {
    if (CurrentReplay() == this) {
        CurrentReplay() = nullptr;
        api::ApiClient::SetSeam(nullptr);
    }
}

SessionReplay* SessionReplay::Current() {
    return CurrentReplay();
}

void SessionReplay::Install() {
    CurrentReplay() = this;
    // A slot report's id is made once a run from the system's randomness (two runs must never
    // share one): the replay's reports go on from the first id the record sent instead.
    static constexpr std::string_view kReportId = "\"report_id\":\"";
    for (const Entry* e : expected_) {
        if (e->kind != Kind::Sent || e->args.empty()) continue;
        const std::string& text = e->args.front();
        const size_t at = text.find(kReportId);
        if (at == std::string::npos) continue;
        const size_t from = at + kReportId.size(), to = text.find('"', from);
        if (to != std::string::npos) SlotReports::ContinueIdsFrom(std::string_view(text).substr(from, to - from));
        break;
    }
    api::ApiClient::SetSeam(this);
    SocketManagerInstance::Start([](const std::string&, const SocketOptions&) -> std::unique_ptr<SocketConnection> {
        auto c = std::make_unique<ReplayConnection>();
        gConnection = c.get();
        return c;
    });
}

void SessionReplay::SetConnectionOpen(bool open) {
    if (gConnection) gConnection->SetOpen(open);
}

bool SessionReplay::Due(const Entry& e, bool inPump) const {
    const double t = e.t - timeBase_;
    const double now = now_();
    // In a frame's pump: what arrived in a frame at this time. Between frames: what happened
    // after the frame at its time, and anything late.
    if (inPump) return e.pump && t <= now + kEpsilon;
    return t <= now + kEpsilon;
}

void SessionReplay::BetweenFrames() {
    if (restoring_) return;
    while (cursor_ < record_.entries.size() && Due(record_.entries[cursor_], false))
        Deliver(record_.entries[cursor_++]);
}

void SessionReplay::Pump() {
    if (restoring_) return;
    while (cursor_ < record_.entries.size() && Due(record_.entries[cursor_], true)) Deliver(record_.entries[cursor_++]);
}

bool SessionReplay::AtEnd() const {
    return !restoring_ && cursor_ >= record_.entries.size() && now_() + kEpsilon >= EndTime();
}

void SessionReplay::Deliver(const Entry& e) {
    if (e.kind == Kind::Socket) {
        if (!gConnection) return;
        if (e.event == socket_events::kConnect) gConnection->SetOpen(true);
        if (e.event == socket_events::kDisconnect) gConnection->SetOpen(false);
        gConnection->Raise(e.event, SocketArgs(e.args));
    } else if (e.kind == Kind::Http) {
        // An answer to a request made before a buffer began has nobody waiting for it.
        auto it = pending_.find(e.id);
        if (it == pending_.end()) return;
        net::http::Completion completion = std::move(it->second);
        pending_.erase(it);
        net::http::Response r;
        for (auto s :
             {net::http::RequestState::Finished, net::http::RequestState::Error, net::http::RequestState::Aborted,
              net::http::RequestState::ConnectionTimedOut, net::http::RequestState::TimedOut})
            if (e.state == net::http::RequestStateName(s)) r.state = s;
        r.status = e.status;
        r.success = r.state == net::http::RequestState::Finished && e.status >= 200 && e.status < 300;
        r.body = e.body;
        if (r.state != net::http::RequestState::Finished) r.error = "recorded " + e.state;
        if (completion) completion(r);
    } else if (IsInput(e.kind)) {
        if (input_) input_(e);
    }
}

void SessionReplay::Differ(std::string what) {
    if (!difference_.empty()) return;
    difference_ = "at " + Seconds(now_()) + ": " + what;
    engine::log::Error("Replay differs " + difference_);
}

void SessionReplay::Output(Kind kind, std::string_view name, std::string_view text) {
    // The client holds only what the record gave it, so its secrets are placeholders, which
    // masking keeps as they are. A secret that masking changes came from elsewhere: that is a
    // difference, told without the secret.
    SecretMasker masker;
    const std::string masked = masker.MaskJson(text);
    const std::string what = Described(kind, name, masked);
    if (restoring_) {
        engine::log::Info("Replay: not compared (putting the snapshot in place): " + what);
        return;
    }
    if (masked != text) {
        ++compared_;
        Differ(what + " holds a secret that the record never gave");
        return;
    }
    if (compared_ >= expected_.size()) {
        Differ(what + ", beyond the end of the record");
        ++compared_;
        return;
    }
    const Entry& want = *expected_[compared_++];
    const std::string wantName =
        want.kind == Kind::Sent ? want.event : want.method + " " + std::string(UrlPath(want.url));
    const std::string wantText = want.kind == Kind::Sent ? want.args.front() : want.body;
    if (want.kind != kind || wantName != name || wantText != masked) {
        Differ(what + "; the record has " + Described(want.kind, wantName, wantText) + " (at " +
               Seconds(want.t - timeBase_) + ")");
    }
}

std::string SessionReplay::Summary() {
    if (difference_.empty() && AtEnd() && compared_ < expected_.size()) {
        const Entry& want = *expected_[compared_];
        Differ("the client did not send " +
               (want.kind == Kind::Sent ? want.event + " " + want.args.front() : want.method + " " + want.url) +
               " (recorded at " + Seconds(want.t - timeBase_) + ")");
    }
    std::string s = "replay: " + std::to_string(std::min(compared_, expected_.size())) + " of " +
                    std::to_string(expected_.size()) + " sent commands compared";
    if (!startSnapshot_.empty()) s += " (from a snapshot)";
    return difference_.empty() ? s + ", all matched" : s + "; first difference " + difference_;
}

net::http::Completion SessionReplay::Watch(const net::http::Request& request, net::http::Completion completion) {
    std::string body = request.body;
    if (body.empty() && !request.form.empty()) {
        std::vector<net::http::FormField> form = request.form;
        SecretMasker masker;
        for (auto& f : form)
            if (SecretMasker::IsSecretKey(f.name)) f.value = masker.MaskText(f.value);
        body = net::http::EncodeForm(form);
    }
    Output(Kind::Request,
           (request.method == net::http::Method::Post ? "POST " : "GET ") + std::string(UrlPath(request.url)), body);
    return completion;
}

void SessionReplay::Take(net::http::Request, net::http::Completion completion) {
    if (restoring_) return;  // never answered: the record has no such request
    const std::size_t k = requests_++;
    // The k-th request of the replay waits for the answer to the k-th request of the record.
    if (k < requestIds_.size()) pending_[requestIds_[k]] = std::move(completion);
}

}  // namespace game::record
