#include "net/json/json_dom.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/json/json_record.h"

namespace net::json {
namespace {

// A document is read in place of a tree on the hot path, so every answer must be the tree's.

struct Card {
    int32_t suit = 0;
    int32_t rank = 0;
    static constexpr auto JsonFields() { return Fields(Field("suit", &Card::suit), Field("rank", &Card::rank)); }
    bool operator==(const Card&) const = default;
};

struct Seat {
    std::string uid;
    int64_t coins = -1;
    double rate = -1;
    bool banker = false;
    std::vector<Card> cards;
    std::optional<Card> best;
    std::vector<std::string> marks;
    RawJson extra;
    JsonValue any;
    static constexpr auto JsonFields() {
        return Fields(Field("uid", &Seat::uid), Field("coins", &Seat::coins), Field("rate", &Seat::rate),
                      Field("is_banker", &Seat::banker), Field("cards", &Seat::cards), Field("best", &Seat::best),
                      Field("marks", &Seat::marks), Field("extra", &Seat::extra), Field("any", &Seat::any));
    }
    bool operator==(const Seat&) const = default;
};

struct Look {
    std::string e = "unset";
    int32_t pot = 7;
    std::vector<Seat> seats;
    Seat own;
    static constexpr auto JsonFields() {
        return Fields(Field("e", &Look::e), Field("pot", &Look::pot), Field("seats", &Look::seats),
                      Field("own", &Look::own));
    }
    bool operator==(const Look&) const = default;
};

// Two fields whose keys differ only in case: a member may fill both.
struct Twins {
    std::string lower, upper;
    int32_t pot = -1;
    static constexpr auto JsonFields() {
        return Fields(Field("e", &Twins::lower), Field("E", &Twins::upper), Field("pot", &Twins::pot));
    }
    bool operator==(const Twins&) const = default;
};

// Texts that exercise the conversions, duplicates, case, nulls and wrong kinds.
const char* const kTexts[] = {
    R"({"e":"look","pot":1500,"seats":[{"uid":"u1","coins":2500,"rate":1.5,"is_banker":true,"cards":[{"suit":1,"rank":3}]}]})",
    R"({"E":"upper","POT":"42","Seats":[{"UID":7,"Coins":"9000000000","Rate":"2.25","Is_Banker":"TRUE"}]})",
    R"({"e":null,"pot":null,"seats":null,"own":null})",
    R"({"pot":-3000000000,"own":{"coins":1.9e30,"rate":"abc","is_banker":0,"best":{"suit":"2"}}})",
    R"({"pot":1425.9999,"own":{"coins":-1425.9,"is_banker":2}})",
    R"({"pot":18446744073709551615,"own":{"coins":18446744073709551615}})",
    R"({"e":"first","e":"second","pot":1,"pot":null})",
    R"({"e":"x","E":"y","Pot":3,"pot":4})",
    R"({"pot":4,"E":"y","e":"x","POT":5})",
    R"({"e":{"nested":[1,2,{"a":true}]},"pot":[1],"seats":{"0":{}}})",
    R"({"e":12.5,"own":{"uid":true,"extra":{"k":[1,"two",null]},"any":"text","marks":["a",1,null,{"b":2}]}})",
    R"({"own":{"cards":[{"suit":1},null,"bad",{"rank":"4"}],"best":null,"extra":null,"any":null}})",
    R"({"own":{"uid":"\u1000\u103a\ud83d\ude00","extra":"quoted \"text\"","any":[]}})",
    R"({"seats":[],"own":{}})",
    R"({})",
};

