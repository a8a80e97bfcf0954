// A minimal streaming JSON writer for the engine's own outputs (automation answers, preference
// files). Strings are always emitted as valid JSON: control characters escaped, invalid UTF-8
// replaced by U+FFFD. Game records use net/json instead.
//
//   JsonOut out;
//   out.BeginObject().Key("ok").Bool(true).Key("text").String("hi").EndObject();
//   std::string line = out.Take();
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Appends `s` to `out` as a quoted JSON string.
void AppendJsonString(std::string& out, std::string_view s);

class JsonOut {
public:
    JsonOut& BeginObject() { Sep(); out_ += '{'; first_.push_back(true); return *this; }
    JsonOut& EndObject() { out_ += '}'; first_.pop_back(); return *this; }
    JsonOut& BeginArray() { Sep(); out_ += '['; first_.push_back(true); return *this; }
    JsonOut& EndArray() { out_ += ']'; first_.pop_back(); return *this; }
    JsonOut& Key(std::string_view k) { Sep(); AppendJsonString(out_, k); out_ += ':'; afterKey_ = true; return *this; }
    JsonOut& String(std::string_view s) { Sep(); AppendJsonString(out_, s); return *this; }
    JsonOut& Bool(bool b) { Sep(); out_ += b ? "true" : "false"; return *this; }
    JsonOut& Int(int64_t v) { Sep(); out_ += std::to_string(v); return *this; }
    JsonOut& Number(double v);
    JsonOut& Null() { Sep(); out_ += "null"; return *this; }
    /// Inserts already-valid JSON text as one value.
    JsonOut& Raw(std::string_view json) { Sep(); out_ += json; return *this; }

    const std::string& Str() const { return out_; }
    std::string Take() { first_.clear(); afterKey_ = false; return std::move(out_); }

private:
    void Sep() {
        if (afterKey_) { afterKey_ = false; return; }
        if (!first_.empty()) {
            if (!first_.back()) out_ += ',';
            first_.back() = false;
        }
    }
    std::string out_;
    std::vector<bool> first_;
    bool afterKey_ = false;
};

}  // namespace engine
