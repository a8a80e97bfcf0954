/*
 * Checks the frame reader and writer against hand-built wire bytes. ServerFrame makes unmasked
 * frames, which Feed cuts into pieces and passes to one reader as a connection would, carrying
 * over unread bytes; the tests then compare the messages or expect a refusal. In the other
 * direction, Unmask takes apart what AppendClientFrame wrote, without using the code under test.
 * The handshake value is compared with a fixed pair.
 */
#include "net/socketio/internal/websocket_frames.h"

#include <gtest/gtest.h>

#include "net/socketio/packets.h"

namespace net::socketio::internal {
namespace {

// A server frame (unmasked) as the server would write it.
std::string ServerFrame(uint8_t firstByte, std::string_view payload) {
    std::string frame(1, static_cast<char>(firstByte));
    size_t n = payload.size();
    // Picks the shortest length form, as the reader demands, so the tests for longer forms must
    // spell out their headers by hand.
    if (n < 126) {
        frame += static_cast<char>(n);
    } else if (n <= 0xffff) {
        frame += static_cast<char>(126);
        for (int i = 1; i >= 0; --i) frame += static_cast<char>(n >> (8 * i));
    } else {
        frame += static_cast<char>(127);
        for (int i = 7; i >= 0; --i) frame += static_cast<char>(uint64_t{n} >> (8 * i));
    }
    return frame + std::string(payload);
}

// Combined with an opcode by OR. An opcode without it makes a frame that leaves its message open.
constexpr uint8_t kFin = 0x80;
constexpr uint8_t kText = 0x1, kBinary = 0x2, kClose = 0x8, kPing = 0x9, kPong = 0xa;

// The outcome of a whole feed: messages gathered over all reads, and the error of the read that
// failed, if one did.
struct Decoded {
    bool ok = true;
    std::string error;
    std::vector<WsMessage> messages;
};

// Feeds `wire` in pieces of `step` bytes, as reads of that size would, carrying over what the
// reader leaves.
Decoded Feed(std::string_view wire, size_t step, size_t maxMessage = 1 << 20) {
    // One reader serves all the pieces, since its state between reads is part of what is tested.
    WsFrameReader reader(maxMessage);
    Decoded result;
    std::string buffered;
    // Stops at the first refusal, because the reader may not be used after it. The last piece may
    // be shorter than `step`; substr cuts it to what is left.
    for (size_t at = 0; at < wire.size() && result.ok; at += step) {
        buffered.append(wire.substr(at, step));
        size_t used = 0;
        result.ok = reader.Read(buffered, used, result.messages, result.error);
        buffered.erase(0, used);
    }
    if (result.ok) {
        // The most the reader can leave is a control frame lacking its last byte: 2 + 125 - 1 =
        // 126 bytes. Data payload must never pile up here.
        EXPECT_LE(buffered.size(), 127u) << "the reader held back more than one header";
    }
    return result;
}

TEST(WsFrameReaderTest, EveryMessageArrivesWholeAndInOrderHoweverTheBytesAreCut) {
    // 70000 is above 65535, the largest length the 16-bit form can hold.
    const std::string big(70000, 'x');  // 64-bit length
    const std::string mid(300, 'y');    // 16-bit length
    std::string wire = ServerFrame(kFin | kText, "0{\"sid\":\"a\"}") +
                       ServerFrame(kFin | kBinary, std::string("\0\1\2", 3)) +
                       ServerFrame(kText, "42[\"frag") +  // a fragmented text message ...
                       ServerFrame(kFin | kPing, "hb") +  // ... with a ping between its parts
                       ServerFrame(0x00, "mented\",") + ServerFrame(kFin | 0x00, "1]") +
                       ServerFrame(kFin | kText, big) + ServerFrame(kFin | kText, std::string(125, 'z')) +
                       ServerFrame(kFin | kText, mid) + ServerFrame(kFin | kText, "") + ServerFrame(kFin | kPong, "") +
                       ServerFrame(kFin | kClose, ClosePayload(1000, "bye"));
    // The ping comes before the fragmented text although it was sent after that text's first part:
    // a message counts from when it is complete.
    const std::vector<std::pair<WsOpcode, std::string>> expected = {
        {WsOpcode::Text, "0{\"sid\":\"a\"}"},
        {WsOpcode::Binary, std::string("\0\1\2", 3)},
        {WsOpcode::Ping, "hb"},
        {WsOpcode::Text, "42[\"fragmented\",1]"},
        {WsOpcode::Text, big},
        {WsOpcode::Text, std::string(125, 'z')},
        {WsOpcode::Text, mid},
        {WsOpcode::Text, ""},
        {WsOpcode::Pong, ""},
        {WsOpcode::Close, ClosePayload(1000, "bye")},
    };
    // Step 1 cuts inside every header and payload, the middle sizes put the cuts at shifting
    // places, and wire.size() delivers everything in a single read.
    for (size_t step : {size_t{1}, size_t{2}, size_t{3}, size_t{7}, size_t{1536}, size_t{16384}, wire.size()}) {
        Decoded d = Feed(wire, step);
        ASSERT_TRUE(d.ok) << "step " << step << ": " << d.error;
        ASSERT_EQ(d.messages.size(), expected.size()) << "step " << step;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(d.messages[i].opcode, expected[i].first) << "step " << step << ", message " << i;
            EXPECT_EQ(d.messages[i].data, expected[i].second) << "step " << step << ", message " << i;
            // Only data messages promise spare capacity; control payloads are plain copies.
            if (d.messages[i].opcode == WsOpcode::Text || d.messages[i].opcode == WsOpcode::Binary) {
                EXPECT_GE(d.messages[i].data.capacity() - d.messages[i].data.size(), kJsonPadding)
                    << "step " << step << ", message " << i << ": no room for a parse in place";
            }
        }
    }
}

TEST(WsFrameReaderTest, ProtocolViolationsAreRefused) {
    // Brace lists keep the zero bytes, which a plain string literal would end at. Here 5 is
    // announced in 16 bits.
    std::string len16NotShortest = std::string{char(kFin | kText), char(126), 0, 5} + "hello";
    // Announces 65535, the largest length that still belongs in the 16-bit form.
    std::string len64NotShortest = std::string{char(kFin | kText), char(127), 0, 0, 0, 0, 0, 0, char(0xff), char(0xff)};
    // Only the top bit is wrong here: the remaining bits announce a length of 1.
    std::string len64TopBit = std::string{char(kFin | kText), char(127), char(0x80), 0, 0, 0, 0, 0, 0, 1};
    // 2^40 bytes announced: refused on the header alone, so nothing that size is allocated.
    std::string huge = std::string{char(kFin | kBinary), char(127), 0, 0, 1, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        std::string wire;
        size_t maxMessage;
    };
    // No case completes a message before its violation, since the loop below expects none. The two
    // limit cases exceed 100 by a single byte: 101 in one frame, and 60 + 41 in two. In the
    // fragmented UTF-8 case the first part ends inside a character, which the 'a' then breaks.
    const Case cases[] = {
        {"masked frame", std::string{char(kFin | kText), char(0x81), 1, 2, 3, 4, 'a'}, 1 << 20},
        {"reserved bit 1", ServerFrame(kFin | 0x40 | kText, "a"), 1 << 20},
        {"reserved bit 3", ServerFrame(kFin | 0x10 | kText, "a"), 1 << 20},
        {"unknown data opcode", ServerFrame(kFin | 0x3, "a"), 1 << 20},
        {"unknown control opcode", ServerFrame(kFin | 0xb, ""), 1 << 20},
        {"fragmented ping", ServerFrame(kPing, ""), 1 << 20},
        {"control frame over 125 bytes", ServerFrame(kFin | kPong, std::string(126, 'p')), 1 << 20},
        {"continuation first", ServerFrame(kFin | 0x0, "a"), 1 << 20},
        {"new message inside a fragmented one", ServerFrame(kText, "a") + ServerFrame(kFin | kText, "b"), 1 << 20},
        {"16-bit length not shortest", len16NotShortest, 1 << 20},
        {"64-bit length not shortest", len64NotShortest, 1 << 20},
        {"64-bit length with top bit", len64TopBit, 1 << 20},
        {"announced length over the limit", huge, 1 << 20},
        {"one frame over the limit", ServerFrame(kFin | kText, std::string(101, 'a')), 100},
        {"fragments together over the limit",
         ServerFrame(kText, std::string(60, 'a')) + ServerFrame(kFin, std::string(41, 'a')), 100},
        {"text not UTF-8", ServerFrame(kFin | kText, "42[\"\xff\"]"), 1 << 20},
        {"fragmented text not UTF-8", ServerFrame(kText, "\xe1\x80") + ServerFrame(kFin, "a"), 1 << 20},
        {"close with one byte", ServerFrame(kFin | kClose, "x"), 1 << 20},
        {"close code 1005 is never sent", ServerFrame(kFin | kClose, ClosePayload(1005)), 1 << 20},
        {"close code 999", ServerFrame(kFin | kClose, ClosePayload(999)), 1 << 20},
        {"close code 5000", ServerFrame(kFin | kClose, ClosePayload(5000)), 1 << 20},
        {"close reason not UTF-8", ServerFrame(kFin | kClose, ClosePayload(1000, "\xc3")), 1 << 20},
    };
    // Each wire arrives in one read. The error only has to be present; its wording is not
    // compared.
    for (const auto& c : cases) {
        Decoded d = Feed(c.wire, c.wire.size(), c.maxMessage);
        EXPECT_FALSE(d.ok) << c.name;
        EXPECT_FALSE(d.error.empty()) << c.name;
        EXPECT_TRUE(d.messages.empty()) << c.name;
    }
}

// The good frame is 4 bytes, 2 of header and 2 of payload, so `used` must be 4 even though the
// call returns false.
TEST(WsFrameReaderTest, MessagesBeforeAViolationAreKeptAndConsumedStopsAtIt) {
    std::string good = ServerFrame(kFin | kText, "40");
    std::string wire = good + ServerFrame(kFin | 0x40 | kText, "a");
    WsFrameReader reader(1 << 20);
    std::vector<WsMessage> out;
    size_t used = 0;
    std::string error;
    EXPECT_FALSE(reader.Read(wire, used, out, error));
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].data, "40");
    EXPECT_EQ(used, good.size());
}

