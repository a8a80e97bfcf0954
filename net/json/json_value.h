// A parsed JSON value that owns its data, for handlers that read a few members of a payload.
//
//   net::json::ParseError error;
//   auto payload = net::json::JsonValue::Parse(text, &error);
//   if (!payload) { engine::log::Error("Cannot parse Json : " + error.message); return; }
//   std::string uid = (*payload)["args"]["uid"].AsText();       // "" when "args" or "uid" is missing
//   int32_t jackpot = payload->GetIgnoreCase("Jackpot").AsInt();  // 0 when missing or not a number
//   for (const auto& gamer : (*payload)["args"]["gamers2"].Items()) { ... }
//
// Looking up a member of something that is not an object (or is missing) gives the missing value,
// which answers every question with its default, so chains of lookups never need checks.
//
// Parsing is done by simdjson and fully validates the input: text that is not JSON, invalid UTF-8,
// lone surrogate escapes, numbers outside the 64-bit integer and double ranges, nesting deeper than
// `ParseLimits::maxDepth` and texts longer than `ParseLimits::maxBytes` all fail cleanly. Nothing
// throws.
//
// Conversions (shared with the record reader in json_record.h):
//   text   : a string is itself; null and missing are ""; numbers, booleans, arrays and objects give
//            their JSON text (12 -> "12", 1.5 -> "1.5", true -> "true", {"a":1} -> "{\"a\":1}").
//   int32  : integers; numbers with a fraction are truncated toward zero (JavaScript servers send
//            computed figures such as 1425.0000001); integral text such as "42" or "-7"; values
//            outside the 32-bit range clamp to it. Anything else gives the fallback.
//   int64  : the same, clamped to the 64-bit range.
//   double : numbers; decimal text such as "1.5". Anything else gives the fallback.
//   bool   : true/false; the texts "true"/"false" in any letter case; a number is true when not 0.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace net::json {

/// Bounds on what a parse accepts; a hostile or broken server cannot make us use more.
struct ParseLimits {
    std::size_t maxBytes = 4 * 1024 * 1024;  ///< longer texts fail without being parsed
    std::size_t maxDepth = 64;               ///< nesting of arrays and objects; {"a":[]} is depth 2
};

/// Why a parse failed, in words fit for the log.
struct ParseError {
    std::string message;
};

enum class JsonType { Missing, Null, Bool, Number, String, Array, Object };

struct JsonMember;

class JsonValue {
  public:
    using Array = std::vector<JsonValue>;
    using Object = std::vector<JsonMember>;

    JsonValue() = default;  ///< the missing value
    static JsonValue Null();
    explicit JsonValue(bool value);
    explicit JsonValue(int64_t value);
    explicit JsonValue(uint64_t value);
    explicit JsonValue(double value);
    explicit JsonValue(std::string value);
    explicit JsonValue(Array items);
    explicit JsonValue(Object members);

    /// Parses any JSON text (object, array or scalar). On failure returns nothing and, when
    /// `error` is given, fills it.
    static std::optional<JsonValue> Parse(std::string_view text, ParseError* error = nullptr,
                                          const ParseLimits& limits = {});
    /// Parses a text that must hold a JSON object; anything else fails with a message that says so.
    static std::optional<JsonValue> ParseObject(std::string_view text, ParseError* error = nullptr,
                                                const ParseLimits& limits = {});

    JsonType Type() const;
    bool Exists() const { return Type() != JsonType::Missing; }
    bool IsNull() const { return Type() == JsonType::Null; }
    bool IsBool() const { return Type() == JsonType::Bool; }
    bool IsNumber() const { return Type() == JsonType::Number; }
    bool IsString() const { return Type() == JsonType::String; }
    bool IsArray() const { return Type() == JsonType::Array; }
    bool IsObject() const { return Type() == JsonType::Object; }
    /// True for a number without fraction or exponent in its value (7, -3, 18446744073709551615).
    bool IsInteger() const;

    /// The member named exactly `key`; the missing value when there is none or this is no object.
    /// With duplicate keys the last one wins, as in JavaScript.
    const JsonValue& Get(std::string_view key) const;
    const JsonValue& operator[](std::string_view key) const { return Get(key); }
    /// The member whose key equals `key` without regard to ASCII letter case (last match wins).
    const JsonValue& GetIgnoreCase(std::string_view key) const;
    bool Has(std::string_view key) const { return Get(key).Exists(); }
    bool HasIgnoreCase(std::string_view key) const { return GetIgnoreCase(key).Exists(); }

    /// The element at `index` of an array; the missing value when out of range or no array.
    const JsonValue& At(std::size_t index) const;
    /// Elements of an array, members of an object, 0 for anything else.
    std::size_t Size() const;
    /// Elements in order; empty unless this is an array.
    const Array& Items() const;
    /// Members in document order (key, value); empty unless this is an object.
    const Object& Members() const;

    std::string AsText() const;  ///< see the conversions above
    int32_t AsInt(int32_t fallback = 0) const;
    int64_t AsInt64(int64_t fallback = 0) const;
    double AsDouble(double fallback = 0) const;
    bool AsBool(bool fallback = false) const;
    /// The string itself without copying; empty unless this is a string.
    std::string_view StringView() const;

    /// Compact JSON text of this value; "null" for the missing value.
    std::string ToJson() const;
    void AppendJson(std::string& out) const;

    /// Same kind and content; numbers compare by value, so 100 equals 1e2.
    bool operator==(const JsonValue& other) const;

  private:
    struct NullTag {
        bool operator==(const NullTag&) const = default;
    };
    // monostate is the missing value; the variant's order is relied on by Type().
    std::variant<std::monostate, NullTag, bool, int64_t, uint64_t, double, std::string, Array, Object> data_;

    friend struct ValueAccess;
};

struct JsonMember {
    std::string key;
    JsonValue value;
    bool operator==(const JsonMember& other) const { return key == other.key && value == other.value; }
};

// Defined here, where JsonMember is complete (clang needs it for the variant's Object).
inline JsonValue::JsonValue(bool value) : data_(value) {}
inline JsonValue::JsonValue(int64_t value) : data_(value) {}
inline JsonValue::JsonValue(uint64_t value) : data_(value) {}
inline JsonValue::JsonValue(double value) : data_(value) {}
inline JsonValue::JsonValue(std::string value) : data_(std::move(value)) {}
inline JsonValue::JsonValue(Array items) : data_(std::move(items)) {}
inline JsonValue::JsonValue(Object members) : data_(std::move(members)) {}

/// The shared missing value that failed lookups return.
const JsonValue& MissingValue();

/// Parses a whole text as a decimal integer: optional sign, digits, nothing else. Used for integral
/// text in members ("42"); also what a caller needs for an exact "is this text an integer" test.
std::optional<int64_t> ParseIntegerText(std::string_view text);

/// True when `a` and `b` are equal without regard to ASCII letter case.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace net::json