TEST(JsonDocument, RecordsReadAsFromTheTree) {
    JsonDocument doc;  // one document for all: each parse replaces the last
    for (const char* text : kTexts) {
        SCOPED_TRACE(text);
        auto tree = JsonValue::Parse(text);
        ASSERT_TRUE(tree);
        ASSERT_TRUE(doc.Parse(text));
        for (KeyMatch match : {KeyMatch::IgnoreCase, KeyMatch::Exact}) {
            Look fromTree, fromDoc;
            ASSERT_TRUE(ReadFrom(*tree, fromTree, match));
            ASSERT_TRUE(ReadFrom(doc.Root(), fromDoc, match));
            EXPECT_EQ(fromDoc, fromTree);
            Twins twinsFromTree, twinsFromDoc;
            ReadFrom(*tree, twinsFromTree, match);
            ReadFrom(doc.Root(), twinsFromDoc, match);
            EXPECT_EQ(twinsFromDoc, twinsFromTree);
        }
        EXPECT_EQ(doc.Root().ToValue(), *tree);
        EXPECT_EQ(doc.Root().ToValue().ToJson(), tree->ToJson());
    }
}

TEST(JsonDocument, ScalarsConvertAsTheTreeDoes) {
    const char* const values[] = {"0",
                                  "-7",
                                  "42",
                                  "1.5",
                                  "-1425.9",
                                  "1e300",
                                  "2147483648",
                                  "-9e18",
                                  "18446744073709551615",
                                  "true",
                                  "false",
                                  "null",
                                  "\"\"",
                                  "\"42\"",
                                  "\"-7\"",
                                  "\"+3\"",
                                  "\"1.5\"",
                                  "\"TRUE\"",
                                  "\"abc\"",
                                  "\"99999999999999999999\"",
                                  "[]",
                                  "[1,\"a\"]",
                                  "{}",
                                  "{\"a\":1}",
                                  R"({"k\"ey":[{"a":null,"a":-0.0},[],"\u00e9\n",18446744073709551615,1.5e3,true],"b":{}})"};
    JsonDocument doc;
    for (const char* v : values) {
        SCOPED_TRACE(v);
        auto tree = JsonValue::Parse(v);
        ASSERT_TRUE(tree);
        ASSERT_TRUE(doc.Parse(v));
        const DomValue d = doc.Root();
        EXPECT_EQ(d.Type(), tree->Type());
        EXPECT_EQ(d.Size(), tree->Size());
        EXPECT_EQ(d.AsText(), tree->AsText());
        EXPECT_EQ(d.StringView(), tree->StringView());
        for (int32_t fallback : {0, 1, -5}) {
            EXPECT_EQ(d.AsInt(fallback), tree->AsInt(fallback));
            EXPECT_EQ(d.AsInt64(fallback), tree->AsInt64(fallback));
            EXPECT_EQ(d.AsDouble(fallback), tree->AsDouble(fallback));
        }
        for (bool fallback : {false, true}) EXPECT_EQ(d.AsBool(fallback), tree->AsBool(fallback));
    }
}

TEST(JsonDocument, LookupsAndWalks) {
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"({"a":1,"B":[10,20,30],"a":2,"b":"x"})"));
    const DomValue root = doc.Root();
    EXPECT_EQ(root["a"].AsInt(), 2);  // the last duplicate wins
    EXPECT_EQ(root.GetIgnoreCase("b").AsText(), "x");
    EXPECT_EQ(root["B"].Size(), 3u);
    EXPECT_FALSE(root["missing"].Exists());
    EXPECT_FALSE(root["a"]["deeper"]["still"].Exists());  // lookups on a non-object are missing
    EXPECT_EQ(root["missing"].AsInt(9), 9);

    std::vector<std::string> keys;
    auto members = root.Members();
    while (members.Next()) keys.emplace_back(members.Key());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "B", "a", "b"}));
    EXPECT_FALSE(members.Next());  // a finished walk stays finished

    std::vector<int> items;
    for (auto it = root["B"].Items(); it.Next();) items.push_back(it.Value().AsInt());
    EXPECT_EQ(items, (std::vector<int>{10, 20, 30}));
    EXPECT_FALSE(root["a"].Items().Next());
    EXPECT_FALSE(root["B"].Members().Next());
    EXPECT_FALSE(DomValue().Members().Next());
}

