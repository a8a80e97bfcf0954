/*
 * Turns one line of text into a checked Command or an error message. ParseCommand parses the JSON,
 * finds the row of kSpecs that "cmd" names, and lets that row's bits decide which getters of
 * Fields run. The getters fill the Command and share one error slot that keeps the first failure,
 * so reading can go on after an error without losing it. The check for unknown keys comes last,
 * because it relies on the keys the getters asked for.
 */
#include "engine/automation/command.h"

#include <simdjson.h>

#include <array>
#include <cctype>
#include <cmath>
#include <initializer_list>
#include <vector>

namespace engine::automation {

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// Which fields a command takes. A node may be named by path or by name, so "node" stands for the
// three fields path, name and index.
enum Field : unsigned {
    kNode = 1 << 0,
    kOptionalPath = 1 << 1,
    kText = 1 << 2,
    kOptionalText = 1 << 3,
    kKey = 1 << 4,
    kDxDy = 1 << 5,
    kSeconds = 1 << 6,
    kOn = 1 << 7,
    kOptionalActive = 1 << 8,
    kTimeout = 1 << 9,
    kFile = 1 << 10,
    kNetwork = 1 << 11,
};

struct Spec {
    std::string_view name;
    CommandKind kind;
    unsigned fields;
};

// ParseCommand searches this table by name and CommandName by kind. A new command needs a row
// here; a new sort of field also needs a bit in Field and a branch in ParseCommand.
constexpr std::array kSpecs{
    Spec{"tree", CommandKind::Tree, kOptionalPath},
    Spec{"node", CommandKind::Node, kNode},
    Spec{"click", CommandKind::Click, kNode},
    Spec{"type", CommandKind::Type, kNode | kText},
    Spec{"key", CommandKind::Key, kKey},
    Spec{"drag", CommandKind::Drag, kNode | kDxDy | kSeconds},
    Spec{"toggle", CommandKind::Toggle, kNode | kOn},
    Spec{"advance", CommandKind::Advance, kSeconds},
    Spec{"wait", CommandKind::Wait, kSeconds},
    Spec{"waitfor", CommandKind::WaitFor, kNode | kOptionalActive | kOptionalText | kTimeout},
    Spec{"pause", CommandKind::Pause, 0},
    Spec{"resume", CommandKind::Resume, 0},
    Spec{"network", CommandKind::Network, kNetwork},
    Spec{"log", CommandKind::Log, 0},
    Spec{"stats", CommandKind::Stats, 0},
    Spec{"screenshot", CommandKind::Screenshot, kFile},
    Spec{"savesession", CommandKind::SaveSession, 0},
    Spec{"replay", CommandKind::Replay, 0},
    Spec{"quit", CommandKind::Quit, 0},
};

std::string CommandList() {
    std::string out;
    for (const Spec& s : kSpecs) {
        if (!out.empty()) out += ", ";
        out += s.name;
    }
    return out;
}

// Reads the fields of one object, remembering which were used so that the rest can be reported.
class Fields {
  public:
    Fields(simdjson::dom::object object, std::string_view cmd) : object_(object), cmd_(cmd) {}

