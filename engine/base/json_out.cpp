/*
 * Turns text into quoted JSON strings and doubles into JSON numbers, appending to a buffer that is
 * never cleared here. ASCII is escaped byte by byte, while bytes from 0x80 up go through
 * utf8::Next, which tells how many of them to copy or to replace. Number calls Sep before it
 * appends, because a comma that is due must come before the value.
 */
#include "engine/base/json_out.h"

#include <cmath>
#include <cstdio>

#include "engine/base/utf8.h"

namespace engine {
namespace {

constexpr char kHex[] = "0123456789abcdef";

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
        const utf8::Step step = utf8::Next(text.substr(i));
        if (step.wellFormed) {
            out.append(text.substr(i, step.length));
        } else {
            out.append(utf8::kReplacement);
        }
        // A malformed step also moves on by its own length, so the cut-off pair E1 80 yields one
        // U+FFFD, not two.
        i += step.length;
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
