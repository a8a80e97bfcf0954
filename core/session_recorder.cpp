/*
 * Records what a client receives, sends and gets as input, as lines of JSON. Connection and
 * HttpWatch sit in the game's socket and HTTP traffic and report to the current SessionRecorder;
 * input comes through a listener added by Install. Secrets are masked first, then Add stamps the
 * entry, writes it to the file if one is open and hands the line to Keep, which holds a sliding
 * buffer in memory. Tick has to be called regularly for the timed snapshots and file flushes.
 * SaveBuffer can write the buffer out while recording goes on.
 */
#include "core/session_recorder.h"

#include <set>

#include "core/api_client.h"
#include "core/notify_router.h"
#include "core/socket_manager.h"
#include "engine/base/json_writer.h"
#include "engine/platform/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/event_system.h"

namespace game::record {

namespace {

SessionRecorder*& CurrentRecorder() {
    static SessionRecorder* current = nullptr;
    return current;
}

bool IsPassword(const engine::Node& node) {
    const auto* field = node.GetComponent<engine::InputField>();
    return field && field->contentType == engine::InputField::ContentType::Password;
}

class Connection final : public SocketConnection {
  public:
    explicit Connection(std::unique_ptr<SocketConnection> inner) : inner_(std::move(inner)) {}

    // One recording handler per event name, ahead of the game's handlers of that name, so each
    // delivery is recorded once, before anything it causes.
    void On(std::string_view event, SocketHandler handler) override {
        std::string name(event);
        if (watched_.insert(name).second) {
            // Looks the recorder up at delivery instead of capturing it, so a connection that
            // outlives the recorder just records nothing.
            inner_->On(event, [name](const SocketArgs& args) {
                if (SessionRecorder* r = SessionRecorder::Current()) r->Socket(name, args);
            });
        }
        inner_->On(event, std::move(handler));
    }
    void Off(std::string_view event) override {
        inner_->Off(event);
        // Forgetting the name makes the next On for it register a recording handler again, ahead
        // of the game's.
        watched_.erase(std::string(event));
    }
    void Emit(std::string_view event, std::string_view jsonArgument) override {
        if (SessionRecorder* r = SessionRecorder::Current()) r->Sent(event, jsonArgument);
        inner_->Emit(event, jsonArgument);
    }
    bool IsOpen() const override { return inner_->IsOpen(); }
    void Pump() override { inner_->Pump(); }
    std::size_t HandlerCount() const override { return inner_->HandlerCount() - watched_.size(); }

