/*
 * Drives a Manager through whole connections against a FakeNetwork and a ManualClock, so no test
 * opens a real socket or waits. Make builds the manager and hooks its lifecycle callbacks to one
 * shared log; a test then plays the server through `net`, calls Pump or Advance so that queued
 * events reach their handlers, and compares what TakeLog returns. Accept must follow a connection
 * attempt, since it answers the newest socket. Most tests empty the log after the handshake, so
 * that their expectations hold only the later events.
 */
#include "net/socketio/manager.h"

#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "net/socketio/internal/fake_network.h"

namespace net::socketio {
namespace {

using internal::FakeNetwork;
using Socket = std::shared_ptr<FakeNetwork::Socket>;

// The leading 0 is the Engine.IO open type, the rest its JSON. Interval and time-out add up to 45
// s, and no test using this packet advances the clock while connected, so the ping time-out cannot
// disturb it.
constexpr char kOpen[] = R"(0{"sid":"S","upgrades":[],"pingInterval":25000,"pingTimeout":20000})";

// With WebSocket as the only transport, an attempt shows up directly as a new socket in the fake.
// The 5 s time-out is the value that the "connect time-out" case below advances by.
Options WebSocketOptions(int protocol = 4) {
    Options options;
    options.protocol = protocol;
    options.transports = Transports::WebSocket;
    options.timeout = 5.0;
    return options;
}

class ManagerTest : public ::testing::Test {
  protected:
    // May be called repeatedly in one test: the log is emptied and the previous manager replaced.
    // The connection attempt starts without a Connect call, but its events wait for Pump, so
    // handlers registered after construction still see the first one.
    void Make(Options options = WebSocketOptions(), std::string url = "https://127.0.0.1:7443/socket.io/") {
        log.clear();
        auto network = std::make_unique<FakeNetwork>();
        // Taken before the move below hands ownership to the manager; from then on `net` is usable
        // only while that manager lives.
        net = network.get();
        manager = std::make_unique<Manager>(url, options, Environment{&clock, &random, std::move(network)});
        manager->OnConnect([this] { log.push_back("connect"); });
        manager->OnDisconnect([this](const std::string& r) { log.push_back("disconnect " + r); });
        manager->OnError([this](const std::string& m) { log.push_back("error " + m); });
        manager->OnReconnectAttempt([this](uint32_t n) { log.push_back("reconnect_attempt " + std::to_string(n)); });
        manager->OnReconnecting([this](uint32_t n) { log.push_back("reconnecting " + std::to_string(n)); });
        manager->OnReconnectError([this](const std::string& m) { log.push_back("reconnect_error " + m); });
        manager->OnReconnectFailed([this] { log.push_back("reconnect_failed"); });
        manager->OnReconnected([this](uint32_t n) { log.push_back("reconnected " + std::to_string(n)); });
    }
    // The server side of a handshake on the newest WebSocket.
    Socket Accept(int protocol = 4) {
        Socket socket = net->LastSocket();
        net->Open(socket);
        // The order matters: the Engine.IO open packet has to come before any Socket.IO packet, as
        // the "malformed first packet" case shows.
        net->Message(socket, kOpen);
        // "40" is an Engine.IO message (4) holding a Socket.IO connect (0). Protocol 4 adds a JSON
        // object with the session id, protocol 3 sends the bare packet.
        net->Message(socket, protocol == 4 ? R"(40{"sid":"N"})" : "40");
        Pump();
        return socket;
    }
    void Pump() { manager->Pump(); }
    // Moves the time first and pumps afterwards, so that a timer due exactly at the new time
    // already fires in this call.
    void Advance(double seconds) {
        clock.Advance(seconds);
        Pump();
    }
    // Leaves the log empty, so that the next comparison covers only events since this one.
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    // The manager holds pointers to the clock and the random source. Both are declared before it
    // and so are destroyed after it.
    ManualClock clock;
    FixedRandom random{0.0};  // no jitter: delays 1, 2, 4, 5, 5 s
    FakeNetwork* net = nullptr;
    std::unique_ptr<Manager> manager;
    std::vector<std::string> log;
};

TEST_F(ManagerTest, ConnectsTheDefaultNamespaceAsEachProtocolVersionDoes) {
    struct Case {
        int protocol;
        std::vector<std::string> clientSends;  // after the open packet
    };
    // In protocol 4 the client must ask for the default namespace with "40"; in protocol 3 the
    // server joins it unasked, so the client sends nothing.
    const Case cases[] = {{4, {"40"}}, {3, {}}};
    for (const auto& c : cases) {
        Make(WebSocketOptions(c.protocol));
        Pump();
        ASSERT_TRUE(net->LastSocket()) << c.protocol;
        EXPECT_NE(net->LastSocket()->target.find(c.protocol == 4 ? "EIO=4" : "EIO=3"), std::string::npos);
        // The socket exists, but neither handshake has happened, and an attempt in progress does
        // not count as open.
        EXPECT_FALSE(manager->IsOpen());
        Socket socket = Accept(c.protocol);
        EXPECT_EQ(socket->TextSent(), c.clientSends) << c.protocol;
        EXPECT_TRUE(manager->IsOpen()) << c.protocol;
        EXPECT_EQ(TakeLog(), std::vector<std::string>{"connect"}) << c.protocol;
        EXPECT_STREQ(manager->TransportName(), "websocket");
    }
}

TEST_F(ManagerTest, DeliversEventsInArrivalOrderAsRawJsonArguments) {
    Make();
    Socket socket = Accept();
    std::vector<std::string> seen;
    manager->On("notify", [&](const Arguments& a) { seen.push_back("notify " + a[0]); });
    manager->On("jackpot", [&](const Arguments& a) { seen.push_back("jackpot " + a[0] + " " + a[1]); });
    net->Message(socket, R"(42["notify",{"e":"look","uid":"u1"}])");
    net->Message(socket, R"(42["jackpot",12345,"x"])");
    // The space after the comma belongs to the packet, not to the argument: the handler receives
    // the object without it.
    net->Message(socket, R"(42["notify", {"e":"bye"}])");
    // An event with no handler is dropped and does not disturb the others.
    net->Message(socket, R"(42["unheard",1])");
    EXPECT_TRUE(seen.empty()) << "nothing runs before Pump";
    Pump();
    EXPECT_EQ(seen, (std::vector<std::string>{R"(notify {"e":"look","uid":"u1"})", R"(jackpot 12345 "x")",
                                              R"(notify {"e":"bye"})"}));
}

TEST_F(ManagerTest, EmitsExactWireStringsAndCallsAckHandlersOnce) {
    Make();
    Socket socket = Accept();
    // Forgets the "40" of the handshake, so that the comparison below holds only the two emits.
    socket->sent.clear();
    // No handler is given, so the packet carries no ack id; the emit below has one and gets id 0,
    // hence "420" (message, event, id 0).
    manager->Emit("rpc", {R"({"uid":"u1","pin":42,"f":"look","args":"0"})"});
    std::vector<std::string> acks;
    manager->Emit("ask", {"1", R"("two")"}, [&](const Arguments& a) { acks.push_back(a.empty() ? "" : a[0]); });
    EXPECT_EQ(socket->TextSent(), (std::vector<std::string>{R"(42["rpc",{"uid":"u1","pin":42,"f":"look","args":"0"}])",
                                                            R"(420["ask",1,"two"])"}));
    // "430" reads as message (4), ack (3), id 0, which matches the "ask" emit above.
    net->Message(socket, R"(430[{"ok":true}])");
    net->Message(socket, R"(430["again"])");  // a repeated ack id is ignored
    Pump();
    EXPECT_EQ(acks, std::vector<std::string>{R"({"ok":true})"});
}

TEST_F(ManagerTest, RefusesEmitsItCannotSendWithAWarningAndKeepsNone) {
    Make();
    engine::log::Capture capture;
    manager->Emit("rpc", {R"({"f":"look"})"});  // not connected yet
    EXPECT_TRUE(capture.ContainsPart("not connected; dropped \"rpc\""));
    Socket socket = Accept();
    EXPECT_EQ(socket->TextSent(), std::vector<std::string>{"40"}) << "the early emit was not kept";
    // Three refusals on an open connection: a truncated JSON argument, a reserved event name and
    // an empty one. None may reach the wire, so the sent list still holds only the handshake.
    manager->Emit("rpc", {R"({"f":)"});
    manager->Emit("disconnect", {});
    manager->Emit("", {});
    EXPECT_EQ(socket->TextSent(), std::vector<std::string>{"40"});
    EXPECT_TRUE(capture.ContainsPart("not valid JSON"));
}

TEST_F(ManagerTest, BinaryAttachmentsTravelBesideTheirPlaceholders) {
    Make();
    Socket socket = Accept();
    socket->sent.clear();
    // The explicit length 3 is needed because the first byte is NUL, which would otherwise end the
    // string at once.
    manager->Emit("upload", Arguments().Json(R"({"name":"a"})").Binary(std::string("\x00\x01\xFF", 3)));
    ASSERT_EQ(socket->sent.size(), 2u);
    // "451-" reads as message (4), binary event (5), one attachment. The bytes follow as a
    // separate binary frame, marked by `true` in the next expectation.
    EXPECT_EQ(socket->sent[0].first, R"(451-["upload",{"name":"a"},{"_placeholder":true,"num":0}])");
    EXPECT_EQ(socket->sent[1], std::make_pair(std::string("\x00\x01\xFF", 3), true));

    std::string got;
    // The placeholder stays in the argument as raw JSON, while Attachment(n) gives the bytes of
    // the n-th binary frame: "AB" for 0 and "CD" for 1.
    manager->On("pic", [&](const Arguments& a) { got = a[0] + " " + *a.Attachment(0) + *a.Attachment(1); });
    net->Message(socket, R"(452-["pic",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])");
    net->Message(socket, "AB", true);
    net->Message(socket, "CD", true);
    Pump();
    EXPECT_EQ(got, R"({"_placeholder":true,"num":0} ABCD)");
}

TEST_F(ManagerTest, HandlersMayChangeTheManagerFromInsideACallback) {
    struct Case {
        const char* name;
        // Takes the owning pointer rather than the manager, so that one case can destroy the
        // manager during its own callback.
        std::function<void(std::unique_ptr<Manager>&)> inHandler;
        std::vector<std::string> expected;  // what the second handler and the later events see
    };
    const Case cases[] = {
        {"off stops the rest of this and later deliveries", [](auto& m) { m->Off("e"); }, {}},
        {"close drops the events that arrived before it", [](auto& m) { m->Close(); }, {"disconnect"}},
        {"emit from a handler is sent", [](auto& m) { m->Emit("reply", {"1"}); }, {"second 1", "second 2"}},
        {"destroying the manager is safe", [](auto& m) { m.reset(); }, {}},
    };
    for (const auto& c : cases) {
        Make();
        Socket socket = Accept();
        std::vector<std::string> seen;
        bool first = true;
        manager->On("e", [&](const Arguments&) {
            // The action runs for the first event only; the second event shows what it left in
            // force.
            if (std::exchange(first, false)) c.inHandler(manager);
        });
        manager->On("e", [&](const Arguments& a) { seen.push_back("second " + a[0]); });
        manager->OnDisconnect([&](const std::string&) { seen.push_back("disconnect"); });
        net->Message(socket, R"(42["e",1])");
        net->Message(socket, R"(42["e",2])");
        manager->Pump();
        EXPECT_EQ(seen, c.expected) << c.name;
        // The last case has reset the pointer by now, so it is tested before the emit check.
        if (manager && std::string(c.name).find("emit") != std::string::npos) {
            EXPECT_EQ(socket->TextSent().back(), R"(42["reply",1])") << c.name;
        }
    }
}

TEST_F(ManagerTest, ReconnectsWithBackoffAndReportsEveryStep) {
    Make();
    Socket socket = Accept();
    TakeLog();
    // After an established connection the reason text is left out of the event, which says only
    // "transport close". A failed attempt further down does include its text, "refused".
    net->Fail(socket, "connection reset");
    Pump();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"disconnect transport close"});
    EXPECT_FALSE(manager->IsOpen());

