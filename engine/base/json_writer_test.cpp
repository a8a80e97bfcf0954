/*
 * Checks the JSON writer's exact output text, from single values up to whole documents. The string
 * and number tests run tables of input and expected text through the free Append functions, which
 * need no writer state. The structure tests drive one JsonWriter through nested calls, where the
 * commas depend on what was written before at each level.
 */
#include "engine/base/json_writer.h"

#include <gtest/gtest.h>

#include <limits>

namespace engine {
namespace {

// The number of replacements follows the maximal invalid part: E1 80 could still become a
// character, so it yields one U+FFFD, while ED cannot be followed by A0, so ED A0 80 yields three.
TEST(JsonWriterStrings, EscapesEveryStringIntoValidJson) {
    struct Case {
        const char* name;
        // A std::string rather than a const char*, so that a case can hold a NUL byte by giving
        // its length. Literals are split before "end" because a hex escape would otherwise take
        // the 'e' as another digit.
        std::string in;
        std::string out;
    } cases[] = {
        {"plain", "abc", R"("abc")"},
        {"plain runs between escapes and letters", "key\x7f\tmid\xE1\x80\x99" "end\"", "\"key\x7f\\tmid\xE1\x80\x99" "end\\\"\""},
        {"quote and backslash", "a\"b\\c", R"("a\"b\\c")"},
        {"control characters", std::string("\n\t\x01\x1f", 4), R"("\n\t\u0001\u001f")"},
        {"nul byte", std::string("a\0b", 3), R"("a\u0000b")"},
        {"burmese kept", "\xE1\x80\x99\xE1\x80\x84", "\"\xE1\x80\x99\xE1\x80\x84\""},
        {"outside the BMP kept", "\xF0\x9F\x98\x80", "\"\xF0\x9F\x98\x80\""},
        {"lone continuation replaced", "a\x80z", "\"a\xEF\xBF\xBDz\""},
        {"truncated sequence replaced once", "\xE1\x80", "\"\xEF\xBF\xBD\""},
        {"overlong replaced", "\xC0\xAF", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
        {"surrogate replaced", "\xED\xA0\x80", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\""},
    };
    for (const Case& c : cases) {
        // Fresh for each case, since AppendQuoted adds to what is already there.
        std::string out;
        AppendQuoted(out, c.in);
        EXPECT_EQ(out, c.out) << c.name;
    }
}

TEST(JsonWriterNumbers, ShortestFormThatReadsBack) {
    struct Case {
        double value;
        const char* json;
    };
    const Case cases[] = {
        {1.5, "1.5"},
        {100.0, "100"},
        {0.1, "0.1"},
        {-0.0, "0"},
        {1e300, "1e+300"},
        {123456789.125, "123456789.125"},
        {-9.223372036854775808e20, "-9.223372036854776e+20"},  // integral and past 64 bits: an exponent
        {std::numeric_limits<double>::quiet_NaN(), "null"},
        {std::numeric_limits<double>::infinity(), "null"},
        {-std::numeric_limits<double>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendDouble(out, c.value);
        EXPECT_EQ(out, c.json) << c.value;
    }
}

// Positions, alphas and fill amounts are floats: written as floats they stay short.
TEST(JsonWriterNumbers, FloatsInTheirOwnShortestForm) {
    struct Case {
        float value;
        const char* json;
    };
    // 128 / 255.f checks rounding: seven digits, 0.5019608, are enough to read back the same
    // float.
    const Case cases[] = {
        {0.3f, "0.3"},
        {128 / 255.f, "0.5019608"},
        {-12.25f, "-12.25"},
        {-0.f, "0"},
        {1e20f, "1e+20"},
        {std::numeric_limits<float>::infinity(), "null"},
    };
    for (const Case& c : cases) {
        std::string out;
        AppendFloat(out, c.value);
        EXPECT_EQ(out, c.json) << c.value;
    }
}

TEST(JsonWriterStructure, PutsCommasBetweenItemsAtEveryLevel) {
    JsonWriter w;
    w.BeginObject();
    w.Key("a");
    // The smallest int64_t, written as a subtraction because 9223372036854775808 alone does not
    // fit the type.
    w.Int(-9223372036854775807 - 1);
    w.Key("b");
    w.BeginArray();
    // Empty containers as neighbours: closing one must return to the outer array's state, or the
    // next item would lose its comma.
    w.BeginObject();
    w.EndObject();
    w.BeginArray();
    w.EndArray();
    w.Bool(true);
    w.Null();
    // Raw text still counts as an item, so it needs the comma after null.
    w.Raw("{\"r\":1}");
    w.EndArray();
    w.Key("c");
    w.BeginObject();
    w.Key("d");
    w.String("e");
    w.EndObject();
    w.EndObject();
    EXPECT_EQ(w.Text(), R"({"a":-9223372036854775808,"b":[{},[],true,null,{"r":1}],"c":{"d":"e"}})");
}

TEST(JsonWriterStructure, ChainsAndStartsAfreshAfterTake) {
    JsonWriter w;
    w.BeginObject().Key("ok").Bool(true).Key("list").BeginArray().Int(1).String("x").BeginObject().EndObject()
        .EndArray().Key("n").Double(0.5).Key("f").Float(0.25f).Key("inf").Double(1.0 / 0.0).EndObject();
    EXPECT_EQ(w.Take(), R"({"ok":true,"list":[1,"x",{}],"n":0.5,"f":0.25,"inf":null})");
    // Reuses the same writer; a leftover item flag would give ",[2]".
    w.BeginArray().Int(2).EndArray();
    EXPECT_EQ(w.Take(), "[2]") << "no comma or state left over from the first value";
}

}  // namespace
}  // namespace engine
