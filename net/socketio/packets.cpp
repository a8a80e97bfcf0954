// Sections: [helpers] JSON, base64  [engine] packets, polling payloads, handshake
//           [socket] packets, assembler
#include "net/socketio/packets.h"

#include "engine/base/json_writer.h"
#include "engine/base/utf8.h"

#include <simdjson.h>

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/platform/log.h"

namespace net::socketio {

static_assert(kJsonPadding >= simdjson::SIMDJSON_PADDING,
              "arguments must keep the padding simdjson reads past the end");

// Only writes one warning line; the closing that it announces is left to the caller.
void ReportMalformed(std::string_view layer, std::string_view what) {
    std::string line = "Socket.IO: closing the connection on a malformed ";
    line.append(layer).append(" packet: ").append(what);
    engine::log::Warning(line);
}

// ---------------------------------------------------------------------------------------------
// [helpers]

namespace {

// One parser per thread, reused: its buffers grow to the largest packet seen, which the transport
// has already bounded by the payload limit.
simdjson::dom::parser& Parser() {
    // Elements and string views obtained from a parse live in this parser, so they end with the
    // next ParseJson on the same thread. Callers copy what they keep.
    thread_local simdjson::dom::parser parser;
    return parser;
}

// The last argument of parse lets simdjson copy the text into a padded buffer of its own, so
// `text` may end anywhere. `out` is valid until the next call on this thread.
bool ParseJson(std::string_view text, simdjson::dom::element& out) {
    auto result = Parser().parse(text.data(), text.size(), true);
    return result.get(out) == simdjson::SUCCESS;
}

// One validating pass over JSON text that is already known to be valid UTF-8, with no padding
// needed and nothing allocated. When `elements` is given and the root is an array, it receives
// the raw text of each top-level element (whitespace trimmed), so a packet is scanned once. This
// replaces a full DOM parse on the hot path: building a tape that nobody reads cost more than
// everything else in decoding an event.
constexpr int kMaxJsonDepth = 1024;  // as deep as the DOM parser accepts

inline bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
inline bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
// Gives -1 for anything that is not a hex digit, which Hex4 passes on as malformed.
inline int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A state machine of three labels with an explicit stack, so nesting costs no recursion. `value`
// expects a value, `key` a member name with its colon, `after` decides what may follow a finished
// value. The position only moves forward, so an instance serves one Scan. The views it hands out
// point into the scanned text and last only as long as that text.
class JsonScanner {
  public:
    explicit JsonScanner(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    // For `[ "a", {"b":1} ]` the elements are `"a"` and `{"b":1}`. They are appended, so the
    // caller clears the vector first, and after a false return it may hold the elements read so
    // far.
    bool Scan(std::vector<std::string_view>* elements) {
        const char* begin = p_;
        // Only entries below `depth` are meaningful, so the array needs no initialisation.
        bool stack[kMaxJsonDepth];  // true: object
        int depth = 0;
        bool rootIsArray = false;
        const char* elementStart = nullptr;
    value:
        SkipSpace();
        if (p_ == end_) return false;
        // Set after the spaces are skipped, which trims the front. Depth 1 is inside the root but
        // outside its children, so nested values leave the start alone.
        if (depth == 1 && rootIsArray) elementStart = p_;
        switch (*p_) {
            case '{':
            case '[': {
                // Tested before the push, so the write to `stack` below stays in bounds.
                if (depth == kMaxJsonDepth) return false;
                bool object = *p_ == '{';
                if (depth == 0) rootIsArray = !object;
                stack[depth++] = object;
                ++p_;
                SkipSpace();
                // Empty containers end here, because after a comma both labels insist on another
                // item. That is why `[]` passes and `[1,]` does not.
                if (p_ != end_ && *p_ == (object ? '}' : ']')) {
                    ++p_;
                    --depth;
                    goto after;
                }
                if (object) goto key;
                goto value;
            }
            case '"':
                if (!String()) return false;
                goto after;
            case 't':
                if (!Literal("true")) return false;
                goto after;
            case 'f':
                if (!Literal("false")) return false;
                goto after;
            case 'n':
                if (!Literal("null")) return false;
                goto after;
            // Anything else has to be a number; for a stray character such as `]` Number refuses
            // without moving.
            default:
                if (!Number()) return false;
                goto after;
        }
    key:
        SkipSpace();
        if (p_ == end_ || *p_ != '"' || !String()) return false;
        SkipSpace();
        if (p_ == end_ || *p_ != ':') return false;
        ++p_;
        goto value;
    after:
        // The root value is complete, so only white space may remain. `1 2` is refused here.
        if (depth == 0) {
            SkipSpace();
            return p_ == end_ && p_ != begin;
        }
        // Reached directly after a simple value, and by way of the closing bracket below after a
        // nested one, whose pop has brought the depth back to 1. The end is taken before white
        // space is skipped, which trims the back.
        if (depth == 1 && rootIsArray && elements && elementStart) {
            elements->emplace_back(elementStart, static_cast<size_t>(p_ - elementStart));
            elementStart = nullptr;
        }
        SkipSpace();
        if (p_ == end_) return false;
        if (*p_ == ',') {
            ++p_;
            // An object needs a new key after a comma, so `{"a":1,}` fails at the quote test
            // there.
            if (stack[depth - 1]) goto key;
            goto value;
        }
        // The closing bracket must fit the innermost open container: `[1}` is refused.
        if (*p_ != (stack[depth - 1] ? '}' : ']')) return false;
        ++p_;
        --depth;
        // A closed container is itself a finished value of the level above.
        goto after;
    }

  private:
    void SkipSpace() {
        while (p_ != end_ && IsJsonSpace(*p_)) ++p_;
    }

    // Looks only at the word itself. In `truex` the word matches, and Scan then refuses the x as a
    // follower.
    bool Literal(std::string_view word) {
        if (static_cast<size_t>(end_ - p_) < word.size() || std::memcmp(p_, word.data(), word.size()) != 0)
            return false;
        p_ += word.size();
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
    bool Number() {
        if (p_ != end_ && *p_ == '-') ++p_;
        if (p_ == end_ || !IsDigit(*p_)) return false;
        // A leading zero stands alone: for `01` only the 0 is consumed, and Scan refuses the 1
        // that is left.
        if (*p_ == '0') {
            ++p_;
        } else {
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ != end_ && *p_ == '.') {
            ++p_;
            // At least one digit must follow the point, so `1.` is refused; the exponent below has
            // the same rule.
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) ++p_;
            if (p_ == end_ || !IsDigit(*p_)) return false;
            while (p_ != end_ && IsDigit(*p_)) ++p_;
        }
        return true;
    }

    // Four hex digits after "\u"; -1 when malformed.
    int32_t Hex4() {
        // The length is tested before any digit is read, and the position moves only when all four
        // are valid.
        if (end_ - p_ < 4) return -1;
        int32_t v = 0;
        for (int k = 0; k < 4; ++k) {
            int h = HexValue(p_[k]);
            if (h < 0) return -1;
            // Each digit adds four bits: 00e9 gives 0, 0, 14 and then 14 * 16 + 9 = 233.
            v = (v << 4) | h;
        }
        p_ += 4;
        return v;
    }

    // Moves to the next quote, backslash or control byte (or the end). The stopping bytes of the
    // 64 bytes from where a search last had to look are kept as one bit each, so that the many
    // short strings of a payload (keys, names) cost a shift and a bit scan each, not a load.
    void SkipPlainStringBytes() {
#if defined(__SSE2__)
        for (;;) {
            // The position never falls behind the block, so the offset is not negative. An offset
            // of 64 or more needs a new block, also because shifting a 64-bit value that far is
            // undefined.
            if (block_ == nullptr || p_ - block_ >= 64) LoadBlock();
            // Drops the stops already passed. With the position 4 bytes into the block and a quote
            // at byte 10, the lowest bit left is bit 6, and 4 + 6 leads to the quote.
            const std::uint64_t bits = stops_ >> (p_ - block_);
            if (bits != 0) {
                // In a block that reaches past the text the stop found may be a filler quote,
                // hence the limit to the end.
                p_ = std::min(p_ + __builtin_ctzll(bits), end_);
                return;
            }
            // A shorter last block always finds one of its filler quotes above, so this catches
            // the text that ends exactly with its block and has no stop left.
            if (end_ - block_ <= 64) {
                p_ = end_;
                return;
            }
            p_ = block_ + 64;
        }
#else
        while (p_ != end_ && static_cast<unsigned char>(*p_) >= 0x20 && *p_ != '"' && *p_ != '\\') ++p_;
#endif
    }

#if defined(__SSE2__)
    // The stopping bytes of the 64 from p_; past the end, quotes (a string left open there stops
    // at the end).
    void LoadBlock() {
        block_ = p_;
        const char* src = p_;
        char tail[64];
        // Fewer than 64 bytes are left, so they are copied to a local buffer and the loads below
        // never read beyond the text.
        if (end_ - p_ < 64) {
            std::memset(tail, '"', sizeof tail);
            std::memcpy(tail, p_, static_cast<size_t>(end_ - p_));
            src = tail;
        }
        const __m128i quote = _mm_set1_epi8('"');
        const __m128i backslash = _mm_set1_epi8('\\');
        // SSE2 has no unsigned byte comparison, so control bytes are found through the maximum:
        // max(0x0A, 0x1F) equals 0x1F, while max(0x20, 0x1F) does not. Bytes from 0x80 up count as
        // large and do not stop the search.
        const __m128i control = _mm_set1_epi8(0x1F);
        std::uint64_t stops = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + 16 * k));
            const __m128i stop = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                              _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control));
            // Each load yields 16 bits, one per byte, which go to their place in the 64: byte 3 of
            // the second load becomes bit 19.
            stops |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(stop))) << (16 * k);
        }
        stops_ = stops;
    }
    // The first byte that `stops_` describes; null until the first string is read. It need not be
    // aligned.
    const char* block_ = nullptr;
    // Bit n is set when byte n of the block ends a plain run.
    std::uint64_t stops_ = 0;
