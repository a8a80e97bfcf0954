/*
 * Runs a real session against a fake network and a hand-moved clock, so each test decides what
 * arrives and when. The usual rhythm is to queue responses or frames on the network, call Pump()
 * to deliver them, then inspect what the session wrote and what the recorder heard. Packets appear
 * in wire form, a type digit followed by data: 0 open, 1 close, 2 ping, 3 pong, 4 message, 5
 * upgrade, 6 noop.
 */
#include "net/socketio/internal/engine_session.h"

#include <gtest/gtest.h>

#include "net/socketio/internal/fake_network.h"

namespace net::socketio::internal {
namespace {

// Keeps the close reasons but not the details, and marks binary messages with "bin:". A second
// close would show up as a second entry.
struct Recorder final : EngineListener {
    int opens = 0;
    std::vector<std::string> messages;
    std::vector<std::string> closes;
    void OnEngineOpen() override { ++opens; }
    void OnEngineMessage(std::string data, bool binary, bool) override { messages.push_back((binary ? "bin:" : "") + data); }
    void OnEngineClose(const std::string& reason, const std::string&) override { closes.push_back(reason); }
};

// Answer to the handshake: the session counts as dead after 300 + 200 ms of silence. Passing "[]"
// offers no upgrade, so no probe starts.
std::string OpenPacket(const char* upgrades = R"(["websocket"])") {
    return std::string(R"(0{"sid":"S1","upgrades":)") + upgrades +
           R"(,"pingInterval":300,"pingTimeout":200,"maxPayload":1000000})";
}

class EngineSessionTest : public ::testing::Test {
  protected:
    void Start(EioVersion version, TransportMode mode) {
        EngineOptions options;
        options.version = version;
        options.transports = mode;
        options.endpoint.host = "127.0.0.1";
        options.query = {{"token", "t"}};
        // The new session is built before the old one is destroyed; the old one's destructor does
        // not call the listener, so a freshly reset recorder stays empty.
        session = std::make_unique<EngineSession>(net, clock, options, events);
        session->Open();
    }
    // Opens a WebSocket-only session and hands it the open packet.
    std::shared_ptr<FakeNetwork::Socket> OpenOverWebSocket(EioVersion version) {
        Start(version, TransportMode::WebSocket);
        auto socket = net.LastSocket();
        net.Open(socket);
        net.Message(socket, OpenPacket("[]"));
        Pump();
        return socket;
    }
    void Pump() {
        // Delivery comes first, so a packet that arrives in this step counts before the deadlines
        // are checked.
        net.Poll();
        session->Tick();
    }

