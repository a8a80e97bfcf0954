// Feeds arbitrary bytes to every Socket.IO and Engine.IO decoder: none may crash, hang, or
// allocate more than the input justifies. The first byte picks the protocol version.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/json/json_value.h"
#include "net/socketio/packets.h"

using namespace net::socketio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    EioVersion version = (data[0] & 1) ? EioVersion::V3 : EioVersion::V4;
    std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    std::string error;

    std::vector<EnginePacket> packets;
    if (DecodePollingPayload(input, version, packets, error)) {
        // What decodes must encode again and decode to the same packets.
        std::string again = EncodePollingPayload(packets, version);
        std::vector<EnginePacket> back;
        if (!packets.empty() && !DecodePollingPayload(again, version, back, error)) __builtin_trap();
        if (back.size() != packets.size() && !packets.empty()) __builtin_trap();
    }
    EnginePacket packet;
    DecodeEnginePacket(input, (data[0] & 2) != 0, version, packet, error);
    Handshake handshake;
    DecodeHandshake(input, handshake, error);

    SocketPacket socketPacket;
    const bool decoded = DecodeSocketPacket(input, socketPacket, error);
    // The usual event is checked by parsing its payload; with a space after its bracket the scan
    // checks it instead. Both must accept the same packets and give the same event.
    if (size_t bracket = input.find('['); bracket != std::string_view::npos) {
        std::string scanned(input);
        scanned.insert(bracket + 1, " ");
        SocketPacket other;
        std::string otherError;
        if (DecodeSocketPacket(scanned, other, otherError) != decoded) __builtin_trap();
        if (decoded && (other.event != socketPacket.event || other.args != socketPacket.args)) __builtin_trap();
        if (!socketPacket.parsed.Empty() &&
            socketPacket.parsed.Root().ToValue().ToJson() !=
                net::json::JsonValue::Parse(socketPacket.args.back())->ToJson())
            __builtin_trap();
    }
    if (decoded) {
        SocketPacket back;
        if (socketPacket.type != SocketPacketType::Connect && socketPacket.type != SocketPacketType::ConnectError &&
            !DecodeSocketPacket(EncodeSocketPacket(socketPacket), back, error))
            __builtin_trap();
    }

    // A stream of messages through the assembler: split the input at 0x1f, odd parts binary.
    PacketAssembler assembler;
    size_t start = 0, index = 0;
    while (start <= input.size()) {
        size_t end = input.find('\x1f', start);
        if (end == std::string_view::npos) end = input.size();
        std::string_view part = input.substr(start, end - start);
        if (index++ % 2 == 0)
            assembler.AddText(part, error);
        else
            assembler.AddBinary(std::string(part), error);
        start = end + 1;
    }
    return 0;
}
