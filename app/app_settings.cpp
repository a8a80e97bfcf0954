/*
 * Builds the client's settings in two steps: parsing fills an AppSettings value, and registration
 * then publishes it under string keys for code that cannot see the struct. During parsing the
 * build constants go in first, CLI11 writes the given options over them in place, and values that
 * depend on the outcome are settled last. Registration takes the struct as it stands, so it
 * belongs after a parse that left exitCode empty.
 */
#include "app/app_settings.h"

#include <CLI/CLI.hpp>

#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "settings/build_settings.h"

namespace app {

namespace {

// Accepts only https URLs with a host: the socket rule of the game, applied to every service.
std::string HttpsUrl(const std::string& url) {
    constexpr std::string_view kScheme = "https://";
    if (url.rfind(kScheme, 0) != 0 || url.size() == kScheme.size())
        return "must be an https URL (https://host[:port]/...)";
    // Unsigned, because where char is signed the bytes of UTF-8 text would be negative and count
    // as <= ' '.
    for (unsigned char c : url)
        if (c <= ' ' || c == 0x7f) return "must not contain spaces or control characters";
    // CLI11 takes an empty string as acceptance and any other text as the error message.
    return "";
}

}  // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    CommandLine result;
    // The options below bind to these fields by reference, so parsing writes straight into the
    // value returned.
    AppSettings& s = result.settings;
    // These must be set before the options are declared: capture_default_str copies the field's
    // current value into the help text.
    s.socketUrl = settings::kSocketUrl;
    s.apiUrl = settings::kApiUrl;
    s.roomUrl = settings::kRoomUrl;
    s.buildNumber = settings::kBuildNumber;
    s.slotEvent = settings::kSlotEvent;
    s.wheelEvent = settings::kWheelEvent;
    s.slotId = settings::kSlotId;
    s.wheelId = settings::kWheelId;

    CLI::App cli{"The casino client.", "client"};
    cli.add_flag("--headless", s.headless, "No window: null renderer, silent audio");
    cli.add_flag("--automation", s.automation, "Read JSON commands on stdin, answer on stdout; log on stderr");
    cli.add_flag("--virtual-clock", s.virtualClock, "Time moves by whole frames only (tests)");
    const CLI::Validator https(HttpsUrl, "HTTPS URL");
    cli.add_option("--socket-url", s.socketUrl, "Socket.IO endpoint URL")->check(https)->capture_default_str();
    cli.add_option("--api-url", s.apiUrl, "HTTP API base URL")->check(https)->capture_default_str();
    cli.add_option("--room-url", s.roomUrl, "Room service base URL")->check(https)->capture_default_str();
    cli.add_option("--ca-file", s.caFile, "PEM bundle of trusted certificates (default: the system's)")
        ->check(CLI::ExistingFile);
    cli.add_option("--socket-protocol", s.socketProtocol, "Engine.IO protocol version")
        ->check(CLI::IsMember({3, 4}))
        ->capture_default_str();
    // The list is one string matched whole, so "websocket,polling" is refused.
    cli.add_option("--transports", s.transports, "polling, websocket or polling,websocket (polling with upgrade)")
        ->check(CLI::IsMember({"polling", "websocket", "polling,websocket"}))
        ->capture_default_str();
    cli.add_option("--data-dir", s.dataDir, "Where preferences are kept (default: the XDG data directory)");
    cli.add_option("--screenshot", s.screenshot, "Write a PNG of the screen after the first frames, then exit");
    cli.add_option("--layout", s.layout,
                   "Open this layout file as the only scene, without the game (development, tests)")
        ->check(CLI::ExistingFile);
    cli.add_option("--slot-event", s.slotEvent, "Event that reports a slot spin")->capture_default_str();
    cli.add_option("--wheel-event", s.wheelEvent, "Event that reports a fortune-wheel result")->capture_default_str();
    cli.add_option("--slot-id", s.slotId, "\"slot_id\" of spin reports")->capture_default_str();
    cli.add_option("--wheel-id", s.wheelId, "\"slot_id\" of wheel reports")->capture_default_str();
    // Zero is refused; without the option the optional stays empty, which means no frame limit.
    cli.add_option("--frames", s.frames, "Run this many frames, then exit")->check(CLI::Range(1, 1 << 30));
    // Kept so that --replay can exclude it: giving both is a parse error.
    auto* record = cli.add_option("--record", s.record, "Record the session to this file (JSON lines, secrets masked)");
    cli.add_option("--replay", s.replay,
                   "Play a session record back on the virtual clock, without a server; compares what is sent")
        ->check(CLI::ExistingFile)
        ->excludes(record);
    cli.add_option("--buffer-seconds", s.bufferSeconds, "How much of the session the bug-report buffer keeps")
        ->check(CLI::Range(1.0, 3600.0))
        ->capture_default_str();

    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help also arrives here as an exception; exit() prints it to out and returns 0, while
        // real errors go to err with a non-zero code.
        result.exitCode = cli.exit(e, out, err);
        return result;
    }
    // Runs after parsing, when empty means that no directory was given.
    if (s.dataDir.empty()) s.dataDir = engine::Preferences::DefaultDirectory().string();
    if (!s.replay.empty()) s.virtualClock = true;  // a replay's time is the record's
    return result;
}

// The run options (screenshot, layout, frames, record, replay, bufferSeconds) are not published;
// the client reads them from the struct.
void RegisterSettings(const AppSettings& s) {
    using engine::Resources;
    Resources::Register("Settings/SocketUrl", s.socketUrl);
    Resources::Register("Settings/ApiUrl", s.apiUrl);
    Resources::Register("Settings/RoomUrl", s.roomUrl);
    Resources::Register("Settings/CaFile", s.caFile);
    Resources::Register("Settings/Transports", s.transports);
    Resources::Register("Settings/DataDir", s.dataDir);
    // Published as an int, so readers must load it as int, unlike the strings above.
    Resources::Register("Settings/SocketProtocol", s.socketProtocol);
    Resources::Register("Settings/BuildNumber", s.buildNumber);
    Resources::Register("Settings/Headless", s.headless);
    Resources::Register("Settings/Automation", s.automation);
    Resources::Register("Settings/VirtualClock", s.virtualClock);
    Resources::Register("Settings/SlotEvent", s.slotEvent);
    Resources::Register("Settings/WheelEvent", s.wheelEvent);
    Resources::Register("Settings/SlotId", s.slotId);
    Resources::Register("Settings/WheelId", s.wheelId);
}

}  // namespace app