    // Attempt 1 after 1 s fails at once, attempt 2 after 2 s more succeeds.
    size_t sockets = net->sockets.size();
    Advance(0.99);
    EXPECT_EQ(net->sockets.size(), sockets) << "not before the first delay";
    Advance(0.01);
    ASSERT_EQ(net->sockets.size(), sockets + 1);
    net->Fail(net->LastSocket(), "refused");
    Pump();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"reconnect_attempt 1", "reconnecting 1",
                                                   "reconnect_error transport close: refused"}));
    Advance(1.99);
    EXPECT_EQ(net->sockets.size(), sockets + 1);
    Advance(0.01);
    ASSERT_EQ(net->sockets.size(), sockets + 2);
    Accept();
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"reconnect_attempt 2", "reconnecting 2", "reconnected 2", "connect"}));

    // The back-off starts over after a successful reconnection.
    net->Fail(net->LastSocket(), "reset again");
    Pump();
    Advance(1.0);
    EXPECT_EQ(TakeLog(),
              (std::vector<std::string>{"disconnect transport close", "reconnect_attempt 1", "reconnecting 1"}));
}

TEST_F(ManagerTest, ComesBackAfterAServerSideDisconnect) {
    Make();
    Socket socket = Accept();
    TakeLog();
    // "41" is a message (4) holding a Socket.IO disconnect (1). The transport itself is still up,
    // so the manager has to close it, and it then reconnects as after a lost link.
    net->Message(socket, "41");
    Pump();
    EXPECT_TRUE(socket->closed);
    Advance(1.0);
    Accept();
    EXPECT_EQ(TakeLog(), (std::vector<std::string>{"disconnect io server disconnect", "reconnect_attempt 1",
                                                   "reconnecting 1", "reconnected 1", "connect"}));
}