#endif

    // At the opening quote. Escapes must be well formed, surrogates paired, no raw control bytes.
    bool String() {
        ++p_;
        while (true) {
            SkipPlainStringBytes();
            // The search also halts at the end of the text, which here means a string that was
            // never closed.
            if (p_ == end_ || static_cast<unsigned char>(*p_) < 0x20) return false;
            if (*p_ == '"') {
                ++p_;
                return true;
            }
            ++p_;  // backslash
            if (p_ == end_) return false;
            char e = *p_++;
            switch (e) {
                case '"':
                case '\\':
                case '/':
                case 'b':
                case 'f':
                case 'n':
                case 'r':
                case 't':
                    break;
                case 'u': {
                    int32_t cp = Hex4();
                    // Covers both malformed digits, reported as -1, and a low surrogate with no
                    // high one before it.
                    if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF)) return false;
                    // A high surrogate is half a character, so a second escape must follow at once
                    // and hold a low one, as in D83D followed by DE00.
                    if (cp >= 0xD800 && cp <= 0xDBFF) {
                        if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return false;
                        p_ += 2;
                        int32_t low = Hex4();
                        if (low < 0xDC00 || low > 0xDFFF) return false;
                    }
                    break;
                }
                default:
                    return false;
            }
        }
    }

    const char* p_;
    const char* end_;
};

