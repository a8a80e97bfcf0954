// Our Socket.IO client against the real Socket.IO servers (major versions 4 and 2, Engine.IO
// protocols 4 and 3) over TLS on 127.0.0.1, for each transport mode. Each test starts its own
// server (port 0) with a certificate from a CA made for the test run, and pumps the client in
// real time as the frame loop would.
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/testing/child_process.h"
#include "engine/base/testing/peers.h"
#include "net/socketio/manager.h"

namespace {

namespace fs = std::filesystem;
using net::socketio::Arguments;
using net::socketio::Manager;
using net::socketio::Options;
using net::socketio::Transports;

// True only for a result of 0, so commands can be chained with && and the first failure stops the
// rest.
bool Run(const std::vector<std::string>& argv) {
    return engine::testing::ChildProcess::Run(argv) == 0;
}

// A CA, a server certificate for 127.0.0.1 signed by it, and an unrelated CA, in a temp folder.
struct TestPki {
    fs::path dir;
    // Stays false until every openssl command has succeeded. A constructor cannot use ASSERT to
    // stop the test, so the fixtures check this in SetUp.
    bool ok = false;
    TestPki() {
        // mkdtemp writes the chosen name over the X's, so this has to be a writable array and not
        // a pointer to a literal.
        char pattern[] = "/tmp/sio-pki-XXXXXX";
        dir = mkdtemp(pattern);
        auto p = [&](const char* name) { return (dir / name).string(); };
        // The unnamed stream is destroyed at the end of the statement, which flushes and closes
        // the file before openssl reads it. The IP entry is the address the clients connect to.
        std::ofstream(p("ext.cnf")) << "subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\n";
        // Makes a self-signed certificate with its own key. -nodes leaves the key unencrypted, so
        // openssl does not stop to ask for a passphrase.
        auto ca = [&](const char* key, const char* cert, const char* cn) {
            return Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
                        "-nodes", "-keyout", p(key), "-out", p(cert), "-days", "2", "-subj", std::string("/CN=") + cn});
        };
        // The order matters: the last command signs server.csr with ca.pem and ca.key, so the CA
        // and the request must exist by then.
        ok = ca("ca.key", "ca.pem", "Test CA") && ca("other.key", "other-ca.pem", "Other CA") &&
             Run({"openssl", "req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                  p("server.key"), "-out", p("server.csr"), "-subj", "/CN=127.0.0.1"}) &&
             Run({"openssl", "x509", "-req", "-in", p("server.csr"), "-CA", p("ca.pem"), "-CAkey", p("ca.key"),
                  "-CAcreateserial", "-out", p("server.pem"), "-days", "2", "-extfile", p("ext.cnf")});
    }
    // The error_code form reports a failed removal without throwing, since an exception leaving a
    // destructor would end the whole test program.
    ~TestPki() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    std::string File(const char* name) const { return (dir / name).string(); }
};

// A node process running socketio_server.mjs.
class NodeServer {
  public:
    // Port 0 lets the system choose a free port, and a fixed one brings a server back at an
    // address already in use by a client. The ping times are in milliseconds. False means the
    // process did not start, was not ready within 15 seconds or gave no usable port.
    bool Start(const TestPki& pki, const std::string& version, int port = 0, int pingInterval = 25000,
               int pingTimeout = 20000) {
        const char* source = std::getenv("CLIENT_SOURCE_DIR");
        fs::path folder = fs::path(source ? source : ".") / "tests" / "integration";
        std::vector<std::string> argv = {"node",
                                         (folder / "socketio_server.mjs").string(),
                                         "--version",
                                         version,
                                         "--cert",
                                         pki.File("server.pem"),
                                         "--key",
                                         pki.File("server.key"),
                                         "--port",
                                         std::to_string(port),
                                         "--ping-interval",
                                         std::to_string(pingInterval),
                                         "--ping-timeout",
                                         std::to_string(pingTimeout)};
        std::string error;
        // SIGKILL cannot be caught, so a stopped server gets no chance to say goodbye to its
        // clients.
        process_ = engine::testing::ChildProcess::Start(argv, &error, {.stopSignal = SIGKILL});
        if (!process_) return false;
        const auto ready = process_->WaitForLine("READY ", std::chrono::seconds(15), &error);
        if (!ready) return false;
        // atoi gives 0 for text that does not start with a number, and the check below turns that
        // into a failed start.
        port_ = std::atoi(ready->c_str());
        return port_ > 0;
    }
    void Kill() { process_.reset(); }
    // A process under SIGSTOP keeps its sockets open but answers nothing, so the client meets
    // silence and not a closed connection.
    void Pause() {
        if (process_) process_->Signal(SIGSTOP);
    }
    void Resume() {
        if (process_) process_->Signal(SIGCONT);
    }
    int Port() const { return port_; }
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/socket.io/"; }
    // Resume first, for a test that ended while the server was paused. After an earlier Kill()
    // both calls do nothing.
    ~NodeServer() {
        Resume();
        Kill();
    }

