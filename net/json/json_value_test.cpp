/*
 * Exercises the JSON value through its public interface: refused and accepted input, conversions,
 * lookups, iteration, ownership, writing back, and the whole-text integer parser. Nearly every
 * test takes the same path: it parses a literal text, asserts that the parse succeeded before
 * dereferencing the optional, and then questions the resulting tree. Tables of cases keep input
 * and expected answer side by side, and the failure message streams the case, so one broken row
 * can be found without a debugger. The tests share no state of their own.
 */
#include "net/json/json_value.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace net::json {
namespace {

// Builds `depth` empty arrays inside one another, so Nested(3) is "[[[]]]". The innermost array
// holds nothing yet still counts as a level, which makes the argument equal to the depth that
// `maxDepth` is compared with.
std::string Nested(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

TEST(JsonValueParse, RejectsEveryKindOfBadInputWithAMessage) {
    struct Case {
        const char* name;
        std::string text;
        // An empty initializer in a row keeps the default limits; only the last two rows tighten
        // one, so their failures come from that limit and not from the text, which is valid JSON.
        ParseLimits limits;
    };
    const Case cases[] = {
        {"empty", "", {}},
        {"not json", "hello", {}},
        {"trailing garbage", "[1,2]x", {}},
        {"missing value", "{\"a\":}", {}},
        {"unterminated", "{\"a\":\"b", {}},
        {"invalid utf-8 in a string", "{\"a\":\"\xff\"}", {}},
        {"invalid utf-8 in a key", "{\"\xc3\x28\":1}", {}},
        {"lone surrogate escape", "{\"a\":\"\\ud800\"}", {}},
        {"integer beyond 64 bits", "{\"a\":99999999999999999999}", {}},
        {"number beyond double", "{\"a\":1e400}", {}},
        {"deeper than the default limit", Nested(65), {}},
        {"deeper than a set limit", Nested(4), {.maxDepth = 3}},
        {"longer than the size limit", "{\"a\":\"0123456789\"}", {.maxBytes = 10}},
    };
    for (const Case& c : cases) {
        ParseError error;
        EXPECT_FALSE(JsonValue::Parse(c.text, &error, c.limits)) << c.name;
        // A refusal without a reason would leave the log with nothing to show, so each row also
        // demands a message. Its wording is left open here.
        EXPECT_FALSE(error.message.empty()) << c.name;
    }
}

TEST(JsonValueParse, AcceptsInputAtTheLimits) {
    // Together with the refusal of Nested(65) above, this fixes the default depth limit as
    // inclusive: 64 levels pass and 65 do not.
    EXPECT_TRUE(JsonValue::Parse(Nested(64)));
    EXPECT_TRUE(JsonValue::Parse(Nested(3), nullptr, {.maxDepth = 3}));
    const std::string tenBytes = "[\"123456\"]";
    // Guards the test itself: two brackets, two quotes and six digits make ten bytes. If the
    // literal were edited to another length, the next check would no longer sit exactly on the
    // limit.
    ASSERT_EQ(tenBytes.size(), 10u);
    EXPECT_TRUE(JsonValue::Parse(tenBytes, nullptr, {.maxBytes = 10}));
    // A parser sized for a small limit is not stuck with it.
    EXPECT_TRUE(JsonValue::Parse(Nested(40)));
}

TEST(JsonValueParse, ParseObjectRefusesOtherValues) {
    // All four texts are valid JSON, so the refusal comes from the kind of the value and not from
    // its syntax. The exact message tells the two reasons apart.
    for (const char* text : {"[1]", "\"text\"", "12", "null"}) {
        ParseError error;
        EXPECT_FALSE(JsonValue::ParseObject(text, &error)) << text;
        EXPECT_EQ(error.message, "JSON text is not an object") << text;
    }
    EXPECT_TRUE(JsonValue::ParseObject("{}"));
}

TEST(JsonValueConvert, MembersConvertAsDocumented) {
    // A fallback of -5 appears nowhere as a converted result in the table, so getting it back can
    // only mean that no conversion took place. With 0, the row for "0" would prove nothing.
    constexpr int32_t kFallback = -5;
    constexpr int32_t kMax32 = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin32 = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax64 = std::numeric_limits<int64_t>::max();
    struct Case {
        const char* json;  // the value of member "v"
        std::string text;
        int32_t asInt;
        int64_t asInt64;
        int boolean;  // 0 false, 1 true, -1 the fallback
    };
    // Each row is checked against four conversions at once. 3000000000 exceeds the 32-bit maximum
    // of 2147483647 and clamps there, but fits 64 bits unchanged. A bare 1.5 truncates to 1,
    // whereas the text "12.5" gives the fallback, because text must be a whole integer. The number
    // 1 is true, but the text "1" leaves the bool at its fallback.
    const Case cases[] = {
        {"\"abc\"", "abc", kFallback, kFallback, -1},
        {"12", "12", 12, 12, 1},
        {"0", "0", 0, 0, 0},
        {"1.5", "1.5", 1, 1, 1},
        {"-1.9", "-1.9", -1, -1, 1},
        {"1e2", "100", 100, 100, 1},
        {"true", "true", kFallback, kFallback, 1},
        {"false", "false", kFallback, kFallback, 0},
        {"\"42\"", "42", 42, 42, -1},
        {"\"+42\"", "+42", 42, 42, -1},
        {"\"-7\"", "-7", -7, -7, -1},
        {"\" 42\"", " 42", kFallback, kFallback, -1},
        {"\"12.5\"", "12.5", kFallback, kFallback, -1},
        {"\"0x10\"", "0x10", kFallback, kFallback, -1},
        {"\"\"", "", kFallback, kFallback, -1},
        {"3000000000", "3000000000", kMax32, 3000000000, 1},
        {"-3000000000", "-3000000000", kMin32, -3000000000, 1},
        {"1e300", "1e+300", kMax32, kMax64, 1},
        {"\"99999999999999999999\"", "99999999999999999999", kMax32, kMax64, -1},
        {"\"-99999999999999999999\"", "-99999999999999999999", kMin32, std::numeric_limits<int64_t>::min(), -1},
        {"18446744073709551615", "18446744073709551615", kMax32, kMax64, 1},
        {"\"TRUE\"", "TRUE", kFallback, kFallback, 1},
        {"\"False\"", "False", kFallback, kFallback, 0},
        {"\"1\"", "1", 1, 1, -1},
        {"null", "", kFallback, kFallback, -1},
        {"{\"a\":[1,\"x\"],\"b\":null}", "{\"a\":[1,\"x\"],\"b\":null}", kFallback, kFallback, -1},
        {"[]", "[]", kFallback, kFallback, -1},
        {"\"\xe1\x80\x99\xe1\x80\x84\xe1\x80\xba\"", "\xe1\x80\x99\xe1\x80\x84\xe1\x80\xba", kFallback, kFallback, -1},
    };
    for (const Case& c : cases) {
        // Wrapping the case as a member, for example {"v":12}, runs the conversion on a looked-up
        // value, the way handlers meet it.
        const std::string doc = std::string("{\"v\":") + c.json + "}";
        auto parsed = JsonValue::Parse(doc);
        ASSERT_TRUE(parsed) << doc;
        const JsonValue& v = (*parsed)["v"];
        EXPECT_EQ(v.AsText(), c.text) << c.json;
        EXPECT_EQ(v.AsInt(kFallback), c.asInt) << c.json;
        EXPECT_EQ(v.AsInt64(kFallback), c.asInt64) << c.json;
        // For -1 the answer has to follow whichever fallback is passed. Asking once with false and
        // once with true shows that; a single call could match by accident.
        if (c.boolean == -1) {
            EXPECT_FALSE(v.AsBool(false)) << c.json;
            EXPECT_TRUE(v.AsBool(true)) << c.json;
        } else {
            // The fallback passed is the opposite of the expected answer: for 1 it is false and
            // true must come back, for 0 it is true and false must come back. A conversion that
            // merely returned its fallback would fail.
            EXPECT_EQ(v.AsBool(c.boolean == 0), c.boolean == 1) << c.json;
        }
    }
}

TEST(JsonValueConvert, DoublesFromNumbersAndDecimalText) {
    struct Case {
        const char* json;
        double expected;
    };
    // 9 is the fallback and no row converts to it. Text must be a number to its last character, so
    // "2.5x" yields 9 and not 2.5, and true is not taken as 1.
    const Case cases[] = {{"1.25", 1.25},  {"-3", -3},  {"\"2.5\"", 2.5}, {"\"+2.5\"", 2.5},
                          {"\"2.5x\"", 9}, {"true", 9}, {"\"\"", 9},      {"{}", 9}};
    for (const Case& c : cases) {
        auto v = JsonValue::Parse(c.json);
        ASSERT_TRUE(v) << c.json;
        EXPECT_EQ(v->AsDouble(9), c.expected) << c.json;
    }
}

TEST(JsonValueLookup, ChainsThroughMissingMembersSafely) {
    auto v = JsonValue::Parse(R"({"args":{"uid":"u1","list":[1,2]},"n":5})");
    ASSERT_TRUE(v);
    EXPECT_EQ((*v)["args"]["uid"].AsText(), "u1");
    // The first lookup already fails; the two after it run on the missing value and return it
    // again, so the reference stays usable and every accessor below gives its default.
    const JsonValue& deep = (*v)["nothing"]["more"]["still"];
    EXPECT_FALSE(deep.Exists());
    EXPECT_EQ(deep.AsText(), "");
    EXPECT_EQ(deep.AsInt(), 0);
    EXPECT_EQ(deep.Size(), 0u);
    EXPECT_TRUE(deep.Items().empty());
    EXPECT_TRUE(deep.Members().empty());
    // Lookups on values of the wrong kind are missing too, never a crash.
    EXPECT_FALSE((*v)["n"]["x"].Exists());
    // An array asked for a key and, below, a string asked for an index: both are a kind mismatch,
    // and the answer is the same as for an absent member.
    EXPECT_FALSE((*v)["args"]["list"]["x"].Exists());
    EXPECT_FALSE((*v)["args"]["uid"].At(0).Exists());
    EXPECT_EQ((*v)["args"]["list"].At(1).AsInt(), 2);
    // The list has two elements, so index 1 is the last valid one and 2 is the first out of range.
    EXPECT_FALSE((*v)["args"]["list"].At(2).Exists());
}

TEST(JsonValueLookup, ExactAndCaseInsensitiveKeys) {
    auto v = JsonValue::Parse(R"({"Uid":"a","COINS":7,"dup":1,"DUP":2,"dup":3})");
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->Has("uid"));
    EXPECT_TRUE(v->Has("Uid"));
    EXPECT_TRUE(v->HasIgnoreCase("uid"));
    EXPECT_EQ(v->GetIgnoreCase("coins").AsInt(), 7);
    EXPECT_EQ(v->Get("dup").AsInt(), 3) << "last duplicate wins";
    EXPECT_EQ(v->Get("DUP").AsInt(), 2);
    // Without regard to case, "Dup" matches all three of dup=1, DUP=2 and dup=3, and the last in
    // document order gives 3. The exact lookup of "DUP" above sees only its own spelling and gives
    // 2.
    EXPECT_EQ(v->GetIgnoreCase("Dup").AsInt(), 3);
    // Only letter case is ignored; the trailing space counts as part of the key.
    EXPECT_FALSE(v->GetIgnoreCase("uid ").Exists());
}

TEST(JsonValueLookup, NullIsPresentButEmpty) {
    auto v = JsonValue::Parse(R"({"a":null})");
    ASSERT_TRUE(v);
    // A null member and an absent one both read as "", so code that must tell them apart has to
    // ask Has or IsNull.
    EXPECT_TRUE(v->Has("a"));
    EXPECT_TRUE((*v)["a"].IsNull());
    EXPECT_EQ((*v)["a"].AsText(), "");
    EXPECT_EQ((*v)["a"].ToJson(), "null");
}

TEST(JsonValueIterate, ArraysAndObjectsInDocumentOrder) {
    auto v = JsonValue::Parse(R"({"z":1,"a":[true,"x",null,{"k":2}],"m":{}})");
    ASSERT_TRUE(v);
    std::string keys;
    for (const JsonMember& m : v->Members()) keys += m.key + ",";
    // The keys are deliberately not in alphabetical order, so a container that sorted them would
    // give "a,m,z," and fail.
    EXPECT_EQ(keys, "z,a,m,");
    const auto& items = (*v)["a"].Items();
    // Must be an ASSERT: the lines below index up to items[3], which would be out of bounds if the
    // array were shorter.
    ASSERT_EQ(items.size(), 4u);
    EXPECT_TRUE(items[0].IsBool());
    EXPECT_TRUE(items[1].IsString());
    EXPECT_TRUE(items[2].IsNull());
    EXPECT_EQ(items[3]["k"].AsInt(), 2);
    EXPECT_TRUE((*v)["m"].IsObject());
    EXPECT_EQ((*v)["m"].Size(), 0u);
}

TEST(JsonValueOwnership, OutlivesTheTextItWasParsedFrom) {
    std::optional<JsonValue> kept;
    {
        std::string text = R"({"name":"a long enough name to live on the heap","n":[1,2,3]})";
        kept = JsonValue::Parse(text);
        // Overwrites the source while it is still alive, so a value that merely pointed into it
        // would now read as x characters.
        std::fill(text.begin(), text.end(), 'x');
        // Another parse reuses the parser's buffers.
        ASSERT_TRUE(JsonValue::Parse(R"({"other":"value value value value value value"})"));
    }
    ASSERT_TRUE(kept);
    // Copy first, then destroy the original: the checks below pass only if the copy has its own
    // strings and arrays.
    JsonValue copy = *kept;
    kept.reset();
    EXPECT_EQ(copy["name"].AsText(), "a long enough name to live on the heap");
    EXPECT_EQ(copy["n"].At(2).AsInt(), 3);
}

TEST(JsonValueToJson, WritesCompactTextThatParsesBackEqual) {
    const std::string text =
        R"({ "a" : [ 1, -2, 3.25, 18446744073709551615, true, false, null, "q\"\\\n\u0001" ], "b" : { "c" : {} }, "d":[] })";
    auto v = JsonValue::Parse(text);
    ASSERT_TRUE(v);
    const std::string compact = v->ToJson();
    EXPECT_EQ(compact, R"({"a":[1,-2,3.25,18446744073709551615,true,false,null,"q\"\\\n\u0001"],"b":{"c":{}},"d":[]})");
    auto again = JsonValue::Parse(compact);
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, *v);
}

