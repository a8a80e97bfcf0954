// Our JSON writer: compact text, always valid JSON, whatever bytes the strings hold.
//
//   net::json::JsonWriter w;
//   w.BeginObject();
//   w.Key("uid");  w.String(uid);
//   w.Key("pin");  w.Int(pin);
//   w.EndObject();
//   std::string text = w.Take();          // {"uid":"u1","pin":42}
//
// Strings: '"' and '\' are escaped, control characters become \b \f \n \r \t or \u00XX, valid
// UTF-8 (Burmese, characters outside the BMP) is kept as UTF-8, and every invalid UTF-8 sequence
// is replaced by U+FFFD (one per maximal invalid subsequence, the rule browsers use). Doubles are
// written in their shortest form that reads back to the same value (-0 as 0); NaN and infinities,
// which JSON cannot hold, are written as null. The writer adds commas itself; it trusts the caller to nest
// Begin/End and Key/value correctly (records written through json_record.h always do).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace net::json {

class JsonWriter {
  public:
    void BeginObject();
    void EndObject();
    void BeginArray();
    void EndArray();
    void Key(std::string_view key);
    void String(std::string_view text);
    void Int(int64_t value);
    void Double(double value);
    void Bool(bool value);
    void Null();
    /// Inserts text that is already JSON (for example JsonValue::ToJson()), unchecked.
    void Raw(std::string_view json);

    const std::string& Text() const { return out_; }
    std::string Take() { return std::move(out_); }

  private:
    void BeforeValue();

    std::string out_;
    std::vector<bool> hasItems_;  ///< per open object/array: something was written in it
    bool afterKey_ = false;
};

/// Appends `text` as a quoted JSON string (escapes and UTF-8 repair as above).
void AppendQuoted(std::string& out, std::string_view text);
/// Appends the shortest decimal form of `value` that reads back exactly ("1.5", "100", "1e+300").
void AppendDouble(std::string& out, double value);

}  // namespace net::json