// Valid UTF-8 and one complete JSON value; `elements` as in JsonScanner::Scan.
bool ScanJson(std::string_view text, std::vector<std::string_view>* elements, bool utf8Checked = false) {
    // The scanner lets bytes from 0x80 up pass inside strings unexamined, so the encoding has to
    // be checked here unless the caller has already done it.
    if (!utf8Checked && !simdjson::validate_utf8(text.data(), text.size())) return false;
    return JsonScanner(text).Scan(elements);
}

// The highest placeholder number in `value`, or -2 on a malformed placeholder, -1 when none.
int64_t MaxPlaceholder(simdjson::dom::element value) {
    // Walks arrays and objects recursively, keeping the maximum. Placeholders numbered 0 and 1
    // anywhere in the tree give 1, and a simple value gives -1.
    int64_t best = -1;
    simdjson::dom::array array;
    simdjson::dom::object object;
    if (value.get(array) == simdjson::SUCCESS) {
        for (auto child : array) {
            int64_t m = MaxPlaceholder(child);
            if (m == -2) return -2;
            best = std::max(best, m);
        }
    } else if (value.get(object) == simdjson::SUCCESS) {
        bool placeholder = false;
        // Only the boolean true marks a placeholder; an object where the key is false or of
        // another type is searched like any other.
        if (object["_placeholder"].get(placeholder) == simdjson::SUCCESS && placeholder) {
            uint64_t num = 0;
            // A negative or fractional number is no uint64_t and fails the read, so it counts as
            // malformed as well.
            if (object["num"].get(num) != simdjson::SUCCESS || num >= kMaxAttachments) return -2;
            return static_cast<int64_t>(num);
        }
        for (auto field : object) {
            int64_t m = MaxPlaceholder(field.value);
            if (m == -2) return -2;
            best = std::max(best, m);
        }
    }
    return best;
}

// The position of a character is its 6-bit value; Base64Value is the inverse.
constexpr char kBase64Chars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Returns -1 outside the standard alphabet, which includes '=' as well as the '-' and '_' of the
// URL variant.
int Base64Value(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}


// Reads digits from `i` on and leaves `i` behind them: "12-" gives 12 with `i` moved by two. No
// digit at all, or more than `maxDigits`, is a failure. The limits used here (3, 9 and 15) keep
// the value far from overflowing.
bool ParseDigits(std::string_view s, size_t& i, size_t maxDigits, uint64_t& value) {
    size_t start = i;
    value = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        if (i - start == maxDigits) return false;
        value = value * 10 + static_cast<uint64_t>(s[i] - '0');
        ++i;
    }
    return i > start;
}

}  // namespace

std::string JsonQuote(std::string_view text) {
    std::string out;
    engine::AppendQuoted(out, text);
    return out;
}

// The whole text must be exactly one value, of whatever kind; empty text is not valid.
bool IsValidJson(std::string_view text) {
    return ScanJson(text, nullptr);
}

// Unescapes the text when it is a JSON string and returns anything else unchanged, bad JSON
// included. The result is a copy because the parsed view belongs to the shared parser.
std::string JsonStringOrText(std::string_view rawJson) {
    simdjson::dom::element element;
    std::string_view value;
    if (ParseJson(rawJson, element) && element.get(value) == simdjson::SUCCESS) return std::string(value);
    return std::string(rawJson);
}

std::string Base64Encode(std::string_view bytes) {
    std::string out;
    // Every started group of three bytes becomes four characters, so 4 bytes need (4 + 2) / 3 * 4
    // = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t v = (static_cast<uint8_t>(bytes[i]) << 16) | (static_cast<uint8_t>(bytes[i + 1]) << 8) |
                     static_cast<uint8_t>(bytes[i + 2]);
        out.push_back(kBase64Chars[v >> 18]);
        out.push_back(kBase64Chars[(v >> 12) & 63]);
        out.push_back(kBase64Chars[(v >> 6) & 63]);
        out.push_back(kBase64Chars[v & 63]);
    }
    // One byte left gives two characters and "==" ("M" becomes "TQ=="), two give three characters
    // and "=" ("Ma" becomes "TWE=").
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        uint32_t v = static_cast<uint8_t>(bytes[i]) << 16;
        if (rest == 2) v |= static_cast<uint8_t>(bytes[i + 1]) << 8;
        out.push_back(kBase64Chars[v >> 18]);
        out.push_back(kBase64Chars[(v >> 12) & 63]);
        out.push_back(rest == 2 ? kBase64Chars[(v >> 6) & 63] : '=');
        out.push_back('=');
    }
    return out;
}

