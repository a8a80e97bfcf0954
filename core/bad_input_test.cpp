// Every reader of a server payload, fed mutated copies of a realistic payload: members missing,
// of the wrong type, huge numbers, deep nesting, invalid UTF-8, truncated text. A reader must
// never crash; when the text is not a JSON object it logs its line and yields none, otherwise it
// yields a record and ignores what it cannot read.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/account_records.h"
#include "core/card_records.h"
#include "core/json_parser.h"
#include "core/notify_router.h"
#include "core/push_records.h"
#include "core/table_records.h"
#include "engine/platform/log.h"

namespace game {
namespace {

using net::json::JsonMember;
using net::json::JsonValue;

// Marks where a bad token will go. The quotes belong to it because it is searched for in
// serialized JSON, where the string value appears quoted; ForEachMutation inserts the same text
// without them.
constexpr const char* kHole = "\"@@HOLE@@\"";

// Balanced nested arrays: a depth of 2 gives "[[]]".
std::string DeepNesting(int depth) {
    return std::string(depth, '[') + std::string(depth, ']');
}

// Raw JSON texts, quotes included, that are spliced in unescaped. This allows content a serializer
// might not write, such as broken UTF-8 or numbers no integer type holds.
const std::vector<std::string>& BadTokens() {
    static const std::vector<std::string> tokens = {
        "\"x\"",
        "\"\"",
        "-1",
        "4294967296",
        "18446744073709551615",
        "-9223372036854775809",
        "1e400",
        "-1e400",
        "1.5",
        "true",
        "null",
        "[]",
        "{}",
        R"([{"a":[1,{"b":null}]}])",
        DeepNesting(80),
        DeepNesting(40),
        "\"\xff\xfe\"",
        "\"\xc0\xaf\"",
        "\"\\ud800\"",
        "\"\\u0000\"",
        "\"\xe1\x80\"",
    };
    return tokens;
}

// Calls `emit` with `v` rebuilt so that one member (at any depth) is the hole, or is removed.
void ForEachMutation(const JsonValue& v, const std::function<void(const JsonValue&)>& emit) {
    if (v.IsObject()) {
        const auto& members = v.Members();
        for (std::size_t i = 0; i < members.size(); ++i) {
            // Copies the object with member i replaced, or left out when there is no replacement.
            // The other members keep their order and values, so each mutation has a single defect.
            auto rebuilt = [&](std::optional<JsonValue> replacement) {
                JsonValue::Object copy;
                for (std::size_t j = 0; j < members.size(); ++j) {
                    if (j != i)
                        copy.push_back(members[j]);
                    else if (replacement)
                        copy.push_back({members[j].key, *replacement});
                }
                return JsonValue(std::move(copy));
            };
            emit(rebuilt(JsonValue(std::string("@@HOLE@@"))));
            emit(rebuilt(std::nullopt));
            // Recursion mutates inside the member, and the wrapping callback puts each inner
            // result back into this object, so emit receives a whole tree at every depth. For
            // {"a":{"b":1}} the results are a as the hole, a removed, b as the hole and b removed.
            ForEachMutation(members[i].value, [&](const JsonValue& inner) { emit(rebuilt(inner)); });
        }
    } else if (v.IsArray()) {
        const auto& items = v.Items();
        // Only the first two elements are entered, which limits the number of texts. Elements are
        // not replaced themselves, only members found inside them, so an array of plain values
        // such as [1] yields nothing.
        for (std::size_t i = 0; i < items.size() && i < 2; ++i) {
            ForEachMutation(items[i], [&](const JsonValue& inner) {
                JsonValue::Array copy = items;
                copy[i] = inner;
                emit(JsonValue(std::move(copy)));
            });
        }
    }
}

// Turns one sample into many texts. Each member gives one text per bad token plus one with the
// member removed, then come the truncated and wrapped forms of the whole sample. {"coins":5} gives
// 21 + 1 for its member, 2 truncations (at 0 and 7 of its 11 bytes) and 4 fixed texts, 28 in all.
std::vector<std::string> Mutations(const std::string& sample) {
    std::vector<std::string> out;
    auto tree = JsonValue::ParseObject(sample);
    EXPECT_TRUE(tree) << "sample is not JSON: " << sample;
    // An empty list also fails the size check in the calling test, so a broken sample cannot pass
    // by testing nothing.
    if (!tree) return out;
    ForEachMutation(*tree, [&](const JsonValue& m) {
        std::string text = m.ToJson();
        std::size_t at = text.find(kHole);
        // No hole means the member was removed, so there is nothing to substitute and the text is
        // used once as it is.
        if (at == std::string::npos) {
            out.push_back(text);
            return;
        }
        for (const std::string& bad : BadTokens()) {
            std::string t = text;
            // The hole is replaced together with its quotes, so the token becomes a bare value:
            // {"coins":"@@HOLE@@"} turns into {"coins":-1}.
            t.replace(at, std::string_view(kHole).size(), bad);
            out.push_back(std::move(t));
        }
    });
    // Cuts start at 0, which includes the empty text, and stop short of the full length, so the
    // intact sample is never added here.
    for (std::size_t cut = 0; cut < sample.size(); cut += 7) out.push_back(sample.substr(0, cut));
    // Nesting this deep would exhaust the stack of a parser that recurses without a limit. The
    // next text puts milder nesting inside an object.
    out.push_back(DeepNesting(100000));
    out.push_back("{\"a\":" + DeepNesting(70) + "}");
    out.push_back(sample + "\xff");
    // The three bytes are the UTF-8 byte order mark.
    out.push_back(std::string("\xef\xbb\xbf") + sample);
    return out;
}

using Reader = std::function<bool(const std::string&)>;  // true when it yielded something

// Wraps JsonParser::ParseObject for one record type and reduces its result to whether a record
// came out, so readers of different types fit in one table.
template <class T>
Reader Lenient() {
    return [](const std::string& text) { return JsonParser::ParseObject<T>(text).has_value(); };
}
// The same wrapper around ParseExact, for the record that is read through that entry point.
template <class T>
Reader Exact() {
    return [](const std::string& text) { return JsonParser::ParseExact<T>(text).has_value(); };
}

// One reader with a payload it normally accepts. The sample must be a JSON object, or Mutations
// has nothing to work on; the name identifies the reader in failure messages.
struct Case {
    const char* name;
    Reader read;
    std::string sample;
};

const std::vector<Case>& Cases() {
    // The errCallBack and rpc_ret readers may find nothing to return even in a valid object, so
    // their result is forced to true; for them the test checks survival and logging only.
    static const std::vector<Case> cases = {
        {"LoginResult", Lenient<LoginResult>(),
         R"({"seq":0,"err":0,"ret":{"token":{"uid":"u1","pin":5},"profile":{"uid":"u1","name":"n","avatar":"3","coins":"15"},"cmds":{"games":true},"room":{"x":1}}})"},
        {"RegisterResult", Exact<RegisterResult>(),
         R"({"status":"true","message":"ok","velmouser":{"user_id":"u","balance":3,"_id":"i"}})"},
        {"CashResult", Lenient<CashResult>(),
         R"({"status":"true","message":"m","deposit":"1","withdraw":"2","balance":"3"})"},
        {"GetAppVersionResult", Lenient<GetAppVersionResult>(),
         R"({"_id":"a","file_url":"u","version":"1","build_number":"7"})"},
        {"GetServerStatusResult", Lenient<GetServerStatusResult>(),
         R"({"_id":"a","status":"normal","description":"d"})"},
        {"JsonResponse", Lenient<lobby_manager::JsonResponse>(), R"({"status":200,"message":"shan","room_id":12})"},
        {"CommonResult", Lenient<CommonResult>(),
         R"({"uid":"u","e":"takeseat","args":{"state":"bet","room_type":"shan","sec":5,"seat":2,"room":{"id":1},"gamer":{"uid":"g"}}})"},
        {"BetResult", Lenient<BetResult>(), R"({"e":"bet","args":{"seat":1,"uid":"u","bet":500,"bet_done":500}})"},
        {"RoundResult", Lenient<RoundResult>(),
         R"({"e":"result","args":{"result":[{"uid":"u","seat":1,"status":"loser","bet_amount":5,"total_amount":-5}],"winner_result":[]}})"},
        {"BankerCatchResult", Lenient<BankerCatchResult>(),
         R"({"e":"banker_catch","args":{"seat":1,"uid":"u","is_banker_winner":true,"amount":3}})"},
        {"EnterResult", Lenient<EnterResult>(),
         R"({"e":"enter","args":{"gamer":{"uid":"u","coins":"5","cards":[{"id":1}]},"seat":3}})"},
        {"SeeCardData", Lenient<SeeCardData>(),
         R"({"e":"seecard","args":{"seat":"2","uid":"u","cards":[{"suit_text":"hearts","number_rank":14}],"card_info":{"count":2,"factor":2}}})"},
        {"GameStart", Lenient<GameStart>(),
         R"({"e":"gamestart","args":{"room":{"id":1,"gamers2":[{"uid":"a","result":{"winner":true}}],"seats":["a"],"banker":"a","pot":9,"options":{"ante":5}},"seats":[1],"history":["tiger"]}})"},
        {"RoomLook", Lenient<RoomLook>(),
         R"({"e":"look","args":{"id":1,"match_id":"m","gamers2":[{"uid":"a","card_info":{"selected_cards":[{}],"maximum_rank":{"rank":3}}}],"state":"deal","tein_count":2}})"},
        {"TGResultArgs", Lenient<TGResultArgs>(),
         R"({"e":"result","args":{"tiger":{"id":5},"dragon":{"id":9},"tiger_win":1,"result_list":[{"uid":"u","is_win":true,"total_win":4,"seat":1}]}})"},
        {"TGBetResult", Lenient<TGBetResult>(), R"({"e":"bet","args":{"seat":1,"uid":"u","bet":100,"type":"tiger"}})"},
        {"CardData", Lenient<CardData>(),
         R"({"e":"deal_cards","args":{"info":[{"seat":1,"uid":"u","cards":[{"id":1,"suit_text":"clubs","number_rank":1}],"card_info":{"count":2}}],"deals":[]}})"},
        {"JackpotCoinPush", Lenient<JackpotCoinPush>(), R"({"jackpot":"5","same_suit_price":1,"bugyi_status":"1"})"},
        {"WinJackpotPush", Lenient<WinJackpotPush>(), R"({"uid":"u","coins":5,"nickname":"n"})"},
        {"CoinsPush", Lenient<CoinsPush>(), R"({"coins":5})"},
        {"errCallBack", [](const std::string& t) { return ReadErrCallBack(t).has_value() || true; },
         R"({"err":444,"ret":"msg"})"},
        {"rpc_ret message", [](const std::string& t) { return RpcErrorMessage(t).has_value() || true; },
         R"({"err":1,"ret":"msg"})"},
        {"notify dispatch",
         [](const std::string& t) {
             // A new router for each text keeps handlers from piling up. The handler parses the
             // payload again, so both the dispatch and the record reader meet the bad input.
             NotifyRouter router;
             router.Handle("look", [](std::string_view payload, const NotifyData&) {
                 (void)JsonParser::ParseObject<RoomLook>(payload);
             });
             router.Dispatch(t);
             return true;
         },
         R"({"uid":"u","e":"look","args":{"id":1}})"},
    };
    return cases;
}

TEST(BadInputTest, EveryReaderSurvivesMutatedPayloadsAndLogsWhatItCannotParse) {
    std::size_t total = 0, objects = 0;
    for (const Case& c : Cases()) {
        std::vector<std::string> texts = Mutations(c.sample);
        total += texts.size();
        // A lower bound that catches a sample whose mutations have collapsed. Being an ASSERT, it
        // ends the whole test at the first such case.
        ASSERT_GT(texts.size(), 20u) << c.name;
        for (const std::string& text : texts) {
            // A capture for each text, so a line logged for an earlier one cannot satisfy the
            // checks below.
            engine::log::Capture capture;
            bool yielded = c.read(text);
            // The plain JSON parser decides which outcome to expect: if it accepts the text as an
            // object, the reader must yield; if not, the reader must have logged.
            bool isObject = JsonValue::ParseObject(text).has_value();
            if (isObject) {
                ++objects;
                // The text is shortened in the message because the deepest one is 200000
                // characters long.
                EXPECT_TRUE(yielded) << c.name << ": " << text.substr(0, 200);
            } else {
                // Either opening line is accepted, since the readers do not share one wording; the
                // line carrying the text itself is required from them all.
                EXPECT_TRUE(capture.ContainsPart("Cannot deserialize the Json string : ") ||
                            capture.ContainsPart("Cannot parse Json : "))
                    << c.name << ": " << text.substr(0, 200);
                EXPECT_TRUE(capture.ContainsPart("Json String : ")) << c.name;
            }
        }
    }
    // Both kinds must be well represented, or the test checks less than it claims.
    EXPECT_GT(objects, 1000u);
    EXPECT_GT(total - objects, 1000u);
}

// Puts wrong types and good values side by side in one payload, to show that a bad member neither
// stops the parse nor disturbs its neighbours.
TEST(BadInputTest, WrongTypedMembersKeepTheirDefaultsAndTheRestIsRead) {
    auto look = JsonParser::ParseObject<RoomLook>(
        R"({"e":"look","args":{"id":"abc","match_id":{"x":1},"gamers2":"none","seats":{"0":"a"},"pot":1e300,
            "tein_count":[3],"state":"bet","options":"x","cards":7}})");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->Args.Id, 0);
    EXPECT_EQ(look->Args.MatchId, R"({"x":1})");  // text members take any value as its JSON text
    EXPECT_TRUE(look->Args.Gamers.empty());
    EXPECT_TRUE(look->Args.Seats.empty());
    // 1e300 is far above the int64_t range and is clamped to its maximum instead of falling back
    // to 0.
    EXPECT_EQ(look->Args.Pot, INT64_MAX);
    // A one-element array is not unwrapped: [3] leaves the default, not 3.
    EXPECT_EQ(look->Args.TeinCount, 0);
    // This member comes after several bad ones in the text, so it shows that reading went on past
    // them.
    EXPECT_EQ(look->Args.CurrentGameState, "bet");
    EXPECT_EQ(look->Args.Options.Ante, 0);
}

}  // namespace
}  // namespace game
