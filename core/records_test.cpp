// Records read from payloads shaped as the server sends them, and the edge cases that broke
// readers before: numbers where text is declared, text where numbers are, missing lists,
// differing letter case.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "core/account_records.h"
#include "core/json_parser.h"
#include "core/push_records.h"
#include "core/table_records.h"
#include "engine/platform/log.h"

namespace game {
namespace {

constexpr const char* kLoginReply = R"({"seq":0,"err":0,"ret":{
  "token":{"uid":"u1001","pin":884422113377},
  "profile":{"uid":"u1001","name":"\u1019\u1004\u103a\u1038","avatar":"3","coins":"1500"},
  "cmds":{"fastsignup":{"a":1},"signup":true,"login":"x","games":true,"logout":false},
  "room":{"id":5,"type":"shan"}}})";

TEST(AccountRecordsTest, LoginReplyReadsTokenProfileAndKeepsRoomRaw) {
    auto r = JsonParser::ParseObject<LoginResult>(kLoginReply);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Err, 0);
    ASSERT_TRUE(r->Ret);
    // Ret and Token can each be absent, so both are asserted before the lines below reach through
    // them; the profile, by contrast, is a plain member of Ret.
    ASSERT_TRUE(r->Ret->Token);
    EXPECT_EQ(r->Ret->Token->Uid, "u1001");
    EXPECT_EQ(r->Ret->Token->Pin, 884422113377);
    // Here the compiler turns the escapes into characters, while in the payload the JSON reader
    // did, so the comparison checks the decoding.
    EXPECT_EQ(r->Ret->Profile.Name, "\u1019\u1004\u103a\u1038");
    EXPECT_EQ(r->Ret->Profile.Avatar, "3");
    EXPECT_EQ(r->Ret->Profile.Coins, "1500");
    // The object under "fastsignup" and the text under "login" do not stop the reading of the
    // flags around them.
    EXPECT_TRUE(r->Ret->Cmds.Games);
    // The room is kept as JSON text and not read into members. The payload writes this object
    // without spaces, so the expected text has none either.
    EXPECT_EQ(r->Ret->Room.text, R"({"id":5,"type":"shan"})");
}

TEST(AccountRecordsTest, RpcRetErrorCarriesTheMessageAndNoLogin) {
    const char* payload = R"({"seq":3,"err":1,"ret":"Wrong password"})";
    auto r = JsonParser::ParseObject<LoginResult>(payload);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Err, 1);
    EXPECT_FALSE(r->Ret);  // "ret" is text: nothing is read as a login
    // RpcErrorMessage wants an "err" other than 0 and a "ret" that is text. This payload has both;
    // the login reply checked next has neither, as its "err" is 0 and its "ret" an object.
    EXPECT_EQ(RpcErrorMessage(payload), "Wrong password");
    EXPECT_FALSE(RpcErrorMessage(kLoginReply));
}

// The kind of "ret" decides, not the value of "err": 444 with the number 12, or with no "ret" at
// all, gives no view, although the lenient reader could turn 12 into text. Keys match in any
// letter case, and "444" sent as text reads as 444.
TEST(AccountRecordsTest, LobbyErrorViewTakesOnlyTextRet) {
    struct Case {
        const char* payload;
        bool isError;
        int32_t err;
        const char* ret;
    } cases[] = {
        {R"({"err":444,"ret":"Not enough coins"})", true, 444, "Not enough coins"},
        {R"({"ERR":444,"Ret":"case differs"})", true, 444, "case differs"},
        {R"({"err":"444","ret":"numeric text"})", true, 444, "numeric text"},
        {kLoginReply, false, 0, ""},
        {R"({"err":444,"ret":12})", false, 0, ""},
        {R"({"err":444})", false, 0, ""},
        {"[]", false, 0, ""},
    };
    for (const Case& c : cases) {
        auto view = ReadErrCallBack(c.payload);
        ASSERT_EQ(view.has_value(), c.isError) << c.payload;
        // Rows that expect no view have nothing to compare, so their `err` and `ret` columns are
        // not looked at.
        if (view) {
            EXPECT_EQ(view->Err, c.err) << c.payload;
            EXPECT_EQ(view->Ret, c.ret) << c.payload;
        }
    }
}