  private:
    std::unique_ptr<engine::testing::ChildProcess> process_;
    int port_ = 0;
};

// Seconds on the steady clock, which changes to the system time do not move. Only differences
// between two readings mean something.
double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Pumps as a frame loop does (a short pause between frames) until `done` or the time is up.
bool PumpUntil(Manager& manager, const std::function<bool()>& done, double seconds) {
    // `done` is asked before the deadline is checked, so a condition that already holds succeeds
    // without a Pump, and the work of the last Pump still counts. A `done` that returns false
    // turns this into pumping for a fixed time.
    double deadline = Now() + seconds;
    while (!done()) {
        if (Now() > deadline) return false;
        manager.Pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

// One row of the test matrix. Server and protocol must fit together: server "4" goes with protocol
// 4, server "2" with protocol 3.
struct Mode {
    const char* server;  // npm major version
    int protocol;
    Transports transports;
    // Becomes the end of the gtest name, so it must be unique among the rows and hold only
    // letters, digits and underscores.
    const char* name;
};

// gtest finds this by argument lookup and uses it to show the parameter; without it the struct
// would be printed as raw bytes.
void PrintTo(const Mode& mode, std::ostream* os) {
    *os << mode.name;
}

// One folder, socket.io-v2, stands for the whole npm install.
bool PeersInstalled() {
    const char* source = std::getenv("CLIENT_SOURCE_DIR");
    return fs::exists(fs::path(source ? source : ".") / "tests/integration/node_modules/socket.io-v2");
}

// gtest builds a new fixture for each test, so certificates and the event list start fresh. The
// managers' handlers write into `events` through `this`; the tests hold their manager in a local
// variable, which is gone before the fixture is.
class ConformanceTest : public ::testing::TestWithParam<Mode> {
  protected:
    void SetUp() override {
        if (!PeersInstalled()) CLIENT_SKIP_OR_FAIL("npm packages missing: run scripts/setup");
        ASSERT_TRUE(pki.ok) << "openssl could not make the test certificates";
    }
    // Trusts only the CA of this run. The reconnection delays, in seconds, are kept short because
    // the restart test waits for the back-off to reach its 1.0 maximum.
    Options ClientOptions() const {
        Options options;
        options.protocol = GetParam().protocol;
        options.transports = GetParam().transports;
        options.caFile = pki.File("ca.pem");
        options.timeout = 5.0;
        options.reconnectionDelay = 0.2;
        options.reconnectionDelayMax = 1.0;
        return options;
    }
    // The handlers are set before the first Pump, so the first "connect" is recorded too. A
    // function that returns a value cannot use ASSERT, so a failed connection is reported and the
    // unopened manager is still returned.
    std::unique_ptr<Manager> Connect(const NodeServer& server) {
        auto manager = std::make_unique<Manager>(server.Url(), ClientOptions());
        manager->OnConnect([this] { events.push_back("connect"); });
        manager->OnDisconnect([this](const std::string& r) { events.push_back("disconnect " + r); });
        manager->OnError([this](const std::string& m) { events.push_back("error " + m); });
        manager->OnReconnectAttempt([this](uint32_t) { events.push_back("reconnect_attempt"); });
        manager->OnReconnected([this](uint32_t) { events.push_back("reconnected"); });
        EXPECT_TRUE(PumpUntil(
            *manager, [&] { return manager->IsOpen(); }, 10.0))
            << "never connected";
        return manager;
    }
    // Compares whole strings: "disconnect" does not match "disconnect ping timeout".
    bool Saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    TestPki pki;
    std::vector<std::string> events;
};

TEST_P(ConformanceTest, RpcIsAnsweredWithTheSameObject) {
    NodeServer server;
    ASSERT_TRUE(server.Start(pki, GetParam().server));
    auto manager = Connect(server);
    std::string reply;
    manager->On("rpc_ret", [&](const Arguments& a) { reply = a[0]; });
    // The reply is compared as JSON text, so a change in key order or spacing would fail as surely
    // as a changed value.
    const std::string envelope =
        R"({"uid":"u1","pin":42,"f":"look","room_id":"","emoji":"","recipient_id":"","args":"0"})";
    manager->Emit("rpc", {envelope});
    ASSERT_TRUE(PumpUntil(
        *manager, [&] { return !reply.empty(); }, 5.0));
    EXPECT_EQ(reply, envelope);

    std::string acked;
    // The argument is JSON text, so the quotes belong to the string, both in what is sent and in
    // what is expected back.
    manager->Emit("ack", {R"("ping me")"}, [&](const Arguments& a) { acked = a[0]; });
    ASSERT_TRUE(PumpUntil(
        *manager, [&] { return !acked.empty(); }, 5.0));
    EXPECT_EQ(acked, R"("ping me")");
    // The upgrade may finish after the first answers have come over polling, so it is given time
    // and not checked at once.
    if (GetParam().transports == Transports::PollingThenWebSocket) {
        EXPECT_TRUE(PumpUntil(
            *manager, [&] { return std::string(manager->TransportName()) == "websocket"; }, 5.0))
            << "upgraded";
    }
}

// A loop with nothing to do blocks in Wait() until the network has something, instead of spinning
// on Pump(): each Wait returns as soon as a completion is ready (well before its bound), and what
// came is delivered by the Pump() after it, never inside Wait().
TEST_P(ConformanceTest, AWaitReturnsWhenTheAnswerIsThereAndPumpDeliversIt) {
    NodeServer server;
    ASSERT_TRUE(server.Start(pki, GetParam().server));
    auto manager = Connect(server);
    int replies = 0;
    bool inWait = false;
    manager->On("rpc_ret", [&](const Arguments&) {
        EXPECT_FALSE(inWait) << "delivered inside Wait()";
        ++replies;
    });
    // All twenty rounds share this 20-second limit. A single Wait that ran to its 30-second bound
    // would exceed it, which is how the test notices a missed wake-up.
    const double began = Now();
    for (int i = 0; i < 20; ++i) {
        manager->Emit("rpc", {R"({"f":"look"})"});
        const int before = replies;
        // A loop, because a Wait may return for something other than the answer; the Pump then
        // delivers nothing to this handler and the wait goes on.
        while (replies == before && Now() < began + 20) {
            inWait = true;
            manager->Wait(30.0);
            inWait = false;
            manager->Pump();
        }
    }
    EXPECT_EQ(replies, 20);
    EXPECT_LT(Now() - began, 20.0) << "a Wait ran to its bound while an answer was there";
    // Called from a handler it returns at once: the deliveries behind it must not wait.
    double waitedInHandler = -1;
    // waitedInHandler starts at -1 so that any measured time, even 0, shows that the handler has
    // run.
    manager->On("rpc_ret", [&](const Arguments&) {
        const double t = Now();
        manager->Wait(30.0);
        waitedInHandler = Now() - t;
    });
    manager->Emit("rpc", {R"({"f":"look"})"});
    ASSERT_TRUE(PumpUntil(
        *manager, [&] { return waitedInHandler >= 0; }, 5.0));
    EXPECT_LT(waitedInHandler, 1.0);
}

TEST_P(ConformanceTest, TenThousandPushedEventsArriveInOrder) {
    NodeServer server;
    ASSERT_TRUE(server.Start(pki, GetParam().server));
    auto manager = Connect(server);
    int next = 0;
    bool inOrder = true;
    size_t pumped = 0, mostPumped = 0;  // bytes of events delivered by one Pump
    // Event number 4 must read {"e":"seq","i":4}, both as text and as parsed. Once inOrder is
    // false it stays false, so one lost, repeated or swapped event fails the test.
    manager->On("notify", [&](const Arguments& a) {
        // The payload comes with the parse its check made, on every transport.
        inOrder = inOrder && a[0] == R"({"e":"seq","i":)" + std::to_string(next) + "}" &&
                  a.LastParsed()["i"].AsInt(-1) == next;
        ++next;
        // For i = 9999 the payload is 20 bytes, so 35 are counted: 2 for the frame header, 12 for
        // the opening and 1 for the bracket.
        pumped += a[0].size() + 15;  // the frame's header, `42["notify",` and `]`
    });
    manager->Emit("push", {"10000"});
    ASSERT_TRUE(PumpUntil(
        *manager,
        [&] {
            // PumpUntil calls this before each Pump and once after the last, so `pumped` holds
            // what a single Pump delivered. It is folded into the maximum and then reset for the
            // next one.
            mostPumped = std::max(mostPumped, pumped);
            pumped = 0;
            return next >= 10000;
        },
        20.0))
        << next << " events";
    EXPECT_TRUE(inOrder);
    EXPECT_EQ(next, 10000);
    // The burst (about 340 KB) waits in the kernel rather than in undelivered events: a Pump hands
    // on about 64 KB of WebSocket messages, and its last read may add up to one TLS record's worth.
    if (GetParam().transports == Transports::WebSocket) {
        // A TLS record carries at most 16 KB, so 64 + 16 = 80 KB is expected at most, and the
        // limit of 96 KB leaves some slack.
        EXPECT_LE(mostPumped, 96u * 1024);
    }
}

TEST_P(ConformanceTest, BinaryAttachmentsMakeTheRoundTrip) {
    NodeServer server;
    ASSERT_TRUE(server.Start(pki, GetParam().server));
    auto manager = Connect(server);
    std::string bytes;
    // Every byte value once, including zero and bytes that are not valid UTF-8, so cutting at a
    // zero or treating the data as text would show.
    for (int i = 0; i < 256; ++i) bytes.push_back(static_cast<char>(i));
    Arguments got;
    bool done = false;
    manager->On("binary_ret", [&](const Arguments& a) {
        // Copied, because the checks run after the handler has returned.
        got = a;
        done = true;
    });
    manager->Emit("binary", Arguments().Json(R"({"name":"blob"})").Binary(bytes));
    ASSERT_TRUE(PumpUntil(
        *manager, [&] { return done; }, 5.0));
    // The attachment counts as an argument beside the JSON one, hence 2. The size and the pointer
    // are asserted before they are relied on.
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], R"({"name":"blob"})");
    ASSERT_NE(got.Attachment(0), nullptr);
    EXPECT_EQ(*got.Attachment(0), bytes);
}

TEST_P(ConformanceTest, ServerSideDisconnectIsFollowedByReconnection) {
    NodeServer server;
    ASSERT_TRUE(server.Start(pki, GetParam().server));
    auto manager = Connect(server);
    // Drops the "connect" of the first connection, so the list below can be compared in full.
    events.clear();
    manager->Emit("kick");
    ASSERT_TRUE(PumpUntil(
        *manager, [&] { return Saw("reconnected") && manager->IsOpen(); }, 5.0));
    // An exact match also shows that a single attempt was enough and that no error was reported on
    // the way.
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect io server disconnect", "reconnect_attempt", "reconnected",
                                                "connect"}));
}