TEST_F(ManagerTest, FailuresThatAreNotDropsStillLeadToReconnection) {
    struct Case {
        const char* name;
        // Runs straight after Make, while the first attempt is still in progress.
        std::function<void(FakeNetwork&, ManualClock&)> fail;
        std::string firstEvent;
    };
    const Case cases[] = {
        {"connect time-out", [](FakeNetwork& n, ManualClock& c) { c.Advance(5.0); }, "error timeout"},
        {"namespace refused",
         [](FakeNetwork& n, ManualClock&) {
             n.Open(n.LastSocket());
             n.Message(n.LastSocket(), kOpen);
             n.Message(n.LastSocket(), R"(44{"message":"Not authorized"})");
         },
         R"(error {"message":"Not authorized"})"},
        {"malformed first packet", [](FakeNetwork& n, ManualClock&) { n.Message(n.LastSocket(), "4x"); },
         "error parse error: first packet is not open"},
    };
    for (const auto& c : cases) {
        Make();
        c.fail(*net, clock);
        Pump();
        // These connections never opened, so the only report is an error and no disconnect event
        // appears.
        EXPECT_EQ(TakeLog(), std::vector<std::string>{c.firstEvent}) << c.name;
        EXPECT_TRUE(net->LastSocket()->closed) << c.name;
        size_t sockets = net->sockets.size();
        Advance(1.0);
        EXPECT_EQ(net->sockets.size(), sockets + 1) << c.name;
        Accept();
        EXPECT_TRUE(manager->IsOpen()) << c.name;
    }
}