// The login reply sends the same two members as text. Both forms must end as the same strings, so
// code that uses a profile need not know which one was sent.
TEST(AccountRecordsTest, ProfileCoinsSentAsANumberReadAsItsText) {
    auto p = JsonParser::ParseObject<Profile>(R"({"coins":1500,"avatar":7})");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Coins, "1500");
    EXPECT_EQ(p->Avatar, "7");
}

TEST(AccountRecordsTest, LenientReadersIgnoreLetterCaseExactReadersDoNot) {
    // All three keys differ from the declared ones in letter case, so one payload separates the
    // two readers: the lenient one fills the record, the exact one leaves it at its defaults.
    const char* shouted = R"({"STATUS":"false","Message":"taken","VelmoUser":{"user_id":"x"}})";
    auto lenient = JsonParser::ParseObject<RegisterResult>(shouted);
    ASSERT_TRUE(lenient);
    EXPECT_EQ(lenient->status, "false");
    EXPECT_EQ(lenient->message, "taken");

    auto exact = JsonParser::ParseExact<RegisterResult>(shouted);
    ASSERT_TRUE(exact);  // valid JSON: the read succeeds and matches nothing
    EXPECT_EQ(exact->status, "");
    EXPECT_EQ(exact->message, "");
    EXPECT_EQ(exact->velmouser.user_id, "");

    // The keys now match exactly, including the nested ones, so the exact reader fills the record.
    // The capital letter in "False" belongs to a value, which neither reader changes.
    auto exactOk = JsonParser::ParseExact<RegisterResult>(
        R"({"status":"False","message":"m","velmouser":{"user_id":"x","balance":25,"_id":"id9"}})");
    ASSERT_TRUE(exactOk);
    EXPECT_EQ(exactOk->status, "False");  // not "false": the caller's exact comparison keeps it
    EXPECT_EQ(exactOk->velmouser.balance, 25);
    EXPECT_EQ(exactOk->velmouser._id, "id9");
}

TEST(AccountRecordsTest, StartUpRecordsLeaveMissingMembersEmpty) {
    auto v =
        JsonParser::ParseObject<GetAppVersionResult>(R"({"_id":"a","version":"1.0.3","file_url":"https://x/y.apk"})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->version, "1.0.3");
    // A member that was not sent is an empty string and no failure, so a caller has to test for ""
    // itself. The second payload shows the other case, a build number sent as 12 and read as "12".
    EXPECT_EQ(v->build_number, "");
    auto n = JsonParser::ParseObject<GetAppVersionResult>(R"({"build_number":12})");
    EXPECT_EQ(n->build_number, "12");
}

TEST(AccountRecordsTest, RequestsAreWrittenInDeclarationOrderWithEveryMember) {
    // Three members are set. The others are written with their defaults, which are empty for the
    // nickname, agent and phone but real text for the three bank members, so leaving those unset
    // still sends something.
    RegisterRequest reg;
    reg.user_id = "newbie";
    reg.avatar = "2";
    reg.password = "pw";
    EXPECT_EQ(JsonParser::Write(reg),
              R"({"user_id":"newbie","avatar":"2","nickname":"","password":"pw","agent_id":"","phone":"",)"
              R"("bank_name":"velmo","bank_account_name":"velmo user","bank_account_no":"velmo"})");
    // The braces fill the members by position, so reordering the members of the record would put
    // values under the wrong keys without a compile error. The comparison of the whole text
    // catches that, and a change of the key order too.
    EXPECT_EQ(JsonParser::Write(ChangePasswordRequest{"u", "o", "n"}),
              R"({"user_id":"u","old_password":"o","new_password":"n"})");
    EXPECT_EQ(JsonParser::Write(CashRequest{"u", "deposit", "5000"}),
              R"({"user_id":"u","type":"deposit","amount":"5000"})");
}

// A full table whose two gamers differ on purpose: the first sends "coins" as a number and has
// cards, a card summary and a result, while the second sends "coins" as text and leaves those
// members out. "seats" has three entries although "seats_count" is 8; the reader does not compare
// the two.
constexpr const char* kLookPayload = R"({"uid":"u1","e":"look","args":{
  "id":311,"match_id":"m-77","type":"shan5000","name":"Room 311","casino":1,
  "options":{"max_seats":8,"deal_countdown":6,"deal_third_card_countdown":5,"banker_deal_third_card_countdown":4,
             "ante":5000,"rake_percent":2.5,"no_color":[1,"x"],"raise_multiple":true},
  "seats_count":8,"seats_taken":2,"gamers_count":2,
  "gamers2":[
    {"uid":"u1","name":"Ko Ko","avatar":"4","is_ingame":true,"coins":120000,"is_banker":false,"bet_amount":"500",
     "bet_amount_done":"500","cards":[{"id":3,"suit_text":"hearts","number_rank":14,"number_value":1}],
     "card_info":{"count":2,"total_number_value":7,"factor":2,"is_auto":false},
     "result":{"winner":true,"factor":2},"is_bet":true,"is_cardseen":false},
    {"uid":"b9","name":"Banker","avatar":"1","coins":"900000","is_banker":true}],
  "seats":["u1","","b9"],"banker":"b9","pot":250000,"tein_count":3,"state":"bet"}})";

