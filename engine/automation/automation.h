// The automation mode: a running client driven by one JSON command per line, answered by exactly
// one JSON line per command ({"ok":true,...} or {"ok":false,"error":"..."}). End-to-end tests and
// scripts use it; the command table is in command.h, node addressing and the node shape in
// node_query.h.
//
//   class ClientHost : public automation::Host { ... };    // the app's frame loop
//   automation::Automation automation(runtime, app, host, [](std::string_view line) {
//       std::fwrite(line.data(), 1, line.size(), stdout); std::fputc('\n', stdout); std::fflush(stdout);
//   });
//   automation.Poll(reader);                                // between frames, once per frame
//   if (automation.Finished()) return automation.ExitCode();
//
// Commands are handled between frames. Those that take time (advance, wait, waitfor, drag, key)
// keep the frame loop running through Host::RunFrame until they are done, then answer; the
// network is pumped and frames are drawn meanwhile, and a window close ends them early.
//
// Time:
//   - advance (virtual clock only) runs frames back to back until that much client time passed.
//   - waitfor and wait on the virtual clock run frames paced to real time at most 1:1: a frame is
//     run only while client time lags the real time since the command began. Network replies take
//     real time to arrive, so a client-side time-out (a 5 s entry time-out, say) cannot fire
//     before the reply it waits for had the real time to come. waitfor's "timeout" is client
//     time; wait's "seconds" is real time. With the real clock both are real time.
//   - drag runs a press at the node's centre, moves each frame along the way, and a release at the
//     end after "seconds" of client time (the virtual clock steps one frame per frame).
//   - key is delivered in the next frame (so Update sees it), answered after that frame.
//   - Between commands the virtual clock stands still: no frames run while the client is idle.
//
// stats answers what a long session must not pile up, so a script can compare one round with a
// later one: {"nodes", "behaviours", "routines", "tweens", "frames"} from the runtime (every node
// and behaviour of the loaded scenes, hidden ones included; routines not yet ended; running
// tweens; frames run), and whatever the host adds (the client: socket handlers, memory, frame
// times).
//
// savesession and replay are the host's: the session buffer saved (the answer names its "file"),
// and a replay's comparison so far ("compared", "expected", "atEnd", "endTime", "difference").
//
// network replaces the reachability watcher's probe ({"connected":false} reports a lost network
// from the next frame on, once a second, until told otherwise; {"probe":"system"} gives the
// system's interface probe back), so the connectivity notice can be driven on a machine whose
// network stays up.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/automation/command.h"
#include "engine/automation/line_reader.h"
#include "engine/base/json_writer.h"
#include "engine/platform/application.h"
#include "engine/platform/input.h"
#include "engine/platform/reachability.h"
#include "engine/ui/runtime.h"

namespace engine::automation {

/// What the automation needs from the client's frame loop.
class Host {
  public:
    virtual ~Host() = default;
    /// Runs one whole frame: platform events and queued input, the runtime's frame, drawing.
    virtual void RunFrame() = 0;
    /// Seconds on a steady real-time clock.
    virtual double RealTime() = 0;
    /// Sleeps until `realTime` (RealTime's scale) at most; may return earlier.
    virtual void SleepUntil(double realTime) = 0;
    /// Delivers `event` in the next frame's input phase (keys also reach the Keyboard).
    virtual void QueueInput(InputEvent event) = 0;
    /// Draws the current scenes into a PNG at `file`; false with `error` on failure.
    virtual bool SaveScreenshot(const std::string& file, std::string& error) = 0;
    /// Adds the host's own members to the answer of "stats" (keys and values, in an open object).
    virtual void WriteStats(JsonWriter& out) {}
    /// "savesession": saves the session buffer, adding where ("file") to the answer; false with
    /// `error` when it could not.
    virtual bool SaveSession(JsonWriter& out, std::string& error) {
        error = "this client keeps no session buffer";
        return false;
    }
    /// "replay": the replay's comparison so far; false with `error` when no replay runs.
    virtual bool WriteReplay(JsonWriter& out, std::string& error) {
        error = "this client is not replaying a session";
        return false;
    }
};

class Automation {
  public:
    using Output = std::function<void(std::string_view line)>;

    /// `output` receives each answer line (without newline) and must flush it.
    Automation(Runtime& runtime, Application& app, Host& host, Output output);

    /// Reads and handles every complete line `reader` has; at the end of input, Finished().
    void Poll(LineReader& reader);
    /// Handles one line and answers it (tests call this directly).
    void HandleLine(std::string_view line);

    /// True after `quit` or the end of input: the client exits with ExitCode().
    bool Finished() const { return finished_; }
    int ExitCode() const { return 0; }

    /// Real seconds between frames when pacing (1 / 60).
    double frameInterval = 1.0 / 60;
    /// The watcher whose probe "network" replaces (the client sets its own); null: refused.
    Reachability* reachability = nullptr;
    /// Called after "type" (with its text) and "toggle" (with "1" or "0") changed a node outside
    /// the input path, so that a session recording sees them.
    std::function<void(CommandKind kind, Node& node, const std::string& value)> onInputCommand;

  private:
    using Answer = std::function<void(JsonWriter&)>;
    void Ok(const Answer& fields = {});
    void Fail(std::string_view error);
    void Run(const Command& c);
    Node* Target(const Command& c, std::string& error);
    std::string CheckUsable(Node* node, std::string_view what);

    void Advance(double seconds);
    void Wait(double seconds);
    void WaitFor(const Command& c);
    void Drag(const Command& c);
    void Key(const std::string& key);
    /// Runs one frame and sleeps to keep real-time frames `frameInterval` apart. False when the
    /// client was asked to quit meanwhile.
    bool PacedFrame(double& nextFrame);
    /// Runs one frame on the virtual clock; false when it did not move (frames are stopped).
    bool ClockFrame(VirtualClock& clock);
    bool Quitting() const { return app_.QuitRequested(); }

    Runtime& runtime_;
    Application& app_;
    Host& host_;
    Output output_;
    bool finished_ = false;
};

}  // namespace engine::automation