// Takes both ends of the ranges 1007 to 1014 and 3000 to 4999, and of 1000 to 1003. Each frame is
// 7 bytes, so a step of 64 delivers it whole.
TEST(WsFrameReaderTest, CloseCodesThatMayBeSentAreAccepted) {
    for (uint16_t code : {1000, 1001, 1003, 1007, 1011, 1014, 3000, 4999}) {
        Decoded d = Feed(ServerFrame(kFin | kClose, ClosePayload(code, "why")), 64);
        EXPECT_TRUE(d.ok) << code << ": " << d.error;
    }
}

// What a server does with a client frame: read the header, unmask.
struct Unmasked {
    uint8_t firstByte = 0;
    bool masked = false;
    std::string payload;
};
// The frame must hold at least its header and key, as those bytes are read before the size is
// checked.
Unmasked Unmask(std::string_view frame) {
    Unmasked u;
    auto byte = [&](size_t i) { return static_cast<uint8_t>(frame[i]); };
    u.firstByte = byte(0);
    u.masked = byte(1) & 0x80;
    uint64_t n = byte(1) & 0x7f;
    size_t at = 2;
    // 126 and 127 are markers rather than lengths; the real length follows in 2 or 8 bytes, and
    // reading it moves `at` on to the key.
    int extra = n == 126 ? 2 : n == 127 ? 8 : 0;
    if (extra) {
        n = 0;
        for (int i = 0; i < extra; ++i) n = (n << 8) | byte(at++);
    }
    const size_t keyAt = at;
    at += 4;
    // The frame must end exactly with its payload, so both missing and surplus bytes are caught.
    EXPECT_EQ(frame.size(), at + n) << "frame length";
    // The second bound keeps the reads inside the frame when the length check has failed, as
    // EXPECT does not stop the function.
    for (size_t i = 0; i < n && at + i < frame.size(); ++i)
        u.payload += static_cast<char>(byte(at + i) ^ byte(keyAt + (i & 3)));
    return u;
}