TEST(TableRecordsTest, LookPayloadFillsRoomGamersCardsAndOptions) {
    auto look = JsonParser::ParseObject<RoomLook>(kLookPayload);
    ASSERT_TRUE(look);
    // Refers into `look`, so it is valid only as long as that optional keeps its value.
    const RoomLookArgs& a = look->Args;
    EXPECT_EQ(look->E, "look");
    EXPECT_EQ(a.Id, 311);
    EXPECT_EQ(a.MatchId, "m-77");
    EXPECT_EQ(a.Options.Ante, 5000);
    EXPECT_EQ(a.Options.DealCountdown, 6);
    EXPECT_DOUBLE_EQ(a.Options.RakePercent, 2.5);
    // The list mixes a number with a text, which no typed list could hold, so the member keeps the
    // JSON text as it stands.
    EXPECT_EQ(a.Options.NoColor.text, R"([1,"x"])");
    // The list arrives under the key "gamers2", not "gamers". The size is asserted first because
    // the lines below index both entries.
    ASSERT_EQ(a.Gamers.size(), 2u);
    EXPECT_EQ(a.Gamers[0].Coins, "120000");  // a number where text is declared
    EXPECT_EQ(a.Gamers[1].Coins, "900000");
    EXPECT_TRUE(a.Gamers[1].IsBanker);
    ASSERT_EQ(a.Gamers[0].Cards.size(), 1u);
    EXPECT_EQ(a.Gamers[0].Cards[0].NumberRank, 14);  // rewritten only by the picture lookup
    EXPECT_EQ(a.Gamers[0].CardsInfo.Factor, 2);
    EXPECT_TRUE(a.Gamers[0].Result.IsWinner);
    // The empty seat stays in the list as "". Dropping it would move "b9" from index 2 to index 1
    // and so to another seat.
    EXPECT_EQ(a.Seats, (std::vector<std::string>{"u1", "", "b9"}));
    EXPECT_EQ(a.Pot, 250000);
    EXPECT_EQ(a.TeinCount, 3);
    EXPECT_EQ(a.CurrentGameState, "bet");
}

