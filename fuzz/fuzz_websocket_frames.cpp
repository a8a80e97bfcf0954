// Feeds arbitrary bytes, as a server's side of a WebSocket, to the frame reader: once whole and
// once cut into reads of varying size with what the reader leaves carried over, as the socket
// does. Both must see the same messages and the same verdict, at the same place; every message
// must keep the reader's promises; and what it accepts, framed again, must read back the same.
//
// Input: byte 0 picks the message limit, byte 1 seeds the cuts, the rest is the wire.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "net/socketio/internal/websocket_frames.h"
#include "net/socketio/packets.h"

using namespace net::socketio;
using namespace net::socketio::internal;

namespace {

struct Outcome {
    bool ok = true;
    std::string error;
    std::vector<WsMessage> messages;
    std::string left;  ///< what the reader held back at the end (ok only)
};

Outcome ReadWhole(std::string_view wire, size_t limit) {
    WsFrameReader reader(limit);
    Outcome o;
    size_t used = 0;
    o.ok = reader.Read(wire, used, o.messages, o.error);
    if (used > wire.size()) __builtin_trap();
    if (o.ok) o.left = std::string(wire.substr(used));
    return o;
}

Outcome ReadInCuts(std::string_view wire, size_t limit, uint32_t seed) {
    WsFrameReader reader(limit);
    Outcome o;
    std::string buffered;
    size_t at = 0;
    while (at < wire.size()) {
        seed = seed * 1103515245u + 12345u;
        // Mostly small reads, which cut headers and lengths; now and then a long one.
        const size_t step = (seed >> 16) % 8 == 0 ? 1 + (seed >> 8) % 512 : 1 + (seed >> 20) % 7;
        buffered.append(wire.substr(at, step));
        at += step;
        size_t used = 0;
        o.ok = reader.Read(buffered, used, o.messages, o.error);
        if (used > buffered.size()) __builtin_trap();
        if (!o.ok) return o;
        buffered.erase(0, used);
        // What is held back is less than one header (10 bytes) or one control frame (2 + 125).
        if (buffered.size() > 127) __builtin_trap();
    }
    o.left = buffered;
    return o;
}

bool WellFormedUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const unsigned char*>(s.data());
    const size_t n = s.size();
    for (size_t i = 0; i < n;) {
        const unsigned c = p[i];
        size_t len;
        uint32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if (c >= 0xC2 && c <= 0xDF) {
            len = 2, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3, cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4, cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (size_t k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if ((len == 3 && cp < 0x800) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return false;
        if (cp >= 0xD800 && cp <= 0xDFFF) return false;
        i += len;
    }
    return true;
}

void CheckPromises(const std::vector<WsMessage>& messages, size_t limit) {
    for (const WsMessage& m : messages) {
        switch (m.opcode) {
            case WsOpcode::Text:
                if (!WellFormedUtf8(m.data)) __builtin_trap();
                [[fallthrough]];
            case WsOpcode::Binary:
                if (m.data.size() > limit) __builtin_trap();
                if (m.data.capacity() - m.data.size() < kJsonPadding) __builtin_trap();
                break;
            case WsOpcode::Close:
                if (m.data.size() == 1 || m.data.size() > 125) __builtin_trap();
                if (m.data.size() >= 2 && !WellFormedUtf8(std::string_view(m.data).substr(2))) __builtin_trap();
                break;
            case WsOpcode::Ping:
            case WsOpcode::Pong:
                if (m.data.size() > 125) __builtin_trap();
                break;
            default:
                __builtin_trap();  // never handed out
        }
    }
}

bool SameMessages(const std::vector<WsMessage>& a, const std::vector<WsMessage>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].opcode != b[i].opcode || a[i].data != b[i].data) return false;
    }
    return true;
}

// The messages as one unfragmented server frame each, lengths in their shortest form.
std::string Frame(const std::vector<WsMessage>& messages) {
    std::string wire;
    for (const WsMessage& m : messages) {
        wire += static_cast<char>(0x80 | static_cast<unsigned>(m.opcode));
        const size_t n = m.data.size();
        if (n < 126) {
            wire += static_cast<char>(n);
        } else if (n <= 0xffff) {
            wire += static_cast<char>(126);
            for (int i = 1; i >= 0; --i) wire += static_cast<char>(n >> (8 * i));
        } else {
            wire += static_cast<char>(127);
            for (int i = 7; i >= 0; --i) wire += static_cast<char>(uint64_t{n} >> (8 * i));
        }
        wire += m.data;
    }
    return wire;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Small limits reach the limit's checks with small inputs; the odd ones are the socket's own.
    const size_t limit = (data[0] & 1) ? size_t{16} << 20 : static_cast<size_t>(data[0] >> 1) * 3;
    const uint32_t seed = data[1];
    const std::string_view wire(reinterpret_cast<const char*>(data + 2), size - 2);

    const Outcome whole = ReadWhole(wire, limit);
    const Outcome cut = ReadInCuts(wire, limit, seed);
    if (whole.ok != cut.ok) __builtin_trap();
    if (whole.error != cut.error) __builtin_trap();
    if (!SameMessages(whole.messages, cut.messages)) __builtin_trap();
    if (whole.ok && whole.left != cut.left) __builtin_trap();
    CheckPromises(whole.messages, limit);
    CheckPromises(cut.messages, limit);

    if (whole.ok) {
        const Outcome again = ReadWhole(Frame(whole.messages), limit);
        if (!again.ok || !again.left.empty() || !SameMessages(again.messages, whole.messages)) __builtin_trap();
    }
    return 0;
}