// The first 0x81 is FIN with the text opcode, the second the mask bit with length 1. The payload
// byte is 0x32 ^ 0x11 = 0x23.
TEST(WsClientFrameTest, MatchesTheWireFormatByteForByte) {
    std::string out;
    AppendClientFrame(WsOpcode::Text, "2", 0x11223344, out);
    EXPECT_EQ(out, std::string("\x81\x81\x11\x22\x33\x44", 6) + static_cast<char>('2' ^ 0x11));
}

TEST(WsClientFrameTest, EveryLengthFormRoundTripsThroughAServersUnmasking) {
    // The sizes sit on both sides of each change of form: 125 is the last 7-bit length, 126 the
    // first 16-bit one, 0xffff the last of those and 0x10000 the first 64-bit one.
    for (size_t n : {size_t{0}, size_t{125}, size_t{126}, size_t{0xffff}, size_t{0x10000}}) {
        std::string payload(n, '\0');
        // Multiples of 7 cut to a byte pass through all 256 values before repeating, so a dropped
        // or shifted byte shows up in the comparison.
        for (size_t i = 0; i < n; ++i) payload[i] = static_cast<char>(i * 7);
        std::string out = "keep";  // appended, never overwritten
        AppendClientFrame(WsOpcode::Binary, payload, 0xdeadbeef, out);
        ASSERT_EQ(out.substr(0, 4), "keep");
        Unmasked u = Unmask(std::string_view(out).substr(4));
        // 0x82 is FIN with the binary opcode.
        EXPECT_EQ(u.firstByte, 0x82) << n;
        EXPECT_TRUE(u.masked) << n;
        EXPECT_EQ(u.payload, payload) << n;
    }
}

// One fixed pair covers the suffix, the hash and the Base64 step together: a change in any of them
// gives another value.
TEST(WsHandshakeTest, AcceptValueIsTheProtocolsExample) {
    EXPECT_EQ(WebSocketAccept("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
}

}  // namespace
}  // namespace net::socketio::internal