TEST(TableRecordsTest, LookWithoutStateOrGamersLeavesThemEmpty) {
    auto look = JsonParser::ParseObject<RoomLook>(R"({"e":"look","args":{"id":1,"banker":"b"}})");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->Args.CurrentGameState, "");
    EXPECT_TRUE(look->Args.Gamers.empty());
    // In this push the room lies one level deeper, under "args" and then "room", and its missing
    // list must come out empty in the same way.
    auto start = JsonParser::ParseObject<GameStart>(R"({"e":"gamestart","args":{"room":{"id":2,"pot":10}}})");
    ASSERT_TRUE(start);
    EXPECT_TRUE(start->Args.Room.Gamers.empty());
    EXPECT_EQ(start->Args.Room.Pot, 10);
}

// The records declare the seat differently: SeeCardData keeps it as text, BetResult and
// CommonResult as a number. The server's form may be either, so 3 becomes "3" in the first and "4"
// becomes 4 in the others.
TEST(TableRecordsTest, SeatIsAcceptedAsTextOrNumberWhereverItIsSent) {
    struct Case {
        const char* payload;
        const char* seeCardSeat;
    } seeCases[] = {
        {R"({"args":{"seat":"3"}})", "3"},
        {R"({"args":{"seat":3}})", "3"},
        {R"({"args":{}})", ""},
    };
    for (const Case& c : seeCases) {
        auto r = JsonParser::ParseObject<SeeCardData>(c.payload);
        ASSERT_TRUE(r) << c.payload;
        EXPECT_EQ(r->Args.Seat, c.seeCardSeat) << c.payload;
    }
    // Text that is no number reads as 0 and does not fail the record, so a caller cannot tell
    // "four" from a seat sent as 0. A number written with a fraction of zero, 4.0, still reads as
    // 4.
    struct NumCase {
        const char* payload;
        int32_t seat;
    } betCases[] = {
        {R"({"args":{"seat":4,"bet":500,"bet_done":1500}})", 4},
        {R"({"args":{"seat":"4"}})", 4},
        {R"({"args":{"seat":"four"}})", 0},
        {R"({"args":{"seat":4.0}})", 4},
    };
    for (const NumCase& c : betCases) {
        auto r = JsonParser::ParseObject<BetResult>(c.payload);
        ASSERT_TRUE(r) << c.payload;
        EXPECT_EQ(r->Args.Seat, c.seat) << c.payload;
    }
    auto take = JsonParser::ParseObject<CommonResult>(R"({"e":"takeseat","args":{"seat":"6","room_type":"bugyi100"}})");
    EXPECT_EQ(take->Args.Seat, 6);
    EXPECT_EQ(take->Args.Room_type, "bugyi100");
}

TEST(TableRecordsTest, DealPushesCarryEachSeatsCards) {
    auto deal = JsonParser::ParseObject<CardData>(R"({"uid":"u1","e":"deal_cards","args":{"info":[
        {"seat":1,"uid":"u1","cards":[{"suit_text":"spades","number_rank":13},{"suit_text":"clubs","number_rank":1}],
         "card_info":{"count":2,"total_number_value":1,"factor":1}},
        {"seat":2,"uid":"b9","cards":[{},{}],"card_info":{"count":2,"is_auto":true}}]}})");
    ASSERT_TRUE(deal);
    ASSERT_EQ(deal->Args.Info.size(), 2u);
    // Two lists can carry the hands: this push fills "info" and leaves Deals empty, while the
    // third-card push below uses "deals". Code that handles both events has to look in the right
    // one.
    EXPECT_TRUE(deal->Args.Deals.empty());
    EXPECT_EQ(deal->Args.Info[0].Cards[0].SuitText, "spades");
    EXPECT_TRUE(deal->Args.Info[1].CardsInfo.IsAuto);
    // A Shan hand without the BuGyi members reads as false, 0 and empty lists.
    const CardsInfo& shan = deal->Args.Info[0].CardsInfo;
    EXPECT_FALSE(shan.IsBuu);
    EXPECT_EQ(shan.BugyiRank, 0);
    EXPECT_TRUE(shan.SelectedCards.empty());
    EXPECT_TRUE(shan.CompareCards.empty());

    auto third = JsonParser::ParseObject<CardData>(
        R"({"e":"deal_third_card","args":{"deals":[{"uid":"u1","cards":[{},{},{"number_rank":14,"suit_text":"hearts"}]}]}})");
    ASSERT_TRUE(third);
    ASSERT_EQ(third->Args.Deals.size(), 1u);
    // The new card is at index 2 because the two empty objects before it still count as cards. A
    // reader that skipped empty objects would leave this list with a single entry.
    EXPECT_EQ(third->Args.Deals[0].Cards[2].NumberRank, 14);
}

