/*
 * Turns JSON text into values or documents and reads single members from them; a failure comes
 * back as none, false or a default instead of being thrown. Payloads bound for an error line go
 * through ForLog, which masks secrets over the whole text and then cuts the result. The index
 * helpers at the top drive the masking scan: they take and return positions in one and the same
 * text, with its size standing for "not closed".
 */
#include "core/json_parser.h"

#include <cctype>
#include <climits>

#include "engine/base/utf8.h"

namespace game {

using net::json::JsonValue;

namespace {

// Exact, case-sensitive match; a new secret member is masked once its name is added here.
bool IsSecretKey(std::string_view key) {
    return key == "pin" || key == "passwd" || key == "password" || key == "old_password" || key == "new_password";
}

// End of the JSON string token that starts at `begin` (on its opening quote): the index after
// its closing quote, or text.size() when it is not closed.
std::size_t StringEnd(std::string_view text, std::size_t begin) {
    std::size_t i = begin + 1;
    while (i < text.size()) {
        // The escaped character is skipped along with its backslash, so \" does not end the token.
        // A backslash at the very end moves i past the text, hence the return of size() rather
        // than i.
        if (text[i] == '\\') {
            i += 2;
        } else if (text[i] == '"') {
            return i + 1;
        } else {
            ++i;
        }
    }
    return text.size();
}

// End of the object or array that starts at `begin`: after its matching bracket, or text.size().
std::size_t StructureEnd(std::string_view text, std::size_t begin) {
    int depth = 0;
    std::size_t i = begin;
    while (i < text.size()) {
        char c = text[i];
        if (c == '"') {
            i = StringEnd(text, i);
            continue;
        }
        if (c == '{' || c == '[') ++depth;
        // The && keeps --depth to closing brackets. Both bracket kinds share the counter: in
        // {"a":[1]} it goes 1, 2, 1, 0, and the last } ends the structure.
        if ((c == '}' || c == ']') && --depth == 0) return i + 1;
        ++i;
    }
    return text.size();
}

std::size_t SkipSpace(std::string_view text, std::size_t i) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r')) ++i;
    return i;
}

}  // namespace

// In {"pin": 77} the key token ends at index 6, where the colon is, and the value starts at 8; the
// scan stops at the } at 10, giving {"pin": "***"}.
std::string JsonParser::MaskSecrets(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out += text[i++];
            continue;
        }
        // Whole string tokens are stepped over, so text inside a value is never taken for a key.
        std::size_t end = StringEnd(text, i);
        out.append(text.substr(i, end - i));
        // Strips both quotes. A lone quote at the end of the text gives end == i + 1, where end -
        // i - 2 would wrap around to a huge length, hence the test.
        std::string_view key = text.substr(i + 1, end > i + 1 ? end - i - 2 : 0);
        i = end;
        std::size_t colon = SkipSpace(text, i);
        if (colon >= text.size() || text[colon] != ':' || !IsSecretKey(key)) continue;
        std::size_t value = SkipSpace(text, colon + 1);
        out.append(text.substr(i, value - i));
        std::size_t valueEnd = value;
        if (value < text.size() && text[value] == '"') {
            valueEnd = StringEnd(text, value);
        } else if (value < text.size() && (text[value] == '{' || text[value] == '[')) {
            // An object or array is masked as a whole, so nothing nested in it is copied out.
            valueEnd = StructureEnd(text, value);
        } else {
            while (valueEnd < text.size() &&
                   std::string_view(",}] \t\r\n").find(text[valueEnd]) == std::string_view::npos) {
                ++valueEnd;
            }
        }
        // With no value after the colon, as in a text cut right there, there is nothing to
        // replace.
        if (valueEnd > value) out += "\"***\"";
        i = valueEnd;
    }
    return out;
}

std::string JsonParser::ForLog(std::string_view raw) {
    std::string masked = MaskSecrets(raw);
    std::string_view payload = masked;
    if (payload.size() <= kMaxLoggedPayload) return masked;
    // The limit applies to the masked text and the dots come on top, so the result can reach 2051
    // bytes.
    return std::string(payload.substr(0, engine::utf8::BoundaryAtOrBefore(payload, kMaxLoggedPayload))) + "...";
}

std::optional<JsonValue> JsonParser::ParseJObject(std::string_view jsonStr) {
    net::json::ParseError error;
    auto value = JsonValue::ParseObject(jsonStr, &error);
    if (!value) {
        engine::log::Error("Cannot parse Json : " + error.message);
        engine::log::Error("Json String : " + ForLog(jsonStr));
        return std::nullopt;
    }
    return value;
}

std::optional<JsonValue> JsonParser::ParseForRecords(std::string_view jsonStr) {
    net::json::ParseError error;
    auto value = JsonValue::ParseObject(jsonStr, &error);
    if (!value) LogDeserializeFailure(error.message, jsonStr);
    return value;
}

bool JsonParser::ParseForRecords(std::string_view jsonStr, net::json::JsonDocument& doc) {
    net::json::ParseError error;
    if (!doc.Parse(jsonStr, &error)) {
        LogDeserializeFailure(error.message, jsonStr);
        return false;
    }
    // Text can parse and still have a root other than an object; either kind of failure logs one
    // pair of lines.
    return IsRecordsRoot(doc.Root(), jsonStr);
}

bool JsonParser::IsRecordsRoot(const net::json::DomValue& root, std::string_view jsonStr) {
    if (root.IsObject()) return true;
    LogDeserializeFailure("JSON text is not an object", jsonStr);
    return false;
}

void JsonParser::LogDeserializeFailure(const std::string& error, std::string_view jsonStr) {
    engine::log::Error("Cannot deserialize the Json string : " + error);
    engine::log::Error("Json String : " + ForLog(jsonStr));
}

std::string JsonParser::ParseString(const JsonValue& data, std::string_view name) {
    const JsonValue& member = data.Get(name);
    if (!member.Exists()) return {};
    return member.AsText();
}

namespace {
// The integer and boolean parses of the game's helpers accept surrounding white space, as the
// runtime's own number and boolean parsers do.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
}  // namespace

// 0 stands for absent, malformed and out of range alike, so callers cannot tell these from a real
// 0.
int32_t JsonParser::ParseInt(const JsonValue& data, std::string_view name) {
    const JsonValue& member = data.Get(name);
    if (!member.Exists()) return 0;
    std::string text = member.AsText();
    std::optional<int64_t> value = net::json::ParseIntegerText(Trim(text));
    // Parsed as 64 bits so the range can be tested before narrowing: 99999999999 fits there but
    // exceeds 2147483647, giving 0.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) return 0;
    return static_cast<int32_t>(*value);
}

bool JsonParser::ParseBool(const JsonValue& data, std::string_view name) {
    const JsonValue& member = data.Get(name);
    if (!member.Exists()) return false;
    std::string text = member.AsText();
    return net::json::EqualsIgnoreCase(Trim(text), "true");
}

}  // namespace game