TEST_F(ManagerTest, MalformedSocketIoPacketClosesWithParseError) {
    // In order: truncated JSON, a reserved event name, an unknown type 9, 11 announced
    // attachments, which is over the limit, and a type that is no digit.
    const char* bad[] = {R"(42["notify",{"e":)", R"(42["connect"])", "49", R"(4511-["x"])", "4x"};
    for (const char* text : bad) {
        Make();
        Socket socket = Accept();
        TakeLog();
        net->Message(socket, text);
        Pump();
        EXPECT_EQ(TakeLog(), std::vector<std::string>{"disconnect parse error"}) << text;
        EXPECT_TRUE(socket->closed) << text;
    }
}

TEST_F(ManagerTest, StopsAfterTheLastAllowedAttempt) {
    Options options = WebSocketOptions();
    // The first connection is not counted: it fails, then come attempt 1 after 1 s and attempt 2
    // after 2 s more. When that fails too, nothing further is tried, even a minute later.
    options.reconnectionAttempts = 2;
    Make(options);
    net->Fail(net->LastSocket(), "refused");
    Pump();
    Advance(1.0);
    net->Fail(net->LastSocket(), "refused");
    Pump();
    Advance(2.0);
    net->Fail(net->LastSocket(), "refused");
    Pump();
    size_t sockets = net->sockets.size();
    Advance(60.0);
    EXPECT_EQ(net->sockets.size(), sockets);
    auto events = TakeLog();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "reconnect_failed");
}

