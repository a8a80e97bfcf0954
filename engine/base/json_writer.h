// The JSON writer of the whole program: wire records (through net/json's record mapping), the
// automation answers, the preference file. Compact text, always valid JSON whatever bytes the
// strings hold.
//
//   engine::JsonWriter w;
//   w.BeginObject().Key("uid").String(uid).Key("pin").Int(pin).EndObject();
//   std::string text = w.Take();          // {"uid":"u1","pin":42}
//
// Strings: '"' and '\' are escaped, control characters become \b \f \n \r \t or \u00XX, valid
// UTF-8 (Burmese, characters outside the BMP) is kept as UTF-8, and every invalid UTF-8 sequence
// is replaced by U+FFFD (one per maximal invalid subsequence, the rule browsers use). Numbers are
// written in their shortest form that reads back to the same value (-0 as 0): a double as a
// double, a float as a float ("0.3", not "0.30000001192092896"); NaN and infinities, which JSON
// cannot hold, are written as null. The writer adds commas itself; it trusts the caller to nest
// Begin/End and Key/value correctly (records written through net/json/json_record.h always do).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view key);
    JsonWriter& String(std::string_view text);
    JsonWriter& Int(int64_t value);
    JsonWriter& Double(double value);
    JsonWriter& Float(float value);
    JsonWriter& Bool(bool value);
    JsonWriter& Null();
    /// Inserts text that is already JSON (for example JsonValue::ToJson()), unchecked.
    JsonWriter& Raw(std::string_view json);

    const std::string& Text() const { return out_; }
    /// The text written, leaving the writer empty for another value.
    std::string Take();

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
/// The same for a float: the shortest form that reads back as the same float.
void AppendFloat(std::string& out, float value);

}  // namespace engine
