#include "engine/base/json_out.h"

#include <cmath>
#include <cstdio>

namespace engine {
namespace {

constexpr char kHex[] = "0123456789abcdef";
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at the start of `s`, or 0 when it is invalid. The ranges of
// the second byte exclude overlong forms, surrogates and code points above U+10FFFF.
std::size_t ValidSequenceLength(std::string_view s, std::size_t* invalidLength) {
    const auto c = static_cast<unsigned char>(s[0]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else {
        *invalidLength = 1;
        return 0;
    }
    // A maximal invalid subsequence: the lead byte plus the continuation bytes that were still
    // acceptable before the sequence broke off.
    std::size_t i = 1;
    for (; i < length; ++i) {
        if (i >= s.size()) break;
        const auto b = static_cast<unsigned char>(s[i]);
        const bool ok = i == 1 ? (b >= low && b <= high) : IsContinuation(b);
        if (!ok) break;
    }
    if (i == length) return length;
    *invalidLength = i;
    return 0;
}

}  // namespace

void AppendJsonString(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    break;
                case '\\':
                    out += "\\\\";
                    break;
                case '\b':
                    out += "\\b";
                    break;
                case '\f':
                    out += "\\f";
                    break;
                case '\n':
                    out += "\\n";
                    break;
                case '\r':
                    out += "\\r";
                    break;
                case '\t':
                    out += "\\t";
                    break;
                default:
                    if (c < 0x20) {
                        out += "\\u00";
                        out.push_back(kHex[c >> 4]);
                        out.push_back(kHex[c & 0xF]);
                    } else {
                        out.push_back(static_cast<char>(c));
                    }
            }
            ++i;
            continue;
        }
        std::size_t invalid = 0;
        const std::size_t length = ValidSequenceLength(text.substr(i), &invalid);
        if (length) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out.append(kReplacement);
            i += invalid;
        }
    }
    out.push_back('"');
}

JsonOut& JsonOut::Number(double v) {
    Sep();
    if (!std::isfinite(v)) {
        out_ += "null";
        return *this;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    out_ += buf;
    return *this;
}

}  // namespace engine
