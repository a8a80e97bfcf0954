/*
 * Checks the JSON helpers for their results and for the exact log lines a failure leaves. Tests
 * that expect failures create a log capture first, then count and compare its lines. Inputs are
 * mostly small literals: valid objects for the member readers, broken or non-object texts for the
 * parsers, one of them carrying secrets that must not show up in the log.
 */
#include "core/json_parser.h"

#include <gtest/gtest.h>

#include "core/account_records.h"
#include "engine/platform/log.h"

namespace game {
namespace {

using net::json::JsonValue;

// Dereferences the result unchecked, so the text has to be a valid JSON object.
JsonValue Obj(const char* text) {
    return *JsonValue::ParseObject(text);
}

TEST(JsonParserTest, HelpersReadMembersAsTheGameDoes) {
    JsonValue data = Obj(R"({"s":"hi","n":7,"f":12.5,"ft":"12.5","neg":"-3","sp":" 42 ","big":"99999999999",
                             "o":{"a":1},"l":[1,2],"t":"TRUE","tf":"False","one":"1","b":true,"nul":null})");
    // Each row is one member read through all three helpers: "sp" keeps its spaces as text yet
    // trims to 42 as a number, and "b" is a JSON boolean whose text is true.
    struct Case {
        const char* name;
        std::string text;
        int32_t number;
        bool flag;
    } cases[] = {
        {"s", "hi", 0, false},
        {"n", "7", 7, false},
        {"f", "12.5", 0, false},
        {"ft", "12.5", 0, false},
        {"neg", "-3", -3, false},
        {"sp", " 42 ", 42, false},
        {"big", "99999999999", 0, false},
        {"o", R"({"a":1})", 0, false},
        {"l", "[1,2]", 0, false},
        {"t", "TRUE", 0, true},
        {"tf", "False", 0, false},
        {"one", "1", 1, false},
        {"b", "true", 0, true},
        {"nul", "", 0, false},
        {"missing", "", 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JsonParser::ParseString(data, c.name), c.text) << c.name;
        EXPECT_EQ(JsonParser::ParseInt(data, c.name), c.number) << c.name;
        EXPECT_EQ(JsonParser::ParseBool(data, c.name), c.flag) << c.name;
    }
    // Names are exact, as the object's indexer is.
    EXPECT_EQ(JsonParser::ParseString(data, "S"), "");
}

TEST(JsonParserTest, HelpersOnAnAbsentObjectGiveDefaults) {
    std::optional<JsonValue> none;
    EXPECT_EQ(JsonParser::ParseString(none, "a"), "");
    EXPECT_EQ(JsonParser::ParseInt(none, "a"), 0);
    EXPECT_FALSE(JsonParser::ParseBool(none, "a"));
    EXPECT_EQ(JsonParser::ParseInt(net::json::MissingValue(), "a"), 0);
    // A lookup yields a value even when there is no such member: ["c"] on the number 1 gives a
    // missing one, so the chain ends in "" instead of failing.
    EXPECT_EQ(JsonParser::ParseString(Obj(R"({"a":{"b":1}})")["a"]["b"]["c"], "d"), "");
}

TEST(JsonParserTest, ParseJObjectLogsBothLinesOnFailure) {
    // Valid JSON with another root, such as [1,2], fails as well, and so does the byte 0xff, which
    // is not UTF-8.
    for (const char* bad : {"", "not json", "[1,2]", "\"text\"", "{\"a\":1", "{\"a\":\"\xff\"}"}) {
        engine::log::Capture capture;
        EXPECT_FALSE(JsonParser::ParseJObject(bad)) << bad;
        ASSERT_EQ(capture.Lines().size(), 2u) << bad;
        EXPECT_TRUE(capture.Lines()[0].text.starts_with("Cannot parse Json : ")) << bad;
        // These inputs are short and hold no secret member, so ForLog returns them unchanged.
        EXPECT_EQ(capture.Lines()[1].text, std::string("Json String : ") + bad);
        EXPECT_EQ(capture.Lines()[0].level, engine::log::Level::Error);
    }
    EXPECT_TRUE(JsonParser::ParseJObject(R"({"a":1})"));
}

TEST(JsonParserTest, ParseObjectLogsBothLinesAndReturnsNoneOnFailure) {
    engine::log::Capture capture;
    EXPECT_FALSE(JsonParser::ParseObject<Token>("{oops"));
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(capture.Lines()[0].text.starts_with("Cannot deserialize the Json string : "));
    EXPECT_EQ(capture.Lines()[1].text, "Json String : {oops");
    // Without clearing, the count below would include the first failure's two lines.
    capture.Clear();
    EXPECT_FALSE(JsonParser::ParseExact<Token>("[]"));
    EXPECT_EQ(capture.Lines().size(), 2u);
}

TEST(JsonParserTest, AFailedParseNeverLogsAPasswordFromTheReply) {
    engine::log::Capture capture;
    // A registration reply cut short: not JSON, yet it carries the created user's password.
    const char* broken = R"({"status":"true","velmouser":{"user_id":"x","password":"hunter2","pin":77)";
    EXPECT_FALSE(JsonParser::ParseExact<RegisterResult>(broken));
    EXPECT_FALSE(JsonParser::ParseJObject(broken));
    ASSERT_EQ(capture.Lines().size(), 4u);
    for (const auto& line : capture.Lines()) {
        EXPECT_EQ(line.text.find("hunter2"), std::string::npos) << line.text;
        EXPECT_EQ(line.text.find("77"), std::string::npos) << line.text;
    }
    // 77 runs to the end of the text with no delimiter and is still replaced; the closing braces
    // are absent because the input has none.
    EXPECT_TRUE(
        capture.Contains(R"(Json String : {"status":"true","velmouser":{"user_id":"x","password":"***","pin":"***")"));
}

TEST(JsonParserTest, ALoggedPayloadIsCutOnACharacterBoundary) {
    std::string burmese;
    while (burmese.size() < JsonParser::kMaxLoggedPayload + 10) burmese += "\u1000";  // 3 bytes each
    // The text is 2058 bytes here. 2048 is not a multiple of 3, so the cut falls back to 2046,
    // which is 682 whole characters.
    std::string shown = JsonParser::ForLog(burmese);
    ASSERT_TRUE(shown.ends_with("..."));
    std::string kept = shown.substr(0, shown.size() - 3);
    EXPECT_LE(kept.size(), JsonParser::kMaxLoggedPayload);
    EXPECT_EQ(kept.size() % 3, 0u);
    EXPECT_EQ(JsonParser::ForLog("short"), "short");
}

TEST(JsonParserTest, CreateJsonObjectKeepsMemberOrder) {
    LoginRequest req;
    req.args.uid = "u";
    JsonValue v = JsonParser::CreateJsonObject(req);
    ASSERT_TRUE(v.IsObject());
    std::vector<std::string> keys;
    for (const auto& m : v.Members()) keys.push_back(m.key);
    // The order is compared too, so reordering the record's members would fail here.
    EXPECT_EQ(keys, (std::vector<std::string>{"seq", "f", "args"}));
    EXPECT_EQ(v["args"]["uid"].AsText(), "u");
}

}  // namespace
}  // namespace game
