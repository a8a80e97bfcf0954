// Engine.IO (protocols 3 and 4) and Socket.IO (protocols 4 and 5) packets: pure encoders and
// decoders, no I/O. Everything that comes off the wire is decoded here, once.
//
//   EnginePacket packet;
//   std::string error;
//   if (!DecodeEnginePacket("4hello", false, EioVersion::V4, packet, error)) { ... }
//   SocketPacket event;
//   DecodeSocketPacket(R"(42["notify",{"e":"look"}])" + 1, event, error);   // event.event == "notify"
//
// The rule for bad input, for every decoder here and both layers above them: a decoder returns
// false with a short description, and the caller closes the connection with the reason
// kParseErrorReason ("parse error") after logging it through ReportMalformed(). Nothing is
// repaired or skipped. Limits: a Socket.IO packet announces at most kMaxAttachments binary
// attachments; length prefixes are checked against the bytes actually present before anything is
// allocated; text must be valid UTF-8 and JSON must be complete and valid (RFC 8259 grammar,
// at most 1024 levels deep, escapes well formed and surrogates paired).
//
// Cost: the usual event, ["name",payload], is checked by parsing its payload, and that parse is
// kept with the packet (SocketPacket::parsed) for the handler that reads it; any other packet is
// checked in one pass that also records where its arguments start and end (no DOM is built). The
// owned variants move the frame's buffer from the socket into the event's payload argument, so a
// large event is copied once, out of the socket's read buffer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "net/json/json_dom.h"

namespace net::socketio {

/// Engine.IO protocol revision: 3 speaks to Socket.IO 2 servers, 4 to Socket.IO 3 and 4 servers.
enum class EioVersion { V3 = 3, V4 = 4 };

inline constexpr std::string_view kParseErrorReason = "parse error";
inline constexpr uint32_t kMaxAttachments = 10;
/// Spare capacity the network leaves after each received message. It travels with the buffer into
/// an event's last argument, so a handler that parses that std::string with simdjson parses it
/// where it is instead of first copying it into a padded buffer.
inline constexpr size_t kJsonPadding = 64;

/// Logs why a connection is about to be closed for a malformed packet (the one place that does).
void ReportMalformed(std::string_view layer, std::string_view what);

// ---------------------------------------------------------------------------------------------
// Engine.IO

enum class EnginePacketType : uint8_t { Open = 0, Close, Ping, Pong, Message, Upgrade, Noop };

struct EnginePacket {
    EnginePacketType type = EnginePacketType::Message;
    std::string data;     ///< text after the type character, or the raw bytes of a binary message
    bool binary = false;  ///< a binary message
};

/// One WebSocket frame (or one polling packet) into a packet. `binaryFrame` tells a binary frame.
bool DecodeEnginePacket(std::string_view frame, bool binaryFrame, EioVersion version, EnginePacket& out,
                        std::string& error);
/// The same, taking the frame's buffer over: `out.data` is that buffer without its type byte.
bool DecodeOwnedEnginePacket(std::string&& frame, bool binaryFrame, EioVersion version, EnginePacket& out,
                             std::string& error);

/// A packet as one WebSocket frame: text for text packets; binary for binary messages (protocol 3
/// puts the type byte 0x04 in front, protocol 4 sends the bytes as they are).
struct WebSocketFrame {
    std::string bytes;
    bool binary = false;
};
WebSocketFrame EncodeForWebSocket(const EnginePacket& packet, EioVersion version);

/// A long-polling body: protocol 4 joins packets with 0x1e and sends binary as "b" + base64;
/// protocol 3 writes "<length>:<packet>" with the length in UTF-16 code units and binary as
/// "b4" + base64 (the client always asks for b64=1).
std::string EncodePollingPayload(std::span<const EnginePacket> packets, EioVersion version);
/// Length of one packet in a polling body, without encoding the whole body (for batching).
size_t PollingPacketSize(const EnginePacket& packet, EioVersion version);
bool DecodePollingPayload(std::string_view body, EioVersion version, std::vector<EnginePacket>& out,
                          std::string& error);

/// The open packet's JSON.
struct Handshake {
    std::string sid;
    std::vector<std::string> upgrades;
    uint32_t pingIntervalMs = 25000;
    uint32_t pingTimeoutMs = 20000;
    uint64_t maxPayload = 0;  ///< largest body the server accepts; 0 when it does not say (protocol 3)
};
bool DecodeHandshake(std::string_view json, Handshake& out, std::string& error);

// ---------------------------------------------------------------------------------------------
// Socket.IO

enum class SocketPacketType : uint8_t { Connect = 0, Disconnect, Event, Ack, ConnectError, BinaryEvent, BinaryAck };

struct SocketPacket {
    SocketPacketType type = SocketPacketType::Event;
    std::string nsp = "/";
    int64_t ackId = -1;             ///< -1: none
    uint32_t attachments = 0;       ///< binary packets: attachments that follow
    std::string event;              ///< events: the name (first array element, unescaped)
    std::vector<std::string> args;  ///< events: raw JSON of each argument after the name; acks: of each element
    std::string data;               ///< connect / connect error: raw JSON payload, may be empty
    /// Events: the parse of the last argument when the decoder checked it by parsing it (the usual
    /// ["name",payload]); empty when the scan checked the packet instead.
    net::json::JsonTape parsed;
};

bool DecodeSocketPacket(std::string_view text, SocketPacket& out, std::string& error);
/// The same, taking the packet's buffer over: when the last argument is at least half the packet
/// (an event's payload), it becomes that buffer, trimmed in place, instead of a copy. The buffer's
/// spare capacity stays with it (see kJsonPadding).
/// `utf8Checked`: the text is known to be valid UTF-8 (a WebSocket text message, which its own
/// layer checks), so only the JSON is checked here.
bool DecodeOwnedSocketPacket(std::string&& text, SocketPacket& out, std::string& error, bool utf8Checked = false);

/// Encodes any packet; for events and acks `data` is ignored and the array is built from `event`
/// and `args` (raw JSON texts, spliced as they are).
std::string EncodeSocketPacket(const SocketPacket& packet);

/// Event names the protocol reserves: a server event with one of them is malformed.
bool IsReservedEventName(std::string_view name);

/// Collects a binary event or ack and the Engine.IO binary messages that carry its attachments.
class PacketAssembler {
  public:
    enum class Step { Complete, NeedMore, Error };

    Step AddText(std::string_view text, std::string& error);
    /// AddText for a buffer the caller gives up (see DecodeOwnedSocketPacket).
    Step AddOwnedText(std::string&& text, std::string& error, bool utf8Checked = false);
    Step AddBinary(std::string bytes, std::string& error);
    void Reset();

    SocketPacket& Packet() { return packet_; }
    std::vector<std::string>& Attachments() { return attachments_; }

  private:
    SocketPacket packet_;
    std::vector<std::string> attachments_;
    bool pending_ = false;  ///< waiting for attachments
};

// ---------------------------------------------------------------------------------------------
// Helpers shared with the layers above

/// JSON string literal for `text` (quotes included).
std::string JsonQuote(std::string_view text);
/// True when `text` is one complete, valid JSON value.
bool IsValidJson(std::string_view text);
/// The value of a JSON string literal; any other JSON value is returned as its text.
std::string JsonStringOrText(std::string_view rawJson);
std::string Base64Encode(std::string_view bytes);
bool Base64Decode(std::string_view text, std::string& out);

}  // namespace net::socketio
