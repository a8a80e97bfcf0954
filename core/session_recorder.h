// Records a session (session_record.h) at the seams the game's traffic and input pass through:
// the socket connection's event delivery and emits (a SocketConnection wrapped around whichever
// transport the build has), ApiClient's requests and completions, the event system's input and
// the automation's typing and toggles, the application's pause and resume.
//
//   SessionRecorder recorder({.header = {...}, .now = [&] { return rt.Time().unscaledTime; },
//                             .inFrame = [&] { return rt.InFrame(); }, .file = "session.jsonl"});
//   recorder.Install(rt.Events());     // before the network starts: the connection is wrapped
//   ... recorder.SaveBuffer(dir / "session-....jsonl", error);   // the last five minutes
//
// Always on: the client keeps the last `bufferSeconds` of lines in memory (bounded) whether or
// not a file is written. A saved buffer that starts mid-session begins with the snapshot the
// client's holder (SetSnapshotSource) gave at that point: the buffer is cut at snapshots only,
// so it holds at most bufferSeconds plus the snapshot interval; where the client can give no
// snapshot for long (the slot scene), lines older than twice bufferSeconds plus the interval are
// dropped anyway, and that buffer replays from its first line, without a snapshot.
// Every text is masked (SecretMasker) before it becomes a line: no secret reaches the file or
// the buffer.
#pragma once

#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "core/session_record.h"
#include "core/socket_connection.h"
#include "engine/platform/input.h"
#include "net/http/http_client.h"

namespace engine {
class EventSystem;
class Node;
}  // namespace engine

namespace game::record {

struct RecorderOptions {
    Header header;
    std::function<double()> now;    ///< the client's time, seconds since start
    std::function<bool()> inFrame;  ///< true while a frame runs (its network pump)
    std::string file;               ///< also write every line here (--record); "" for the buffer alone
    double bufferSeconds = 300;     ///< what the bug-report buffer keeps
    double snapshotSeconds = 30;    ///< how often a snapshot is taken for the buffer to start from
};

class SessionRecorder {
  public:
    explicit SessionRecorder(RecorderOptions options);
    ~SessionRecorder();  ///< writes "end" to the file
    SessionRecorder(const SessionRecorder&) = delete;
    SessionRecorder& operator=(const SessionRecorder&) = delete;

    /// The recorder the seams write to (null: none). Install sets it, the destructor clears it.
    static SessionRecorder* Current();
    /// Becomes Current(), wraps the connection SocketManagerInstance makes from now on, watches
    /// ApiClient and `events`.
    void Install(engine::EventSystem& events);
    /// False with the reason when the --record file could not be opened.
    bool FileOk(std::string& error) const;

    /// What the client holds now, as a JSON object's text (masked here), or "" when a replay could
    /// not start from here (mid-round at a table); `roundStart` says a table's round is starting.
    /// The snapshot line adds the last login reply ("login") and the room's last "look" ("look").
    void SetSnapshotSource(std::function<std::string(bool roundStart)> source) { snapshotSource_ = std::move(source); }

    // ---- the seams
    void Socket(std::string_view event, const SocketArgs& args);
    void Sent(std::string_view event, std::string_view jsonArgument);
    uint64_t Request(const net::http::Request& request);
    void Answer(uint64_t id, const net::http::Response& response);
    void Input(const engine::InputEvent& event, engine::EventSystem& events);
    void SetText(const engine::Node& field, std::string_view text);
    void Toggle(const engine::Node& toggle, bool on);
    void Pause(bool paused);
    void Window(int w, int h);
    /// A screenshot was taken, saved under `fileName` (no folder).
    void Screenshot(std::string_view fileName);
    /// Once a frame: takes the buffer's snapshot when it is due and flushes the file now and then.
    void Tick();

    /// Writes the buffer (header, the oldest kept snapshot, what followed, "end") to `path`.
    bool SaveBuffer(const std::string& path, std::string& error);
    /// The buffer's lines (header first), as SaveBuffer would write them.
    std::string BufferText();

  private:
    void Add(Entry entry);
    /// Puts a line in the buffer and cuts the buffer to its bound.
    void Keep(double t, bool snapshot, std::string line);
    void TakeSnapshot(double now, bool roundStart);

    RecorderOptions options_;
    SecretMasker masker_;
    std::ofstream file_;
    std::string fileError_;
    struct Line {
        double t;
        bool snapshot;
        std::string text;
    };
    std::deque<Line> buffer_;
    uint64_t firstLine_ = 0;         ///< the number of buffer_'s first line since the start
    std::deque<uint64_t> snapshots_;  ///< the numbers of the snapshot lines in buffer_, in order
    std::function<std::string(bool)> snapshotSource_;
    std::string lastLogin_;  ///< the last login reply, masked
    std::string lastLook_;   ///< the room's last "look" payload, masked
    double nextSnapshot_ = 0;
    double lastFlush_ = 0;
    uint64_t nextRequest_ = 1;
    int inputListener_ = 0;
    engine::EventSystem* events_ = nullptr;
};

/// The connection `inner` with every delivered event and every emit recorded on Current().
std::unique_ptr<SocketConnection> RecordingConnection(std::unique_ptr<SocketConnection> inner);

}  // namespace game::record