    FakeNetwork net;
    ManualClock clock;
    Recorder events;
    // Declared last and so destroyed first, while the network, clock and recorder it refers to
    // still exist.
    std::unique_ptr<EngineSession> session;
};

TEST_F(EngineSessionTest, PollingHandshakeThenPollsWithTheSessionId) {
    Start(EioVersion::V3, TransportMode::Polling);
    auto handshake = net.Pending("GET");
    ASSERT_TRUE(handshake);
    // A search limited to position 0 tests the prefix; the check stops at "t=" because that value
    // changes with each request.
    EXPECT_EQ(handshake->target.rfind("/socket.io/?EIO=3&transport=polling&b64=1&t=", 0), 0u) << handshake->target;
    EXPECT_NE(handshake->target.find("&token=t"), std::string::npos);
    EXPECT_EQ(handshake->target.find("sid="), std::string::npos);

    // Socket.IO 2 servers put the namespace connect in the same payload as the open packet.
    std::string open = OpenPacket("[]");
    // Protocol 3 polling puts a length before each packet: "2:40" is two characters, type 4 with
    // data "0".
    net.Respond(handshake, 200, std::to_string(open.size()) + ":" + open + "2:40");
    Pump();
    EXPECT_EQ(events.opens, 1);
    EXPECT_EQ(events.messages, std::vector<std::string>{"0"});
    auto poll = net.Pending("GET");
    ASSERT_TRUE(poll);
    EXPECT_NE(poll->target.find("sid=S1"), std::string::npos);

    session->Send(EnginePacket{EnginePacketType::Message, "2[\"a\"]"});
    session->Send(EnginePacket{EnginePacketType::Message, "2[\"b\"]"});  // waits: one POST at a time
    ASSERT_EQ(net.PendingCount("POST"), 1u);
    // Seven characters: the type 4 and the six of 2["a"].
    EXPECT_EQ(net.Pending("POST")->body, "7:42[\"a\"]");
    net.Respond(net.Pending("POST"), 200, "ok");
    Pump();
    ASSERT_EQ(net.PendingCount("POST"), 1u);
    EXPECT_EQ(net.Pending("POST")->body, "7:42[\"b\"]");
}

TEST_F(EngineSessionTest, UpgradeProbesPausesPollingAndFlushesOverTheWebSocket) {
    Start(EioVersion::V4, TransportMode::PollingThenWebSocket);
    net.Respond(net.Pending("GET"), 200, OpenPacket());
    Pump();
    auto probe = net.LastSocket();
    ASSERT_TRUE(probe);
    EXPECT_NE(probe->target.find("transport=websocket"), std::string::npos);
    EXPECT_NE(probe->target.find("sid=S1"), std::string::npos);
    auto poll = net.Pending("GET");
    ASSERT_TRUE(poll);

    net.Open(probe);
    Pump();
    EXPECT_EQ(probe->TextSent(), std::vector<std::string>{"2probe"});
    net.Message(probe, "3probe");
    Pump();
    // The probe is answered but the GET is still out, so the packet stays in the buffer.
    session->Send(EnginePacket{EnginePacketType::Message, "held"});
    EXPECT_EQ(probe->TextSent().size(), 1u) << "no upgrade while the GET is out";
    EXPECT_EQ(net.PendingCount("POST"), 0u) << "writes wait for the WebSocket";

    net.Respond(poll, 200, "6");  // the server ends the poll with a noop
    Pump();
    // Ending the GET releases the rest in order: the upgrade packet first, then the held message
    // with its type digit.
    EXPECT_EQ(probe->TextSent(), (std::vector<std::string>{"2probe", "5", "4held"}));
    EXPECT_EQ(net.PendingCount("GET"), 0u) << "polling stops after the upgrade";
    EXPECT_STREQ(session->TransportName(), "websocket");
    net.Message(probe, "4after");
    Pump();
    EXPECT_EQ(events.messages, std::vector<std::string>{"after"});
}

TEST_F(EngineSessionTest, FailedProbeLeavesTheSessionOnPolling) {
    Start(EioVersion::V4, TransportMode::PollingThenWebSocket);
    net.Respond(net.Pending("GET"), 200, OpenPacket());
    Pump();
    auto probe = net.LastSocket();
    net.Open(probe);
    net.Message(probe, "3probe");
    Pump();
    // The failure has to take effect before the response: the GET is still out then, so the
    // session starts no second one, and the single GET at the end is the successor of the answered
    // one.
    net.Fail(probe, "connection reset");
    net.Respond(net.Pending("GET"), 200, "4still polling");
    Pump();
    EXPECT_TRUE(events.closes.empty());
    EXPECT_STREQ(session->TransportName(), "polling");
    EXPECT_EQ(events.messages, std::vector<std::string>{"still polling"});
    EXPECT_EQ(net.PendingCount("GET"), 1u);
}

TEST_F(EngineSessionTest, HeartbeatDeadlinesCountOnlyReceivedPackets) {
    // pingInterval 300 ms + pingTimeout 200 ms: dead 0.5 s after the last packet received.
    struct Case {
        const char* name;
        EioVersion version;
        bool serverAnswers;  // v4: the server pings every 0.3 s; v3: the server answers our pings
        bool clientSends;    // the client emits every 50 ms
        double closedAfter;  // seconds until "ping timeout"; 0: stays open for 3 s
    };
    const Case cases[] = {
        {"v4 silent server", EioVersion::V4, false, false, 0.5},
        {"v4 silent server, busy client", EioVersion::V4, false, true, 0.5},
        {"v4 pinging server", EioVersion::V4, true, true, 0},
        {"v3 no pong", EioVersion::V3, false, false, 0.5},  // ping at 0.3, pong due by 0.5
        {"v3 no pong, busy client", EioVersion::V3, false, true, 0.5},
        {"v3 pongs", EioVersion::V3, true, false, 0},
    };
    for (const auto& c : cases) {
        // Assigned in place, since the session refers to these same objects.
        net = FakeNetwork();
        events = Recorder();
        auto socket = OpenOverWebSocket(c.version);
        ASSERT_EQ(events.opens, 1) << c.name;
        // Eight steps make exactly 0.5 s, so the silent cases close on the eighth.
        const double step = 1.0 / 16;  // exact in binary: no drift over many steps
        double elapsed = 0, sinceServerPing = 0;
        size_t pingsAnswered = 0;
        while (events.closes.empty() && elapsed < 3.0) {
            clock.Advance(step);
            elapsed += step;
            sinceServerPing += step;
            if (c.clientSends) session->Send(EnginePacket{EnginePacketType::Message, "2[\"rpc\"]"});
            // Falls due at the fifth step, 0.3125 s, inside the 0.5 s limit.
            if (c.serverAnswers && c.version == EioVersion::V4 && sinceServerPing >= 0.3 - 1e-9) {
                net.Message(socket, "2");
                sinceServerPing = 0;
            }
            if (c.serverAnswers && c.version == EioVersion::V3) {
                auto sent = socket->TextSent();
                // Only pings not yet answered get a pong. Tick() sends the first at 0.3125 s, this
                // loop sees it a step later, and the pong at 0.375 s beats the deadline of 0.5125
                // s.
                size_t pings = std::count(sent.begin(), sent.end(), "2");
                for (; pingsAnswered < pings; ++pingsAnswered) net.Message(socket, "3");
            }
            Pump();
        }
        if (c.closedAfter == 0) {
            EXPECT_TRUE(events.closes.empty()) << c.name;
        } else {
            ASSERT_EQ(events.closes, std::vector<std::string>{"ping timeout"}) << c.name;
            // Half a step of tolerance accepts only the step that lands on 0.5 s. In the silent
            // protocol 3 cases the silence limit fires there, ahead of the pong deadline at 0.5125
            // s.
            EXPECT_NEAR(elapsed, c.closedAfter, step / 2) << c.name;
        }
        auto sent = socket->TextSent();
        if (c.version == EioVersion::V4 && c.serverAnswers) {
            EXPECT_NE(std::find(sent.begin(), sent.end(), "3"), sent.end()) << c.name << ": pong";
        }
        if (c.version == EioVersion::V3) {
            EXPECT_NE(std::find(sent.begin(), sent.end(), "2"), sent.end()) << c.name << ": ping";
        }
    }
}

TEST_F(EngineSessionTest, MalformedInputClosesWithParseError) {
    struct Case {
        const char* name;
        std::string first;  // after the open packet, or instead of it
        bool afterOpen;
    };
    // The first two fail while the session waits for its open packet, the others once it is open;
    // all must give the same reason.
    const Case cases[] = {
        {"first packet not open", "4hello", false},
        {"bad handshake JSON", "0{\"sid\":", false},
        {"unknown packet type", "9", true},
        {"second open", OpenPacket("[]"), true},
    };
    for (const auto& c : cases) {
        net = FakeNetwork();
        events = Recorder();
        std::shared_ptr<FakeNetwork::Socket> socket;
        if (c.afterOpen) {
            socket = OpenOverWebSocket(EioVersion::V4);
        } else {
            Start(EioVersion::V4, TransportMode::WebSocket);
            socket = net.LastSocket();
        }
        net.Message(socket, c.first);
        Pump();
        EXPECT_EQ(events.closes, std::vector<std::string>{"parse error"}) << c.name;
        // Fail() lets go of the socket, which closes it.
        EXPECT_TRUE(socket->closed) << c.name;
    }
}

TEST_F(EngineSessionTest, CloseOnPollingPostsTheLastMessageAndTheClosePacketTogether) {
    Start(EioVersion::V4, TransportMode::Polling);
    net.Respond(net.Pending("GET"), 200, OpenPacket("[]"));
    Pump();
    session->Close("1");
    ASSERT_FALSE(net.requests.empty());
    auto last = net.requests.back();
    EXPECT_TRUE(last->fireAndForget);
    // Type 4 with data "1", the 0x1E separator of protocol 4, then the bare close packet 1. The
    // literal is split because the hex escape would otherwise take in the next digit.
    EXPECT_EQ(last->body,
              "41\x1e"
              "1");
    EXPECT_EQ(net.PendingCount("GET"), 0u) << "the poll is cancelled";
    EXPECT_TRUE(events.closes.empty()) << "Close() does not call the listener";
}

}  // namespace
}  // namespace net::socketio::internal