TEST(TableRecordsTest, ResultCatchAndTigerDragonRecords) {
    auto result = JsonParser::ParseObject<RoundResult>(R"({"e":"result","args":{
        "result":[{"uid":"u1","seat":1,"status":"loser","bet_amount":500,"total_amount":-500}],
        "winner_result":[{"uid":"u2","seat":"2","status":"winner","bet_amount":1000,"total_amount":4294968296}]}})");
    ASSERT_TRUE(result);
    // A loss arrives as a negative total, so the member has to be signed.
    EXPECT_EQ(result->Args.Result[0].TotalAmount, -500);
    EXPECT_EQ(result->Args.WinnerResult[0].Seat, 2);
    // The value is 2^32 + 1000, so its low 32 bits are 1000; a 32-bit member could not hold it.
    EXPECT_EQ(result->Args.WinnerResult[0].TotalAmount, 4294968296);  // 64-bit: the tables take the low 32 bits

    auto cat = JsonParser::ParseObject<BankerCatchResult>(
        R"({"e":"banker_catch","args":{"seat":3,"uid":"u3","is_banker_winner":true,"amount":900}})");
    ASSERT_TRUE(cat);
    // This record calls its member Arg, though the key in the payload is "args" as elsewhere.
    EXPECT_TRUE(cat->Arg.IsBankerWin);
    EXPECT_EQ(cat->Arg.Uid, "u3");

    auto tg = JsonParser::ParseObject<TGResultArgs>(R"({"e":"result","args":{
        "tiger":{"id":52,"number_symbol":"K","suit_text":"spades"},"dragon":{"id":1},"tiger_win":1,"same_suit":0,
        "result_list":[{"uid":"u1","is_win":true,"total_win":2000,"seat":1}]}})");
    ASSERT_TRUE(tg);
    EXPECT_EQ(tg->Args.Tiger.Id, 52);
    // The win flag is sent as the number 1, not as true, and is compared as a number; "is_win" in
    // the list below it is a real boolean.
    EXPECT_EQ(tg->Args.TigerWin, 1);
    EXPECT_EQ(tg->Args.ResultList[0].TotalWin, 2000);

    auto tgBet =
        JsonParser::ParseObject<TGBetResult>(R"({"e":"tigerdragonbet","args":{"seat":2,"bet":500,"type":"samesuit"}})");
    EXPECT_EQ(tgBet->Args.BetType, "samesuit");
}

// The differing keys are placed at three depths: the top level, inside "args", and inside an
// element of the gamers list. Ignoring letter case must therefore hold for nested records as well.
TEST(TableRecordsTest, LenientKeysIgnoreLetterCase) {
    auto look = JsonParser::ParseObject<RoomLook>(
        R"({"E":"look","ARGS":{"Match_ID":"m1","Gamers2":[{"UID":"x"}],"State":"deal"}})");
    ASSERT_TRUE(look);
    EXPECT_EQ(look->E, "look");
    EXPECT_EQ(look->Args.MatchId, "m1");
    ASSERT_EQ(look->Args.Gamers.size(), 1u);
    EXPECT_EQ(look->Args.Gamers[0].Uid, "x");
    EXPECT_EQ(look->Args.CurrentGameState, "deal");
}

