// Typed records read from and written to JSON, each described once.
//
// A record lists its members, their JSON keys and their order in one static function:
//
//   struct Token {
//       std::string Uid;
//       int64_t Pin = 0;
//       static constexpr auto JsonFields() {
//           return net::json::Fields(net::json::Field("uid", &Token::Uid), net::json::Field("pin", &Token::Pin));
//       }
//   };
//   struct DrawCardRequest : CommonRequest {           // a derived record appends its own members
//       bool is_draw = false;
//       static constexpr auto JsonFields() {
//           return net::json::Extend(CommonRequest::JsonFields(), net::json::Field("is_draw",
//           &DrawCardRequest::is_draw));
//       }
//   };
//
// A member named like its own type (`Token Token;`, as the game's records have them) must spell the
// type with a qualifier (`records::Token Token;`): C++ rejects a name whose meaning changes inside
// the class.
//
// That one description gives three operations:
//
//   Token token;
//   net::json::ReadStatus s = net::json::Read(text, token);       // lenient: keys without regard to case
//   if (!s) engine::log::Error("Cannot deserialize the Json string : " + s.error);
//   net::json::ReadExact(text, result);                           // keys exactly as declared
//   std::string body = net::json::Write(request);                 // {"uid":"u1","pin":42}
//
// Reading (both readers): unknown keys are ignored; a missing key or a null leaves the member as it
// was (its default in a fresh record); with duplicate keys the last wins. A read fails only when the
// text is not JSON, is not an object or breaks the parse limits; a failed read leaves the record
// untouched. Each member converts what it is given as JsonValue's conversions say (json_value.h):
// a number into a text member becomes its JSON text, numeric text into a number member is parsed,
// fractions into an integer member are truncated toward zero and out-of-range values clamp to the
// member's range; a value that cannot be converted (an object into an int, text "abc" into an int)
// leaves the member as it was and the read still succeeds.
//
// Member types: std::string, int32_t, int64_t, double, bool, a nested record, std::vector of any of
// them, std::optional of any of them (left empty when the key is missing, null or unconvertible:
// this is how "was it sent at all" is told), and RawJson or JsonValue for members that may hold
// any JSON (kept as received; also the type for objects with arbitrary keys, which records do not
// map). A nested record fed a non-object, or a list fed a non-array, is left
// as it was; an element of a list that cannot be converted is its type's default, so positions stay.
//
// Writing: members in declaration order, every member present (an unset text as "", an empty
// optional as null), nested records as nested objects, lists as arrays; members that may hold any
// JSON (RawJson, JsonValue and lists or optionals of them) are never written.
#pragma once

#include <algorithm>
#include <array>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/base/json_writer.h"
#include "net/json/json_dom.h"
#include "net/json/json_value.h"