TEST(JsonDocument, FailsAsTheTreeParseDoes) {
    struct Case {
        std::string text;
        ParseLimits limits;
    };
    const Case cases[] = {
        {"{\"a\":", {}},
        {"not json", {}},
        {"\"\xff\"", {}},
        {"[[[1]]]", {.maxDepth = 2}},
        {"[1,2,3]", {.maxBytes = 4}},
        {"{}", {.maxDepth = 0}},
        {"[1e400]", {}},
    };
    JsonDocument doc;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParseError treeError, docError;
        EXPECT_FALSE(JsonValue::Parse(c.text, &treeError, c.limits));
        ASSERT_TRUE(doc.Parse("{\"before\":1}"));
        EXPECT_FALSE(doc.Parse(c.text, &docError, c.limits));
        EXPECT_EQ(docError.message, treeError.message);
        EXPECT_FALSE(doc.Root().Exists());  // no view of the previous text survives a failed parse
    }
    // The limits can change between parses of one document.
    EXPECT_FALSE(doc.Parse("[[[[1]]]]", nullptr, {.maxDepth = 2}));
    EXPECT_TRUE(doc.Parse("[[[[1]]]]"));
    EXPECT_EQ(doc.Root().ToValue().ToJson(), "[[[[1]]]]");
}

// After a text larger than what a parser keeps, the next ordinary one gets a fresh parser: both
// must still read right, in either order.
TEST(JsonDocument, ReadsRightAcrossAHugeText) {
    std::string huge = "[";
    for (int i = 0; i < 80000; ++i) huge += std::to_string(i) + ",";
    huge += "\"end\"]";
    JsonDocument doc;
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(doc.Parse(huge));
        EXPECT_EQ(doc.Root().Size(), 80001u);
        ASSERT_TRUE(doc.Parse(R"({"a":[1,2]})"));
        EXPECT_EQ(doc.Root()["a"].Size(), 2u);
        auto tree = JsonValue::Parse(huge);
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->At(80000).AsText(), "end");
        EXPECT_EQ(JsonValue::Parse("[7]")->At(0).AsInt(), 7);
    }
}

// A kept parse answers as the document did, after the document has parsed other texts; a padded
// parse reads only its text, whatever follows it.
TEST(JsonTape, KeepsWhatTheDocumentParsed) {
    JsonDocument doc;
    std::vector<JsonTape> kept;
    std::vector<std::string> expected;
    for (const char* text : kTexts) {
        // Followed by bytes that would change the parse if they were read as part of it.
        std::string buffer = std::string(text) + "],\"x\":{[" + std::string(JsonDocument::kPadding, '"');
        ASSERT_TRUE(doc.ParsePadded(std::string_view(buffer).substr(0, std::strlen(text)))) << text;
        expected.push_back(JsonValue::Parse(text)->ToJson());
        EXPECT_EQ(doc.Root().ToValue().ToJson(), expected.back());
        doc.Keep(kept.emplace_back());
    }
    ASSERT_TRUE(doc.Parse(R"({"overwritten":[1,2,3]})"));
    for (std::size_t i = 0; i < kept.size(); ++i) {
        SCOPED_TRACE(kTexts[i]);
        EXPECT_EQ(kept[i].Root().ToValue().ToJson(), expected[i]);
        Look fromTape, fromTree;
        ReadFrom(kept[i].Root(), fromTape);
        ReadFrom(*JsonValue::Parse(kTexts[i]), fromTree);
        EXPECT_EQ(fromTape, fromTree);
    }
    // Copies own their block; a moved-from tape and a failed parse's keep are empty.
    JsonTape copy = kept[0];
    JsonTape moved = std::move(kept[0]);
    EXPECT_TRUE(kept[0].Empty());
    EXPECT_FALSE(kept[0].Root().Exists());
    kept[1] = copy;
    EXPECT_EQ(kept[1].Root().ToValue().ToJson(), expected[0]);
    EXPECT_EQ(moved.Root().ToValue().ToJson(), expected[0]);
    EXPECT_FALSE(doc.Parse("{\"a\":"));
    doc.Keep(copy);
    EXPECT_TRUE(copy.Empty());
}