  private:
    std::unique_ptr<SocketConnection> inner_;
    std::set<std::string, std::less<>> watched_;
};

class HttpWatch final : public api::HttpSeam {
  public:
    // Records the request at once and wraps the completion, so that the answer is recorded under
    // the same id before the game's completion runs and whatever that causes comes later. An empty
    // completion is allowed.
    net::http::Completion Watch(const net::http::Request& request, net::http::Completion completion) override {
        SessionRecorder* r = SessionRecorder::Current();
        if (!r) return completion;
        const uint64_t id = r->Request(request);
        return [id, c = std::move(completion)](const net::http::Response& response) {
            if (SessionRecorder* rec = SessionRecorder::Current()) rec->Answer(id, response);
            if (c) c(response);
        };
    }
};

HttpWatch& TheHttpWatch() {
    static HttpWatch watch;
    return watch;
}

}  // namespace

std::unique_ptr<SocketConnection> RecordingConnection(std::unique_ptr<SocketConnection> inner) {
    return std::make_unique<Connection>(std::move(inner));
}

// An unset clock reads 0 and an unset inFrame reads false, so Add can call both unchecked. If the
// file fails to open, the message waits for FileOk and lines still go to the buffer.
SessionRecorder::SessionRecorder(RecorderOptions options) : options_(std::move(options)) {
    if (!options_.now) options_.now = [] { return 0.0; };
    if (!options_.inFrame) options_.inFrame = [] { return false; };
    if (!options_.file.empty()) {
        file_.open(options_.file, std::ios::binary | std::ios::trunc);
        if (!file_)
            fileError_ = "cannot write the record file \"" + options_.file + "\"";
        else
            file_ << HeaderLine(options_.header) << '\n';
    }
}

SessionRecorder::~SessionRecorder() {
    if (file_.is_open()) {
        file_ << EntryLine({.t = options_.now(), .kind = Kind::End}) << '\n';
        file_.flush();
    }
    // The listener holds this, so it must be removed here; the event system given to Install
    // therefore has to outlive the recorder.
    if (events_) events_->onInput.RemoveListener(inputListener_);
    // A recorder that is no longer the current one leaves the hooks alone, as they now serve
    // another.
    if (CurrentRecorder() == this) {
        CurrentRecorder() = nullptr;
        SocketManagerInstance::WrapConnection = nullptr;
        api::ApiClient::SetSeam(nullptr);
    }
}

SessionRecorder* SessionRecorder::Current() {
    return CurrentRecorder();
}

void SessionRecorder::Install(engine::EventSystem& events) {
    CurrentRecorder() = this;
    SocketManagerInstance::WrapConnection = [](std::unique_ptr<SocketConnection> inner) {
        return RecordingConnection(std::move(inner));
    };
    api::ApiClient::SetSeam(&TheHttpWatch());
    events_ = &events;
    inputListener_ = events.onInput.AddListener([this](const engine::InputEvent& e) { Input(e, *events_); });
}

bool SessionRecorder::FileOk(std::string& error) const {
    error = fileError_;
    return fileError_.empty();
}

// Sets t and pump itself, overwriting what the caller put there. Texts must be masked before this
// call, because the line made here goes out as it is.
void SessionRecorder::Add(Entry entry) {
    entry.t = options_.now();
    entry.pump = options_.inFrame();
    std::string line = EntryLine(entry);
    if (file_.is_open()) file_ << line << '\n';
    Keep(entry.t, entry.kind == Kind::Snapshot, std::move(line));
}

// snapshots_ holds running line numbers, not buffer indexes, so they stay valid when the front is
// cut; subtracting firstLine_ gives the index. With firstLine_ at 100 and 50 lines held, a new
// snapshot gets number 150.
void SessionRecorder::Keep(double t, bool snapshot, std::string line) {
    if (snapshot) snapshots_.push_back(firstLine_ + buffer_.size());
    buffer_.push_back({t, snapshot, std::move(line)});
    // Cut only at a snapshot, so that what is kept can be replayed from its first line: at the
    // newest snapshot that is older than the window, when there is one after the first line.
    const double keepFrom = t - options_.bufferSeconds;
    uint64_t cut = firstLine_;
    // Snapshots are in time order, so the search stops at the first one that is too new. With a
    // window of 60 s and snapshots at 0, 30, 60 and 90, a line at 125 gives keepFrom 65 and the
    // cut falls at 60, which keeps the whole window covered.
    for (uint64_t at : snapshots_) {
        if (at == firstLine_) continue;
        if (buffer_[std::size_t(at - firstLine_)].t > keepFrom) break;
        cut = at;
    }
    // Where no snapshot can be taken for long (the slot scene), the bound still holds: the oldest
    // lines go, and such a buffer replays from its first line without a snapshot.
    const double hardFrom = t - 2 * options_.bufferSeconds - options_.snapshotSeconds;
    while (cut - firstLine_ < buffer_.size() && buffer_[std::size_t(cut - firstLine_)].t < hardFrom) ++cut;
    // The offset is taken from the old firstLine_, so the erase has to come before the update.
    buffer_.erase(buffer_.begin(), buffer_.begin() + std::ptrdiff_t(cut - firstLine_));
    firstLine_ = cut;
    while (!snapshots_.empty() && snapshots_.front() < firstLine_) snapshots_.pop_front();
}

void SessionRecorder::Socket(std::string_view event, const SocketArgs& args) {
    Entry e{.kind = Kind::Socket, .event = std::string(event)};
    // Masked before anything else uses it, so lastLook_ and lastLogin_ hold placeholders too.
    for (const std::string& a : args) e.args.push_back(masker_.MaskJson(a));
    // A table's round start is where a saved buffer can begin: the round is rebuilt from it.
    if (event == events::kNotify && args.size() == 1) {
        const std::string& p = e.args[0];
        // A plain text search for the compact form "e":"look"; the parameter e is the name sought,
        // not the entry. A round start takes its snapshot before the Add below, so the snapshot
        // line precedes the message that starts the round.
        const auto is = [&p](const char* e) { return p.find("\"e\":\"" + std::string(e) + "\"") != std::string::npos; };
        if (is(notify::kGameStart)) TakeSnapshot(options_.now(), true);
        if (is(notify::kLook)) lastLook_ = p;
    }
    if (event == events::kRpcRet && args.size() == 1 && e.args[0].find("\"token\"") != std::string::npos)
        lastLogin_ = e.args[0];
    Add(std::move(e));
}

void SessionRecorder::Sent(std::string_view event, std::string_view jsonArgument) {
    Add({.kind = Kind::Sent, .event = std::string(event), .args = {masker_.MaskJson(jsonArgument)}});
}

uint64_t SessionRecorder::Request(const net::http::Request& request) {
    Entry e{.kind = Kind::Request, .id = nextRequest_++};
    e.method = request.method == net::http::Method::Post ? "POST" : "GET";
    e.url = request.url;
    if (!request.body.empty()) {
        e.body = masker_.MaskJson(request.body);
    } else if (!request.form.empty()) {
        // A copy, because the request itself must go out with its real values. Masking comes
        // before encoding, so that a secret is compared in its plain form and matches the same
        // value seen elsewhere.
        std::vector<net::http::FormField> form = request.form;
        for (auto& f : form)
            if (SecretMasker::IsSecretKey(f.name)) f.value = masker_.MaskText(f.value);
        e.body = net::http::EncodeForm(form);
    }
    const uint64_t id = e.id;
    Add(std::move(e));
    return id;
}

void SessionRecorder::Answer(uint64_t id, const net::http::Response& response) {
    Add({.kind = Kind::Http,
         .id = id,
         .body = masker_.MaskJson(response.body),
         .state = net::http::RequestStateName(response.state),
         .status = response.status});
}

void SessionRecorder::Input(const engine::InputEvent& event, engine::EventSystem& events) {
    // What is typed into a password field is recorded as the field's whole text, masked: the
    // request it ends in then carries the same placeholder.
    engine::InputField* focused = events.focused();
    const bool secret = focused && focused->contentType == engine::InputField::ContentType::Password;
    if (secret && !std::holds_alternative<engine::PointerEvent>(event) &&
        !std::holds_alternative<engine::WheelEvent>(event)) {
        SetText(*focused->node(), focused->text());
        return;
    }
    if (auto* p = std::get_if<engine::PointerEvent>(&event)) {
        const char* action = p->kind == engine::PointerEvent::Kind::Down   ? "down"
                             : p->kind == engine::PointerEvent::Kind::Move ? "move"
                                                                           : "up";
        Add({.kind = Kind::Pointer, .action = action, .x = p->position.x, .y = p->position.y});
    } else if (auto* w = std::get_if<engine::WheelEvent>(&event)) {
        Add({.kind = Kind::Wheel, .x = w->position.x, .y = w->position.y, .dy = w->dy});
    } else if (auto* t = std::get_if<engine::TextInputEvent>(&event)) {
        Add({.kind = Kind::Text, .text = t->text});
    } else if (auto* ed = std::get_if<engine::TextEditingEvent>(&event)) {
        Add({.kind = Kind::Editing, .text = ed->text, .start = ed->start, .length = ed->length});
    } else if (auto* k = std::get_if<engine::KeyEvent>(&event)) {
        Add({.kind = Kind::Key, .text = k->key});
    }
}

void SessionRecorder::SetText(const engine::Node& field, std::string_view text) {
    Add({.kind = Kind::SetText,
         .text = IsPassword(field) ? masker_.MaskText(text) : std::string(text),
         .path = field.Path()});
}

void SessionRecorder::Toggle(const engine::Node& toggle, bool on) {
    Add({.kind = Kind::Toggle, .path = toggle.Path(), .on = on});
}

void SessionRecorder::Pause(bool paused) {
    Add({.kind = paused ? Kind::Pause : Kind::Resume});
}

void SessionRecorder::Window(int w, int h) {
    Add({.kind = Kind::Window, .w = w, .h = h});
}

void SessionRecorder::Screenshot(std::string_view fileName) {
    Add({.kind = Kind::Screenshot, .text = std::string(fileName)});
}

void SessionRecorder::Tick() {
    const double now = options_.now();
    if (now >= nextSnapshot_) TakeSnapshot(now, false);
    // Flushes at most once a second by the recorder's clock; in between, lines may wait in the
    // stream's own buffer.
    if (file_.is_open() && now - lastFlush_ >= 1) {
        file_.flush();
        lastFlush_ = now;
    }
}

void SessionRecorder::TakeSnapshot(double now, bool roundStart) {
    // Set before the source is asked, so one that returns nothing is tried again after
    // snapshotSeconds, not on the next Tick. A round-start snapshot also puts off the timed one.
    nextSnapshot_ = now + options_.snapshotSeconds;
    // Only the buffer needs snapshots: a file recorded from the start replays from its start. A
    // snapshot is also where the buffer may be cut, so one is taken even with nothing to hold.
    std::string client = snapshotSource_ ? snapshotSource_(roundStart) : "{}";
    if (client.empty()) return;
    engine::JsonWriter w;
    // The login and look texts were masked on arrival, so only the client's text is masked here.
    w.BeginObject().Key("client").Raw(masker_.MaskJson(client));
    if (!lastLogin_.empty()) w.Key("login").Raw(lastLogin_);
    if (!lastLook_.empty()) w.Key("look").Raw(lastLook_);
    w.EndObject();
    Entry e{.t = now, .pump = options_.inFrame(), .kind = Kind::Snapshot, .snapshot = w.Text()};
    // Goes to Keep directly, since Add would also write the snapshot to the file; that is why t
    // and pump are filled in by hand above.
    Keep(now, true, EntryLine(e));
}

std::string SessionRecorder::BufferText() {
    std::string text = HeaderLine(options_.header) + "\n";
    for (const Line& l : buffer_) text += l.text + "\n";
    // The end line is added to the text alone, not to the buffer, so recording can go on and be
    // saved again.
    text += EntryLine({.t = options_.now(), .kind = Kind::End}) + "\n";
    return text;
}

bool SessionRecorder::SaveBuffer(const std::string& path, std::string& error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write \"" + path + "\"";
        return false;
    }
    out << BufferText();
    out.flush();
    // Checked again after the flush, because an error such as a full disk may show only once
    // buffered data is written out.
    if (!out) {
        error = "writing \"" + path + "\" failed";
        return false;
    }
    return true;
}

}  // namespace game::record
