// Internal: client-side WebSocket framing (RFC 6455), no I/O. The secure WebSocket in
// tls_network.cpp reads the TLS stream through a large buffer and hands each chunk to a
// WsFrameReader, so one read completion yields every frame it holds instead of costing several
// small reads per message.
//
//   WsFrameReader reader(16 << 20);
//   std::vector<WsMessage> messages;
//   size_t used = 0;
//   std::string error;
//   if (!reader.Read(bytes, used, messages, error)) { /* fail the connection: error */ }
//   // bytes.substr(used) is an incomplete header: offer it again with what follows it.
//
//   std::string out;
//   AppendClientFrame(WsOpcode::Text, "42[\"rpc\",{}]", mask, out);   // masked, FIN set
//
// What the reader refuses (the connection must then be failed): masked server frames, reserved
// bits (no extension is ever negotiated), unknown opcodes, fragmented or over-long control
// frames, a continuation with no message started or a new message inside a fragmented one,
// lengths not in their shortest form or with the top bit set, messages over the limit (checked on
// the announced length, before anything is allocated), text that is not UTF-8, and close frames
// with a one-byte payload, a code that may not be sent, or a reason that is not UTF-8.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net::socketio::internal {

enum class WsOpcode : uint8_t { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10 };

/// A whole data message (fragments joined) or one control frame, in arrival order.
struct WsMessage {
    WsOpcode opcode = WsOpcode::Text;
    /// Text/Binary: the message, with at least kJsonPadding bytes of spare capacity.
    /// Close/Ping/Pong: the frame's payload (a close frame's starts with its 2-byte code, if any).
    std::string data;
};

class WsFrameReader {
  public:
    explicit WsFrameReader(size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

    /// Takes every whole frame of `input`, and the payload bytes present of a data frame that is
    /// cut short; `consumed` says how far it got. What is left is less than one frame header (or
    /// one control frame) and must be offered again, followed by the next bytes. After false the
    /// reader is unusable.
    bool Read(std::string_view input, size_t& consumed, std::vector<WsMessage>& out, std::string& error);

  private:
    bool FinishMessage(std::vector<WsMessage>& out, std::string& error);

    size_t maxMessageBytes_;
    bool inMessage_ = false;  ///< a data message is started (a fragment without FIN came)
    WsOpcode messageOpcode_ = WsOpcode::Text;
    std::string message_;          ///< the data message being read
    uint64_t frameRemaining_ = 0;  ///< payload bytes of the current data frame still to come
    bool frameFin_ = false;        ///< the current data frame ends its message
};

/// Appends one unfragmented client frame, masked with `mask` as the protocol requires.
void AppendClientFrame(WsOpcode opcode, std::string_view payload, uint32_t mask, std::string& out);

/// Close frame payload: the code, big-endian, then the reason.
std::string ClosePayload(uint16_t code, std::string_view reason = {});

/// The Sec-WebSocket-Accept value the server must answer to `key`.
std::string WebSocketAccept(std::string_view key);

}  // namespace net::socketio::internal
