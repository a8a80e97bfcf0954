// One line of the automation protocol, parsed and checked. Parsing is strict: a line that is not a
// JSON object, names an unknown command, lacks a field the command needs, gives a field of the
// wrong type or a field the command does not know (a typo such as "timout" would otherwise fall
// back to a default silently) is refused with a message that says what to send instead.
//
//   ParsedCommand p = ParseCommand(R"({"cmd":"click","name":"btnLogin"})");
//   if (!p.ok()) Answer(Error(p.error));
//   else if (p.command.kind == CommandKind::Click) ...
//
// Fields by command (besides "cmd"):
//   tree        optional "path"
//   node, click "path" or "name" (with optional "index" among several shown nodes of that name)
//   type        node, "text"
//   key         "key"
//   drag        node, "dx", "dy", "seconds"
//   toggle      node, "on"
//   advance     "seconds"
//   wait        "seconds"
//   waitfor     node, optional "active" (default true), optional "text", "timeout"
//   network     "connected" (true or false) or "probe" ("system"): one of the two
//   pause, resume, log, stats, quit   nothing
//   screenshot  "file"
//   savesession, replay   nothing (the session buffer saved; the replay's comparison so far)
// Times are seconds, at least 0 and at most kMaxSeconds (a runaway value would hang the client).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine::automation {

enum class CommandKind {
    Tree,
    Node,
    Click,
    Type,
    Key,
    Drag,
    Toggle,
    Advance,
    Wait,
    WaitFor,
    Pause,
    Resume,
    Network,
    Log,
    Stats,
    Screenshot,
    SaveSession,
    Replay,
    Quit,
};

/// The protocol name of a command ("waitfor").
std::string_view CommandName(CommandKind kind);

/// Longest time a command may take or advance, in seconds (one hour).
inline constexpr double kMaxSeconds = 3600;

/// How a command names a node: by path from a scene ("MainGame/UiLogin/btnLogin") or by name.
struct NodeRef {
    std::string path;
    std::string name;
    std::optional<int> index;  ///< with `name`: which of several shown nodes of that name
};

struct Command {
    CommandKind kind = CommandKind::Tree;
    NodeRef node;                     ///< the addressed node; for tree only `path`, possibly empty
    std::optional<std::string> text;  ///< type: the text to set; waitfor: the text to wait for
    std::string key;                  ///< key: "A", "Escape", ...
    double dx = 0;                    ///< drag: design units
    double dy = 0;
    double seconds = 0;  ///< drag, advance, wait
    bool on = false;     ///< toggle
    bool active = true;  ///< waitfor: shown (true) or hidden (false)
    double timeout = 0;  ///< waitfor
    std::string file;    ///< screenshot
    /// network: what the interface probe answers from now on; none gives the system's probe back.
    std::optional<bool> connected;
};

struct ParsedCommand {
    Command command;
    std::string error;  ///< empty when the line was a valid command
    bool ok() const { return error.empty(); }
};

ParsedCommand ParseCommand(std::string_view line);

/// The keys `key` accepts, as the platform names them: "A".."Z", "0".."9", "Escape",
/// "Backspace", "Return", "Tab", "Left", "Right", "Delete", "Home", "End". Letters may be given
/// in lower case. Returns the canonical name, or nothing for an unknown key.
std::optional<std::string> CanonicalKey(std::string_view key);

}  // namespace engine::automation
