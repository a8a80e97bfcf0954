#include "net/json/json_record.h"

#include <algorithm>
#include <limits>

namespace net::json {

JsonValue RawJson::Parse() const {
    // Empty text, malformed text and nesting past 1024 all end as a default JsonValue, so a caller
    // cannot tell them apart.
    if (text.empty()) return {};
    auto value = JsonValue::Parse(text, nullptr, ParseLimits{.maxBytes = SIZE_MAX, .maxDepth = 1024});
    return value ? std::move(*value) : JsonValue();
}

namespace detail {

// The conversions live on JsonValue; here they only decide whether there was anything to convert,
// so that an unconvertible value leaves the member (or an optional) untouched.

bool Assign(const JsonValue& v, std::string& out) {
    if (!v.Exists() || v.IsNull()) return false;
    out = v.AsText();
    return true;
}

bool Assign(const JsonValue& v, int64_t& out) {
    // A sentinel pair tells "converted" from "fell back" without a second conversion routine.
    const int64_t a = v.AsInt64(0);
    // A value that converts to 0 answers 0 to both calls and is stored; an unconvertible one
    // answers 0, then 1.
    if (a == 0 && v.AsInt64(1) == 1) return false;
    out = a;
    return true;
}

bool Assign(const JsonValue& v, int32_t& out) {
    const int32_t a = v.AsInt(0);
    if (a == 0 && v.AsInt(1) == 1) return false;
    out = a;
    return true;
}

bool Assign(const JsonValue& v, double& out) {
    const double a = v.AsDouble(0);
    if (a == 0 && v.AsDouble(1) == 1) return false;
    out = a;
    return true;
}

bool Assign(const JsonValue& v, bool& out) {
    const bool a = v.AsBool(false);
    // A real false answers false both times; only a fallback turns true here.
    if (!a && v.AsBool(true)) return false;
    out = a;
    return true;
}

bool Assign(const JsonValue& v, RawJson& out) {
    if (!v.Exists() || v.IsNull()) return false;
    out.text = v.ToJson();
    return true;
}

bool Assign(const JsonValue& v, JsonValue& out) {
    if (!v.Exists() || v.IsNull()) return false;
    out = v;
    return true;
}

bool AssignText(const DomValue& v, std::string& out) {
    if (!v.Exists() || v.IsNull()) return false;
    out = v.AsText();
    return true;
}

// Hands the member itself to TryDouble, so keeping it unchanged on false rests on that method.
bool Assign(const DomValue& v, double& out) {
    return v.TryDouble(out);
}

bool Assign(const DomValue& v, bool& out) {
    return v.TryBool(out);
}

bool Assign(const DomValue& v, RawJson& out) {
    if (!v.Exists() || v.IsNull()) return false;
    // A container's text straight from the document; a scalar's is its JSON, quotes and all.
    out.text = v.IsArray() || v.IsObject() ? v.AsText() : v.ToValue().ToJson();
    return true;
}

bool Assign(const DomValue& v, JsonValue& out) {
    if (!v.Exists() || v.IsNull()) return false;
    out = v.ToValue();
    return true;
}

ReadStatus ParseForRead(std::string_view text, const ParseLimits& limits, DomValue& root) {
    // One parser per thread, its buffers reused: root is a view that the thread's next call here
    // invalidates, so finish reading it first. On failure root is not assigned.
    thread_local JsonDocument doc;
    ParseError error;
    if (!doc.Parse(text, &error, limits)) return ReadStatus{false, std::move(error.message)};
    if (!doc.Root().IsObject()) return ReadStatus{false, "JSON text is not an object"};
    root = doc.Root();
    return ReadStatus{true, {}};
}

}  // namespace detail
}  // namespace net::json
