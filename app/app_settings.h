// The client's command line and the settings it yields.
//
//   std::ostringstream out, err;
//   CommandLine cl = ParseCommandLine(argc, argv, out, err);
//   if (cl.exitCode) return *cl.exitCode;          // --help (0) or a bad argument (non-zero)
//   RegisterSettings(cl.settings);                 // what the game reads, see below
//
// Defaults come from the build settings (settings/build_settings.h); the command line overrides
// them for development. URLs must be https (the game's socket URL rule; TLS is verified always).
//
// How game code reads them. Game code sits below app/ and must not include this header, so
// RegisterSettings publishes every field in the resource registry under "Settings/<Name>", as a
// plain type the game already knows:
//
//   auto url = engine::Resources::Load<std::string>("Settings/SocketUrl");
//   int protocol = engine::Resources::Load<int>("Settings/SocketProtocol");
//
//   std::string  Settings/SocketUrl, Settings/ApiUrl, Settings/RoomUrl, Settings/CaFile ("" for the
//                system store), Settings/Transports, Settings/DataDir, Settings/SlotEvent,
//                Settings/WheelEvent, Settings/SlotId, Settings/WheelId
//   int          Settings/SocketProtocol (3 or 4), Settings/BuildNumber
//   bool         Settings/Headless, Settings/Automation, Settings/VirtualClock
#pragma once

#include <optional>
#include <ostream>
#include <string>

namespace app {

struct AppSettings {
    bool headless = false;      ///< no window: null renderer, silent audio
    bool automation = false;    ///< the automation protocol on stdin/stdout; log on stderr
    bool virtualClock = false;  ///< time moves only by frames (automation's advance)
    std::string socketUrl;
    std::string apiUrl;
    std::string roomUrl;
    std::string caFile;                            ///< PEM bundle to trust; empty: the system store
    int socketProtocol = 4;                        ///< Engine.IO protocol, 3 or 4
    std::string transports = "polling,websocket";  ///< "polling", "websocket" or "polling,websocket"
    std::string dataDir;                           ///< preferences; default: the XDG data directory
    std::string screenshot;                        ///< write a PNG after the first frames, then exit
    std::string layout;                            ///< open this layout file as the only scene
    std::optional<int> frames;                     ///< run this many frames, then exit
    std::string record;                            ///< write the session record to this file
    std::string replay;                            ///< play this session record back (no server)
    double bufferSeconds = 300;                    ///< what the bug-report buffer keeps
    int buildNumber = 0;
    std::string slotEvent;   ///< the event a slot spin is reported on
    std::string wheelEvent;  ///< the event a fortune-wheel result is reported on
    std::string slotId;      ///< "slot_id" of spin reports
    std::string wheelId;     ///< "slot_id" of wheel reports
};

struct CommandLine {
    AppSettings settings;
    std::optional<int> exitCode;  ///< set when the program should exit at once (help, errors)
};

/// Parses the command line; help and errors are written to `out` / `err`.
CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

/// Publishes `settings` in the resource registry (see the header comment); replaces earlier ones.
void RegisterSettings(const AppSettings& settings);

}  // namespace app
