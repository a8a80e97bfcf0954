#include "net/json/json_value.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "engine/base/json_writer.h"

namespace net::json {

// Gives this file (and only it) the variant's alternatives by index, matching the declaration.
struct ValueAccess {
    enum Index : std::size_t { kMissing, kNull, kBool, kInt, kUInt, kDouble, kString, kArray, kObject };
    static const auto& Data(const JsonValue& v) { return v.data_; }
    static auto& Data(JsonValue& v) { return v.data_; }
};

namespace {

using Index = ValueAccess::Index;

std::size_t IndexOf(const JsonValue& v) {
    return ValueAccess::Data(v).index();
}

template <std::size_t I>
const auto& Alt(const JsonValue& v) {
    return std::get<I>(ValueAccess::Data(v));
}

char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// simdjson's DOM is converted into our own tree so that the value outlives the parser's buffers
// and so that no header outside this file needs simdjson. Each value is built where it stays (an
// element or member emplaced, then filled), so a string is copied once and nothing is moved.
void Convert(simdjson::dom::element e, JsonValue& out) {
    auto& data = ValueAccess::Data(out);
    switch (e.type()) {
        case simdjson::dom::element_type::ARRAY: {
            simdjson::dom::array array = e.get_array().value_unsafe();
            auto& items = data.emplace<Index::kArray>();
            items.reserve(array.size());
            for (simdjson::dom::element item : array) Convert(item, items.emplace_back());
            return;
        }
        case simdjson::dom::element_type::OBJECT: {
            simdjson::dom::object object = e.get_object().value_unsafe();
            auto& members = data.emplace<Index::kObject>();
            members.reserve(object.size());
            for (simdjson::dom::key_value_pair field : object) {
                JsonMember& member = members.emplace_back();
                member.key.assign(field.key.data(), field.key.size());
                Convert(field.value, member.value);
            }
            return;
        }
        case simdjson::dom::element_type::INT64:
            data.emplace<Index::kInt>(e.get_int64().value_unsafe());
            return;
        case simdjson::dom::element_type::UINT64:
            data.emplace<Index::kUInt>(e.get_uint64().value_unsafe());
            return;
        case simdjson::dom::element_type::DOUBLE:
            data.emplace<Index::kDouble>(e.get_double().value_unsafe());
            return;
        case simdjson::dom::element_type::STRING: {
            const std::string_view s = e.get_string().value_unsafe();
            data.emplace<Index::kString>(s.data(), s.size());
            return;
        }
        case simdjson::dom::element_type::BOOL:
            data.emplace<Index::kBool>(e.get_bool().value_unsafe());
            return;
        case simdjson::dom::element_type::NULL_VALUE:
            data.emplace<Index::kNull>();
            return;
    }
    data.emplace<Index::kNull>();
}

simdjson::dom::parser& ParserFor(std::size_t maxDepth) {
    // One parser per thread, reused: its buffers grow to the largest payload seen and stay.
    thread_local simdjson::dom::parser parser;
    thread_local std::size_t depth = 0;
    if (depth != maxDepth) {
        parser = simdjson::dom::parser();
        if (parser.allocate(4096, maxDepth) == simdjson::SUCCESS) depth = maxDepth;
    }
    return parser;
}

template <class Int>
Int ClampDouble(double d) {
    // Truncate toward zero, then clamp; NaN cannot come from a parse but is mapped to 0 anyway.
    if (std::isnan(d)) return 0;
    const double t = std::trunc(d);
    if (t <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (t >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(t);
}

// The value as a 64-bit integer when it has one (numbers and integral text), clamped.
std::optional<int64_t> ToInt64(const JsonValue& v) {
    switch (IndexOf(v)) {
        case Index::kInt:
            return Alt<Index::kInt>(v);
        case Index::kUInt: {
            const uint64_t u = Alt<Index::kUInt>(v);
            return u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) ? std::numeric_limits<int64_t>::max()
                                                                                  : static_cast<int64_t>(u);
        }
        case Index::kDouble:
            return ClampDouble<int64_t>(Alt<Index::kDouble>(v));
        case Index::kString: {
            const std::string& s = Alt<Index::kString>(v);
            if (auto parsed = ParseIntegerText(s)) return parsed;
            // Integral text too long for 64 bits still clamps, as a number would.
            std::string_view digits = s;
            const bool negative = !digits.empty() && digits[0] == '-';
            if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
            if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
                return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

const JsonValue& MissingValue() {
    static const JsonValue missing;
    return missing;
}

JsonValue JsonValue::Null() {
    JsonValue v;
    v.data_ = NullTag{};
    return v;
}

std::optional<JsonValue> JsonValue::Parse(std::string_view text, ParseError* error, const ParseLimits& limits) {
    auto fail = [&](std::string message) -> std::optional<JsonValue> {
        if (error) error->message = std::move(message);
        return std::nullopt;
    };
    if (text.size() > limits.maxBytes) {
        return fail("JSON text of " + std::to_string(text.size()) + " bytes exceeds the limit of " +
                    std::to_string(limits.maxBytes) + " bytes");
    }
    if (limits.maxDepth == 0) return fail("JSON depth limit is 0");
    simdjson::dom::parser& parser = ParserFor(limits.maxDepth);
    if (parser.max_depth() != limits.maxDepth) return fail("JSON parser could not be allocated");
    simdjson::dom::element root;
    if (const auto code = parser.parse(text.data(), text.size()).get(root); code != simdjson::SUCCESS) {
        return fail(simdjson::error_message(code));
    }
    std::optional<JsonValue> value(std::in_place);
    Convert(root, *value);
    return value;
}

std::optional<JsonValue> JsonValue::ParseObject(std::string_view text, ParseError* error, const ParseLimits& limits) {
    auto value = Parse(text, error, limits);
    if (value && !value->IsObject()) {
        if (error) error->message = "JSON text is not an object";
        return std::nullopt;
    }
    return value;
}

JsonType JsonValue::Type() const {
    switch (data_.index()) {
        case Index::kMissing:
            return JsonType::Missing;
        case Index::kNull:
            return JsonType::Null;
        case Index::kBool:
            return JsonType::Bool;
        case Index::kInt:
        case Index::kUInt:
        case Index::kDouble:
            return JsonType::Number;
        case Index::kString:
            return JsonType::String;
        case Index::kArray:
            return JsonType::Array;
        default:
            return JsonType::Object;
    }
}

bool JsonValue::operator==(const JsonValue& other) const {
    if (IsNumber() && other.IsNumber()) {
        const auto a = data_.index(), b = other.data_.index();
        if (a == Index::kDouble || b == Index::kDouble) return AsDouble() == other.AsDouble();
        if (a == b) return data_ == other.data_;
        const int64_t i = a == Index::kInt ? std::get<int64_t>(data_) : std::get<int64_t>(other.data_);
        const uint64_t u = a == Index::kUInt ? std::get<uint64_t>(data_) : std::get<uint64_t>(other.data_);
        return i >= 0 && static_cast<uint64_t>(i) == u;
    }
    return data_ == other.data_;
}

bool JsonValue::IsInteger() const {
    if (data_.index() == Index::kInt || data_.index() == Index::kUInt) return true;
    if (data_.index() != Index::kDouble) return false;
    const double d = std::get<double>(data_);
    return std::isfinite(d) && std::trunc(d) == d;
}

const JsonValue& JsonValue::Get(std::string_view key) const {
    const JsonValue* found = &MissingValue();
    for (const JsonMember& m : Members()) {
        if (m.key == key) found = &m.value;
    }
    return *found;
}

const JsonValue& JsonValue::GetIgnoreCase(std::string_view key) const {
    const JsonValue* found = &MissingValue();
    for (const JsonMember& m : Members()) {
        if (EqualsIgnoreCase(m.key, key)) found = &m.value;
    }
    return *found;
}

const JsonValue& JsonValue::At(std::size_t index) const {
    const Array& items = Items();
    return index < items.size() ? items[index] : MissingValue();
}

std::size_t JsonValue::Size() const {
    if (data_.index() == Index::kArray) return std::get<Array>(data_).size();
    if (data_.index() == Index::kObject) return std::get<Object>(data_).size();
    return 0;
}

const JsonValue::Array& JsonValue::Items() const {
    static const Array empty;
    return data_.index() == Index::kArray ? std::get<Array>(data_) : empty;
}

const JsonValue::Object& JsonValue::Members() const {
    static const Object empty;
    return data_.index() == Index::kObject ? std::get<Object>(data_) : empty;
}

std::string JsonValue::AsText() const {
    switch (data_.index()) {
        case Index::kMissing:
        case Index::kNull:
            return {};
        case Index::kString:
            return std::get<std::string>(data_);
        default:
            return ToJson();
    }
}

int64_t JsonValue::AsInt64(int64_t fallback) const {
    return ToInt64(*this).value_or(fallback);
}

int32_t JsonValue::AsInt(int32_t fallback) const {
    const auto v = ToInt64(*this);
    if (!v) return fallback;
    if (*v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (*v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(*v);
}

double JsonValue::AsDouble(double fallback) const {
    switch (data_.index()) {
        case Index::kInt:
            return static_cast<double>(std::get<int64_t>(data_));
        case Index::kUInt:
            return static_cast<double>(std::get<uint64_t>(data_));
        case Index::kDouble:
            return std::get<double>(data_);
        case Index::kString: {
            const std::string& s = std::get<std::string>(data_);
            const char* begin = s.data() + (!s.empty() && s[0] == '+');
            double d = 0;
            const auto result = std::from_chars(begin, s.data() + s.size(), d);
            if (result.ec != std::errc() || result.ptr != s.data() + s.size() || !std::isfinite(d)) return fallback;
            return d;
        }
        default:
            return fallback;
    }
}

bool JsonValue::AsBool(bool fallback) const {
    switch (data_.index()) {
        case Index::kBool:
            return std::get<bool>(data_);
        case Index::kInt:
            return std::get<int64_t>(data_) != 0;
        case Index::kUInt:
            return std::get<uint64_t>(data_) != 0;
        case Index::kDouble:
            return std::get<double>(data_) != 0;
        case Index::kString: {
            const std::string& s = std::get<std::string>(data_);
            if (EqualsIgnoreCase(s, "true")) return true;
            if (EqualsIgnoreCase(s, "false")) return false;
            return fallback;
        }
        default:
            return fallback;
    }
}

std::string_view JsonValue::StringView() const {
    return data_.index() == Index::kString ? std::string_view(std::get<std::string>(data_)) : std::string_view();
}

std::string JsonValue::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

void JsonValue::AppendJson(std::string& out) const {
    switch (data_.index()) {
        case Index::kMissing:
        case Index::kNull:
            out += "null";
            return;
        case Index::kBool:
            out += std::get<bool>(data_) ? "true" : "false";
            return;
        case Index::kInt:
            out += std::to_string(std::get<int64_t>(data_));
            return;
        case Index::kUInt:
            out += std::to_string(std::get<uint64_t>(data_));
            return;
        case Index::kDouble:
            engine::AppendDouble(out, std::get<double>(data_));
            return;
        case Index::kString:
            engine::AppendQuoted(out, std::get<std::string>(data_));
            return;
        case Index::kArray: {
            out.push_back('[');
            bool first = true;
            for (const JsonValue& item : std::get<Array>(data_)) {
                if (!first) out.push_back(',');
                first = false;
                item.AppendJson(out);
            }
            out.push_back(']');
            return;
        }
        default: {
            out.push_back('{');
            bool first = true;
            for (const JsonMember& m : std::get<Object>(data_)) {
                if (!first) out.push_back(',');
                first = false;
                engine::AppendQuoted(out, m.key);
                out.push_back(':');
                m.value.AppendJson(out);
            }
            out.push_back('}');
        }
    }
}

std::optional<int64_t> ParseIntegerText(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const char* begin = text.data();
    const char* end = text.data() + text.size();
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-') return std::nullopt;
    }
    int64_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

}  // namespace net::json
