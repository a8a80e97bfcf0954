/*
 * Turns server bytes into whole WebSocket messages and builds the client's masked frames, all on
 * memory buffers. Read walks the input frame by frame: a control frame is taken only when complete
 * and goes straight to the output, while data payload moves into message_ as it comes and
 * FinishMessage hands it over after the frame with FIN. Between calls the members keep the started
 * message and the payload still owed, so the caller must drop exactly the consumed bytes and offer
 * the rest again with more.
 */
#include "net/socketio/internal/websocket_frames.h"

#include <openssl/evp.h>
#include <simdjson.h>

#include <algorithm>

#include "net/socketio/packets.h"

namespace net::socketio::internal {

namespace {

// Folds the bytes in from the most significant one: 0x03 0xE8 gives 3 * 256 + 232 = 1000. With
// more than 8 bytes the first ones would be shifted out.
uint64_t BigEndian(const unsigned char* p, int bytes) {
    uint64_t value = 0;
    for (int i = 0; i < bytes; ++i) value = (value << 8) | p[i];
    return value;
}

// The gaps matter: 1005, 1006 and 1015 only report a closure locally and must not travel in a
// frame, and 1004 and 1016 to 2999 are refused too.
bool IsSendableCloseCode(uint64_t code) {
    return (code >= 1000 && code <= 1003) || (code >= 1007 && code <= 1014) || (code >= 3000 && code <= 4999);
}

// A close frame may carry nothing at all. Ruling out sizes 0 and 1 first is what makes reading the
// two code bytes below valid.
bool CheckClose(std::string_view payload, std::string& error) {
    if (payload.empty()) return true;
    if (payload.size() == 1) {
        error = "close frame with a one-byte payload";
        return false;
    }
    if (!IsSendableCloseCode(BigEndian(reinterpret_cast<const unsigned char*>(payload.data()), 2))) {
        error = "close frame with an invalid code";
        return false;
    }
    // The reason starts after the code; with a bare code its length is 0, which passes.
    if (!simdjson::validate_utf8(payload.data() + 2, payload.size() - 2)) {
        error = "close reason is not valid UTF-8";
        return false;
    }
    return true;
}

}  // namespace

bool WsFrameReader::Read(std::string_view input, size_t& consumed, std::vector<WsMessage>& out, std::string& error) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(input.data());
    size_t pos = 0;
    // Reports the bytes before the offending frame's header as consumed when the header is
    // refused, so messages already put in `out` stay matched by `consumed`.
    auto fail = [&](const char* what) {  // nullptr: `error` is already set
        consumed = pos;
        if (what) error = what;
        return false;
    };
    while (true) {
        // Owed payload comes before any header parsing, because after a cut the next input begins
        // in the middle of a frame. The same branch serves a frame whose header was read just now.
        if (frameRemaining_ > 0) {
            size_t take = static_cast<size_t>(std::min<uint64_t>(frameRemaining_, input.size() - pos));
            if (take == 0) break;
            message_.append(input.data() + pos, take);
            pos += take;
            frameRemaining_ -= take;
            if (frameRemaining_ > 0) break;
            // A fragment without FIN finishes nothing: inMessage_ stays set and the loop goes on
            // to the next header, which may be a control frame or a continuation.
            if (frameFin_ && !FinishMessage(out, error)) return fail(nullptr);
            continue;
        }
        // Until the whole header is present, breaking out leaves pos and the members as they were,
        // so the header can be parsed again from its first byte.
        size_t available = input.size() - pos;
        if (available < 2) break;
        const unsigned char b0 = bytes[pos], b1 = bytes[pos + 1];
        if (b1 & 0x80) return fail("masked frame from the server");
        if (b0 & 0x70) return fail("frame with reserved bits set");
        const bool fin = b0 & 0x80;
        const auto opcode = static_cast<WsOpcode>(b0 & 0x0f);
        size_t headerBytes = 2;
        uint64_t length = b1 & 0x7f;
        if (length == 126) {
            headerBytes = 4;
            if (available < headerBytes) break;
            length = BigEndian(bytes + pos + 2, 2);
            // A length of 5 sent in the 16-bit form ends here, since it fits the 7-bit one.
            if (length < 126) return fail("frame length not in its shortest form");
        } else if (length == 127) {
            headerBytes = 10;
            if (available < headerBytes) break;
            length = BigEndian(bytes + pos + 2, 8);
            if (length >> 63) return fail("frame length with the top bit set");
            if (length <= 0xffff) return fail("frame length not in its shortest form");
        }
        if (available < headerBytes) break;

        switch (opcode) {
            case WsOpcode::Close:
            case WsOpcode::Ping:
            case WsOpcode::Pong: {
                if (!fin) return fail("fragmented control frame");
                if (length > 125) return fail("control frame longer than 125 bytes");
                // Control payloads are never kept in the reader. The frame stays in the caller's
                // buffer until it is complete, and message_ is untouched, so a ping between two
                // fragments does not disturb the message.
                if (available < headerBytes + length) {
                    consumed = pos;
                    return true;
                }
                std::string_view payload = input.substr(pos + headerBytes, static_cast<size_t>(length));
                if (opcode == WsOpcode::Close && !CheckClose(payload, error)) return fail(nullptr);
                out.push_back(WsMessage{opcode, std::string(payload)});
                pos += headerBytes + static_cast<size_t>(length);
                continue;
            }
            case WsOpcode::Continuation:
                if (!inMessage_) return fail("continuation frame with no message started");
                break;
            case WsOpcode::Text:
            case WsOpcode::Binary:
                if (inMessage_) return fail("new message inside a fragmented one");
                // Set for unfragmented messages as well; FinishMessage clears it again.
                inMessage_ = true;
                messageOpcode_ = opcode;
                break;
            default:
                return fail("frame with an unknown opcode");
        }
        // Earlier frames passed this same check, so message_ never exceeds the limit and the
        // subtraction cannot wrap, whereas adding a huge length could. With a limit of 100 and 60
        // bytes held, 41 more are refused because only 40 fit.
        if (length > maxMessageBytes_ - message_.size()) return fail("message larger than the limit");
        // Reserve only what is present (the rest grows as it arrives); a whole message reserves
        // its padding once, here.
        uint64_t present = std::min<uint64_t>(length, available - headerBytes);
        size_t want = message_.size() + static_cast<size_t>(present) + (fin && present == length ? kJsonPadding : 0);
        if (want > message_.capacity()) message_.reserve(want);
        pos += headerBytes;
        frameRemaining_ = length;
        frameFin_ = fin;
        // An empty final frame owes no payload, so the branch at the top of the loop would not
        // finish it.
        if (length == 0 && fin && !FinishMessage(out, error)) return fail(nullptr);
    }
    consumed = pos;
    return true;
}