TEST(JsonValueToJson, LargeAndIntegralDoublesParseBackEqual) {
    // Found by the fuzzer: a huge number with a fraction is a double whose shortest text is an
    // integer that may overflow the integer types when read back.
    for (const char* text : {"[-922337203685477555808.1873709551615]", "[1e300]", "[-9.2233720368547758e18]",
                             "[9.2233720368547758e18]", "[18446744073709551616.5]", "[-0.0]", "[1.5e-300]"}) {
        auto v = JsonValue::Parse(text);
        ASSERT_TRUE(v) << text;
        const std::string json = v->ToJson();
        auto again = JsonValue::Parse(json);
        ASSERT_TRUE(again) << text << " -> " << json;
        // The second parse may hold a number as another type than the first: -0.0 is a double, but
        // "0" reads back as an integer. The check relies on equality comparing numbers by value.
        EXPECT_EQ(*again, *v) << text << " -> " << json;
    }
}

TEST(ParseIntegerText, AcceptsWholeDecimalIntegersOnly) {
    struct Case {
        const char* text;
        std::optional<int64_t> expected;
    };
    // The last two rows sit on either side of the 64-bit maximum. The value one past it is refused
    // here, not clamped, unlike AsInt64 on a string member. Of "+-1", only one sign is allowed.
    const Case cases[] = {{"0", 0},
                          {"-12", -12},
                          {"+12", 12},
                          {"", std::nullopt},
                          {"-", std::nullopt},
                          {"+-1", std::nullopt},
                          {"1 ", std::nullopt},
                          {"1.0", std::nullopt},
                          {"9223372036854775807", std::numeric_limits<int64_t>::max()},
                          {"9223372036854775808", std::nullopt}};
    for (const Case& c : cases) EXPECT_EQ(ParseIntegerText(c.text), c.expected) << c.text;
}

}  // namespace
}  // namespace net::json