TEST_P(ConformanceTest, ARestartedServerIsReconnectedWithinTheMaximumBackoffPlusOneSecond) {
    NodeServer server;
    ASSERT_TRUE(server.Start(pki, GetParam().server));
    auto manager = Connect(server);
    // Kept for the restart: the manager's URL is fixed, so the new server must listen on the same
    // port to be found.
    int port = server.Port();
    server.Kill();
    ASSERT_TRUE(PumpUntil(
        *manager, [&] { return !manager->IsOpen(); }, 5.0));
    // Let a few attempts fail so the back-off is at its maximum.
    PumpUntil(
        *manager, [] { return false; }, 1.5);
    NodeServer restarted;
    ASSERT_TRUE(restarted.Start(pki, GetParam().server, port));
    // Taken once the new server has reported ready, so its start-up time is not counted. The limit
    // is 1.0 + 1.0 = 2 seconds.
    double start = Now();
    ASSERT_TRUE(PumpUntil(
        *manager, [&] { return manager->IsOpen(); }, ClientOptions().reconnectionDelayMax + 1.0));
    EXPECT_LE(Now() - start, ClientOptions().reconnectionDelayMax + 1.0);
    EXPECT_TRUE(Saw("reconnected"));
}

TEST_P(ConformanceTest, AServerThatFallsSilentIsDetectedAndReconnected) {
    NodeServer server;
    // A ping every 300 ms and 200 ms of grace, so silence is noticed after about half a second.
    ASSERT_TRUE(server.Start(pki, GetParam().server, 0, 300, 200));
    auto manager = Connect(server);
    // Let the heartbeat run for a while first: a healthy link must stay up.
    PumpUntil(
        *manager, [] { return false; }, 1.2);
    ASSERT_TRUE(manager->IsOpen());
    events.clear();
    server.Pause();
    double stopped = Now();
    ASSERT_TRUE(PumpUntil(
        *manager, [&] { return !manager->IsOpen(); }, 3.0));
    // 0.65 seconds in all. The time runs from the pause, and the last ping may have come just
    // before it.
    EXPECT_LE(Now() - stopped, 0.3 + 0.2 + 0.15) << "pingInterval + pingTimeout, plus frame slack";
    EXPECT_EQ(events.front(), "disconnect ping timeout");
    // A frozen server cannot complete a handshake, so it has to run again before the client can
    // return.
    server.Resume();
    EXPECT_TRUE(PumpUntil(
        *manager, [&] { return manager->IsOpen(); }, 5.0));
}

