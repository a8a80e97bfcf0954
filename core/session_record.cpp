/*
 * Turns recorded sessions into text and back, and replaces secrets with numbered placeholders. A
 * record is one JSON object per line: HeaderLine gives the first, EntryLine the rest, and
 * ReadRecord checks and rebuilds them through ReadHeader and ReadEntry. The switches in EntryLine
 * and ReadEntry mirror each other by Kind, so a member added to one must be added to the other
 * under the same key. Masking is a separate step: the line writers store what they are given, so
 * SecretMasker has to run over texts and payloads beforehand.
 */
#include "core/session_record.h"

#include <fstream>
#include <sstream>

#include "engine/base/json_writer.h"
#include "net/json/json_value.h"

namespace game::record {

using net::json::JsonValue;

namespace {

struct KindInfo {
    Kind kind;
    const char* name;
};
// The one table behind both KindName and KindFromName, which keeps the written and the read
// spelling the same. A kind left out would be written as "?" and then refused on reading.
constexpr KindInfo kKinds[] = {
    {Kind::Socket, "socket"},     {Kind::Http, "http"},       {Kind::Sent, "sent"},
    {Kind::Request, "request"},   {Kind::Pointer, "pointer"}, {Kind::Wheel, "wheel"},
    {Kind::Text, "text"},         {Kind::Editing, "editing"}, {Kind::Key, "key"},
    {Kind::SetText, "settext"},   {Kind::Toggle, "toggle"},   {Kind::Pause, "pause"},
    {Kind::Resume, "resume"},     {Kind::Window, "window"},   {Kind::Screenshot, "screenshot"},
    {Kind::Snapshot, "snapshot"}, {Kind::End, "end"},
};

std::optional<Kind> KindFromName(std::string_view name) {
    for (const KindInfo& k : kKinds)
        if (name == k.name) return k.kind;
    return std::nullopt;
}

uint64_t Fnv1a(std::string_view text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

bool AllDigits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// The index after the JSON string token starting at `i` (its opening quote).
std::size_t StringTokenEnd(std::string_view text, std::size_t i) {
    for (++i; i < text.size(); ++i) {
        if (text[i] == '\\') {
            // Steps over the escaped character, so an escaped quote does not end the token: for
            // "a\"b" starting at 0 the result is 6.
            ++i;
        } else if (text[i] == '"') {
            return i + 1;
        }
    }
    // An unterminated string runs to the end of the text, so callers still get an index they can
    // slice with.
    return text.size();
}

std::size_t SkipSpace(std::string_view text, std::size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r' || text[i] == '\n')) ++i;
    return i;
}

}  // namespace

const char* KindName(Kind kind) {
    for (const KindInfo& k : kKinds)
        if (k.kind == kind) return k.name;
    return "?";
}

// ---- masking

bool SecretMasker::IsSecretKey(std::string_view key) {
    return key == "pin" || key == "passwd" || key == "password" || key == "old_password" || key == "new_password" ||
           key == "token";
}

// Numbers values in order of first sight, from 1. The map keeps the hash and the number, not the
// value itself, and a value seen before gets its old number back, so equal secrets can still be
// matched across a record.
int64_t SecretMasker::Index(std::string_view value) {
    auto [it, added] = seen_.try_emplace(Fnv1a(value), int64_t(seen_.size()) + 1);
    return it->second;
}

// Returns "***n", or "-n" for an all-digit text, with n from Index. Texts already in either form
// come back as they are, so masking twice changes nothing more: with a fresh masker "4321" becomes
// "-1", and "-1" stays "-1".
std::string SecretMasker::MaskText(std::string_view text) {
    if (text.starts_with("***") && AllDigits(text.substr(3))) return std::string(text);
    if (text.starts_with("-") && AllDigits(text.substr(1))) return std::string(text);
    const int64_t n = Index(text);
    // A number written as a text keeps looking like one, so the lenient reader still takes it.
    return AllDigits(text) ? "-" + std::to_string(n) : "***" + std::to_string(n);
}

// A single left-to-right scan instead of a parse and rewrite, so everything but the secret values
// keeps its bytes, spacing and member order. With a fresh masker, {"pin":42,"f":"bet"} becomes
// {"pin":-1,"f":"bet"}.
std::string SecretMasker::MaskJson(std::string_view json) {
    // Cheap test first: most payloads hold no secret key at all and are kept byte for byte.
    bool any = false;
    // The entry without an opening quote covers password, old_password and new_password in one
    // search. A key added to IsSecretKey must be found by this list too, or the payload is
    // returned early with the value still in it.
    for (std::string_view k : {"\"pin\"", "\"passwd\"", "password\"", "\"token\""})
        any = any || json.find(k) != std::string_view::npos;
    if (!any) return std::string(json);

    std::string out;
    out.reserve(json.size());
    std::size_t i = 0;
    while (i < json.size()) {
        if (json[i] != '"') {
            out += json[i++];
            continue;
        }
        // Strings are copied as whole tokens, so a brace, colon or key name inside one is not
        // taken for structure.
        const std::size_t end = StringTokenEnd(json, i);
        out.append(json.substr(i, end - i));
        const std::string_view key = json.substr(i + 1, end - i >= 2 ? end - i - 2 : 0);
        i = end;
        const std::size_t colon = SkipSpace(json, i);
        // A string counts as a key only when a colon follows. Otherwise i already stands after the
        // token, and the loop carries on from there.
        if (colon >= json.size() || json[colon] != ':' || !IsSecretKey(key)) continue;
        const std::size_t v = SkipSpace(json, colon + 1);
        out.append(json.substr(i, v - i));
        i = v;
        if (v >= json.size()) break;
        if (json[v] == '"') {
            const std::size_t vEnd = StringTokenEnd(json, v);
            std::string_view token = json.substr(v, vEnd - v);
            // Strips the quotes; a token cut off after its opening quote has length 1 and gives an
            // empty text.
            std::string plain(token.size() >= 2 ? token.substr(1, token.size() - 2) : std::string_view());
            // Escapes are decoded before masking so that one secret gets one number however it was
            // escaped. If the token does not parse, the raw characters are masked instead.
            if (plain.find('\\') != std::string::npos)
                if (auto decoded = JsonValue::Parse(token)) plain = std::string(decoded->StringView());
            engine::JsonWriter w;
            w.String(MaskText(plain));
            out += w.Text();
            i = vEnd;
        } else if (json[v] == '-' || (json[v] >= '0' && json[v] <= '9')) {
            std::size_t vEnd = v;
            while (vEnd < json.size() && std::string_view(",}] \t\r\n").find(json[vEnd]) == std::string_view::npos)
                ++vEnd;
            std::string_view number = json.substr(v, vEnd - v);
            if (number.starts_with("-") && AllDigits(number.substr(1))) {
                out.append(number);  // already a placeholder
            } else {
                // Index is called directly so the result stays a JSON number even for 1.5, which
                // MaskText would turn into a "***" text. The text "42" and the number 42 share one
                // index.
                out += "-" + std::to_string(Index(number));
            }
            i = vEnd;
        }
        // Objects and arrays are walked by the loop; true, false and null say nothing secret.
    }
    return out;
}

// ---- writing

std::string HeaderLine(const Header& h) {
    // ReadHeader needs every member written here, and "protocol" must equal kProtocol for the line
    // to be read back.
    engine::JsonWriter w;
    w.BeginObject().Key("record").String("session").Key("protocol").Int(h.protocol).Key("build").Int(h.build);
    w.Key("seed").Int(int64_t(h.seed)).Key("clock").String(h.virtualClock ? "virtual" : "real");
    w.Key("fps").Int(h.fps).EndObject();
    return w.Text();
}

std::string EntryLine(const Entry& e) {
    engine::JsonWriter w;
    w.BeginObject().Key("t").Double(e.t);
    // Left out when false; ReadEntry treats the member as optional.
    if (e.pump) w.Key("pump").Bool(true);
    w.Key("kind").String(KindName(e.kind));
    switch (e.kind) {
        case Kind::Socket:
            w.Key("event").String(e.event).Key("args").BeginArray();
            // Each argument is already JSON text and goes in unquoted. It must be valid JSON
            // without line breaks, since ReadRecord splits the record at every '\n'.
            for (const std::string& a : e.args) w.Raw(a);
            w.EndArray();
            break;
        case Kind::Sent:
            // Just the first argument is kept. With none, null is written, because ReadEntry
            // insists on "arg" being there; it then reads back as the one argument "null".
            w.Key("event").String(e.event).Key("arg").Raw(e.args.empty() ? std::string_view("null") : e.args[0]);
            break;
        case Kind::Request:
            w.Key("id").Int(int64_t(e.id)).Key("method").String(e.method).Key("url").String(e.url);
            w.Key("body").String(e.body);
            break;
        case Kind::Http:
            w.Key("id").Int(int64_t(e.id)).Key("state").String(e.state).Key("status").Int(e.status);
            w.Key("body").String(e.body);
            break;
        case Kind::Pointer:
            w.Key("action").String(e.action).Key("x").Double(e.x).Key("y").Double(e.y);
            break;
        case Kind::Wheel:
            w.Key("x").Double(e.x).Key("y").Double(e.y).Key("dy").Double(e.dy);
            break;
        case Kind::Text:
        case Kind::Key:
            w.Key("text").String(e.text);
            break;
        case Kind::Editing:
            w.Key("text").String(e.text).Key("start").Int(e.start).Key("length").Int(e.length);
            break;
        case Kind::SetText:
            w.Key("path").String(e.path).Key("text").String(e.text);
            break;
        case Kind::Toggle:
            w.Key("path").String(e.path).Key("on").Bool(e.on);
            break;
        case Kind::Window:
            w.Key("w").Int(e.w).Key("h").Int(e.h);
            break;
        case Kind::Screenshot:
            w.Key("file").String(e.text);
            break;
        case Kind::Snapshot:
            // An empty snapshot becomes {}, as ReadEntry accepts only an object.
            w.Key("snapshot").Raw(e.snapshot.empty() ? std::string_view("{}") : e.snapshot);
            break;
        case Kind::Pause:
        case Kind::Resume:
        case Kind::End:
            break;
    }
    w.EndObject();
    return w.Text();
}

// ---- reading

namespace {

// Reads the members a kind needs; "" when they are there, else what is wrong.
class LineReader {
  public:
    explicit LineReader(const JsonValue& v) : v_(v) {}

