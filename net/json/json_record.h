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
#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>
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
    // Members are mostly read into a fresh record, and appending to an empty text skips the checks
    // assign makes for a source inside the text itself.
    if (out.empty()) {
        out.append(v.StringView());
    } else {
        out.assign(v.StringView());
    }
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

// A member's key against one field's key, known at compile time: the length first, then the bytes
// in at most a few loads compared with constants (two overlapping loads cover any length up to 8
// and the last word of a longer key), never reading outside the key. Ignoring case sets bit 0x20
// of both sides where the field's key has a letter: for a letter that folds exactly its two cases
// together, and every other byte still compares exactly.
constexpr bool IsAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The `width` bytes of `key` from `at` as a load of them reads on this machine; with `foldBits`,
// 0x20 in the bytes that hold a letter instead.
constexpr uint64_t KeyWord(std::string_view key, std::size_t at, std::size_t width, bool foldBits) {
    uint64_t word = 0;
    for (std::size_t i = 0; i < width; ++i) {
        const char c = key[at + i];
        const uint64_t byte = foldBits ? (IsAsciiLetter(c) ? 0x20 : 0) : static_cast<uint8_t>(c);
        const std::size_t shift = std::endian::native == std::endian::little ? 8 * i : 8 * (width - 1 - i);
        word |= byte << shift;
    }
    return word;
}

template <std::size_t Width>
inline uint64_t LoadKeyBytes(const char* p) {
    if constexpr (Width == 1) {
        return static_cast<uint8_t>(*p);
    } else {
        std::conditional_t<Width == 2, uint16_t, std::conditional_t<Width == 4, uint32_t, uint64_t>> word;
        static_assert(sizeof word == Width);
        std::memcpy(&word, p, Width);
        return word;
    }
}

template <std::size_t N>
struct KeyPlan {
    // Up to 8 bytes: one load when the length is a load's width, else two overlapping loads of
    // `width` side by side in one word. Longer: words of 8, the last one ending at the key's end.
    static constexpr std::size_t width = N >= 8 ? 8 : N >= 4 ? 4 : N >= 2 ? 2 : 1;
    static constexpr std::size_t words = N <= 8 ? 1 : (N + 7) / 8;
    static constexpr std::size_t At(std::size_t word) { return word + 1 == words ? N - 8 : 8 * word; }
};

template <std::size_t N>
constexpr uint64_t KeyConstant(std::string_view key, std::size_t word, bool foldBits) {
    using Plan = KeyPlan<N>;
    if constexpr (N <= 8) {
        const uint64_t first = KeyWord(key, 0, Plan::width, foldBits);
        const uint64_t last = KeyWord(key, N - Plan::width, Plan::width, foldBits);
        return Plan::width == N ? first : first | last << (8 * Plan::width);
    } else {
        return KeyWord(key, Plan::At(word), 8, foldBits);
    }
}

// Field I of record T. `fold` is all ones to ignore case, 0 to compare exactly.
template <class T, std::size_t I>
struct FieldKey {
    static constexpr std::string_view key = std::get<I>(T::JsonFields()).key;
    static constexpr std::size_t n = key.size();

    template <std::size_t... W>
    static bool Words(const char* p, uint64_t fold, std::index_sequence<W...>) {
        using Plan = KeyPlan<n>;
        uint64_t diff = 0;
        ((diff |= (LoadKeyBytes<8>(p + Plan::At(W)) | (fold & KeyConstant<n>(key, W, true))) ^
                  (KeyConstant<n>(key, W, false) | (fold & KeyConstant<n>(key, W, true)))),
         ...);
        return diff == 0;
    }

    static bool Matches(std::string_view s, uint64_t fold) {
        if (s.size() != n) return false;
        if constexpr (n == 0) {
            return true;
        } else if constexpr (n <= 8) {
            using Plan = KeyPlan<n>;
            constexpr std::size_t w = Plan::width;
            uint64_t got = LoadKeyBytes<w>(s.data());
            if constexpr (w != n) got |= LoadKeyBytes<w>(s.data() + n - w) << (8 * w);
            constexpr uint64_t bits = KeyConstant<n>(key, 0, true);
            return (got | (fold & bits)) == (KeyConstant<n>(key, 0, false) | (fold & bits));
        } else {
            return Words(s.data(), fold, std::make_index_sequence<KeyPlan<n>::words>{});
        }
    }
};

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
// The member a record's walk found at `position` of `object`'s document (0: none).
template <class T>
void ReadFound(const DomValue& object, uint32_t position, T& out, KeyMatch match) {
    if (position != 0) ReadValue(object.AtPosition(position), out, match);
}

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

// From a document: one walk over the object's members, each field keeping the place of the last
// member that matches it (as Get does), then the fields read in their order.
template <Record T, std::size_t... I>
void ReadRecordFields(const DomValue& object, T& out, KeyMatch match, std::index_sequence<I...>) {
    constexpr auto fields = T::JsonFields();
    constexpr bool distinct = KeysDistinctIgnoringCase(FieldKeys(fields));
    const uint64_t fold = match == KeyMatch::IgnoreCase ? ~uint64_t{0} : 0;
    // Places, not values: the array is zeroed for every object read, and at a third of the size
    // that costs far less than the walk.
    std::array<uint32_t, sizeof...(I)> found{};
    for (auto m = object.Members(); m.Next();) {
        const std::string_view key = m.Key();
        if constexpr (distinct) {
            // A member matches at most one field: the first match ends the search.
            (void)((FieldKey<T, I>::Matches(key, fold) && (found[I] = m.ValuePosition(), true)) || ...);
        } else {
            ((FieldKey<T, I>::Matches(key, fold) ? void(found[I] = m.ValuePosition()) : void()), ...);
        }
    }
    (ReadFound(object, found[I], out.*(std::get<I>(fields).member), match), ...);
}

template <Record T>
void ReadRecord(const DomValue& object, T& out, KeyMatch match) {
    ReadRecordFields(object, out, match, std::make_index_sequence<std::tuple_size_v<decltype(T::JsonFields())>>{});
}

template <class V, class T>
bool ReadValue(const V& v, T& out, KeyMatch match) {
    if (!v.Exists() || v.IsNull()) return false;
    if constexpr (Record<T>) {
        if (!v.IsObject()) return false;
        ReadRecord(v, out, match);
        return true;
    } else if constexpr (IsVector<T>::value && std::is_same_v<V, DomValue>) {
        if (!v.IsArray()) return false;
        // A document never lies inside the record, so the list is refilled where it is, keeping
        // its storage; each element is read where it stays.
        out.clear();
        out.reserve(v.SizeHint());
        using Item = typename T::value_type;
        if constexpr (Record<Item>) {
            // Each element a copy of one fresh record: value-initialising a large record in place
            // zeroes it with a string store first, and reading members just written that way
            // stalls on forwarding; the copy costs more instructions but less time.
            const Item fresh{};
            for (auto it = v.Items(); it.Next();) ReadValue(it.Value(), out.emplace_back(fresh), match);
        } else {
            for (auto it = v.Items(); it.Next();) ReadValue(it.Value(), out.emplace_back(), match);
        }
        return true;
    } else if constexpr (IsVector<T>::value) {
        if (!v.IsArray()) return false;
        // Built aside: `v` may lie inside `out` (a tree read into the record that holds it).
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