TEST(PushRecordsTest, JackpotCoinAcceptsNumbersAndNumericText) {
    // ReadJackpotCoin goes over the payload twice: first for the declared members, then for the
    // keys that end in "_status". The plain "status" lacks the underscore, so it is not kept.
    auto p = ReadJackpotCoin(SocketArgs{
        R"({"jackpot":"1250000","same_suit_price":5000,"different_suit_price":"1000","shan_status":1,"slot_status":"0",
            "tiger_dragon_status":1,"bugyi_status":"1","status":1})"});
    ASSERT_TRUE(p);
    EXPECT_EQ(p->jackpot, 1250000);
    EXPECT_EQ(p->different_suit_price, 1000);
    EXPECT_EQ(p->Status("bugyi_status"), 1);
    // A flag sent as "0" is present with the value 0, which differs from a key that was not sent:
    // that gives nullopt, as for "dice_status".
    EXPECT_EQ(p->Status("slot_status"), 0);
    EXPECT_EQ(p->Status("status"), std::nullopt);  // no game's key
    EXPECT_EQ(p->Status("dice_status"), std::nullopt);
    EXPECT_FALSE(ReadJackpotCoin(SocketArgs{R"(["jackpot",1])"}));
    auto huge = JsonParser::ParseObject<CoinsPush>(R"({"coins":99999999999})");
    EXPECT_EQ(huge->coins, INT32_MAX);  // 32-bit money: clamped, never wrapped
}

// A named push is read once: from the connection's parse of it when it made one, else from its
// text; a payload that is no object is logged once either way.
TEST(PushRecordsTest, ANamedPushIsReadFromTheConnectionsParseOrItsText) {
    const struct {
        const char* payload;
        std::optional<int32_t> coins;
    } cases[] = {{R"({"coins":"12500"})", 12500}, {R"({"coins":99999999999})", INT32_MAX}, {"[1]", std::nullopt}};
    for (const auto& c : cases) {
        // Named here and not built inside the call, so that the strings last through both passes
        // over the view.
        const std::vector<std::string> texts{c.payload};
        net::json::JsonDocument doc;
        net::json::JsonTape tape;
        // All three payloads are valid JSON, "[1]" included, so its refusal below is due to it not
        // being an object.
        ASSERT_TRUE(doc.Parse(c.payload));
        doc.Keep(tape);
        for (const net::json::DomValue& parsed : {net::json::DomValue(), tape.Root()}) {
            engine::log::Capture log;
            // With the default value ReadPush parses the text; with the tape's root it checks that
            // the root is an object and reads the record from it. 99999999999 must end as
            // INT32_MAX on both ways.
            std::optional<CoinsPush> push = ReadPush<CoinsPush>(SocketArgs::View(texts, parsed));
            EXPECT_EQ(push.has_value(), c.coins.has_value()) << c.payload;
            if (push && c.coins) EXPECT_EQ(push->coins, *c.coins) << c.payload;
            const auto failures = std::count_if(log.Lines().begin(), log.Lines().end(), [](const auto& l) {
                return l.text.find("Cannot deserialize the Json string") != std::string::npos;
            });
            // A refused payload must log exactly one line: none would hide the bad push, and two
            // would mean that it was reported twice.
            EXPECT_EQ(failures, c.coins ? 0 : 1) << c.payload;
        }
    }
}

TEST(GameStartInternalTest, IsBuiltFromGamersBankerAndSeats) {
    // Takes the gamers, the banker's id and the seats, in that order. The room id and tein count
    // are not passed, so the checks below expect their defaults, "" and 0.
    GameStartInternal g({Gamer{.Uid = "a"}, Gamer{.Uid = "b"}}, "b", {"a", "b"});
    EXPECT_EQ(g.Gamers.size(), 2u);
    EXPECT_EQ(g.BankerId, "b");
    EXPECT_EQ(g.Seats[1], "b");
    EXPECT_EQ(g.RoomId, "");
    EXPECT_EQ(g.TeinCount, 0);
}

}  // namespace
}  // namespace game