    std::string Text(const char* key, std::string& out) {
        const JsonValue& m = v_[key];
        // On a wrong type `out` keeps its old value; the other readers below do the same.
        if (!m.IsString()) return Missing(key, "a text");
        out = std::string(m.StringView());
        return "";
    }
    std::string Number(const char* key, double& out) {
        const JsonValue& m = v_[key];
        if (!m.IsNumber()) return Missing(key, "a number");
        out = m.AsDouble();
        return "";
    }
    template <class Int>
    std::string Integer(const char* key, Int& out) {
        const JsonValue& m = v_[key];
        if (!m.IsInteger()) return Missing(key, "a whole number");
        out = Int(m.AsInt64());
        return "";
    }
    std::string Flag(const char* key, bool& out) {
        const JsonValue& m = v_[key];
        if (!m.IsBool()) return Missing(key, "true or false");
        out = m.AsBool();
        return "";
    }

  private:
    static std::string Missing(const char* key, const char* what) {
        return "\"" + std::string(key) + "\" must be " + what;
    }
    const JsonValue& v_;
};

std::string ReadHeader(const JsonValue& v, Header& h) {
    if (v["record"].StringView() != "session") return "not a session record (the first line must be its header)";
    if (!v["protocol"].IsInteger()) return "the header has no protocol version";
    // Checked before the remaining members, so a record of another version is reported as such and
    // not as lacking some member.
    if (v["protocol"].AsInt64() != kProtocol)
        return "protocol version " + v["protocol"].ToJson() + ": this build reads version " + std::to_string(kProtocol);
    LineReader r(v);
    std::string clock;
    // The braces run all four reads in order, then the loop returns the leftmost error.
    for (std::string e :
         {r.Integer("build", h.build), r.Integer("seed", h.seed), r.Text("clock", clock), r.Integer("fps", h.fps)})
        if (!e.empty()) return e;
    if (clock != "virtual" && clock != "real") return "\"clock\" must be \"virtual\" or \"real\"";
    if (h.fps <= 0 || h.fps > 1000) return "\"fps\" must be between 1 and 1000";
    h.virtualClock = clock == "virtual";
    return "";
}

std::string ReadEntry(const JsonValue& v, Entry& e) {
    LineReader r(v);
    std::string kind;
    if (std::string err = r.Number("t", e.t); !err.empty()) return err;
    // Written as a negation so that NaN, which fails every ordered comparison, is refused too.
    if (!(e.t >= 0)) return "\"t\" must not be negative";
    if (std::string err = r.Text("kind", kind); !err.empty()) return err;
    auto k = KindFromName(kind);
    if (!k) return "unknown kind \"" + kind + "\"";
    e.kind = *k;
    if (v.Has("pump"))
        if (std::string err = r.Flag("pump", e.pump); !err.empty()) return err;
    // Returns the leftmost error. The arguments are evaluated before the call, so all the reads
    // run even when an early one fails, and `e` may then be partly filled; ReadRecord drops such
    // an entry.
    auto first = [](std::initializer_list<std::string> errors) {
        for (const std::string& err : errors)
            if (!err.empty()) return err;
        return std::string();
    };
    switch (e.kind) {
        case Kind::Socket: {
            if (std::string err = r.Text("event", e.event); !err.empty()) return err;
            if (!v["args"].IsArray()) return "\"args\" must be an array";
            for (const JsonValue& a : v["args"].Items()) e.args.push_back(a.ToJson());
            return "";
        }
        case Kind::Sent:
            if (std::string err = r.Text("event", e.event); !err.empty()) return err;
            if (!v.Has("arg")) return "\"arg\" is missing";
            e.args.push_back(v["arg"].ToJson());
            return "";
        case Kind::Request:
            return first(
                {r.Integer("id", e.id), r.Text("method", e.method), r.Text("url", e.url), r.Text("body", e.body)});
        case Kind::Http:
            return first({r.Integer("id", e.id), r.Text("state", e.state), r.Integer("status", e.status),
                          r.Text("body", e.body)});
        case Kind::Pointer:
            if (std::string err = first({r.Text("action", e.action), r.Number("x", e.x), r.Number("y", e.y)});
                !err.empty())
                return err;
            if (e.action != "down" && e.action != "move" && e.action != "up")
                return "\"action\" must be \"down\", \"move\" or \"up\"";
            return "";
        case Kind::Wheel:
            return first({r.Number("x", e.x), r.Number("y", e.y), r.Number("dy", e.dy)});
        case Kind::Text:
        case Kind::Key:
            return r.Text("text", e.text);
        case Kind::Editing:
            return first({r.Text("text", e.text), r.Integer("start", e.start), r.Integer("length", e.length)});
        case Kind::SetText:
            return first({r.Text("path", e.path), r.Text("text", e.text)});
        case Kind::Toggle:
            return first({r.Text("path", e.path), r.Flag("on", e.on)});
        case Kind::Window:
            return first({r.Integer("w", e.w), r.Integer("h", e.h)});
        case Kind::Screenshot:
            if (std::string err = r.Text("file", e.text); !err.empty()) return err;
            // The name must be non-empty, hold neither slash nor backslash and not start with a
            // dot: "shot.png" passes, "a/shot.png" and ".shot.png" do not.
            if (e.text.empty() || e.text.find('/') != std::string::npos || e.text.find('\\') != std::string::npos ||
                e.text.starts_with("."))
                return "\"file\" must be a plain file name";
            return "";
        case Kind::Snapshot:
            if (!v["snapshot"].IsObject()) return "\"snapshot\" must be an object";
            e.snapshot = v["snapshot"].ToJson();
            return "";
        case Kind::Pause:
        case Kind::Resume:
        case Kind::End:
            return "";
    }
    return "";
}

}  // namespace

// Stops at the first bad line. `out` is cleared at the start and may hold the header and the
// entries read before an error, so use it only after a true result. `error` is written only on
// failure.
bool ReadRecord(std::string_view text, Record& out, std::string& error) {
    out = Record{};
    bool haveHeader = false;
    std::size_t lineNo = 0;
    double lastTime = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        // A last line without a line break is read too; pos then lands past the text, which ends
        // the loop.
        if (nl == std::string_view::npos) nl = text.size();
        std::string_view line = text.substr(pos, nl - pos);
        pos = nl + 1;
        // Blank lines are counted before they are skipped, so the number in an error matches the
        // line in the text.
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNo) + ": " + what;
            return false;
        };
        net::json::ParseError parseError;
        auto v = JsonValue::ParseObject(line, &parseError);
        if (!v) return fail("not a JSON object: " + parseError.message);
        if (!haveHeader) {
            if (std::string e = ReadHeader(*v, out.header); !e.empty()) return fail(e);
            haveHeader = true;
            continue;
        }
        Entry entry;
        if (std::string e = ReadEntry(*v, entry); !e.empty()) return fail(e);
        // Equal times are allowed, while 2.5 after 3 is refused. The first entry is compared with
        // 0.
        if (entry.t < lastTime) {
            std::ostringstream why;
            why << "time goes back (" << entry.t << " after " << lastTime << ")";
            return fail(why.str());
        }
        lastTime = entry.t;
        out.entries.push_back(std::move(entry));
    }
    if (!haveHeader) {
        error = "line 1: the record is empty (no header)";
        return false;
    }
    return true;
}

bool ReadRecordFile(const std::string& path, Record& out, std::string& error) {
    // Binary mode passes line ends through unchanged; ReadRecord strips a trailing '\r' itself.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ReadRecord(text.str(), out, error);
}

}  // namespace game::record
