/*
 * Builds JSON text piece by piece in one string. Each value and each key first goes through
 * BeforeValue, which writes the comma if one is due, and then appends its own text, with
 * AppendQuoted escaping strings and AppendShortest formatting floating-point numbers. The open
 * containers form a stack of flags in hasItems_, and afterKey_ links a key to its value. Callers
 * must pair each Begin with the matching End, as the writer does not check it.
 */
#include "engine/base/json_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "engine/base/float_chars.h"
#include "engine/base/utf8.h"

namespace engine {
namespace {

constexpr char kHex[] = "0123456789abcdef";

// ASCII that a JSON string holds as it is: not a control character, a quote or a backslash.
constexpr auto kPlain = [] {
    std::array<bool, 256> plain{};
    // Bytes from 0x80 up stay false, so they leave the fast path in AppendQuoted and get the UTF-8
    // check.
    for (int c = 0x20; c < 0x80; ++c) plain[c] = c != '"' && c != '\\';
    return plain;
}();

// The shortest form of a large integral number can be plain digits ("-922337203685477580800"),
// which a reader takes for an integer too big for 64 bits and refuses: write it with an exponent.
template <class F>
void AppendShortest(std::string& out, F value) {
    // JSON has no spelling for infinity or NaN.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (value == 0) value = 0;  // -0 would read back as the integer 0: write it as 0 in the first place
    // The longest shortest form of a double, such as -2.2250738585072014e-308, takes 24
    // characters, so it fits.
    char buffer[32];
    char* end = FormatShortest(buffer, buffer + sizeof buffer, value);
    // The limit lies just under 2^63, about 9.223e18. 2^63 itself comes out as
    // 9223372036854775808, with no point or exponent, and is rewritten as 9.223372036854776e+18.
    if (std::fabs(value) >= F(9.2e18) &&
        std::find_if(buffer, end, [](char c) { return c == '.' || c == 'e' || c == 'E'; }) == end)
        end = FormatShortest(buffer, buffer + sizeof buffer, value, true);
    out.append(buffer, end);
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view text) {
    out.reserve(out.size() + text.size() + 2);
    out.push_back('"');
    std::size_t i = 0;
    while (i < text.size()) {
        // A run of bytes that stand for themselves goes in with one append: keys and most texts
        // are nothing else.
        std::size_t plain = i;
        while (plain < text.size() && kPlain[static_cast<unsigned char>(text[plain])]) ++plain;
        if (plain != i) {
            out.append(text.data() + i, plain - i);
            i = plain;
            // Without this, text[i] below would read past the end of the view.
            if (i == text.size()) break;
        }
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
        // Skips malformed bytes as well as good ones; the loop relies on a length of at least 1 to
        // end.
        i += step.length;
    }
    out.push_back('"');
}

void AppendDouble(std::string& out, double value) {
    AppendShortest(out, value);
}

// Kept apart from AppendDouble so that 0.1f is written as 0.1, not as 0.10000000149011612.
void AppendFloat(std::string& out, float value) {
    AppendShortest(out, value);
}

// In {"a":1,"b":2}, the key "a" finds the flag false and sets it, the 1 just clears afterKey_, and
// the key "b" finds the flag true and writes the comma. Outside any container nothing separates
// values.
void JsonWriter::BeforeValue() {
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    if (!hasItems_.empty()) {
        if (hasItems_.back()) out_.push_back(',');
        hasItems_.back() = true;
    }
}

JsonWriter& JsonWriter::BeginObject() {
    // Must run before the push below, because it updates the flag of the enclosing container.
    BeforeValue();
    out_.push_back('{');
    hasItems_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndObject() {
    out_.push_back('}');
    if (!hasItems_.empty()) hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::BeginArray() {
    BeforeValue();
    out_.push_back('[');
    hasItems_.push_back(false);
    return *this;
}

JsonWriter& JsonWriter::EndArray() {
    out_.push_back(']');
    if (!hasItems_.empty()) hasItems_.pop_back();
    return *this;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendQuoted(out_, key);
    out_.push_back(':');
    afterKey_ = true;
    return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
    BeforeValue();
    AppendQuoted(out_, text);
    return *this;
}

JsonWriter& JsonWriter::Int(int64_t value) {
    BeforeValue();
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
    return *this;
}

JsonWriter& JsonWriter::Double(double value) {
    BeforeValue();
    AppendDouble(out_, value);
    return *this;
}

JsonWriter& JsonWriter::Float(float value) {
    BeforeValue();
    AppendFloat(out_, value);
    return *this;
}

JsonWriter& JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
    return *this;
}

JsonWriter& JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
    return *this;
}

// The text is neither checked nor escaped, so it must be one complete JSON value.
JsonWriter& JsonWriter::Raw(std::string_view json) {
    BeforeValue();
    out_.append(json);
    return *this;
}

std::string JsonWriter::Take() {
    hasItems_.clear();
    afterKey_ = false;
    std::string text = std::move(out_);
    // A moved-from string has an unspecified value; clearing it lets the writer start afresh.
    out_.clear();
    return text;
}

}  // namespace engine
