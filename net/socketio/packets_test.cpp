/*
 * Runs the Engine.IO and Socket.IO codec on literal wire strings and compares the results field by
 * field, largely through tables of cases that a loop feeds to one function. The tests follow the
 * path of a received message: a frame or polling body becomes EnginePackets, a message's text
 * becomes a SocketPacket, and PacketAssembler joins the binary attachments to it. Later tests hold
 * two routes through the event decoder against each other: the parse that is kept with the packet
 * and the scan that keeps none. DecodeBoth is the helper that forces one route or the other. The
 * tests share no state, so they can run in any order.
 */
#include "net/socketio/packets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/json/json_value.h"

namespace net::socketio {
namespace {

using T = EnginePacketType;

TEST(EnginePacketTest, DecodesTextFramesAndBinaryFramesOfBothVersions) {
    struct Case {
        const char* name;
        std::string frame;
        bool binaryFrame;
        EioVersion version;
        T type;
        std::string data;
        bool binary;
    };
    // The two binary rows must give the same four data bytes from different frames: protocol 4
    // passes the frame through, while protocol 3 loses its leading 0x04. The payload ends in 0x04
    // as well, so a decoder that strips the wrong end, or strips in both versions, gives different
    // data.
    const Case cases[] = {
        {"message", "4hello", false, EioVersion::V4, T::Message, "hello", false},
        {"ping probe", "2probe", false, EioVersion::V4, T::Ping, "probe", false},
        {"noop", "6", false, EioVersion::V3, T::Noop, "", false},
        {"v4 binary is raw", std::string("\x01\x02\x03\x04", 4), true, EioVersion::V4, T::Message,
         std::string("\x01\x02\x03\x04", 4), true},
        {"v3 binary has a type byte", std::string("\x04\x01\x02\x03\x04", 5), true, EioVersion::V3, T::Message,
         std::string("\x01\x02\x03\x04", 4), true},
    };
    for (const auto& c : cases) {
        EnginePacket packet;
        std::string error;
        ASSERT_TRUE(DecodeEnginePacket(c.frame, c.binaryFrame, c.version, packet, error)) << c.name << ": " << error;
        EXPECT_EQ(packet.type, c.type) << c.name;
        EXPECT_EQ(packet.data, c.data) << c.name;
        EXPECT_EQ(packet.binary, c.binary) << c.name;
    }
}

TEST(EnginePacketTest, RefusesUnknownTypesAndEmptyFrames) {
    // Protocol 3 is what makes the binary rows bad: its binary frames need the type byte 0x04 in
    // front, so an empty frame and one that starts with 0x01 are refused. Under protocol 4 the
    // bytes 01 02 would simply be message data. Among the text rows, 7 is one past Noop, the
    // highest type.
    const std::pair<std::string, bool> bad[] = {
        {"", false}, {"7", false}, {"x4", false}, {"", true}, {std::string("\x01\x02", 2), true}};
    for (const auto& [frame, binary] : bad) {
        EnginePacket packet;
        std::string error;
        EXPECT_FALSE(DecodeEnginePacket(frame, binary, EioVersion::V3, packet, error)) << frame;
        EXPECT_FALSE(error.empty());
    }
}

TEST(EnginePacketTest, EncodesBinaryForWebSocketPerVersion) {
    EnginePacket packet{T::Message, std::string("\x01\x02\x03\x04", 4), true};
    EXPECT_EQ(EncodeForWebSocket(packet, EioVersion::V4).bytes, std::string("\x01\x02\x03\x04", 4));
    EXPECT_EQ(EncodeForWebSocket(packet, EioVersion::V3).bytes, std::string("\x04\x01\x02\x03\x04", 5));
    EXPECT_TRUE(EncodeForWebSocket(packet, EioVersion::V3).binary);
    EXPECT_EQ(EncodeForWebSocket(EnginePacket{T::Message, "hi"}, EioVersion::V4).bytes, "4hi");
}

TEST(PollingPayloadTest, EncodesTheGoldenPayloads) {
    struct Case {
        const char* name;
        std::vector<EnginePacket> packets;
        EioVersion version;
        std::string expected;
    };
    // Protocol 3 lengths count the type character and then UTF-16 units, not bytes. The euro sign
    // is three bytes but one unit, so 1 + 1 = 2; the emoji is four bytes and a surrogate pair, so
    // 1 + 2 = 3. Binary counts its encoded form: "b4" plus eight base64 characters is 10. The
    // literal is split after \x1e because the following b and A are hex digits and would be read
    // into the escape.
    const Case cases[] = {
        {"v4 text and binary",
         {{T::Message, "hello"}, {T::Message, std::string("\x01\x02\x03\x04", 4), true}},
         EioVersion::V4,
         "4hello\x1e"
         "bAQIDBA=="},
        {"v3 euro counts one UTF-16 unit", {{T::Message, "\xE2\x82\xAC"}}, EioVersion::V3, "2:4\xE2\x82\xAC"},
        {"v3 emoji counts two", {{T::Message, "\xF0\x9F\x98\x80"}}, EioVersion::V3, "3:4\xF0\x9F\x98\x80"},
        {"v3 base64 binary", {{T::Message, std::string("\x01\x02\x03\x04", 4), true}}, EioVersion::V3, "10:b4AQIDBA=="},
        {"v3 two packets", {{T::Ping, ""}, {T::Message, "hi"}}, EioVersion::V3, "1:23:4hi"},
    };
    for (const auto& c : cases) EXPECT_EQ(EncodePollingPayload(c.packets, c.version), c.expected) << c.name;
}

TEST(PollingPayloadTest, DecodesWhatItEncodesAndTheServersForms) {
    struct Case {
        const char* name;
        std::string body;
        EioVersion version;
        std::vector<EnginePacket> expected;
    };
    // The emoji row shows why units matter when decoding: length 3 covers five bytes, and only
    // then does "2:40" start at the right place, giving type 4 with data "0". A decoder that
    // counts bytes would cut the emoji in half. "0:" is a valid body that holds no packets, unlike
    // the empty body, which the next test expects to be refused.
    const Case cases[] = {
        {"v4 separator",
         "4hello\x1e"
         "2\x1e"
         "bAQIDBA==",
         EioVersion::V4,
         {{T::Message, "hello"}, {T::Ping, ""}, {T::Message, std::string("\x01\x02\x03\x04", 4), true}}},
        {"v3 euro", "2:4\xE2\x82\xAC", EioVersion::V3, {{T::Message, "\xE2\x82\xAC"}}},
        {"v3 emoji then text",
         "3:4\xF0\x9F\x98\x80"
         "2:40",
         EioVersion::V3,
         {{T::Message, "\xF0\x9F\x98\x80"}, {T::Message, "0"}}},
        {"v3 empty payload", "0:", EioVersion::V3, {}},
        {"v3 base64", "10:b4AQIDBA==", EioVersion::V3, {{T::Message, std::string("\x01\x02\x03\x04", 4), true}}},
    };
    for (const auto& c : cases) {
        std::vector<EnginePacket> packets;
        std::string error;
        // Stops the test on failure, as does the size check below, because the loop indexes both
        // vectors with the same i.
        ASSERT_TRUE(DecodePollingPayload(c.body, c.version, packets, error)) << c.name << ": " << error;
        ASSERT_EQ(packets.size(), c.expected.size()) << c.name;
        for (size_t i = 0; i < packets.size(); ++i) {
            EXPECT_EQ(packets[i].type, c.expected[i].type) << c.name << " #" << i;
            EXPECT_EQ(packets[i].data, c.expected[i].data) << c.name << " #" << i;
            EXPECT_EQ(packets[i].binary, c.expected[i].binary) << c.name << " #" << i;
        }
    }
}

TEST(PollingPayloadTest, RefusesBadLengthsBadTypesAndBadText) {
    struct Case {
        const char* name;
        std::string body;
        EioVersion version;
    };
    // Apart from the length rows, the announced lengths are right, so the refusal has to come from
    // the content: "4:b4@@" really holds four characters. In the surrogate row, length 2 covers
    // the type and only half of the emoji's two units. The overlong row is protocol 4, where "3:"
    // is no length: the packet is a Pong whose text contains the bytes C0 AF.
    const Case cases[] = {
        {"length longer than the body", "5:4ab", EioVersion::V3},
        {"huge length", "999999999:4", EioVersion::V3},
        {"too many digits", "12345678901:4", EioVersion::V3},
        {"no colon", "3", EioVersion::V3},
        {"length splits a surrogate pair", "2:4\xF0\x9F\x98\x80", EioVersion::V3},
        {"invalid UTF-8", "2:4\xC3", EioVersion::V3},
        {"overlong UTF-8", "3:4\xC0\xAF", EioVersion::V4},
        {"unknown type", "1:9", EioVersion::V3},
        {"bad base64", "4:b4@@", EioVersion::V3},
        {"empty v4 packet",
         "4a\x1e\x1e"
         "4b",
         EioVersion::V4},
        {"empty v3 body", "", EioVersion::V3},
        {"base64 without a type (v3)", "1:b", EioVersion::V3},
    };
    for (const auto& c : cases) {
        std::vector<EnginePacket> packets;
        std::string error;
        EXPECT_FALSE(DecodePollingPayload(c.body, c.version, packets, error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(HandshakeTest, ReadsTheOpenPacketAndRefusesIncompleteOnes) {
    Handshake handshake;
    std::string error;
    ASSERT_TRUE(DecodeHandshake(
        R"({"sid":"lv_VI97HAXpY6yYWAAAC","upgrades":["websocket"],"pingInterval":25000,"pingTimeout":5000,"maxPayload":1000000})",
        handshake, error));
    EXPECT_EQ(handshake.sid, "lv_VI97HAXpY6yYWAAAC");
    EXPECT_EQ(handshake.upgrades, std::vector<std::string>{"websocket"});
    EXPECT_EQ(handshake.pingIntervalMs, 25000u);
    EXPECT_EQ(handshake.pingTimeoutMs, 5000u);
    EXPECT_EQ(handshake.maxPayload, 1000000u);

    // In order: no sid, empty sid, zero interval, negative interval, interval as a string, an
    // array instead of an object, and a missing closing brace. The missing maxPayload is not what
    // fails them, since that field is optional.
    const char* bad[] = {
        R"({"upgrades":[],"pingInterval":1,"pingTimeout":1})",   R"({"sid":"","pingInterval":1,"pingTimeout":1})",
        R"({"sid":"a","pingInterval":0,"pingTimeout":1})",       R"({"sid":"a","pingInterval":-5,"pingTimeout":1})",
        R"({"sid":"a","pingInterval":"25000","pingTimeout":1})", R"(["sid"])",
        R"({"sid":"a","pingInterval":1,"pingTimeout":1)",
    };
    // `handshake` still holds the sid and intervals of the successful decode above. The first row
    // therefore also checks that a missing sid is not covered up by the value left from an earlier
    // call.
    for (const char* json : bad) EXPECT_FALSE(DecodeHandshake(json, handshake, error)) << json;
}

TEST(SocketPacketTest, DecodesTheProtocolExamples) {
    using S = SocketPacketType;
    struct Case {
        std::string text;
        S type;
        std::string nsp;
        int64_t ackId;
        uint32_t attachments;
        std::string event;
        std::vector<std::string> args;
        std::string data;
    };
    // After the type digit come, where present, the attachment count with its dash, the namespace
    // with its comma, the ack id and the JSON. So "212[" is type 2 with id 12, and "61-15[" is
    // type 6 with one attachment and id 15. The first notify row has spaces around its arguments,
    // which must be trimmed from the raw texts, and a bracket inside a string, which must not end
    // the array. Event names lose their escapes, arguments keep their JSON text.
    const Case cases[] = {
        {"0", S::Connect, "/", -1, 0, "", {}, ""},
        {R"(0{"sid":"oSO0OpakMV_3jnilAAAA"})", S::Connect, "/", -1, 0, "", {}, R"({"sid":"oSO0OpakMV_3jnilAAAA"})"},
        {"0/admin,", S::Connect, "/admin", -1, 0, "", {}, ""},
        {"1", S::Disconnect, "/", -1, 0, "", {}, ""},
        {R"(2["foo"])", S::Event, "/", -1, 0, "foo", {}, ""},
        {R"(212["foo"])", S::Event, "/", 12, 0, "foo", {}, ""},
        {R"(2["notify", {"e":"look","a":[1,"x]"]} , 3 ,"s"])",
         S::Event,
         "/",
         -1,
         0,
         "notify",
         {R"({"e":"look","a":[1,"x]"]})", "3", R"("s")"},
         ""},
        {R"(2["esc\"aped",null])", S::Event, "/", -1, 0, "esc\"aped", {"null"}, ""},
        {R"(3/admin,13["bar"])", S::Ack, "/admin", 13, 0, "", {R"("bar")"}, ""},
        {R"(51-["baz",{"_placeholder":true,"num":0}])",
         S::BinaryEvent,
         "/",
         -1,
         1,
         "baz",
         {R"({"_placeholder":true,"num":0})"},
         ""},
        {R"(61-15[{"_placeholder":true,"num":0}])",
         S::BinaryAck,
         "/",
         15,
         1,
         "",
         {R"({"_placeholder":true,"num":0})"},
         ""},
        {R"(4{"message":"Not authorized"})", S::ConnectError, "/", -1, 0, "", {}, R"({"message":"Not authorized"})"},
        {R"(4/admin,"Not authorized")", S::ConnectError, "/admin", -1, 0, "", {}, R"("Not authorized")"},
    };
    for (const auto& c : cases) {
        SocketPacket packet;
        std::string error;
        ASSERT_TRUE(DecodeSocketPacket(c.text, packet, error)) << c.text << ": " << error;
        EXPECT_EQ(packet.type, c.type) << c.text;
        EXPECT_EQ(packet.nsp, c.nsp) << c.text;
        EXPECT_EQ(packet.ackId, c.ackId) << c.text;
        EXPECT_EQ(packet.attachments, c.attachments) << c.text;
        EXPECT_EQ(packet.event, c.event) << c.text;
        EXPECT_EQ(packet.args, c.args) << c.text;
        EXPECT_EQ(packet.data, c.data) << c.text;
    }
}

TEST(SocketPacketTest, RefusesMalformedPackets) {
    // Some rows sit just past a limit. "511-" is type 5 with a count of 11. With a count of 1 the
    // only valid placeholder number is 0, because numbering starts there. The long id has 16
    // digits: it would fit in int64_t, yet it is refused. The UTF-8 row is an ordinary literal
    // because a raw string would keep \xC3 as four characters.
    const char* bad[] = {
        "",
        "7",
        R"(2["foo")",       // truncated JSON
        R"(2{"foo":1})",    // not an array
        R"(2[])",           // no name
        R"(2[1,2])",        // name not a string
        R"(2["connect"])",  // reserved name
        R"(2["disconnect",1])",
        R"(3["bar"])",                                   // ack without id
        R"(1{"a":1})",                                   // disconnect with payload
        R"(5["baz"])",                                   // binary without a count
        R"(511-["baz",{"_placeholder":true,"num":0}])",  // more than 10 attachments
        R"(51-["baz",{"_placeholder":true,"num":1}])",   // placeholder beyond the count
        R"(51-["baz",{"_placeholder":true}])",           // placeholder without num
        R"(21234567890123456["foo"])",                   // ack id too long
        "2[\"\xC3\"]",                                   // invalid UTF-8
        R"(2["a",tru])",
    };
    for (const char* text : bad) {
        SocketPacket packet;
        std::string error;
        EXPECT_FALSE(DecodeSocketPacket(text, packet, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

TEST(SocketPacketTest, EncodesExactWireStrings) {
    using S = SocketPacketType;
    // The defaults describe a plain event: namespace "/" and ackId -1 are both left out of the
    // encoded text, so the array follows the type digit directly.
    SocketPacket rpc;
    rpc.event = "rpc";
    rpc.args = {R"({"uid":"u1","pin":42,"f":"bet","args":"500,0"})"};
    EXPECT_EQ(EncodeSocketPacket(rpc), R"(2["rpc",{"uid":"u1","pin":42,"f":"bet","args":"500,0"}])");

    // The id goes between the type and the array, so type 2 with id 7 reads "27[".
    SocketPacket withAck = rpc;
    withAck.ackId = 7;
    withAck.args = {"1", R"("two")"};
    EXPECT_EQ(EncodeSocketPacket(withAck), R"(27["rpc",1,"two"])");

    SocketPacket binary;
    binary.type = S::BinaryEvent;
    binary.attachments = 1;
    binary.event = "baz";
    binary.args = {R"({"_placeholder":true,"num":0})"};
    EXPECT_EQ(EncodeSocketPacket(binary), R"(51-["baz",{"_placeholder":true,"num":0}])");

    // A connect packet without data is the bare type digit; its payload is appended as it stands
    // once it is set.
    SocketPacket connect{S::Connect};
    EXPECT_EQ(EncodeSocketPacket(connect), "0");
    connect.data = R"({"token":"x"})";
    EXPECT_EQ(EncodeSocketPacket(connect), R"(0{"token":"x"})");

    // A namespace other than "/" is written with a trailing comma, which separates it from the id
    // 13 that follows.
    SocketPacket ack{S::Ack, "/admin", 13};
    ack.args = {R"("bar")"};
    EXPECT_EQ(EncodeSocketPacket(ack), R"(3/admin,13["bar"])");

    // `event` holds plain text and has to be escaped on the way out, whereas `args` are already
    // JSON and are spliced in unchanged. Quoting an argument here as well would encode it twice.
    SocketPacket quoted;
    quoted.event = "a\"b\n";
    EXPECT_EQ(EncodeSocketPacket(quoted), R"(2["a\"b\n"])");
}

TEST(PacketAssemblerTest, JoinsAttachmentsAndRefusesStrayOrInterleavedMessages) {
    PacketAssembler assembler;
    std::string error;
    // The count of 2 in the text decides how many binary messages the assembler waits for: the
    // text and the first attachment give NeedMore, the second gives Complete. Attachments keep
    // their order of arrival, which is what the placeholder numbers refer to.
    EXPECT_EQ(assembler.AddText(R"(52-["pic",{"_placeholder":true,"num":0},{"_placeholder":true,"num":1}])", error),
              PacketAssembler::Step::NeedMore);
    EXPECT_EQ(assembler.AddBinary("A", error), PacketAssembler::Step::NeedMore);
    EXPECT_EQ(assembler.AddBinary("B", error), PacketAssembler::Step::Complete);
    EXPECT_EQ(assembler.Packet().event, "pic");
    EXPECT_EQ(assembler.Attachments(), (std::vector<std::string>{"A", "B"}));

    // Reuses the assembler without calling Reset(): a new text packet must drop the attachments of
    // the finished one, or "A" and "B" would appear to belong to this event.
    EXPECT_EQ(assembler.AddText(R"(2["plain"])", error), PacketAssembler::Step::Complete);
    EXPECT_TRUE(assembler.Attachments().empty());

    // A binary message is only legal while attachments are awaited, and the plain event before it
    // left none outstanding.
    EXPECT_EQ(assembler.AddBinary("stray", error), PacketAssembler::Step::Error);

    // The opposite mistake, a text packet while an attachment is still due. A new assembler keeps
    // the case independent of whatever the error above left behind.
    PacketAssembler interleaved;
    ASSERT_EQ(interleaved.AddText(R"(51-["pic",{"_placeholder":true,"num":0}])", error),
              PacketAssembler::Step::NeedMore);
    EXPECT_EQ(interleaved.AddText(R"(2["plain"])", error), PacketAssembler::Step::Error);
}

TEST(CodecHelpersTest, IsValidJsonFollowsTheJsonGrammar) {
    struct Case {
        std::string text;
        bool valid;
    };
    const Case cases[] = {
        {"0", true},
        {"-0.5e+10", true},
        {"1E-2", true},
        {" [1 , {\"a\" : [true,false,null]} ]\n", true},
        {R"("\u00e9\ud83d\ude00\"\\\/\b\f\n\r\t")", true},
        {"{}", true},
        {"[]", true},
        {std::string(1024, '[') + std::string(1024, ']'), true},
        {"", false},
        {" ", false},
        {"01", false},  // leading zero
        {"1.", false},  // fraction without digits
        {"1e", false},  // exponent without digits
        {"-", false},
        {"+1", false},
        {".5", false},
        {"[1,]", false},  // trailing comma
        {"{\"a\":1,}", false},
        {"{\"a\" 1}", false},  // missing colon
        {"{1:2}", false},      // key not a string
        {"[1 2]", false},      // missing comma
        {"[1}", false},        // mismatched close
        {"[1]]", false},       // trailing close
        {"1 2", false},        // two values
        {"nul", false},
        {"truex", false},
        {"\"abc", false},        // unterminated string
        {"\"a\\x\"", false},     // unknown escape
        {"\"\\u12g4\"", false},  // bad hex
        {"\"\\ud83d\"", false},  // lone high surrogate
        {"\"\\ude00\"", false},  // lone low surrogate
        {"\"\\ud83d\\u0041\"", false},
        {std::string("\"a\x01\""), false},                         // raw control character
        {"\"\xC3\"", false},                                       // invalid UTF-8
        {std::string(1025, '[') + std::string(1025, ']'), false},  // deeper than the limit
    };
    for (const auto& c : cases) EXPECT_EQ(IsValidJson(c.text), c.valid) << "\"" << c.text.substr(0, 40) << "\"";
}

// Strings are searched 64 bytes at a time: every length and place of a stopping byte around those
// blocks, in one string and after earlier strings of the same text.
TEST(CodecHelpersTest, IsValidJsonFindsStringEndsAcrossSearchBlocks) {
    // Shifts where the tested string starts. With 0, 23, 46 and 69 spaces its first character lies
    // at offset 6, 29, 52 and 75 of the text. Lengths up to 139 then span more than two 64-byte
    // blocks from each start.
    for (std::size_t before = 0; before < 70; before += 23) {
        const std::string lead = "[" + std::string(before, ' ') + "\"k\",";
        for (std::size_t length = 0; length < 140; ++length) {
            const std::string body(length, 'a');
            EXPECT_TRUE(IsValidJson(lead + '"' + body + "\"]")) << before << " " << length;
            EXPECT_FALSE(IsValidJson(lead + '"' + body)) << before << " " << length;         // left open
            EXPECT_FALSE(IsValidJson(lead + '"' + body + "\"")) << before << " " << length;  // array left open
            // There is no character to replace in an empty string, and length - 1 would wrap
            // around to a huge index.
            if (length == 0) continue;
            for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
                std::string control = body;
                // 0x1f is the highest control character; the next value, the space, is allowed
                // unescaped. This catches a comparison that is off by one.
                control[at] = '\x1f';
                EXPECT_FALSE(IsValidJson(lead + '"' + control + "\"]")) << before << " " << length << " " << at;
                std::string escaped = body;
                escaped[at] = '\\';
                // Turns the replaced character into the two-character escape \n, so the string
                // grows by one and a backslash may be the last byte of a block with its partner in
                // the next.
                escaped.insert(at + 1, "n");
                EXPECT_TRUE(IsValidJson(lead + '"' + escaped + "\"]")) << before << " " << length << " " << at;
                std::string quoted = body;
                // The extra quote ends the string early. What follows, either more letters or the
                // original closing quote, cannot come after a value without a comma, so the array
                // is invalid.
                quoted[at] = '"';
                EXPECT_FALSE(IsValidJson(lead + '"' + quoted + "\"]")) << before << " " << length << " " << at;
            }
        }
    }
}

TEST(SocketPacketTest, OwnedDecodeMovesTheFrameIntoTheLastArgumentWithItsPadding) {
    // More than 600 characters, so the payload is far over half of the packet, which is the
    // condition for reusing the buffer. It is also too long for a string's internal storage, so
    // moving the string hands over its heap allocation.
    const std::string payload =
        R"({"e":"look","args":{"seats":[1,2,3],"room":"88231","pad":")" + std::string(600, 'x') + "\"}}";
    std::string frame = R"(42["notify",1,)" + payload + "]";
    // Imitates the spare room the network leaves. It has to come before data() is taken, because
    // reserve() may reallocate and the remembered pointer would then be stale.
    frame.reserve(frame.size() + kJsonPadding);
    const char* buffer = frame.data();

    EnginePacket engine;
    std::string error;
    ASSERT_TRUE(DecodeOwnedEnginePacket(std::move(frame), false, EioVersion::V4, engine, error)) << error;
    EXPECT_EQ(engine.type, T::Message);
    SocketPacket packet;
    ASSERT_TRUE(DecodeOwnedSocketPacket(std::move(engine.data), packet, error)) << error;
    EXPECT_EQ(packet.event, "notify");
    ASSERT_EQ(packet.args, (std::vector<std::string>{"1", payload}));
    // The same address means the text in front of the payload was removed within the buffer, by
    // both decoders in turn: first the type character 4, then everything up to the last argument.
    EXPECT_EQ(packet.args[1].data(), buffer) << "the payload was copied instead of moved";
    // Trimming shortens the text without giving up capacity, so the reserved room is still behind
    // the payload for a parser that reads past the end.
    EXPECT_GE(packet.args[1].capacity() - packet.args[1].size(), kJsonPadding);

    // A small last argument is copied: it must not hold on to a large buffer.
    std::string small = R"(2["notify",)" + payload + ",7]";
    // Decodes into the packet used above. The exact comparison that follows also shows that the
    // old arguments are replaced, not added to.
    ASSERT_TRUE(DecodeOwnedSocketPacket(std::move(small), packet, error)) << error;
    ASSERT_EQ(packet.args, (std::vector<std::string>{payload, "7"}));
    // The bound leaves room for the capacity an ordinary short string has, but fails if "7" had
    // taken over the buffer of several hundred bytes.
    EXPECT_LT(packet.args[1].capacity(), 64u);

    // Malformed input is refused by the owned variants exactly as by the others.
    const char* bad[] = {R"(2["notify",{"e":1,}])", R"(2["connect",{}])", "2[\"notify\",\"\xC3\"]", ""};
    for (const char* text : bad) {
        EXPECT_FALSE(DecodeOwnedSocketPacket(std::string(text), packet, error)) << text;
    }
    // Text whose UTF-8 the WebSocket checked skips that check only: the JSON is checked all the same.
    for (const char* text : {R"(2["notify",{"e":1,}])", R"(2["connect",{}])", R"(2["notify",{"e":"\ud800"}])", "2[\"x"}) {
        EXPECT_FALSE(DecodeOwnedSocketPacket(std::string(text), packet, error, true)) << text;
    }
    ASSERT_TRUE(DecodeOwnedSocketPacket(std::string(R"(2["notify",{"e":"\u1000"}])"), packet, error, true)) << error;
    // The argument stays raw JSON, with the escape still six characters long; only event names are
    // unescaped.
    EXPECT_EQ(packet.args, (std::vector<std::string>{R"({"e":"\u1000"})"}));
    EXPECT_FALSE(DecodeOwnedEnginePacket(std::string("9x"), false, EioVersion::V4, engine, error));
    // The literal is split so that a and b are not read as further digits of the \x04 escape. The
    // length 3 covers the type byte and the two data bytes.
    ASSERT_TRUE(DecodeOwnedEnginePacket(std::string("\x04"
                                                    "ab",
                                                    3),
                                        true, EioVersion::V3, engine, error));
    EXPECT_EQ(engine.data, "ab");
    EXPECT_TRUE(engine.binary);
}

// The same packet decoded through the scan: a space after the opening bracket keeps the parse
// from taking it, and changes nothing else the decoder gives.
struct Decoded {
    bool ok = false;
    SocketPacket packet;
};
// Makes one decode per call; callers call it with `scanned` false and true and compare the two.
// `text` is copied because the owned variant consumes its input.
Decoded DecodeBoth(const std::string& text, bool owned, bool scanned) {
    std::string input = text;
    if (scanned) {
        // 2["notify",{}] becomes 2[ "notify",{}], which means the same, as JSON allows space
        // there. A text without a bracket is left alone, and both calls then decode identical
        // input.
        size_t bracket = input.find('[');
        if (bracket != std::string::npos) input.insert(bracket + 1, " ");
    }
    Decoded d;
    std::string error;
    if (owned) {
        // Done after the insertion, so that the full padding is free behind the final text, as it
        // would be for a received message.
        input.reserve(input.size() + kJsonPadding);
        d.ok = DecodeOwnedSocketPacket(std::move(input), d.packet, error);
    } else {
        d.ok = DecodeSocketPacket(input, d.packet, error);
    }
    return d;
}

TEST(SocketPacketTest, TheUsualEventKeepsTheParseOfItsPayload) {
    // 70 levels are well inside the 1024 that the decoder accepts but too many for the parse. The
    // packet must therefore fall back to the scan and still be accepted.
    const std::string deep = std::string(70, '[') + std::string(70, ']');
    struct Case {
        std::string text;
        // `parsed` tells whether the text as written keeps its parse. False with `ok` true means
        // that the scan took over, not that anything was refused.
        bool ok, parsed;
    };
    // The row with 1e400 fits the number grammar, which sets no range, but exceeds what a double
    // can hold (about 1.8e308). A parse failure alone must not reject a packet: the scan has the
    // last word.
    const Case cases[] = {
        {R"(2["notify",{"e":"look","seats":[{"uid":"1002","coins":1250000}]}])", true, true},
        {R"(2["notify",[1,2.5,"\u1000",null,true]])", true, true},
        {R"(2["notify","text"])", true, true},
        {R"(2["notify",5])", true, true},
        {R"(212["notify",{"a":1}])", true, true},
        {R"(2/admin,["notify",{}])", true, true},
        {R"(2["notify",{"a":1},2])", true, false},       // two arguments: the scan splits them
        {R"(2["no\"tify",{}])", true, false},             // an escape in the name
        {R"(2["notify", {"a":1} ])", true, false},       // space around the payload
        {R"(2["notify"])", true, false},
        {R"(2["notify",)" + deep + "]", true, false},    // deeper than a record is read
        {R"(2["notify",[1e400]])", true, false},         // valid JSON the parse refuses
        {R"(2["notify",{"e":"\ud800"}])", false, false},  // a lone surrogate
        {R"(2["notify",{"e":1,}])", false, false},
        {R"(2["notify",{"e":1}}])", false, false},
        {R"(2["notify",{"e":1}],])", false, false},
        {R"(2["connect",{}])", false, false},              // reserved
        {"2[\"notify\",\"\xC3\"]", false, false},
        {"2[\"no\xC3\",{}]", false, false},
        {R"(51-["baz",{"_placeholder":true,"num":0}])", true, false},
    };
    for (const Case& c : cases) {
        for (bool owned : {false, true}) {
            SCOPED_TRACE(c.text + (owned ? " (owned)" : ""));
            const Decoded fast = DecodeBoth(c.text, owned, false);
            const Decoded scanned = DecodeBoth(c.text, owned, true);
            ASSERT_EQ(fast.ok, c.ok);
            EXPECT_EQ(scanned.ok, c.ok);
            if (!c.ok) continue;
            EXPECT_EQ(fast.packet.event, scanned.packet.event);
            EXPECT_EQ(fast.packet.args, scanned.packet.args);
            EXPECT_EQ(fast.packet.ackId, scanned.packet.ackId);
            EXPECT_EQ(fast.packet.nsp, scanned.packet.nsp);
            // Confirms that the added space really led to the scan. Otherwise the comparisons
            // above would hold one route against itself.
            EXPECT_TRUE(scanned.packet.parsed.Empty());
            ASSERT_EQ(!fast.packet.parsed.Empty(), c.parsed);
            if (c.parsed) {
                // Compares through ToJson() on both sides, since the raw argument may spell the
                // same value differently, for instance with an escape.
                EXPECT_EQ(fast.packet.parsed.Root().ToValue().ToJson(),
                          net::json::JsonValue::Parse(fast.packet.args.back())->ToJson());
            }
        }
    }
}

// Every byte of an event replaced by bytes that matter to JSON: the parse accepts only what the
// scan accepts, with the same event and arguments.
TEST(SocketPacketTest, TheParseAndTheScanAgreeOnEveryOneByteChange) {
    const std::string base = R"(2["notify",{"e":"look","a":[1,-2.5e3,"x\u1000\n"],"b":true,"c":null}])";
    const std::string bytes = "\"\\,:]}{[ 0e-.tn\x01\xC3";
    int parsed = 0;
    // Starts after the type digit, so the text stays an event packet whatever byte is put in.
    for (size_t at = 1; at < base.size(); ++at) {
        for (char b : bytes) {
            std::string text = base;
            text[at] = b;
            SCOPED_TRACE(text);
            const Decoded fast = DecodeBoth(text, true, false);
            const Decoded scanned = DecodeBoth(text, true, true);
            // Only agreement is asked for, not a particular result. Replacing the 1 in [1, by 0
            // leaves a valid packet, while a minus sign there gives [-, and both routes must
            // refuse it.
            ASSERT_EQ(fast.ok, scanned.ok);
            if (!fast.ok) continue;
            EXPECT_EQ(fast.packet.event, scanned.packet.event);
            EXPECT_EQ(fast.packet.args, scanned.packet.args);
            parsed += !fast.packet.parsed.Empty();
        }
    }
    // Guards against an empty success: if the decoder stopped using the parse, both routes would
    // be the scan and the checks above would pass without testing anything.
    EXPECT_GT(parsed, 100) << "the parse should take most of the valid changes";
}

TEST(CodecHelpersTest, Base64RoundTripsAndRefusesForeignCharacters) {
    // Lengths 0 to 4 cover each remainder modulo 3 and so each amount of padding: "f" ends in two
    // equals signs, "fo" in one, "foo" in none. The last sample contains a zero byte, hence the
    // explicit length.
    const std::string samples[] = {"", "f", "fo", "foo", "foob", std::string("\x00\xFF\x10", 3)};
    for (const auto& s : samples) {
        std::string decoded;
        ASSERT_TRUE(Base64Decode(Base64Encode(s), decoded)) << s;
        EXPECT_EQ(decoded, s);
    }
    EXPECT_EQ(Base64Encode("\x01\x02\x03\x04"), "AQIDBA==");
    std::string out;
    // The dash belongs to the URL-safe alphabet, which is not accepted here. The lone "A" below
    // carries six bits, too few for one byte.
    EXPECT_FALSE(Base64Decode("AQ-D", out));
    EXPECT_FALSE(Base64Decode("A", out));
}

}  // namespace
}  // namespace net::socketio
