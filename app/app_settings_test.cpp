/*
 * Checks the command line parser and the registry entries made from its result. The parser tests
 * go through Parse, which stands in for main by building an argument array and collecting the
 * error text. They cover the defaults, a run with many options at once, a table of refused values,
 * and help. The last test fills an AppSettings by hand, so it exercises RegisterSettings without
 * the parser.
 */
#include "app/app_settings.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "engine/scene/resources.h"
#include "settings/build_settings.h"

namespace app {
namespace {

// Runs the parser on the options alone. Pass err to see the error text; help output is dropped.
CommandLine Parse(std::vector<const char*> args, std::string* err = nullptr) {
    // The parser takes the first argument as the program's name, so without this the first option
    // of a test would be skipped.
    args.insert(args.begin(), "client");
    std::ostringstream out, errors;
    CommandLine cl = ParseCommandLine(int(args.size()), args.data(), out, errors);
    if (err) *err = errors.str();
    return cl;
}

TEST(ParseCommandLine, DefaultsComeFromTheBuildSettings) {
    CommandLine cl = Parse({});
    // A fatal check: after a failed parse the settings are not worth comparing.
    ASSERT_FALSE(cl.exitCode);
    const AppSettings& s = cl.settings;
    // Compared with the build constants, not literals, so a build with other URLs or ids still
    // passes.
    EXPECT_EQ(s.socketUrl, settings::kSocketUrl);
    EXPECT_EQ(s.apiUrl, settings::kApiUrl);
    EXPECT_EQ(s.roomUrl, settings::kRoomUrl);
    EXPECT_EQ(s.socketProtocol, 4);
    EXPECT_EQ(s.transports, "polling,websocket");
    EXPECT_FALSE(s.headless || s.automation || s.virtualClock);
    // The directory depends on the user's environment, so the test asks only that the parser
    // filled one in.
    EXPECT_FALSE(s.dataDir.empty()) << "the XDG data directory";
    EXPECT_FALSE(s.frames);
    EXPECT_EQ(s.slotEvent, settings::kSlotEvent);
    EXPECT_EQ(s.wheelEvent, settings::kWheelEvent);
    EXPECT_EQ(s.slotId, settings::kSlotId);
    EXPECT_EQ(s.wheelId, settings::kWheelId);
}

TEST(ParseCommandLine, ReadsEveryOption) {
    // The values differ from the struct's defaults, such as protocol 3 against 4, so an option
    // that wrote nothing would show. The data directory need not exist, as that option has no
    // check. --ca-file and --layout are left out because they accept only existing files.
    CommandLine cl = Parse({"--headless",
                            "--automation",
                            "--virtual-clock",
                            "--socket-url",
                            "https://h:1/socket.io/",
                            "--api-url",
                            "https://h:2/api",
                            "--room-url",
                            "https://h:3",
                            "--socket-protocol",
                            "3",
                            "--transports",
                            "websocket",
                            "--data-dir",
                            "/nowhere/data",
                            "--screenshot",
                            "s.png",
                            "--frames",
                            "5",
                            "--slot-event",
                            "spin_ev",
                            "--wheel-event",
                            "wheel_ev",
                            "--slot-id",
                            "s16",
                            "--wheel-id",
                            "w30"});
    ASSERT_FALSE(cl.exitCode);
    const AppSettings& s = cl.settings;
    EXPECT_TRUE(s.headless && s.automation && s.virtualClock);
    EXPECT_EQ(s.socketUrl, "https://h:1/socket.io/");
    EXPECT_EQ(s.apiUrl, "https://h:2/api");
    EXPECT_EQ(s.roomUrl, "https://h:3");
    EXPECT_EQ(s.socketProtocol, 3);
    EXPECT_EQ(s.transports, "websocket");
    EXPECT_EQ(s.dataDir, "/nowhere/data");
    EXPECT_EQ(s.screenshot, "s.png");
    EXPECT_EQ(s.frames, 5);
    EXPECT_EQ(s.slotEvent, "spin_ev");
    EXPECT_EQ(s.wheelEvent, "wheel_ev");
    EXPECT_EQ(s.slotId, "s16");
    EXPECT_EQ(s.wheelId, "w30");
}

TEST(ParseCommandLine, RefusesBadValues) {
    struct Case {
        std::vector<const char*> args;
        const char* errorPart;
    };
    const Case cases[] = {
        {{"--socket-url", "http://127.0.0.1:7443/socket.io/"}, "https"},
        {{"--api-url", "https://"}, "https"},
        {{"--room-url", "https://a b"}, "spaces"},
        {{"--socket-protocol", "2"}, "socket-protocol"},
        {{"--transports", "websocket,polling"}, "transports"},
        {{"--frames", "0"}, "frames"},
        {{"--ca-file", "/does/not/exist.pem"}, "ca-file"},
        {{"--layout", "/does/not/exist.json"}, "layout"},
        {{"--window"}, "--window"},
    };
    for (const Case& c : cases) {
        // Names the option under test in a failure, since the rows share the same checks.
        SCOPED_TRACE(c.args[0]);
        std::string err;
        CommandLine cl = Parse(c.args, &err);
        // Must hold before the code is dereferenced on the next line.
        ASSERT_TRUE(cl.exitCode);
        EXPECT_NE(*cl.exitCode, 0);
        EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
    }
}

TEST(ParseCommandLine, HelpExitsWithoutError) {
    // Help stops the program like an error does, so an exit code must be set; only its value 0
    // tells the two apart.
    CommandLine cl = Parse({"--help"});
    ASSERT_TRUE(cl.exitCode);
    EXPECT_EQ(*cl.exitCode, 0);
}

TEST(RegisterSettings, PublishesEveryFieldUnderSettings) {
    // Only a few fields are set, with at least one of each published type; the others keep their
    // defaults and must be published all the same.
    AppSettings s;
    s.socketUrl = "https://s";
    s.caFile = "ca.pem";
    s.socketProtocol = 3;
    s.automation = true;
    RegisterSettings(s);
    using engine::Resources;
    EXPECT_EQ(Resources::Load<std::string>("Settings/SocketUrl"), "https://s");
    EXPECT_EQ(Resources::Load<std::string>("Settings/CaFile"), "ca.pem");
    EXPECT_EQ(Resources::Load<int>("Settings/SocketProtocol"), 3);
    EXPECT_TRUE(Resources::Load<bool>("Settings/Automation"));
    EXPECT_FALSE(Resources::Load<bool>("Settings/Headless"));
    // Ten strings, two ints and three bools. A setting added to or dropped from RegisterSettings
    // changes this count, so update it together with that function.
    EXPECT_EQ(Resources::Paths("Settings/").size(), 15u);
}

}  // namespace
}  // namespace app
