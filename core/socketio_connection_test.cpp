/*
 * Checks both halves of the socket layer without a network: the exact text of outgoing rpc frames,
 * and a connection the factory makes from an unusable transport list. The frame cases take
 * envelopes from SocketManagerInstance and wrap them with the packet encoder directly, so no
 * connection takes part. The connection test keeps auto-connect off and reads the logged error
 * from a capture.
 */
#include "core/socketio_connection.h"

#include <gtest/gtest.h>

#include "core/game_data.h"
#include "engine/platform/log.h"
#include "net/socketio/packets.h"

namespace game {
namespace {

// What goes on the wire: the Engine.IO message "4" + the Socket.IO event packet "2[...]" whose
// array holds the event name and the envelope, spliced as written.
std::string Frame(const std::string& envelope) {
    net::socketio::SocketPacket packet;
    packet.type = net::socketio::SocketPacketType::Event;
    packet.event = "rpc";
    packet.args = {envelope};
    return "4" + net::socketio::EncodeSocketPacket(packet);
}

// The literals fix key order and spacing as well as values: a bet of 500 and 0 travels as the text
// "500,0", and of these frames only bankerdraw carries is_draw.
TEST(SocketIoWireTest, RpcFramesAreByteForByte) {
    const rpc::Identity id{"u1", 42};
    struct Case {
        const char* name;
        std::string frame;
        const char* want;
    } cases[] = {
        {"ready", Frame(SocketManagerInstance::WireText(rpc::Ready(id))),
         R"(42["rpc",{"uid":"u1","pin":42,"f":"ready","room_id":"","emoji":"","recipient_id":"","args":""}])"},
        {"sendallemoji", Frame(SocketManagerInstance::WireText(rpc::SendAllEmoji(id, "angry"))),
         R"(42["rpc",{"uid":"u1","pin":42,"f":"sendallemoji","room_id":"","emoji":"angry","recipient_id":"","args":""}])"},
        {"bet", Frame(SocketManagerInstance::WireText(rpc::Bet(id, 500, 0))),
         R"(42["rpc",{"uid":"u1","pin":42,"f":"bet","room_id":"","emoji":"","recipient_id":"","args":"500,0"}])"},
        {"bankerdraw", Frame(SocketManagerInstance::WireText(rpc::BankerDraw(id, true))),
         R"(42["rpc",{"uid":"u1","pin":42,"f":"bankerdraw","room_id":"","emoji":"","recipient_id":"","args":"0","is_draw":true}])"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.frame, c.want) << c.name;
}

TEST(SocketIoConnectionTest, FactoryMakesAConnectionAndFallsBackOnUnknownTransports) {
    // The capture must exist before the factory is called, since the transport list is parsed, and
    // its error logged, in that call.
    engine::log::Capture capture;
    auto factory = MakeSocketIoFactory({.transports = "carrier-pigeon"});
    SocketOptions options;
    options.autoConnect = false;  // no network in a unit test
    std::unique_ptr<SocketConnection> connection = factory("https://127.0.0.1:9/socket.io/", options);
    ASSERT_TRUE(connection);
    EXPECT_FALSE(connection->IsOpen());
    EXPECT_TRUE(capture.ContainsPart("Unknown socket transports \"carrier-pigeon\""));
    int calls = 0;
    connection->On("notify", [&](const SocketArgs&) { ++calls; });
    connection->Off("notify");
    connection->Pump();
    EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace game