namespace net::json {

/// A member that may hold any JSON: the value's compact JSON text, empty when missing or null.
struct RawJson {
    std::string text;
    bool empty() const { return text.empty(); }
    /// The text parsed back into a value (the missing value when empty).
    JsonValue Parse() const;
    bool operator==(const RawJson&) const = default;
};

/// One member of a record: its JSON key and where it lives.
template <class Class, class Member>
struct FieldDef {
    std::string_view key;
    Member Class::*member;
};

template <class Class, class Member>
constexpr FieldDef<Class, Member> Field(std::string_view key, Member Class::*member) {
    return {key, member};
}

template <class... Defs>
constexpr std::tuple<Defs...> Fields(Defs... defs) {
    return std::tuple<Defs...>(defs...);
}

/// The fields of a base record followed by more.
template <class... Base, class... More>
constexpr auto Extend(std::tuple<Base...> base, More... more) {
    return std::tuple_cat(base, std::tuple<More...>(more...));
}

/// A type described by a static JsonFields().
template <class T>
concept Record = requires {
    T::JsonFields();
};

enum class KeyMatch {
    IgnoreCase,  ///< the general reader: keys compared without regard to ASCII case
    Exact,       ///< names exactly as declared
};

/// Outcome of a read; converts to true on success. `error` says why it failed.
struct ReadStatus {
    bool ok = false;
    std::string error;
    explicit operator bool() const { return ok; }
};

namespace detail {

// Scalar conversions; each returns false and leaves `out` alone when `v` cannot be converted.
bool Assign(const JsonValue& v, std::string& out);
bool Assign(const JsonValue& v, int32_t& out);
bool Assign(const JsonValue& v, int64_t& out);
bool Assign(const JsonValue& v, double& out);
bool Assign(const JsonValue& v, bool& out);
bool Assign(const JsonValue& v, RawJson& out);
bool Assign(const JsonValue& v, JsonValue& out);
// The same from a parsed document, without a tree; the common cases inline.
bool AssignText(const DomValue& v, std::string& out);  // anything but a string
inline bool Assign(const DomValue& v, std::string& out) {
    if (!v.IsString()) return AssignText(v, out);
    out.assign(v.StringView());
    return true;
}
inline bool Assign(const DomValue& v, int64_t& out) {
    return v.TryInt64(out);
}
inline bool Assign(const DomValue& v, int32_t& out) {
    int64_t wide = 0;
    if (!v.TryInt64(wide)) return false;
    out = static_cast<int32_t>(std::clamp<int64_t>(wide, INT32_MIN, INT32_MAX));
    return true;
}
bool Assign(const DomValue& v, double& out);
bool Assign(const DomValue& v, bool& out);
bool Assign(const DomValue& v, RawJson& out);
bool Assign(const DomValue& v, JsonValue& out);

inline bool KeyMatches(std::string_view key, std::string_view wanted, KeyMatch match) {
    if (key.size() != wanted.size()) return false;
    // Servers mostly send the declared spelling; keys are short, so a loop beats a call.
    std::size_t same = 0;
    while (same < key.size() && key[same] == wanted[same]) ++same;
    if (same == key.size()) return true;
    if (match == KeyMatch::Exact) return false;
    // Rejects most keys of the same length on their first letter before the whole comparison.
    if ((key[0] | 0x20) != (wanted[0] | 0x20)) return false;
    return EqualsIgnoreCase(key, wanted);
}

template <class F>
void ForEachItem(const JsonValue& array, F&& f) {
    for (const JsonValue& item : array.Items()) f(item);
}
template <class F>
void ForEachItem(const DomValue& array, F&& f) {
    for (auto it = array.Items(); it.Next();) f(it.Value());
}

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
constexpr bool NeverWritten() {
    if constexpr (std::is_same_v<T, RawJson> || std::is_same_v<T, JsonValue>) {
        return true;
    } else if constexpr (IsVector<T>::value || IsOptional<T>::value) {
        return NeverWritten<typename T::value_type>();
    } else {
        return false;
    }
}

template <class V, class T>
bool ReadValue(const V& v, T& out, KeyMatch match);

template <Record T>
void ReadRecord(const JsonValue& object, T& out, KeyMatch match) {
    std::apply(
        [&](const auto&... field) {
            (ReadValue(match == KeyMatch::Exact ? object.Get(field.key) : object.GetIgnoreCase(field.key),
                       out.*(field.member), match),
             ...);
        },
        T::JsonFields());
}

template <class Fields>
constexpr auto FieldKeys(const Fields& fields) {
    return std::apply([](const auto&... field) { return std::array<std::string_view, sizeof...(field)>{field.key...}; },
                      fields);
}

template <std::size_t N>
constexpr bool KeysDistinctIgnoringCase(const std::array<std::string_view, N>& keys) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < N; ++i) {
        for (std::size_t j = i + 1; j < N; ++j) {
            if (keys[i].size() != keys[j].size()) continue;
            bool same = true;
            for (std::size_t k = 0; k < keys[i].size() && same; ++k) same = fold(keys[i][k]) == fold(keys[j][k]);
            if (same) return false;
        }
    }
    return true;
}

// From a document: one walk over the object's members, each field keeping the last member that
// matches it (as Get does), then the fields read in their order. Members mostly come in the order
// the record declares them, so the field after the last match is tried first.
template <Record T>
void ReadRecord(const DomValue& object, T& out, KeyMatch match) {
    constexpr auto fields = T::JsonFields();
    constexpr auto keys = FieldKeys(fields);
    constexpr std::size_t n = keys.size();
    constexpr bool distinct = KeysDistinctIgnoringCase(keys);
    // Places, not values: the array is zeroed for every object read, and at a third of the size
    // that costs far less than the walk.
    std::array<uint32_t, n> found{};
    std::size_t next = 0;
    for (auto m = object.Members(); m.Next();) {
        const std::string_view key = m.Key();
        if constexpr (distinct) {
            // A member matches at most one field.
            std::size_t i = next < n && KeyMatches(key, keys[next], match) ? next : n;
            for (std::size_t j = 0; i == n && j < n; ++j) {
                if (KeyMatches(key, keys[j], match)) i = j;
            }
            if (i < n) {
                found[i] = m.Value().Position();
                next = i + 1;
            }
        } else {
            for (std::size_t j = 0; j < n; ++j) {
                if (KeyMatches(key, keys[j], match)) found[j] = m.Value().Position();
            }
        }
    }
    std::apply(
        [&](const auto&... field) {
            std::size_t i = 0;
            (ReadValue(object.AtPosition(found[i++]), out.*(field.member), match), ...);
        },
        fields);
}

