/*
 * Builds JSON by appending to a single string, with no tree in between. Every key and value first
 * passes through BeforeValue, which decides on the comma from a stack holding one flag per open
 * container and from a mark left by the last key. Quoting and number formatting are free
 * functions, usable without a writer.
 */
#include "net/json/json_writer.h"

#include "engine/base/json_out.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace net::json {

void AppendQuoted(std::string& out, std::string_view text) {
    engine::AppendJsonString(out, text);
}

void AppendDouble(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    if (value == 0) value = 0;  // -0 would read back as the integer 0: write it as 0 in the first place
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    // The shortest form of a large integral double can be plain digits ("-922337203685477580800"),
    // which a reader takes for an integer too big for 64 bits and refuses: write it with an exponent.
    if (std::fabs(value) >= 9.2e18 && std::find_if(buffer, result.ptr, [](char c) {
                                           return c == '.' || c == 'e' || c == 'E';
                                       }) == result.ptr)
        result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
    out.append(buffer, result.ptr);
}

// Writing {"a":1,"b":2}: key a finds the flag false and sets it, value 1 only clears the key mark,
// and key b finds the flag true and gets the comma. At top level the stack is empty and no comma
// is written.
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

void JsonWriter::BeginObject() {
    BeforeValue();
    out_.push_back('{');
    hasItems_.push_back(false);
}

void JsonWriter::EndObject() {
    out_.push_back('}');
    // The parent's flag was already set when this object began, so a sibling that follows gets its
    // comma.
    if (!hasItems_.empty()) hasItems_.pop_back();
}

void JsonWriter::BeginArray() {
    BeforeValue();
    out_.push_back('[');
    hasItems_.push_back(false);
}

void JsonWriter::EndArray() {
    out_.push_back(']');
    if (!hasItems_.empty()) hasItems_.pop_back();
}

void JsonWriter::Key(std::string_view key) {
    BeforeValue();
    AppendQuoted(out_, key);
    out_.push_back(':');
    afterKey_ = true;
}

void JsonWriter::String(std::string_view text) {
    BeforeValue();
    AppendQuoted(out_, text);
}

void JsonWriter::Int(int64_t value) {
    BeforeValue();
    // The longest 64-bit integer, the minimum, takes 20 characters with its sign.
    char buffer[24];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out_.append(buffer, result.ptr);
}

void JsonWriter::Double(double value) {
    BeforeValue();
    AppendDouble(out_, value);
}

void JsonWriter::Bool(bool value) {
    BeforeValue();
    out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
    BeforeValue();
    out_ += "null";
}

void JsonWriter::Raw(std::string_view json) {
    // The inserted text counts as one value, whatever it contains.
    BeforeValue();
    out_.append(json);
}

}  // namespace net::json