// Padding is optional, and any '=' at the end is dropped first. Any other foreign character, white
// space included, is refused, in which case `out` may hold the bytes decoded so far.
bool Base64Decode(std::string_view text, std::string& out) {
    out.clear();
    while (!text.empty() && text.back() == '=') text.remove_suffix(1);
    // A single character beyond full groups of four carries 6 bits, too few for a byte, so no
    // encoder produces that length.
    if (text.size() % 4 == 1) return false;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t acc = 0;
    int bits = 0;
    for (char c : text) {
        int v = Base64Value(c);
        if (v < 0) return false;
        // Older bits fall off the top of the accumulator. That does no harm, since at most 12 bits
        // are waiting at any time: up to 6 left over and 6 new.
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<char>((acc >> bits) & 0xFF));
        }
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// [engine]

bool DecodeEnginePacket(std::string_view frame, bool binaryFrame, EioVersion version, EnginePacket& out,
                        std::string& error) {
    // Reset because `out` may be reused. The type and data are written only once the frame has
    // been accepted.
    out.binary = false;
    if (binaryFrame) {
        if (version == EioVersion::V3) {
            // Protocol 3 binary frames carry the packet type as a raw leading byte.
            if (frame.empty() || static_cast<uint8_t>(frame[0]) != 4) {
                error = "binary frame without a message type byte";
                return false;
            }
            frame.remove_prefix(1);
        }
        out.type = EnginePacketType::Message;
        out.data.assign(frame);
        out.binary = true;
        return true;
    }
    if (frame.empty()) {
        error = "empty packet";
        return false;
    }
    if (frame[0] < '0' || frame[0] > '6') {
        error = "unknown packet type";
        return false;
    }
    // The digit is the numeric value of the enum: "4hi" gives type 4 with the data "hi".
    out.type = static_cast<EnginePacketType>(frame[0] - '0');
    out.data.assign(frame.substr(1));
    return true;
}

bool DecodeOwnedEnginePacket(std::string&& frame, bool binaryFrame, EioVersion version, EnginePacket& out,
                             std::string& error) {
    // Only the first byte decides: check it on a view, then move the buffer and drop that byte in
    // place instead of copying the rest.
    EnginePacket header;
    // An empty frame gives an empty view here and is refused as in the copying version. On failure
    // neither `frame` nor `out` has been touched.
    if (!DecodeEnginePacket(std::string_view(frame).substr(0, 1), binaryFrame, version, header, error)) return false;
    out.type = header.type;
    out.binary = header.binary;
    // Only protocol 4 binary frames have no type byte; there the whole frame is data.
    bool dropTypeByte = !binaryFrame || version == EioVersion::V3;
    out.data = std::move(frame);
    if (dropTypeByte) out.data.erase(0, 1);
    return true;
}

// The counterpart of DecodeEnginePacket. A binary packet is always sent as a message, so its type
// field is not consulted.
WebSocketFrame EncodeForWebSocket(const EnginePacket& packet, EioVersion version) {
    WebSocketFrame frame;
    if (packet.binary) {
        frame.binary = true;
        if (version == EioVersion::V3) frame.bytes.push_back('\x04');
        frame.bytes.append(packet.data);
        return frame;
    }
    frame.bytes.reserve(packet.data.size() + 1);
    frame.bytes.push_back(static_cast<char>('0' + static_cast<int>(packet.type)));
    frame.bytes.append(packet.data);
    return frame;
}

namespace {

// Polling bodies are text, so binary data goes as base64 behind a 'b', in protocol 3 followed by
// the message digit. The byte "M" becomes "bTQ==" in protocol 4 and "b4TQ==" in protocol 3.
std::string PollingPacketText(const EnginePacket& packet, EioVersion version) {
    std::string text;
    if (packet.binary) {
        text = version == EioVersion::V4 ? "b" : "b4";
        text += Base64Encode(packet.data);
    } else {
        text.push_back(static_cast<char>('0' + static_cast<int>(packet.type)));
        text.append(packet.data);
    }
    return text;
}

}  // namespace

// Computes the space a packet takes in a payload without encoding it. Four binary bytes in
// protocol 4 count 1 + 8 for the text and 1 for the separator, 10 in all.
size_t PollingPacketSize(const EnginePacket& packet, EioVersion version) {
    size_t body =
        packet.binary ? (version == EioVersion::V4 ? 1 : 2) + (packet.data.size() + 2) / 3 * 4 : packet.data.size() + 1;
    return body + (version == EioVersion::V4 ? 1 : 12);  // separator, or a generous length prefix
}