    // Does not mark the key as used: a getter still has to ask for it, or CheckAllUsed refuses it.
    bool Has(std::string_view key) {
        element e;
        return object_[key].get(e) == simdjson::SUCCESS;
    }
    // True does not prove that the key was there: an absent optional key also gives true, with
    // `out` unchanged, unless an error is already stored. Callers that must know ask Has.
    bool String(std::string_view key, std::string& out, bool required) {
        element e;
        if (!Find(key, e, required)) return !required && error_.empty();
        std::string_view s;
        if (e.get_string().get(s) != simdjson::SUCCESS) return Fail(key, "must be a string");
        out.assign(s);
        return true;
    }
    bool Number(std::string_view key, double& out, bool required) {
        element e;
        if (!Find(key, e, required)) return !required && error_.empty();
        if (!e.is_number()) return Fail(key, "must be a number");
        double v = 0;
        int64_t i = 0;
        uint64_t u = 0;
        if (e.get_double().get(v) == simdjson::SUCCESS)
            out = v;
        else if (e.get_int64().get(i) == simdjson::SUCCESS)
            out = double(i);
        else if (e.get_uint64().get(u) == simdjson::SUCCESS)
            out = double(u);
        return true;
    }
    bool Seconds(std::string_view key, double& out) {
        if (!Number(key, out, true)) return false;
        // With kMaxSeconds at 3600, 0 and 3600 pass while -1 and 3600.5 fail. `out` already holds
        // the refused value by then, so callers must heed the error.
        if (!std::isfinite(out) || out < 0 || out > kMaxSeconds)
            return Fail(key, "must be between 0 and " + std::to_string(int(kMaxSeconds)) + " seconds");
        return true;
    }
    bool Bool(std::string_view key, bool& out, bool required) {
        element e;
        if (!Find(key, e, required)) return !required && error_.empty();
        if (e.get_bool().get(out) != simdjson::SUCCESS) return Fail(key, "must be true or false");
        return true;
    }
    bool Index(std::string_view key, std::optional<int>& out) {
        element e;
        if (!Find(key, e, false)) return error_.empty();
        int64_t v = 0;
        // The range is tested on the 64-bit value, before narrowing to int could change it.
        // simdjson treats 1.0 as a double, so that is refused too.
        if (e.get_int64().get(v) != simdjson::SUCCESS || v < 0 || v > 1000000)
            return Fail(key, "must be a whole number from 0");
        out = int(v);
        return true;
    }
    /// Fails on a key that no getter asked for.
    bool CheckAllUsed() {
        // For {"cmd":"wait","seconds":1,"x":2}, used_ holds "seconds", "cmd" passes by name, and
        // "x" fails.
        for (auto [key, value] : object_) {
            bool known = key == "cmd";
            for (auto& u : used_) known = known || u == key;
            if (!known) return Fail(key, "is not a field of " + std::string(cmd_));
        }
        return true;
    }
    // Returns false so that a getter can report and return in one statement. Once error_ is set,
    // later messages are dropped.
    bool Fail(std::string_view key, std::string message) {
        if (error_.empty()) error_ = "\"" + std::string(key) + "\" " + std::move(message);
        return false;
    }
    void SetError(std::string message) {
        if (error_.empty()) error_ = std::move(message);
    }
    const std::string& error() const { return error_; }

  private:
    bool Find(std::string_view key, element& e, bool required) {
        // Recorded even when the key is absent: used_ lists what the command may take, not what
        // the line gave.
        used_.emplace_back(key);
        if (object_[key].get(e) == simdjson::SUCCESS) return true;
        if (required) Fail(key, "is missing (" + std::string(cmd_) + " needs it)");
        return false;
    }
    simdjson::dom::object object_;
    std::string_view cmd_;
    std::vector<std::string> used_;
    std::string error_;
};

// Asks for all three keys before checking how they combine, so that CheckAllUsed knows them and a
// wrong type is reported first. Presence comes from Has, since String also returns true for an
// absent key.
void ReadNode(Fields& f, NodeRef& node, std::string_view cmd) {
    bool hasPath = f.Has("path"), hasName = f.Has("name");
    f.String("path", node.path, false);
    f.String("name", node.name, false);
    f.Index("index", node.index);
    if (!f.error().empty()) return;
    if (hasPath && hasName) return f.SetError(std::string(cmd) + " takes \"path\" or \"name\", not both");
    if (!hasPath && !hasName) return f.SetError(std::string(cmd) + " needs \"path\" or \"name\"");
    if (hasPath && node.path.empty()) return (void)f.Fail("path", "is empty");
    if (hasName && node.name.empty()) return (void)f.Fail("name", "is empty");
    if (hasPath && node.index) f.SetError("\"index\" goes with \"name\", not with \"path\"");
}

}  // namespace

// The view points at a literal, so it stays valid for the whole run. A kind without a row gives
// "?".
std::string_view CommandName(CommandKind kind) {
    for (const Spec& s : kSpecs)
        if (s.kind == kind) return s.name;
    return "?";
}

