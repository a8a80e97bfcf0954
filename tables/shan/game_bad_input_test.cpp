// Bad input: every push handler takes payloads with missing members, wrong types, unknown seats
// and pushes out of phase; it skips or logs and the table goes on.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/shan_test_rooms.h"
#include "tables/shan/shan_test_support.h"
#include "tables/common/catch_panel.h"

namespace game {
using namespace game::shan;
namespace {

using testing::Notify;
using testing::ShanTable;

const char* kEvents[] = {"state_countdown",
                         "gamestart",
                         "enter",
                         "bet",
                         "deal_cards",
                         "seecard",
                         "gamer_auto",
                         "deal_third_card",
                         "seethirdcard",
                         "banker_catch",
                         "push_banker_third_card",
                         "result",
                         "gameover",
                         "look",
                         "relogin",
                         "room_leave",
                         "preleave",
                         "preleave_cancel",
                         "send_all_emoji",
                         "bye",
                         "tein",
                         "jackpot",
                         "winner_result",
                         "push_card",
                         "prompt"};

// Each shape is tried for every event name, before a round and in the middle of one.
const char* kArgs[] = {
    "{}",  // no members at all
    "5",   // args of the wrong type
    "null",
    R"({"uid":7,"seat":"x","cards":"none","info":3,"deals":{"a":1},"state":12,"sec":"soon"})",
    R"({"uid":"ghost","seat":99,"bet":500,"info":[{"uid":"ghost","cards":[]}],"deals":[{"uid":"ghost","cards":[{},{}]}]})",
    R"({"room":{"gamers2":"many","seats":[1,2]},"gamers2":[{"uid":5}],"result":[{"uid":"ghost"}]})",
    R"({"cards":[{"number_rank":99,"suit_text":"stars"},{},{}],"card_info":{"count":"three"}})",
};

TEST(ShanTableBadInput, EveryHandlerSurvivesMalformedPayloads) {
    for (bool inRound : {false, true}) {
        ShanTable t;
        auto rec = ShanTable::Recording("round_player");
        t.UseRoom(rec[0]);
        t.Enter();
        if (inRound) t.PushUntil(rec, 1, "deal_cards");
        for (const char* e : kEvents) {
            for (const char* args : kArgs) {
                t.Push(Notify(e, args));
                t.Push(std::string("{\"e\":\"") + e + "\"}");           // no "args"
                t.Push(std::string("{\"e\":\"") + e + "\",\"args\":");  // not JSON at all
                t.Advance(0.1);
            }
        }
        t.Advance(10);
        EXPECT_NE(t.scene->Find("UiGame")->GetComponent<shan::Game>(), nullptr);
    }
}

TEST(ShanTableBadInput, PushesForStrangersAndOutOfPhaseAreSkippedWithTheirLogLines) {
    ShanTable t;
    auto rec = ShanTable::Recording("round_player");
    t.UseRoom(rec[0]);
    t.Enter();
    std::size_t at = t.PushUntil(rec, 1, "bet");
    engine::log::Capture capture;
    struct Case {
        std::string payload;
        std::string logLine;
    } cases[] = {
        {Notify("result", R"({"result":[{"uid":"player","status":"loser","total_amount":500}],"winner_result":[]})"),
         ""},
        {Notify("bet", R"({"uid":"ghost","bet":500,"bet_done":0})"),
         "Player ghost  is Null : Sequence contains no matching element"},
        {Notify("deal_third_card", R"({"deals":[{"uid":"ghost","cards":[{},{},{"number_value":3}]}]})"),
         "Player ghost  is Null : Sequence contains no matching element"},
        {Notify("room_leave", R"({"uid":"ghost"})"), "Leave player Id : ghost"},
        {Notify("seecard", R"({"uid":"ghost","seat":"9"})"),
         "Player ghost  is Null : Sequence contains no matching element"},
    };
    for (const Case& c : cases) {
        t.Push(c.payload);
        t.Advance(5);
        if (!c.logLine.empty()) {
            EXPECT_TRUE(capture.Contains(c.logLine)) << c.payload;
        }
    }
    // The round then goes on as recorded: the deal reaches every seat.
    t.PushUntil(rec, at, "deal_cards");
    t.Push(ShanTable::Only(rec, "deal_cards")[0]);
    t.Advance(5);
    EXPECT_EQ(t.game().myPlayer->PlacedCount(), 2);
    EXPECT_EQ(t.Seat("bot001")->PlacedCount(), 2);
}

TEST(ShanTableBadInput, ThirdCardForAPlayerNotInTheRoundIsIgnored) {
    ShanTable t;
    std::vector<testing::TestGamer> gamers{
        {.uid = "player"}, {.uid = "out", .inGame = false}, {.uid = "bank", .banker = true}};
    std::string room = testing::RoomJson(gamers, {"player", "out", "bank", "", "", "", "", ""}, "bank", 5000);
    t.UseRoom(testing::LookPush(room, "ready"));
    t.Enter();
    t.Push(testing::GameStartPush(room));
    t.Push(Notify(
        "deal_third_card",
        R"({"deals":[{"uid":"out","cards":[{"suit_text":"clubs","number_rank":1},{"suit_text":"clubs","number_rank":2},{"suit_text":"clubs","number_rank":3}]}]})"));
    t.Advance(5);
    Player* out = t.Seat("out");
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->PlacedCount(), 0);
    EXPECT_FALSE(out->holdCards[2].has_value());
}

}  // namespace
}  // namespace game