// A tape reused for a larger text, then a smaller one, holds each whole.
TEST(JsonTape, ReusesItsBlockAcrossSizes) {
    std::string big = "[";
    for (int i = 0; i < 3000; ++i) big += "{\"k\":\"value " + std::to_string(i) + "\"},";
    big += "\"end\"]";
    const std::string small = R"(["a","b"])";
    JsonDocument doc;
    JsonTape tape;
    for (const std::string* text : std::vector<const std::string*>{&small, &big, &small, &big}) {
        ASSERT_TRUE(doc.Parse(*text, nullptr, {.maxBytes = 1 << 20}));
        doc.Keep(tape);
        ASSERT_TRUE(doc.Parse("[0]"));
        EXPECT_EQ(tape.Root().ToValue().ToJson(), JsonValue::Parse(*text, nullptr, {.maxBytes = 1 << 20})->ToJson());
    }
}

// Blocks given up by tapes are taken by later keeps: a block that held a larger parse serves a
// smaller one, and a tape that needs more than any block given up gets its own.
TEST(JsonTape, ABlockGivenUpServesTheNextKeepWhole) {
    std::string big = "[";
    for (int i = 0; i < 400; ++i) big += "{\"k\":\"value " + std::to_string(i) + "\"},";
    big += "\"end\"]";
    const std::string small = R"({"a":[1,"b"]})";
    const ParseLimits limits{.maxBytes = 1 << 20};
    JsonDocument doc;
    for (bool bigFirst : {true, false}) {
        const std::string& first = bigFirst ? big : small;
        const std::string& second = bigFirst ? small : big;
        std::vector<JsonTape> tapes(8);
        for (JsonTape& tape : tapes) {
            ASSERT_TRUE(doc.Parse(first, nullptr, limits));
            doc.Keep(tape);
        }
        tapes.clear();  // all eight given up
        std::vector<JsonTape> again(10);
        for (JsonTape& tape : again) {
            ASSERT_TRUE(doc.Parse(second, nullptr, limits));
            doc.Keep(tape);
        }
        ASSERT_TRUE(doc.Parse("[0]"));
        for (const JsonTape& tape : again)
            EXPECT_EQ(tape.Root().ToValue().ToJson(), JsonValue::Parse(second, nullptr, limits)->ToJson());
    }
}

// Blocks kept given up never outnumber the tapes alive at once, however the texts' sizes vary: one
// tape at a time, each text larger than the last, leaves one block behind, not one per text.
TEST(JsonTape, GivenUpBlocksDoNotPileUpAsTextsGrow) {
    std::thread([] {
        JsonDocument doc;
        std::string text = "[";
        std::size_t lastBlock = 0;
        for (int i = 0; i < 60; ++i) {
            text += "\"item " + std::to_string(i) + "\",";
            ASSERT_TRUE(doc.Parse(text + "0]"));
            {
                JsonTape tape;
                doc.Keep(tape);
            }
            const std::size_t held = JsonTape::BytesGivenUp();
            EXPECT_GE(held, lastBlock) << "after text " << i;  // the last block is kept
            EXPECT_LE(held, 2 * text.size() * 8) << "after text " << i;  // and only that one
            lastBlock = held;
        }
    }).join();
}

// A tape that outlives its thread's given-up blocks (a thread_local made before them, destroyed
// after them at the thread's exit) frees its block itself.
TEST(JsonTape, OutlivesItsThreadsGivenUpBlocks) {
    std::thread([] {
        thread_local JsonTape early;
        JsonDocument doc;
        ASSERT_TRUE(doc.Parse(R"({"a":"b"})"));
        doc.Keep(early);
        JsonTape given;
        doc.Keep(given);
    }).join();
    // And a tape destroyed on another thread than the one that kept it.
    JsonDocument doc;
    ASSERT_TRUE(doc.Parse(R"(["x"])"));
    auto tape = std::make_unique<JsonTape>();
    doc.Keep(*tape);
    std::thread([&] { tape.reset(); }).join();
    JsonTape next;
    doc.Keep(next);
    EXPECT_EQ(next.Root().ToValue().ToJson(), R"(["x"])");
}

}  // namespace
}  // namespace net::json