ParsedCommand ParseCommand(std::string_view line) {
    // Until a row of kSpecs is found, command.kind stays at its default Tree, so callers must look
    // at the error before the kind.
    ParsedCommand out;
    simdjson::dom::parser parser;
    // simdjson may read past the end of its input, hence the padded copy. Elements refer to memory
    // the parser owns, so strings are copied into `out` before the parser goes away.
    simdjson::padded_string padded(line);
    element root;
    if (parser.parse(padded).get(root) != simdjson::SUCCESS) {
        out.error = "not JSON: send one JSON object per line, such as {\"cmd\":\"tree\"}";
        return out;
    }
    simdjson::dom::object object;
    if (root.get_object().get(object) != simdjson::SUCCESS) {
        out.error = "not a JSON object: send {\"cmd\":...}";
        return out;
    }
    element cmdValue;
    if (object["cmd"].get(cmdValue) != simdjson::SUCCESS) {
        out.error = "\"cmd\" is missing; commands: " + CommandList();
        return out;
    }
    std::string_view cmd;
    if (cmdValue.get_string().get(cmd) != simdjson::SUCCESS) {
        out.error = "\"cmd\" must be a string; commands: " + CommandList();
        return out;
    }
    const Spec* spec = nullptr;
    for (const Spec& s : kSpecs)
        if (s.name == cmd) spec = &s;
    if (!spec) {
        out.error = "unknown cmd \"" + std::string(cmd) + "\"; commands: " + CommandList();
        return out;
    }

    Command& c = out.command;
    c.kind = spec->kind;
    Fields f(object, spec->name);
    const unsigned fields = spec->fields;
    if (fields & kNode) ReadNode(f, c.node, spec->name);
    if (fields & kOptionalPath) {
        f.String("path", c.node.path, false);
    }
    if (fields & (kText | kOptionalText)) {
        std::string text;
        // Decides whether c.text gets a value: waitfor without "text" leaves it unset, while
        // "text":"" stores an empty string.
        bool has = f.Has("text");
        if (f.String("text", text, fields & kText) && has) c.text = std::move(text);
    }
    if (fields & kKey) {
        if (f.String("key", c.key, true)) {
            if (auto canonical = CanonicalKey(c.key))
                c.key = *canonical;
            else
                f.Fail("key",
                       "names no key the client knows (\"A\"..\"Z\", \"0\"..\"9\", \"Escape\", "
                       "\"Backspace\", \"Return\", \"Tab\", \"Left\", \"Right\", \"Delete\", \"Home\", \"End\")");
        }
    }
    if (fields & kDxDy) {
        if (f.Number("dx", c.dx, true) && !std::isfinite(c.dx)) f.Fail("dx", "must be finite");
        if (f.Number("dy", c.dy, true) && !std::isfinite(c.dy)) f.Fail("dy", "must be finite");
    }
    if (fields & kSeconds) f.Seconds("seconds", c.seconds);
    if (fields & kOn) f.Bool("on", c.on, true);
    // When the key is absent, c.active keeps its default of true.
    if (fields & kOptionalActive) f.Bool("active", c.active, false);
    if (fields & kTimeout) f.Seconds("timeout", c.timeout);
    if (fields & kFile) {
        if (f.String("file", c.file, true) && c.file.empty()) f.Fail("file", "is empty");
    }
    if (fields & kNetwork) {
        const bool hasConnected = f.Has("connected"), hasProbe = f.Has("probe");
        if (hasConnected == hasProbe) {
            f.SetError("network takes \"connected\" (true or false) or \"probe\":\"system\", one of the two");
        } else if (hasConnected) {
            bool connected = false;
            if (f.Bool("connected", connected, true)) c.connected = connected;
        } else {
            // c.connected stays without a value on this path, which is how a Command asks for the
            // system's probe.
            std::string probe;
            if (f.String("probe", probe, true) && probe != "system")
                f.Fail("probe", "must be \"system\" (the system's interface probe)");
        }
    }
    // Has to follow the branches above, as their getters fill used_. It cannot replace an earlier
    // message.
    f.CheckAllUsed();
    out.error = f.error();
    return out;
}

std::optional<std::string> CanonicalKey(std::string_view key) {
    if (key.size() == 1) {
        // The cast matters: std::isalpha and its kin are undefined for negative values other than
        // EOF, and a plain char can be negative from 0x80 up.
        unsigned char ch = static_cast<unsigned char>(key[0]);
        if (std::isalpha(ch)) return std::string(1, char(std::toupper(ch)));
        if (std::isdigit(ch)) return std::string(1, char(ch));
        return std::nullopt;
    }
    static constexpr std::string_view kNamed[] = {"Escape", "Backspace", "Return", "Tab", "Left",
                                                  "Right",  "Delete",    "Home",   "End"};
    // Compared exactly, so "escape" names no key; case is folded for single letters alone.
    for (std::string_view k : kNamed)
        if (k == key) return std::string(k);
    return std::nullopt;
}

}  // namespace engine::automation