TEST_F(ManagerTest, RefusesAUrlThatIsNotHttpsWithoutTouchingTheNetwork) {
    Make(WebSocketOptions(), "http://127.0.0.1:7000/socket.io/");
    Pump();
    ASSERT_EQ(log.size(), 1u);
    // rfind with position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(log[0].rfind("error cannot use the URL", 0), 0u) << log[0];
    EXPECT_TRUE(net->sockets.empty());
    EXPECT_TRUE(net->requests.empty());
    Advance(30.0);
    EXPECT_TRUE(net->sockets.empty()) << "no reconnection either";
}

TEST_F(ManagerTest, CloseSendsDisconnectAndStopsReconnecting) {
    Make();
    Socket socket = Accept();
    TakeLog();
    // The packet and the closing happen within this call, while the disconnect event waits for
    // Pump.
    manager->Close();
    EXPECT_EQ(socket->TextSent().back(), "41");
    EXPECT_TRUE(socket->closed);
    Pump();
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"disconnect io client disconnect"});
    Advance(30.0);
    EXPECT_EQ(net->sockets.size(), 1u);
    // Close is not final: an explicit Connect opens a new socket on the same manager.
    manager->Connect();
    Accept();
    EXPECT_TRUE(manager->IsOpen());
}

TEST_F(ManagerTest, ADeadLinkIsClosedAndReestablished) {
    Options options = WebSocketOptions();
    Make(options);
    Socket socket = net->LastSocket();
    net->Open(socket);
    // These settings allow 300 + 200 = 500 ms without a packet from the server.
    net->Message(socket, R"(0{"sid":"S","upgrades":[],"pingInterval":300,"pingTimeout":200})");
    net->Message(socket, R"(40{"sid":"N"})");
    Pump();
    TakeLog();
    // Seven steps of 1/16 s make 0.4375 s, still inside the limit; the eighth below reaches 0.5 s.
    // A sixteenth is exact in binary, so the sum has no rounding error.
    for (int i = 0; i < 7; ++i) {
        manager->Emit("rpc", {"{}"});  // sending is no sign of life
        Advance(1.0 / 16);
    }
    EXPECT_TRUE(manager->IsOpen());
    Advance(1.0 / 16);  // 0.5 s after the last packet received
    EXPECT_EQ(TakeLog(), std::vector<std::string>{"disconnect ping timeout"});
    Advance(1.0);
    Accept();
    EXPECT_TRUE(manager->IsOpen());
}

}  // namespace
}  // namespace net::socketio