// UTF-8 is checked on the joined message, since a character may be split between two fragments.
bool WsFrameReader::FinishMessage(std::vector<WsMessage>& out, std::string& error) {
    if (messageOpcode_ == WsOpcode::Text && !simdjson::validate_utf8(message_.data(), message_.size())) {
        error = "text message is not valid UTF-8";
        return false;
    }
    // Payload that came in pieces may have left too little spare room. Reserving before the move
    // lets the message leave with its padding.
    if (message_.capacity() - message_.size() < kJsonPadding) message_.reserve(message_.size() + kJsonPadding);
    out.push_back(WsMessage{messageOpcode_, std::move(message_)});
    // A moved-from string has unspecified contents, and the limit check and the appends for the
    // next message need an empty one.
    message_ = std::string();
    inMessage_ = false;
    return true;
}

// Growing `out` may move its storage, so `payload` must not be a view into `out`.
void AppendClientFrame(WsOpcode opcode, std::string_view payload, uint32_t mask, std::string& out) {
    const size_t n = payload.size();
    // The key goes on the wire from its high byte: 0x11223344 is sent as 11 22 33 44.
    const unsigned char key[4] = {static_cast<unsigned char>(mask >> 24), static_cast<unsigned char>(mask >> 16),
                                  static_cast<unsigned char>(mask >> 8), static_cast<unsigned char>(mask)};
    size_t start = out.size();
    size_t headerBytes = n < 126 ? 2 : n <= 0xffff ? 4 : 10;
    out.resize(start + headerBytes + 4 + n);
    auto* p = reinterpret_cast<unsigned char*>(out.data() + start);
    *p++ = static_cast<unsigned char>(0x80 | static_cast<unsigned>(opcode));
    if (n < 126) {
        *p++ = static_cast<unsigned char>(0x80 | n);
    } else {
        int lengthBytes = n <= 0xffff ? 2 : 8;
        *p++ = static_cast<unsigned char>(0x80 | (lengthBytes == 2 ? 126 : 127));
        // For n = 300 this writes 0x01, then 0x2C. The widening keeps a shift by 56 defined where
        // size_t has 32 bits.
        for (int i = lengthBytes - 1; i >= 0; --i) *p++ = static_cast<unsigned char>(uint64_t{n} >> (8 * i));
    }
    for (unsigned char k : key) *p++ = k;
    const auto* in = reinterpret_cast<const unsigned char*>(payload.data());
    // The key repeats every four bytes, counted from the start of the payload.
    for (size_t i = 0; i < n; ++i) p[i] = in[i] ^ key[i & 3];
}

// Code 1000 becomes 0x03 0xE8. A control frame holds at most 125 bytes, which leaves 123 for the
// reason.
std::string ClosePayload(uint16_t code, std::string_view reason) {
    std::string payload{static_cast<char>(code >> 8), static_cast<char>(code & 0xff)};
    payload.append(reason);
    return payload;
}

// The key is hashed as the Base64 text it was sent as, without decoding it. SHA-1 gives 20 bytes,
// so the result has 28 characters.
std::string WebSocketAccept(std::string_view key) {
    std::string text(key);
    text += "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha1(), nullptr);
    return Base64Encode(std::string_view(reinterpret_cast<const char*>(digest), length));
}

}  // namespace net::socketio::internal