template <class V, class T>
bool ReadValue(const V& v, T& out, KeyMatch match) {
    if (!v.Exists() || v.IsNull()) return false;
    if constexpr (Record<T>) {
        if (!v.IsObject()) return false;
        ReadRecord(v, out, match);
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!v.IsArray()) return false;
        T items;
        items.reserve(v.Size());
        // Read where the element stays: no temporary to clear, move and destroy.
        ForEachItem(v, [&](const V& item) { ReadValue(item, items.emplace_back(), match); });
        out = std::move(items);
        return true;
    } else if constexpr (IsOptional<T>::value) {
        typename T::value_type value{};
        if (!ReadValue(v, value, match)) return false;
        out = std::move(value);
        return true;
    } else {
        static_assert(
            requires { Assign(v, out); },
            "unsupported member type: use std::string, int32_t, int64_t, double, bool, RawJson, "
            "JsonValue, a record with JsonFields(), or a vector or optional of those");
        return Assign(v, out);
    }
}

template <class T>
void WriteValue(engine::JsonWriter& w, const T& value) {
    if constexpr (Record<T>) {
        w.BeginObject();
        std::apply(
            [&](const auto&... field) {
                (
                    [&] {
                        using Member = std::remove_cvref_t<decltype(value.*(field.member))>;
                        if constexpr (!NeverWritten<Member>()) {
                            w.Key(field.key);
                            WriteValue(w, value.*(field.member));
                        }
                    }(),
                    ...);
            },
            T::JsonFields());
        w.EndObject();
    } else if constexpr (IsVector<T>::value) {
        w.BeginArray();
        for (const auto& item : value) WriteValue(w, static_cast<const typename T::value_type&>(item));
        w.EndArray();
    } else if constexpr (IsOptional<T>::value) {
        if (value) {
            WriteValue(w, *value);
        } else {
            w.Null();
        }
    } else if constexpr (std::is_same_v<T, std::string>) {
        w.String(value);
    } else if constexpr (std::is_same_v<T, bool>) {
        w.Bool(value);
    } else if constexpr (std::is_same_v<T, int32_t> || std::is_same_v<T, int64_t>) {
        w.Int(value);
    } else if constexpr (std::is_same_v<T, double>) {
        w.Double(value);
    } else {
        static_assert(sizeof(T) == 0, "unsupported member type");
    }
}

// The text parsed into this thread's reading document (no tree is built); `root` is valid until the
// next ParseForRead on this thread, so the record is read before anything else parses.
ReadStatus ParseForRead(std::string_view text, const ParseLimits& limits, DomValue& root);

}  // namespace detail

/// Fills `out` from an object already parsed; members not in `object` are left as they are.
/// Returns false (and touches nothing) when `object` is not an object.
template <Record T>
bool ReadFrom(const JsonValue& object, T& out, KeyMatch match = KeyMatch::IgnoreCase) {
    if (!object.IsObject()) return false;
    detail::ReadRecord(object, out, match);
    return true;
}

/// The same from a parsed document (json_dom.h): what a tree of the same text would give.
template <Record T>
bool ReadFrom(const DomValue& object, T& out, KeyMatch match = KeyMatch::IgnoreCase) {
    if (!object.IsObject()) return false;
    detail::ReadRecord(object, out, match);
    return true;
}

/// The general reader: keys matched without regard to case.
template <Record T>
ReadStatus Read(std::string_view text, T& out, const ParseLimits& limits = {}) {
    DomValue root;
    ReadStatus status = detail::ParseForRead(text, limits, root);
    if (status) detail::ReadRecord(root, out, KeyMatch::IgnoreCase);
    return status;
}

/// The exact reader: keys matched exactly as declared.
template <Record T>
ReadStatus ReadExact(std::string_view text, T& out, const ParseLimits& limits = {}) {
    DomValue root;
    ReadStatus status = detail::ParseForRead(text, limits, root);
    if (status) detail::ReadRecord(root, out, KeyMatch::Exact);
    return status;
}

/// The record as compact JSON text.
template <Record T>
std::string Write(const T& record) {
    engine::JsonWriter w;
    detail::WriteValue(w, record);
    return w.Take();
}

/// The record written and parsed back into an object (what an emitted request carries).
template <Record T>
JsonValue ToJsonValue(const T& record) {
    auto value = JsonValue::Parse(Write(record), nullptr, ParseLimits{.maxBytes = SIZE_MAX, .maxDepth = 1024});
    return value ? std::move(*value) : JsonValue();
}

}  // namespace net::json
