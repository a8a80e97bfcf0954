// JsonParser: the JSON helpers every caller of the socket and the HTTP API shares, with the
// game's log lines. Nothing throws: a failure logs its two lines and yields none.
//
//   auto result = JsonParser::ParseObject<LoginResult>(payload);   // lenient reader
//   if (!result) return;                                          // already logged
//   auto reg = JsonParser::ParseExact<RegisterResult>(answer);     // exact names
//   auto obj = JsonParser::ParseJObject(answer);                   // a generic object
//   int32_t n = JsonParser::ParseInt(obj ? *obj : net::json::MissingValue(), "counter");
//
// A logged payload has its secrets masked and is cut to kMaxLoggedPayload bytes, so neither a
// password in a reply nor a hostile server's flood reaches the log.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/log.h"
#include "net/json/json_record.h"
#include "net/json/json_value.h"

namespace game {

class JsonParser {
  public:
    JsonParser() = delete;

    static constexpr std::size_t kMaxLoggedPayload = 2048;

    /// The text parsed as a JSON object. On failure logs "Cannot parse Json : " + the reader's
    /// message, then "Json String : " + the text, and returns none.
    static std::optional<net::json::JsonValue> ParseJObject(std::string_view jsonStr);

    /// The text read into T by the lenient reader. On failure logs "Cannot deserialize the Json
    /// string : " + the reader's message, then "Json String : " + the text, and returns none.
    template <net::json::Record T>
    static std::optional<T> ParseObject(std::string_view jsonStr) {
        T record{};
        net::json::ReadStatus status = net::json::Read(jsonStr, record);
        if (!status) {
            LogDeserializeFailure(status.error, jsonStr);
            return std::nullopt;
        }
        return record;
    }

    /// The text parsed once into an object that several records are then read from
    /// (net::json::ReadFrom), with ParseObject's failure lines.
    static std::optional<net::json::JsonValue> ParseForRecords(std::string_view jsonStr);
    /// The same into a reusable document, read in place without a tree (json_dom.h); false, with
    /// the same failure lines, when the text is no JSON object.
    static bool ParseForRecords(std::string_view jsonStr, net::json::JsonDocument& doc);
    /// The check ParseForRecords makes after its parse, for a parse made elsewhere: false (and
    /// logged the same way) when `root`, the parse of `jsonStr`, is not an object.
    static bool IsRecordsRoot(const net::json::DomValue& root, std::string_view jsonStr);

    /// The exact reader (names as declared, case-sensitive) with the same failure lines.
    template <net::json::Record T>
    static std::optional<T> ParseExact(std::string_view jsonStr) {
        T record{};
        net::json::ReadStatus status = net::json::ReadExact(jsonStr, record);
        if (!status) {
            LogDeserializeFailure(status.error, jsonStr);
            return std::nullopt;
        }
        return record;
    }

    /// The record written with every member present, in declaration order.
    template <net::json::Record T>
    static std::string Write(const T& record) {
        return net::json::Write(record);
    }

    /// The record written and parsed back into a JSON object (what a socket request carries).
    template <net::json::Record T>
    static net::json::JsonValue CreateJsonObject(const T& record) {
        return net::json::ToJsonValue(record);
    }

    /// The member's value as text (a string itself; a number, boolean, object or list its JSON
    /// text); "" when `data` is absent or has no such member.
    static std::string ParseString(const net::json::JsonValue& data, std::string_view name);
    /// The member's text parsed as a 32-bit integer; 0 when absent or not an integer ("12.5" -> 0).
    static int32_t ParseInt(const net::json::JsonValue& data, std::string_view name);
    /// The member's text parsed as "true"/"false" in any letter case; false otherwise ("1" -> false).
    static bool ParseBool(const net::json::JsonValue& data, std::string_view name);

    static std::string ParseString(const std::optional<net::json::JsonValue>& data, std::string_view name) {
        return data ? ParseString(*data, name) : std::string();
    }
    static int32_t ParseInt(const std::optional<net::json::JsonValue>& data, std::string_view name) {
        return data ? ParseInt(*data, name) : 0;
    }
    static bool ParseBool(const std::optional<net::json::JsonValue>& data, std::string_view name) {
        return data ? ParseBool(*data, name) : false;
    }

    /// `payload` as it may be logged: secrets masked (MaskSecrets), then cut to kMaxLoggedPayload
    /// bytes on a UTF-8 boundary with "..." appended.
    static std::string ForLog(std::string_view payload);

    /// `text` with the value of every member named "pin", "passwd", "password", "old_password" or
    /// "new_password" replaced by "***", at any depth. Works on the text itself, so a payload that
    /// is not valid JSON (the one a failed parse logs) is masked too; the rest is kept byte for byte.
    static std::string MaskSecrets(std::string_view text);

  private:
    static void LogDeserializeFailure(const std::string& error, std::string_view jsonStr);
};

}  // namespace game
