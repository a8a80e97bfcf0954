/*
 * Parses JSON text with simdjson and answers lookups and conversions, either on an owning
 * JsonValue tree or on DomValue views of the parsed tape. Both routes go through ParseElement,
 * which applies the limits. JsonValue::Parse then copies the tape into a tree with
 * DomAccess::Convert, while JsonDocument keeps its root pointing into its own parser until the
 * next parse. Scalars from either source are first reduced to a Scalar, so both give the same
 * answers. JsonTape holds a document's tape and strings in one block, recycled through a bounded
 * pool per thread.
 */
#include "net/json/json_value.h"

#include <simdjson.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/base/float_chars.h"
#include "engine/base/json_writer.h"
#include "net/json/json_dom.h"

namespace net::json {

// Gives this file (and only it) the variant's alternatives by index, matching the declaration.
struct ValueAccess {
    // The order must follow the variant in JsonValue exactly: data_.index() is cast straight to
    // Index, and emplace and std::get select alternatives by these numbers.
    enum Index : std::size_t { kMissing, kNull, kBool, kInt, kUInt, kDouble, kString, kArray, kObject };
    static const auto& Data(const JsonValue& v) { return v.data_; }
    static auto& Data(JsonValue& v) { return v.data_; }
};

namespace {

using Index = ValueAccess::Index;

std::size_t IndexOf(const JsonValue& v) {
    return ValueAccess::Data(v).index();
}

// std::get throws when the variant holds another alternative, so callers test the index first.
template <std::size_t I>
const auto& Alt(const JsonValue& v) {
    return std::get<I>(ValueAccess::Data(v));
}

// Bytes outside A-Z, UTF-8 sequences included, pass through unchanged, and the locale plays no
// part: 'Q' becomes 'q', 'q' stays.
char FoldAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// A parser whose depth limit is `maxDepth`, reallocated when the limit changes; false when it
// cannot be allocated.
// The parsers live as long as their thread and grow to the largest text they saw (several times its
// size); after one huge payload, the next ordinary text gets a fresh parser so that memory goes back.
constexpr std::size_t kKeptCapacity = 256 * 1024;

bool PrepareParser(simdjson::dom::parser& parser, std::size_t& depth, std::size_t maxDepth, std::size_t textSize) {
    // A depth of 0 stands for no usable parser. It can't equal maxDepth here, because ParseElement
    // has already refused a zero limit, so the next test replaces the oversized parser.
    if (parser.capacity() > kKeptCapacity && textSize <= kKeptCapacity) depth = 0;
    if (depth != maxDepth) {
        // Assigning an empty parser frees the old buffers together with the document in them, so a
        // DomValue into that document must not be used after this.
        parser = simdjson::dom::parser();
        // 4096 is only the starting capacity, which simdjson raises during a parse as needed. A
        // failed allocation leaves depth at 0, so the next call tries again.
        depth = parser.allocate(4096, maxDepth) == simdjson::SUCCESS ? maxDepth : 0;
    }
    return depth == maxDepth && parser.max_depth() == maxDepth;
}

// The one parse behind JsonValue::Parse and JsonDocument::Parse: limits, validation, messages.
bool ParseElement(simdjson::dom::parser& parser, std::size_t& depth, std::string_view text, ParseError* error,
                  const ParseLimits& limits, simdjson::dom::element& root, bool padded = false) {
    // Fills the message only when the caller passed an error object, and returns false so that
    // each check can fail in one statement.
    auto fail = [&](std::string message) {
        if (error) error->message = std::move(message);
        return false;
    };
    // The size is tested before the parser is touched, so an oversized text can't make its buffers
    // grow.
    if (text.size() > limits.maxBytes) {
        return fail("JSON text of " + std::to_string(text.size()) + " bytes exceeds the limit of " +
                    std::to_string(limits.maxBytes) + " bytes");
    }
    if (limits.maxDepth == 0) return fail("JSON depth limit is 0");
    if (!PrepareParser(parser, depth, limits.maxDepth, text.size())) return fail("JSON parser could not be allocated");
    // The last argument lets simdjson copy the text when it needs room to read beyond its end.
    // With `padded` that is switched off, and the caller must own readable bytes after the text.
    if (const auto code = parser.parse(text.data(), text.size(), !padded).get(root); code != simdjson::SUCCESS) {
        return fail(simdjson::error_message(code));
    }
    return true;
}

template <class Int>
Int ClampDouble(double d) {
    // Truncate toward zero, then clamp; NaN cannot come from a parse but is mapped to 0 anyway.
    if (std::isnan(d)) return 0;
    const double t = std::trunc(d);
    // The limits are compared as doubles before the cast, since converting an out-of-range double
    // to an integer is undefined. For int64_t the maximum rounds up to 2^63 as a double, so >=
    // also catches 2^63 itself. 1425.7 gives 1425 and -1425.7 gives -1425.
    if (t <= static_cast<double>(std::numeric_limits<Int>::min())) return std::numeric_limits<Int>::min();
    if (t >= static_cast<double>(std::numeric_limits<Int>::max())) return std::numeric_limits<Int>::max();
    return static_cast<Int>(t);
}

// A value's scalar content, read alike from our tree and from simdjson's DOM, so that both answer
// every conversion with the same code.
struct Scalar {
    // The kind says which one of the fields below is meaningful; the others keep their zero
    // defaults.
    Index kind = Index::kMissing;  // kArray and kObject carry nothing here
    int64_t i = 0;
    uint64_t u = 0;
    double d = 0;
    bool b = false;
    // A view into the tree or the document's string buffer, so a Scalar must not outlive the value
    // it was read from.
    std::string_view s;
};

// The tree's counterpart of DomAccess::ScalarOf. Strings are viewed, not copied, which keeps the
// As... conversions free of allocation at this step.
Scalar ScalarOf(const JsonValue& v) {
    Scalar out;
    out.kind = static_cast<Index>(IndexOf(v));
    switch (out.kind) {
        case Index::kBool:
            out.b = Alt<Index::kBool>(v);
            break;
        case Index::kInt:
            out.i = Alt<Index::kInt>(v);
            break;
        case Index::kUInt:
            out.u = Alt<Index::kUInt>(v);
            break;
        case Index::kDouble:
            out.d = Alt<Index::kDouble>(v);
            break;
        case Index::kString:
            out.s = Alt<Index::kString>(v);
            break;
        default:
            break;
    }
    return out;
}

// The three numeric alternatives collapse into Number, so callers can't tell from the type how a
// number is stored.
JsonType TypeOf(Index kind) {
    switch (kind) {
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

// The value as a 64-bit integer when it has one (numbers and integral text), clamped.
std::optional<int64_t> ToInt64(const Scalar& v) {
    // Booleans, null, missing, arrays and objects have no integer value and give nullopt, which
    // lets the caller's fallback through.
    switch (v.kind) {
        case Index::kInt:
            return v.i;
        case Index::kUInt:
            // Without the test, a value above 2^63 - 1 would turn negative in the cast. Smaller
            // values reach this case too, since a JsonValue can be built from any uint64_t.
            return v.u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                       ? std::numeric_limits<int64_t>::max()
                       : static_cast<int64_t>(v.u);
        case Index::kDouble:
            return ClampDouble<int64_t>(v.d);
        case Index::kString: {
            // This fails both for text that is no integer and for one that overflows; the lines
            // below tell the two apart.
            if (auto parsed = ParseIntegerText(v.s)) return parsed;
            // Integral text too long for 64 bits still clamps, as a number would.
            std::string_view digits = v.s;
            const bool negative = !digits.empty() && digits[0] == '-';
            if (!digits.empty() && (digits[0] == '-' || digits[0] == '+')) digits.remove_prefix(1);
            // Only digits may remain after one sign. "99999999999999999999" gives the int64_t
            // maximum and the same with a minus the minimum, while "", "+", "1.5" and "+-5" give
            // nullopt.
            if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
                return negative ? std::numeric_limits<int64_t>::min() : std::numeric_limits<int64_t>::max();
            }
            return std::nullopt;
        }
        default:
            return std::nullopt;
    }
}

// Narrows in two steps, first to 64 bits and then to 32, so 3000000000 as a number or as text
// gives 2147483647. The fallback is returned only when there is no integer at all, not for one out
// of range.
int32_t ToInt32(const Scalar& v, int32_t fallback) {
    const auto i = ToInt64(v);
    if (!i) return fallback;
    if (*i < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    if (*i > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(*i);
}

double ToDouble(const Scalar& v, double fallback) {
    switch (v.kind) {
        case Index::kInt:
            return static_cast<double>(v.i);
        case Index::kUInt:
            return static_cast<double>(v.u);
        case Index::kDouble:
            return v.d;
        case Index::kString: {
            // The comparison adds 1 when the text starts with a plus sign, so "+1.5" is read from
            // the "1".
            const char* begin = v.s.data() + (!v.s.empty() && v.s[0] == '+');
            const char* end = v.s.data() + v.s.size();
            double d = 0;
            // The whole text has to be consumed, so "1.5kg" gives the fallback, as does a result
            // that is infinite or NaN.
            if (engine::ParseDouble(begin, end, d) != end || !std::isfinite(d)) return fallback;
            return d;
        }
        default:
            return fallback;
    }
}

bool ToBool(const Scalar& v, bool fallback) {
    switch (v.kind) {
        case Index::kBool:
            return v.b;
        case Index::kInt:
            return v.i != 0;
        case Index::kUInt:
            return v.u != 0;
        case Index::kDouble:
            return v.d != 0;
        // Only the two words count for text: "TRUE" is true, but "1" gives the fallback although
        // the number 1 is true.
        case Index::kString:
            if (EqualsIgnoreCase(v.s, "true")) return true;
            if (EqualsIgnoreCase(v.s, "false")) return false;
            return fallback;
        default:
            return fallback;
    }
}

// JSON text of a scalar; false for arrays and objects, which the caller writes itself.
bool AppendScalarJson(std::string& out, const Scalar& v) {
    switch (v.kind) {
        // Missing is written as null so that the surrounding JSON stays well formed, since JSON
        // has no notation for an absent value.
        case Index::kMissing:
        case Index::kNull:
            out += "null";
            return true;
        case Index::kBool:
            out += v.b ? "true" : "false";
            return true;
        case Index::kInt:
            out += std::to_string(v.i);
            return true;
        case Index::kUInt:
            out += std::to_string(v.u);
            return true;
        case Index::kDouble:
            engine::AppendDouble(out, v.d);
            return true;
        case Index::kString:
            engine::AppendQuoted(out, v.s);
            return true;
        default:
            return false;
    }
}

}  // namespace

const JsonValue& MissingValue() {
    // Built once on first use and shared by all failed lookups, which is why they can return a
    // reference and why callers may chain further lookups on it.
    static const JsonValue missing;
    return missing;
}

JsonValue JsonValue::Null() {
    JsonValue v;
    v.data_ = NullTag{};
    return v;
}

std::optional<JsonValue> JsonValue::ParseObject(std::string_view text, ParseError* error, const ParseLimits& limits) {
    auto value = Parse(text, error, limits);
    // Broken JSON has already failed in Parse with simdjson's message; this one is for valid text
    // of another kind, such as [1] or "x".
    if (value && !value->IsObject()) {
        if (error) error->message = "JSON text is not an object";
        return std::nullopt;
    }
    return value;
}

JsonType JsonValue::Type() const {
    return TypeOf(static_cast<Index>(data_.index()));
}

// Numbers need their own path because the variant would call 100 and 1e2 different, being stored
// under different alternatives. Arrays and objects compare element by element and come back here
// for nested numbers. Member order counts, so {"a":1,"b":2} differs from {"b":2,"a":1}.
bool JsonValue::operator==(const JsonValue& other) const {
    if (IsNumber() && other.IsNumber()) {
        const auto a = data_.index(), b = other.data_.index();
        if (a == Index::kDouble || b == Index::kDouble) return AsDouble() == other.AsDouble();
        if (a == b) return data_ == other.data_;
        // Here one side is kInt and the other kUInt, as doubles and equal alternatives have
        // returned above. Each line picks its operand from whichever side holds that type.
        const int64_t i = a == Index::kInt ? std::get<int64_t>(data_) : std::get<int64_t>(other.data_);
        const uint64_t u = a == Index::kUInt ? std::get<uint64_t>(data_) : std::get<uint64_t>(other.data_);
        // The sign is tested first because -1 cast to uint64_t would equal 18446744073709551615.
        return i >= 0 && static_cast<uint64_t>(i) == u;
    }
    return data_ == other.data_;
}

// Judges the value, not the spelling: 1e2 is stored as a double and still counts, 1.5 does not.
bool JsonValue::IsInteger() const {
    if (data_.index() == Index::kInt || data_.index() == Index::kUInt) return true;
    if (data_.index() != Index::kDouble) return false;
    const double d = std::get<double>(data_);
    return std::isfinite(d) && std::trunc(d) == d;
}

// The scan goes on after a match so that the last duplicate wins: {"a":1,"a":2} gives 2 for "a".
// The result refers into this value, or to the shared missing value, and is good only while this
// value lives unchanged.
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
    // A static empty array lets the function return a reference for any kind, so loops over a
    // value that is no array simply run zero times.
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
        // A string is returned bare, whereas ToJson() would add quotes and escapes.
        case Index::kString:
            return std::get<std::string>(data_);
        default:
            return ToJson();
    }
}

int64_t JsonValue::AsInt64(int64_t fallback) const {
    return ToInt64(ScalarOf(*this)).value_or(fallback);
}

int32_t JsonValue::AsInt(int32_t fallback) const {
    return ToInt32(ScalarOf(*this), fallback);
}

double JsonValue::AsDouble(double fallback) const {
    return ToDouble(ScalarOf(*this), fallback);
}

bool JsonValue::AsBool(bool fallback) const {
    return ToBool(ScalarOf(*this), fallback);
}

std::string_view JsonValue::StringView() const {
    return data_.index() == Index::kString ? std::string_view(std::get<std::string>(data_)) : std::string_view();
}

std::string JsonValue::ToJson() const {
    std::string out;
    AppendJson(out);
    return out;
}

// Appends to `out` without clearing it, so one buffer serves the whole recursion.
void JsonValue::AppendJson(std::string& out) const {
    if (AppendScalarJson(out, ScalarOf(*this))) return;
    switch (data_.index()) {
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
        // Only objects get here: scalars returned at the top and arrays have their own case.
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
    // std::from_chars takes a minus but no plus, so the plus is skipped by hand. A minus right
    // after it is refused, or "+-5" would be read as -5.
    if (*begin == '+') {
        ++begin;
        if (begin == end || *begin == '-') return std::nullopt;
    }
    int64_t value = 0;
    const auto result = std::from_chars(begin, end, value);
    // Overflow sets ec, and trailing characters leave ptr short of the end, so "42 " and "1.5" are
    // both refused.
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    return value;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    // Equal sizes are needed for the loop, which indexes `b` by the length of `a`.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// DomValue and JsonDocument

struct DomAccess {
    static Scalar ScalarOf(const DomValue& v) {
        Scalar out;
        if (!v.Exists()) return out;
        // A tape word carries a one-byte tag and a payload. Numbers keep their 64 raw bits in the
        // following word, which memcpy reads as the right type without breaking aliasing rules.
        const uint64_t* next = v.tape_ + v.index_ + 1;
        switch (v.Tag()) {
            case '{':
                out.kind = Index::kObject;
                break;
            case '[':
                out.kind = Index::kArray;
                break;
            case 'l':
                out.kind = Index::kInt;
                std::memcpy(&out.i, next, sizeof out.i);
                break;
            case 'u':
                out.kind = Index::kUInt;
                std::memcpy(&out.u, next, sizeof out.u);
                break;
            case 'd':
                out.kind = Index::kDouble;
                std::memcpy(&out.d, next, sizeof out.d);
                break;
            case '"':
                out.kind = Index::kString;
                // For a string the payload is an offset into the document's string buffer, not the
                // text itself, so the view lasts only as long as that buffer.
                out.s = v.StringAt(v.Payload());
                break;
            case 't':
            case 'f':
                out.kind = Index::kBool;
                out.b = v.Tag() == 't';
                break;
            // With the other tags handled above, what remains in a value position is null.
            default:
                out.kind = Index::kNull;
                break;
        }
        return out;
    }

    // The JSON text that ToValue().AppendJson() writes, straight from the document.
    static void AppendJson(const DomValue& v, std::string& out) {
        if (AppendScalarJson(out, ScalarOf(v))) return;
        bool first = true;
        if (v.IsArray()) {
            out.push_back('[');
            // `first` is cleared in the loop's step, after the body, so the first element alone
            // goes without a comma.
            for (auto it = v.Items(); it.Next(); first = false) {
                if (!first) out.push_back(',');
                AppendJson(it.Value(), out);
            }
            out.push_back(']');
        } else {
            out.push_back('{');
            for (auto m = v.Members(); m.Next(); first = false) {
                if (!first) out.push_back(',');
                engine::AppendQuoted(out, m.Key());
                out.push_back(':');
                AppendJson(m.Value(), out);
            }
            out.push_back('}');
        }
    }

    // Copies a tape value into `out`, which callers pass freshly constructed, filling each child
    // in place instead of building and moving it.
    static void Convert(const DomValue& v, JsonValue& out) {
        auto& data = ValueAccess::Data(out);
        switch (v.Tag()) {
            case '[': {
                auto& items = data.emplace<Index::kArray>();
                // Reserving the known count avoids moving already converted subtrees while the
                // vector grows.
                items.reserve(v.Size());
                for (auto it = v.Items(); it.Next();) Convert(it.Value(), items.emplace_back());
                return;
            }
            case '{': {
                auto& members = data.emplace<Index::kObject>();
                members.reserve(v.Size());
                for (auto m = v.Members(); m.Next();) {
                    JsonMember& member = members.emplace_back();
                    // Keys are copied out of the string buffer, as string values are below; the
                    // finished tree holds no pointer into the document.
                    member.key.assign(m.Key().data(), m.Key().size());
                    Convert(m.Value(), member.value);
                }
                return;
            }
            default: {
                const Scalar scalar = ScalarOf(v);
                switch (scalar.kind) {
                    case Index::kInt:
                        data.emplace<Index::kInt>(scalar.i);
                        return;
                    case Index::kUInt:
                        data.emplace<Index::kUInt>(scalar.u);
                        return;
                    case Index::kDouble:
                        data.emplace<Index::kDouble>(scalar.d);
                        return;
                    case Index::kString:
                        data.emplace<Index::kString>(scalar.s.data(), scalar.s.size());
                        return;
                    case Index::kBool:
                        data.emplace<Index::kBool>(scalar.b);
                        return;
                    // `out` stays as it was constructed, which is the missing value.
                    case Index::kMissing:
                        return;
                    default:
                        data.emplace<Index::kNull>();
                        return;
                }
            }
        }
    }

    // The returned value points into the buffers of `doc`, so it goes stale when that parser
    // parses again, is replaced or is destroyed.
    static DomValue Root(const simdjson::dom::document& doc) {
        // Word 0 is the root marker; the value starts at 1.
        return DomValue(doc.tape.get(), doc.string_buf.get(), 1);
    }
};

std::optional<JsonValue> JsonValue::Parse(std::string_view text, ParseError* error, const ParseLimits& limits) {
    // One parser per thread, reused: its buffers grow to the largest payload seen and stay.
    thread_local simdjson::dom::parser parser;
    // Tracks the depth limit the parser was last allocated for. Starting at 0, it makes the first
    // parse on each thread allocate.
    thread_local std::size_t depth = 0;
    simdjson::dom::element root;
    if (!ParseElement(parser, depth, text, error, limits, root)) return std::nullopt;
    // The tree is built from the parser's tape, as DomValue::ToValue does, so that it outlives the
    // parser's buffers and no header outside this file needs simdjson.
    std::optional<JsonValue> value(std::in_place);
    // The copy has to be complete before this thread parses again, because the next parse
    // overwrites parser.doc.
    DomAccess::Convert(DomAccess::Root(parser.doc), *value);
    return value;
}

JsonType DomValue::Type() const {
    return TypeOf(DomAccess::ScalarOf(*this).kind);
}

// Walks the members on the tape, with the last match winning as in JsonValue::Get. A value that is
// no object has nothing to walk and gives the missing value.
DomValue DomValue::Get(std::string_view key) const {
    DomValue found;
    for (auto m = Members(); m.Next();) {
        if (m.Key() == key) found = m.Value();
    }
    return found;
}

DomValue DomValue::GetIgnoreCase(std::string_view key) const {
    DomValue found;
    for (auto m = Members(); m.Next();) {
        if (EqualsIgnoreCase(m.Key(), key)) found = m.Value();
    }
    return found;
}

std::size_t DomValue::Size() const {
    if (!IsArray() && !IsObject()) return 0;
    // The container's opening word holds its element count in the 24 bits above the low 32 of the
    // payload. simdjson stops counting at 0xFFFFFF (16777215), so that figure means "at least this
    // many" and forces the walk below.
    const std::size_t count = (Payload() >> 32) & 0xFFFFFF;
    if (count < 0xFFFFFF) return count;
    std::size_t n = 0;  // saturated: count them
    if (IsArray()) {
        for (auto it = Items(); it.Next();) ++n;
    } else {
        for (auto m = Members(); m.Next();) ++n;
    }
    return n;
}

// Gives the same text as JsonValue::AsText, but writes containers straight from the tape without
// building a tree.
std::string DomValue::AsText() const {
    const Scalar v = DomAccess::ScalarOf(*this);
    switch (v.kind) {
        case Index::kMissing:
        case Index::kNull:
            return {};
        case Index::kString:
            return std::string(v.s);
        case Index::kArray:
        case Index::kObject: {
            std::string out;
            DomAccess::AppendJson(*this, out);
            return out;
        }
        default: {
            std::string out;
            AppendScalarJson(out, v);
            return out;
        }
    }
}

int32_t DomValue::AsInt(int32_t fallback) const {
    return ToInt32(DomAccess::ScalarOf(*this), fallback);
}

int64_t DomValue::AsInt64(int64_t fallback) const {
    return ToInt64(DomAccess::ScalarOf(*this)).value_or(fallback);
}

double DomValue::AsDouble(double fallback) const {
    return ToDouble(DomAccess::ScalarOf(*this), fallback);
}

bool DomValue::AsBool(bool fallback) const {
    return ToBool(DomAccess::ScalarOf(*this), fallback);
}

// `out` is written only on success, so a caller's preset value survives a failure.
bool DomValue::TryInt64Other(int64_t& out) const {
    const auto v = ToInt64(DomAccess::ScalarOf(*this));
    if (v) out = *v;
    return v.has_value();
}

bool DomValue::TryDouble(double& out) const {
    const Scalar s = DomAccess::ScalarOf(*this);
    const double a = ToDouble(s, 0);
    if (a == 0 && ToDouble(s, 1) == 1) return false;
    out = a;
    return true;
}

bool DomValue::TryBool(bool& out) const {
    const Scalar s = DomAccess::ScalarOf(*this);
    const bool a = ToBool(s, false);
    // The same probe with two fallbacks: only a value without a boolean meaning answers false to
    // the first and true to the second.
    if (!a && ToBool(s, true)) return false;
    out = a;
    return true;
}

JsonValue DomValue::ToValue() const {
    JsonValue out;
    DomAccess::Convert(*this, out);
    return out;
}

struct JsonDocument::Parser {
    simdjson::dom::parser parser;
    std::size_t depth = 0;
};

// Constructor and destructor are defined below Parser because creating and deleting it need the
// complete type.
JsonDocument::JsonDocument() : parser_(std::make_unique<Parser>()) {}
JsonDocument::~JsonDocument() = default;

// Callers of ParsePadded provide kPadding bytes after the text, and simdjson may read
// SIMDJSON_PADDING of them, so the promise must cover the need.
static_assert(JsonDocument::kPadding >= simdjson::SIMDJSON_PADDING);

bool JsonDocument::Parse(std::string_view text, ParseError* error, const ParseLimits& limits) {
    return ParseWith(text, error, limits, false);
}

bool JsonDocument::ParsePadded(std::string_view text, ParseError* error, const ParseLimits& limits) {
    return ParseWith(text, error, limits, true);
}

bool JsonDocument::ParseWith(std::string_view text, ParseError* error, const ParseLimits& limits, bool padded) {
    // Cleared before parsing, because the parse may overwrite or free the buffers the old root
    // points into. After a failure the document therefore holds the missing value.
    root_ = DomValue();
    simdjson::dom::element root;
    if (!ParseElement(parser_->parser, parser_->depth, text, error, limits, root, padded)) return false;
    root_ = DomAccess::Root(parser_->parser.doc);
    // Keep sizes its copy of the strings from this, so it must belong to the same parse as root_.
    parsedBytes_ = text.size();
    return true;
}

namespace {

// The blocks given up on this thread, most recent last. Bounded in bytes: after a burst of large
// events no more than this stays behind, and blocks larger than an eighth of it go back to malloc.
// The socket's poll stops at about 64 KB of messages, and the parses of those take about four times
// as much: this holds them twice over.
struct TapeBlocks {
    static constexpr std::size_t kMaxBytes = 512 << 10;
    struct Block {
        std::unique_ptr<uint64_t[]> words;
        std::size_t capacity;
    };
    std::vector<Block> blocks;
    // The sum of the capacities in `blocks`, in bytes. GiveUpBlock and Reserve must change it
    // together with the vector, or the bound no longer holds.
    std::size_t bytes = 0;
    ~TapeBlocks();
};

// Set when this thread's blocks are gone: a tape destroyed after them (a static's, at exit) frees
// its own block.
thread_local bool tTapeBlocksGone = false;

TapeBlocks::~TapeBlocks() {
    // The flag is a plain bool with no destructor of its own, so it can still be read after the
    // pool is destroyed.
    tTapeBlocksGone = true;
}

TapeBlocks* ThreadTapeBlocks() {
    // The flag is tested before touching `blocks`, which must not be used once its destructor has
    // run. Null tells callers to do without a pool.
    if (tTapeBlocksGone) return nullptr;
    thread_local TapeBlocks blocks;
    return &blocks;
}

}  // namespace

void JsonTape::GiveUpBlock() noexcept {
    const std::size_t bytes = capacity_ * sizeof(uint64_t);
    // An eighth of the bound is 65536 bytes, so a block of 8192 words is still kept and one of
    // 8193 is freed. A tape without a block skips the pool.
    TapeBlocks* pool = block_ && bytes <= TapeBlocks::kMaxBytes / 8 ? ThreadTapeBlocks() : nullptr;
    if (pool && pool->bytes + bytes <= TapeBlocks::kMaxBytes) {
        try {
            pool->blocks.push_back({std::move(block_), capacity_});
            // Added after push_back, so a throw there leaves the total matching the vector.
            pool->bytes += bytes;
        } catch (...) {  // no room to keep it: it is freed below
        }
    }
    block_.reset();
    tapeWords_ = words_ = capacity_ = 0;
}

void JsonTape::Reserve(std::size_t words) {
    // A block that is large enough is reused as it is. Otherwise the old contents are dropped, not
    // carried over, so callers fill the tape after this call.
    if (capacity_ >= words) return;
    block_.reset();  // too small for this text
    // Set before allocating, so that if new throws the tape doesn't claim room it no longer has.
    capacity_ = 0;
    if (TapeBlocks* pool = ThreadTapeBlocks(); pool && !pool->blocks.empty()) {
        // Events come in runs of one size, so the last block given up is the one to try. One too
        // small is freed, not left behind: the blocks kept never outnumber the tapes once alive
        // together, however the sizes of texts vary.
        TapeBlocks::Block last = std::move(pool->blocks.back());
        pool->blocks.pop_back();
        // The block has left the pool whether or not it fits, so its bytes come off in both cases;
        // one that is too small is freed when `last` goes out of scope.
        pool->bytes -= last.capacity * sizeof(uint64_t);
        if (last.capacity >= words) {
            block_ = std::move(last.words);
            capacity_ = last.capacity;
            return;
        }
    }
    block_.reset(new uint64_t[words]);  // not zeroed: every word used is written before it is read
    capacity_ = words;
}

// Counts the calling thread's pool only, and gives 0 once that pool is destroyed.
std::size_t JsonTape::BytesGivenUp() {
    const TapeBlocks* pool = ThreadTapeBlocks();
    return pool ? pool->bytes : 0;
}

void JsonDocument::Keep(JsonTape& out) const {
    // Emptied first, so keeping a document that has no value leaves an empty tape and not the
    // previous event's.
    out.Clear();
    if (!root_.Exists()) return;
    const simdjson::dom::document& doc = parser_->parser.doc;
    // Word 0 is the root marker, whose payload is the tape's length. The strings are not counted
    // anywhere; the parser sizes their buffer for the worst a text of this size can need (5/3 of
    // it), so that much is copied.
    const std::size_t tapeWords = static_cast<std::size_t>(doc.tape[0] & DomValue::kPayloadMask);
    const std::size_t stringBytes = 5 * parsedBytes_ / 3 + simdjson::SIMDJSON_PADDING;
    // The string bytes are rounded up to whole words: 564 bytes become (564 + 7) / 8 = 71 words,
    // or 568 bytes.
    const std::size_t words = tapeWords + (stringBytes + 7) / 8;
    out.Reserve(words);
    // A plain copy is enough because tape words refer to other words and to strings by position,
    // not by pointer.
    std::memcpy(out.block_.get(), doc.tape.get(), tapeWords * sizeof(uint64_t));
    // The strings start right behind the tape in the same block, so tapeWords_ also marks where
    // they begin.
    std::memcpy(out.block_.get() + tapeWords, doc.string_buf.get(), stringBytes);
    out.tapeWords_ = tapeWords;
    out.words_ = words;
}

JsonTape& JsonTape::operator=(const JsonTape& other) {
    // Without this test, clearing the target would wipe the source of a self-assignment.
    if (this == &other) return *this;
    Clear();
    if (other.Empty()) return *this;
    Reserve(other.words_);
    // Tape and strings sit in one block, so a single copy of words_ words takes both; spare
    // capacity in the source is not copied.
    std::memcpy(block_.get(), other.block_.get(), other.words_ * sizeof(uint64_t));
    tapeWords_ = other.tapeWords_;
    words_ = other.words_;
    return *this;
}

}  // namespace net::json