std::string EncodePollingPayload(std::span<const EnginePacket> packets, EioVersion version) {
    std::string out;
    for (size_t i = 0; i < packets.size(); ++i) {
        std::string text = PollingPacketText(packets[i], version);
        if (version == EioVersion::V4) {
            // The separator stands between packets only, since the decoder would read one at the
            // end as an empty packet.
            if (i > 0) out.push_back('\x1e');
        } else {
            // The prefix counts UTF-16 units of the whole packet text, type digit included: "4hi"
            // is written as "3:4hi".
            out += std::to_string(engine::utf8::Utf16Units(text));
            out.push_back(':');
        }
        out += text;
    }
    return out;
}

namespace {

bool DecodePollingPacket(std::string_view text, EioVersion version, EnginePacket& out, std::string& error) {
    if (!text.empty() && text[0] == 'b') {
        text.remove_prefix(1);
        // Protocol 3 repeats the type as a digit after the 'b'; protocol 4 has none, because its
        // binary packets are always messages.
        if (version == EioVersion::V3) {
            if (text.empty() || text[0] < '0' || text[0] > '6') {
                error = "base64 packet without a type";
                return false;
            }
            out.type = static_cast<EnginePacketType>(text[0] - '0');
            text.remove_prefix(1);
        } else {
            out.type = EnginePacketType::Message;
        }
        if (!Base64Decode(text, out.data)) {
            error = "invalid base64";
            return false;
        }
        out.binary = true;
        return true;
    }
    return DecodeEnginePacket(text, false, version, out, error);
}

}  // namespace

bool DecodePollingPayload(std::string_view body, EioVersion version, std::vector<EnginePacket>& out,
                          std::string& error) {
    // After a failure `out` may hold the packets decoded before the bad one, so the return value
    // has to be checked before it is used.
    out.clear();
    if (!simdjson::validate_utf8(body.data(), body.size())) {
        error = "payload is not valid UTF-8";
        return false;
    }
    if (version == EioVersion::V4) {
        size_t start = 0;
        while (true) {
            size_t end = body.find('\x1e', start);
            // An empty part, from an empty body or from two separators in a row, is refused as an
            // empty packet.
            std::string_view part = body.substr(start, end == std::string_view::npos ? end : end - start);
            EnginePacket packet;
            if (!DecodePollingPacket(part, version, packet, error)) return false;
            out.push_back(std::move(packet));
            if (end == std::string_view::npos) return true;
            start = end + 1;
        }
    }
    if (body.empty()) {
        error = "empty payload";
        return false;
    }
    size_t i = 0;
    while (i < body.size()) {
        uint64_t length = 0;
        // Nine digits at most keep the length below a thousand million; the loop below checks it
        // against the bytes that are really there.
        if (!ParseDigits(body, i, 9, length) || i >= body.size() || body[i] != ':') {
            error = "bad length prefix";
            return false;
        }
        ++i;
        // The length counts UTF-16 code units; walk that many and never past the end.
        size_t start = i;
        uint64_t units = 0;
        while (units < length) {
            if (i >= body.size()) {
                error = "length prefix longer than the payload";
                return false;
            }
            char32_t cp = 0;
            size_t n = engine::utf8::Decode(body.substr(i), cp);
            if (n == 0) {
                error = "payload is not valid UTF-8";
                return false;
            }
            // Characters from U+10000 up take two units but four bytes. A prefix of 3 thus covers
            // the type digit and one such character, five bytes in all.
            units += cp >= 0x10000 ? 2 : 1;
            i += n;
        }
        // Such a character can carry the count past the goal: with a prefix of 2 the same text
        // reaches 3 units, and the packet would end inside the character.
        if (units != length) {
            error = "length prefix splits a character";
            return false;
        }
        if (length == 0) continue;  // "0:" is an empty payload
        EnginePacket packet;
        if (!DecodePollingPacket(body.substr(start, i - start), version, packet, error)) return false;
        out.push_back(std::move(packet));
    }
    return true;
}

