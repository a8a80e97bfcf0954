// The session record: what a client received and did, one JSON object a line, so that a session
// can be replayed without a server (session_replay.h) and a table test can replay real rounds.
//
//   {"record":"session","protocol":1,"build":1,"seed":123,"clock":"virtual","fps":60}
//   {"t":0,"kind":"request","id":1,"method":"GET","url":"https://.../velmo_version","body":""}
//   {"t":0.35,"pump":true,"kind":"socket","event":"connect","args":[]}
//   {"t":0.35,"kind":"pointer","action":"down","x":360,"y":820}
//   {"t":0.35,"kind":"sent","event":"rpc","arg":{"uid":"demo01","pin":-1,"f":"jackpotcoin",...}}
//   {"t":0.4,"pump":true,"kind":"http","id":1,"state":"Finished","status":200,"body":"{...}"}
//   {"t":0.4,"pump":true,"kind":"socket","event":"notify","args":[{"uid":"demo01","e":"look",...}]}
//   {"t":12.5,"kind":"end"}
//
// The first line is the header: the record's protocol version (a reader refuses any other), the
// client's build number, the seed of the game's random numbers, the clock it ran on. Every other
// line has "t", the client's time in seconds since start when it happened, and "kind":
//   socket    an inbound event ("connect", "disconnect", "notify", ...) with its arguments
//   http      an HTTP answer (state, status, body) to the request of the same "id"
//   sent      an emitted event with its one argument; request: an HTTP request (for comparison)
//   pointer, wheel, text, editing, key, settext, toggle, pause, resume, window: the player's input
//   screenshot  a picture taken (automation): a replay takes its own at the same point
//   snapshot  what the client held when a recording starts mid-session (a buffer)
//   end       when the recording stopped
// "pump" marks what arrived inside a frame's network pump; the rest (input, and what the network
// delivered while no frame ran) happened before the frame after "t". A replay needs both to keep
// the order of things within a frame.
//
// Secrets: the values of "pin", "passwd", "password", "old_password", "new_password" and "token"
// (at any depth) and the text of password fields are replaced before a line is made, by a
// SecretMasker that gives one value the same placeholder every time ("***1" for a text, -1 for a
// number), so a replay carries the pin as an opaque value that still matches itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace game::record {

inline constexpr int kProtocol = 1;

struct Header {
    int protocol = kProtocol;
    int build = 0;
    uint64_t seed = 0;  ///< below 2^53, so that any JSON reader keeps it exact
    bool virtualClock = false;
    int fps = 60;
};

enum class Kind {
    Socket,
    Http,
    Sent,
    Request,
    Pointer,
    Wheel,
    Text,
    Editing,
    Key,
    SetText,
    Toggle,
    Pause,
    Resume,
    Window,
    Screenshot,
    Snapshot,
    End
};

const char* KindName(Kind kind);

/// One line after the header; which members matter depends on `kind`.
struct Entry {
    double t = 0;
    bool pump = false;  ///< inside a frame's network pump
    Kind kind = Kind::End;
    std::string event;              ///< socket, sent
    std::vector<std::string> args;  ///< socket: each argument's JSON text; sent: the one argument
    uint64_t id = 0;                ///< request, http
    std::string method;             ///< request: "GET" or "POST"
    std::string url;                ///< request
    std::string body;               ///< request (masked), http
    std::string state;              ///< http: "Finished", "Error", ...
    long status = 0;                ///< http
    std::string action;             ///< pointer: "down", "move", "up"
    double x = 0, y = 0, dy = 0;    ///< pointer, wheel (design units)
    std::string text;               ///< text, editing, key (the key's name), settext, screenshot (file name)
    int start = 0, length = 0;      ///< editing
    std::string path;               ///< settext, toggle: the node's path
    bool on = false;                ///< toggle
    int w = 0, h = 0;               ///< window
    std::string snapshot;           ///< snapshot: a JSON object's text
};

struct Record {
    Header header;
    std::vector<Entry> entries;
};

std::string HeaderLine(const Header& header);
/// The entry as one line (no newline); its texts must already be masked.
std::string EntryLine(const Entry& entry);

/// Reads a whole record strictly: the header first with this build's protocol, every line a JSON
/// object of a known kind with the members that kind needs, times never going back. False with
/// `error` = "line N: what is wrong" otherwise. Blank lines are skipped.
bool ReadRecord(std::string_view text, Record& out, std::string& error);
/// The same from a file; a file that cannot be read says so in `error`.
bool ReadRecordFile(const std::string& path, Record& out, std::string& error);

/// Replaces secrets with placeholders, the same value with the same placeholder every time. It
/// keeps no secret: it remembers a hash of each value it replaced.
class SecretMasker {
  public:
    /// `json` with the value of every secret key replaced (a text by "***N", a number by -N);
    /// objects and arrays under a secret key are walked, not replaced. A placeholder stays itself.
    std::string MaskJson(std::string_view json);
    /// A secret text on its own (a password field's content).
    std::string MaskText(std::string_view text);
    static bool IsSecretKey(std::string_view key);

  private:
    int64_t Index(std::string_view value);
    std::unordered_map<uint64_t, int64_t> seen_;
};

}  // namespace game::record