// Two servers with three transport modes each, so every TEST_P above runs six times, under names
// that end in V4Polling and the like.
INSTANTIATE_TEST_SUITE_P(Servers, ConformanceTest,
                         ::testing::Values(Mode{"4", 4, Transports::Polling, "V4Polling"},
                                           Mode{"4", 4, Transports::WebSocket, "V4WebSocket"},
                                           Mode{"4", 4, Transports::PollingThenWebSocket, "V4Upgrade"},
                                           Mode{"2", 3, Transports::Polling, "V2Polling"},
                                           Mode{"2", 3, Transports::WebSocket, "V2WebSocket"},
                                           Mode{"2", 3, Transports::PollingThenWebSocket, "V2Upgrade"}),
                         [](const ::testing::TestParamInfo<Mode>& info) { return std::string(info.param.name); });

// A plain fixture, since these tests choose their own options and run against server "4" alone.
class TlsRefusalTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!PeersInstalled()) CLIENT_SKIP_OR_FAIL("npm packages missing: run scripts/setup");
        ASSERT_TRUE(pki.ok);
    }
    TestPki pki;
};

TEST_F(TlsRefusalTest, AServerSignedByAnotherCaGivesAnErrorAndNoConnection) {
    const Transports modes[] = {Transports::Polling, Transports::WebSocket};
    NodeServer server;
    ASSERT_TRUE(server.Start(pki, "4"));
    // One server serves both modes, but each gets its own manager and error text, so the first
    // result cannot pass for the second.
    for (Transports mode : modes) {
        Options options;
        options.transports = mode;
        // A well-formed CA that did not sign server.pem: the file itself is usable, and only the
        // check of the server's certificate fails.
        options.caFile = pki.File("other-ca.pem");
        Manager manager(server.Url(), options);
        std::string error;
        manager.OnError([&](const std::string& m) { error = m; });
        ASSERT_TRUE(PumpUntil(
            manager, [&] { return !error.empty(); }, 5.0));
        EXPECT_NE(error.find("certificate verify failed"), std::string::npos) << error;
        // Pumps for another second, so that a later attempt which did get through would be caught
        // by the check below.
        PumpUntil(
            manager, [] { return false; }, 1.0);
        EXPECT_FALSE(manager.IsOpen());
    }
}

TEST_F(TlsRefusalTest, AUrlThatIsNotHttpsIsRefused) {
    NodeServer server;
    ASSERT_TRUE(server.Start(pki, "4"));
    Options options;
    options.caFile = pki.File("ca.pem");
    // The port is live and the CA is the right one, which leaves the scheme as the reason for the
    // refusal.
    Manager manager("http://127.0.0.1:" + std::to_string(server.Port()) + "/socket.io/", options);
    std::string error;
    manager.OnError([&](const std::string& m) { error = m; });
    ASSERT_TRUE(PumpUntil(
        manager, [&] { return !error.empty(); }, 1.0));
    // The message must name the scheme that is expected, so that a user can correct the URL.
    EXPECT_NE(error.find("https://"), std::string::npos) << error;
    PumpUntil(
        manager, [] { return false; }, 0.5);
    EXPECT_FALSE(manager.IsOpen());
}

}  // namespace