bool DecodeHandshake(std::string_view json, Handshake& out, std::string& error) {
    simdjson::dom::element root;
    simdjson::dom::object object;
    if (!ParseJson(json, root) || root.get(object) != simdjson::SUCCESS) {
        error = "open packet is not a JSON object";
        return false;
    }
    std::string_view sid;
    // The id must have 1 to 256 bytes.
    if (object["sid"].get(sid) != simdjson::SUCCESS || sid.empty() || sid.size() > 256) {
        error = "open packet without a valid sid";
        return false;
    }
    uint64_t interval = 0, timeout = 0;
    // One day in milliseconds. The limit also makes the casts to uint32_t below lossless.
    constexpr uint64_t kDay = 86400000;
    if (object["pingInterval"].get(interval) != simdjson::SUCCESS ||
        object["pingTimeout"].get(timeout) != simdjson::SUCCESS || interval == 0 || interval > kDay || timeout == 0 ||
        timeout > kDay) {
        error = "open packet without valid ping settings";
        return false;
    }
    // `out` is filled only from here on, after every required field has passed. The id is copied
    // because the view belongs to the shared parser.
    out.sid.assign(sid);
    out.pingIntervalMs = static_cast<uint32_t>(interval);
    out.pingTimeoutMs = static_cast<uint32_t>(timeout);
    out.upgrades.clear();
    simdjson::dom::array upgrades;
    // Optional: a missing list leaves the vector empty, items that are not strings are skipped,
    // and at most 8 names are kept.
    if (object["upgrades"].get(upgrades) == simdjson::SUCCESS) {
        for (auto item : upgrades) {
            std::string_view name;
            if (item.get(name) == simdjson::SUCCESS && out.upgrades.size() < 8) out.upgrades.emplace_back(name);
        }
    }
    uint64_t maxPayload = 0;
    // A missing or unusable limit becomes 0 and does not fail the handshake.
    out.maxPayload = object["maxPayload"].get(maxPayload) == simdjson::SUCCESS ? maxPayload : 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// [socket]

bool IsReservedEventName(std::string_view name) {
    // Compared exactly, so "Connect" is not reserved.
    static constexpr std::string_view kReserved[] = {"connect",       "connect_error", "disconnect",
                                                     "disconnecting", "newListener",   "removeListener"};
    return std::find(std::begin(kReserved), std::end(kReserved), name) != std::end(kReserved);
}

namespace {

// Moves the packet's own buffer into the argument `part` when it is at least half of it (so a small
// argument never pins a large buffer); copies it otherwise.
void AddArgument(std::string_view part, std::string* owner, SocketPacket& out) {
    // The first two tests make sure that the part lies inside the buffer. For a buffer of 100
    // bytes, a part of 50 takes it over and one of 49 is copied.
    if (owner && part.data() >= owner->data() && part.data() + part.size() <= owner->data() + owner->size() &&
        part.size() * 2 >= owner->size()) {
        // Computed before the string changes. The tail is cut off first, so that the erase moves
        // only the argument's own bytes. Afterwards every view into the old buffer, `part`
        // included, is invalid, so nothing may be read through them.
        size_t offset = static_cast<size_t>(part.data() - owner->data());
        owner->resize(offset + part.size());
        owner->erase(0, offset);
        out.args.push_back(std::move(*owner));
        // A moved-from string has unspecified contents; this makes it empty for certain.
        owner->clear();
    } else {
        out.args.emplace_back(part);
    }
}

// The usual event, ["name",payload] with a plain name and no space around the payload: the
// payload is checked by parsing it, and the parse is kept in `out.parsed`, so that a handler that
// reads records from it does not parse it again. False for anything that parse refuses (a second
// argument, escapes in the name, a deeper or larger text than the parse's defaults, bad JSON):
// the scan decides those, so nothing is accepted here that it would refuse.
bool DecodeParsedEvent(std::string_view payload, std::string* owner, bool utf8Checked, SocketPacket& out) {
    // The shortest text that fits is `["",1]`, six bytes.
    if (payload.size() < 6 || payload[0] != '[' || payload[1] != '"' || payload.back() != ']') return false;
    size_t close = 2;
    for (; close < payload.size() && payload[close] != '"'; ++close) {
        const auto c = static_cast<unsigned char>(payload[close]);
        if (c == '\\' || c < 0x20) return false;
    }
    // Room is needed for the comma, at least one byte of argument and the final bracket. In
    // `["a",1]` the name closes at 3 and the size is 7, so the argument is the single byte at 5.
    if (close + 3 >= payload.size() || payload[close + 1] != ',') return false;
    const std::string_view name = payload.substr(2, close - 2);
    const std::string_view arg = payload.substr(close + 2, payload.size() - close - 3);
    // Arguments are delivered without surrounding space, so a padded one is left to the scan,
    // which trims it. A reserved name is left to the scan as well, which reports the error.
    if (IsJsonSpace(arg.front()) || IsJsonSpace(arg.back()) || IsReservedEventName(name)) return false;
    if (!utf8Checked && !simdjson::validate_utf8(name.data(), name.size())) return false;
    // Past the argument lie its closing bracket and, in an owned buffer, the spare capacity the
    // network leaves (kJsonPadding): then it is parsed where it lies.
    thread_local net::json::JsonDocument doc;
    // The offset just behind the argument in the owned buffer; capacity minus this is what may be
    // read beyond it.
    const size_t end = owner ? static_cast<size_t>(arg.data() + arg.size() - owner->data()) : 0;
    const bool padded = owner && arg.data() >= owner->data() && owner->capacity() - end >= doc.kPadding;
    if (!(padded ? doc.ParsePadded(arg) : doc.Parse(arg))) return false;
    doc.Keep(out.parsed);
    // The name is a view into the buffer that AddArgument may shift and give away, so it has to be
    // copied first.
    out.event.assign(name);
    AddArgument(arg, owner, out);
    return true;
}

// The decoder behind both entry points. `owner`, when set, is the string that `text` views: the
// last argument may take its buffer over instead of copying it.
bool DecodeSocketPacketFrom(std::string_view text, std::string* owner, bool utf8Checked, SocketPacket& out,
                            std::string& error) {
    // Reset field by field: the strings keep their capacity from one packet to the next.
    out.type = SocketPacketType::Event;
    out.nsp.assign(1, '/');  // assign("/") trips a false -Wrestrict in GCC 12
    out.ackId = -1;
    out.attachments = 0;
    out.event.clear();
    out.args.clear();
    out.data.clear();
    out.parsed.Clear();
    if (text.empty() || text[0] < '0' || text[0] > '6') {
        error = "unknown packet type";
        return false;
    }
    out.type = static_cast<SocketPacketType>(text[0] - '0');
    // The header is read from left to right, and every part but the type may be missing.
    // `51-/chat,7["x"]` gives a binary event with one attachment, namespace "/chat", ack id 7 and
    // the payload `["x"]`.
    size_t i = 1;
    bool binary = out.type == SocketPacketType::BinaryEvent || out.type == SocketPacketType::BinaryAck;
    if (binary) {
        uint64_t count = 0;
        if (!ParseDigits(text, i, 3, count) || i >= text.size() || text[i] != '-') {
            error = "bad attachment count";
            return false;
        }
        // Three digits can announce up to 999, so the real limit is tested separately.
        if (count > kMaxAttachments) {
            error = "too many attachments";
            return false;
        }
        out.attachments = static_cast<uint32_t>(count);
        ++i;
    }
    if (i < text.size() && text[i] == '/') {
        size_t comma = text.find(',', i);
        // Without a comma the namespace runs to the end and the payload is empty, as in "1/chat".
        size_t end = comma == std::string_view::npos ? text.size() : comma;
        out.nsp.assign(text.substr(i, end - i));
        i = comma == std::string_view::npos ? end : comma + 1;
    }
    // The id is optional, so its first digit is looked for here; ParseDigits would treat its
    // absence as an error. Fifteen digits fit an int64_t, so the cast below cannot turn the id
    // negative.
    if (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        uint64_t id = 0;
        if (!ParseDigits(text, i, 15, id)) {
            error = "ack id too long";
            return false;
        }
        out.ackId = static_cast<int64_t>(id);
    }
    // Everything behind the header. A plain event first goes to DecodeParsedEvent; if that
    // refuses, `out` is still as reset above and the full scan starts from a clean state.
    std::string_view payload = text.substr(i);
    const bool isArrayPacket = out.type == SocketPacketType::Event || out.type == SocketPacketType::BinaryEvent ||
                               out.type == SocketPacketType::Ack || out.type == SocketPacketType::BinaryAck;
    // Scratch reused across packets, like the parser: no allocation per packet once warm.
    if (out.type == SocketPacketType::Event && DecodeParsedEvent(payload, owner, utf8Checked, out)) return true;
    thread_local std::vector<std::string_view> parts;
    // Keeps the capacity. The views left from an earlier packet point into text that may be gone,
    // so they must not be read.
    parts.clear();
    // An empty payload is let through, since connect and disconnect packets may have none; the
    // array types refuse it below.
    if (!payload.empty() && !ScanJson(payload, isArrayPacket ? &parts : nullptr, utf8Checked)) {
        error = "invalid JSON";
        return false;
    }
    switch (out.type) {
        case SocketPacketType::Connect:
        case SocketPacketType::ConnectError:
            out.data.assign(payload);
            return true;
        case SocketPacketType::Disconnect:
            if (!payload.empty()) {
                error = "disconnect with a payload";
                return false;
            }
            return true;
        case SocketPacketType::Event:
        case SocketPacketType::BinaryEvent:
        case SocketPacketType::Ack:
        case SocketPacketType::BinaryAck: {
            // The scan accepts any JSON value, so `{"a":1}` gets this far and is refused here.
            size_t first = payload.find_first_not_of(" \t\n\r");
            if (first == std::string_view::npos || payload[first] != '[') {
                error = "payload is not an array";
                return false;
            }
            bool isEvent = out.type == SocketPacketType::Event || out.type == SocketPacketType::BinaryEvent;
            // An ack without an id could not be matched to the emit that it answers.
            if (!isEvent && out.ackId < 0) {
                error = "ack without an id";
                return false;
            }
            if (binary) {
                // Rare and small: the placeholders are checked on a full parse.
                simdjson::dom::element root;
                int64_t highest = ParseJson(payload, root) ? MaxPlaceholder(root) : -2;
                // Numbers start at 0, so with one attachment only 0 is allowed. Attachments to
                // which no placeholder refers are accepted, because -1 passes as well.
                if (highest == -2 || highest >= static_cast<int64_t>(out.attachments)) {
                    error = "placeholder does not match the attachments";
                    return false;
                }
            }
            size_t firstArg = 0;
            if (isEvent) {
                // An element is never empty, so its first byte can be read; a quote there means
                // that it is a string.
                if (parts.empty() || parts[0].front() != '"') {
                    error = "event without a name";
                    return false;
                }
                std::string_view quoted = parts[0];
                // Without a backslash the bytes between the quotes are the name itself, and the
                // slower parse is needed only for escapes.
                std::string_view name = quoted.substr(1, quoted.size() - 2);
                if (name.find('\\') == std::string_view::npos)
                    out.event.assign(name);
                else
                    out.event = JsonStringOrText(quoted);
                if (IsReservedEventName(out.event)) {
                    // A refused name does not stay behind in `out`.
                    out.event.clear();
                    error = "reserved event name";
                    return false;
                }
                firstArg = 1;
            }
            if (parts.size() > firstArg) out.args.reserve(parts.size() - firstArg);
            for (size_t k = firstArg; k < parts.size(); ++k) {
                // Only the last argument may take the buffer: doing so invalidates the views in
                // `parts`, and by then no other is still to be read.
                AddArgument(parts[k], k + 1 == parts.size() ? owner : nullptr, out);
            }
            return true;
        }
    }
    error = "unknown packet type";
    return false;
}

}  // namespace

// The text is only borrowed, so every argument is copied out of it.
bool DecodeSocketPacket(std::string_view text, SocketPacket& out, std::string& error) {
    return DecodeSocketPacketFrom(text, nullptr, false, out, error);
}

// The string serves both as the text to read and as the buffer to give away, so its contents are
// not to be relied on afterwards. Pass `utf8Checked` as true only for bytes that have been
// validated already.
bool DecodeOwnedSocketPacket(std::string&& text, SocketPacket& out, std::string& error, bool utf8Checked) {
    return DecodeSocketPacketFrom(text, &text, utf8Checked, out, error);
}

// Writes the parts in the order in which the decoder reads them. Arguments are copied verbatim, so
// each must already be valid JSON, and `attachments` must match the placeholders in them.
std::string EncodeSocketPacket(const SocketPacket& packet) {
    std::string out;
    // Four for the brackets and the quotes of the name, then one comma per argument. It is only an
    // estimate, as escapes in the name may need more.
    size_t argsSize = packet.event.size() + 4;
    for (const auto& a : packet.args) argsSize += a.size() + 1;
    out.reserve(argsSize + packet.nsp.size() + 24);
    out.push_back(static_cast<char>('0' + static_cast<int>(packet.type)));
    if (packet.type == SocketPacketType::BinaryEvent || packet.type == SocketPacketType::BinaryAck) {
        out += std::to_string(packet.attachments);
        out.push_back('-');
    }
    // The default namespace is left out: `2["a"]`, but `2/chat,["a"]` for another one.
    if (!packet.nsp.empty() && packet.nsp != "/") {
        out += packet.nsp;
        out.push_back(',');
    }
    // 0 is a real id, and only negative values mean that there is none.
    if (packet.ackId >= 0) out += std::to_string(packet.ackId);
    switch (packet.type) {
        case SocketPacketType::Connect:
        case SocketPacketType::ConnectError:
            out += packet.data;
            break;
        case SocketPacketType::Disconnect:
            break;
        case SocketPacketType::Event:
        case SocketPacketType::BinaryEvent:
        case SocketPacketType::Ack:
        case SocketPacketType::BinaryAck: {
            out.push_back('[');
            bool isEvent = packet.type == SocketPacketType::Event || packet.type == SocketPacketType::BinaryEvent;
            bool first = true;
            if (isEvent) {
                out += JsonQuote(packet.event);
                first = false;
            }
            for (const auto& arg : packet.args) {
                // An ack has no name in front, so its first argument must not be preceded by a
                // comma.
                if (!first) out.push_back(',');
                out += arg;
                first = false;
            }
            out.push_back(']');
            break;
        }
    }
    return out;
}

// Decodes a text packet and says whether it can be delivered: Complete when it stands alone,
// NeedMore when AddBinary has to supply attachments first. While some are outstanding another text
// packet is an error, and the assembler keeps waiting until Reset.
PacketAssembler::Step PacketAssembler::AddText(std::string_view text, std::string& error) {
    if (pending_) {
        error = "text packet while attachments were expected";
        return Step::Error;
    }
    attachments_.clear();
    if (!DecodeSocketPacket(text, packet_, error)) return Step::Error;
    if (packet_.attachments > 0) {
        pending_ = true;
        return Step::NeedMore;
    }
    return Step::Complete;
}

// Follows the same rules as AddText, but gives the buffer to the decoder, so that a large last
// argument need not be copied.
PacketAssembler::Step PacketAssembler::AddOwnedText(std::string&& text, std::string& error, bool utf8Checked) {
    if (pending_) {
        error = "text packet while attachments were expected";
        return Step::Error;
    }
    attachments_.clear();
    if (!DecodeOwnedSocketPacket(std::move(text), packet_, error, utf8Checked)) return Step::Error;
    if (packet_.attachments > 0) {
        pending_ = true;
        return Step::NeedMore;
    }
    return Step::Complete;
}

// Attachments are numbered in order of arrival, which is what the placeholders refer to. With two
// announced, the first returns NeedMore (1 < 2) and the second Complete.
PacketAssembler::Step PacketAssembler::AddBinary(std::string bytes, std::string& error) {
    if (!pending_) {
        error = "binary message that no packet announced";
        return Step::Error;
    }
    attachments_.push_back(std::move(bytes));
    if (attachments_.size() < packet_.attachments) return Step::NeedMore;
    // Lets the next text packet in; the attachments stay stored until that packet arrives.
    pending_ = false;
    return Step::Complete;
}

// Forgets a half-received packet, so that the next input has to be a text packet again. Replacing
// the packet also gives up the string capacity that decoding otherwise reuses.
void PacketAssembler::Reset() {
    pending_ = false;
    attachments_.clear();
    packet_ = SocketPacket{};
}

}  // namespace net::socketio
