// Pushes the table must survive: missing members, wrong types, unknown players, card ids out of
// range, a history that is not a list, pushes out of phase. Nothing crashes, the round goes on,
// and the result's failures are logged as the table's own lines.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "tables/tiger_dragon/tg_player.h"
#include "tables/tiger_dragon/tg_test_support.h"

namespace game::tiger_dragon {
namespace {

using testing::Notify;
using testing::RoomArgs;
using testing::TGTable;

struct Entered {
    Entered() {
        t.UseRoom(Notify("look", RoomArgs({{.uid = "player"}}, {"player"}, "ready")));
        t.Enter();
        room = RoomArgs({{.uid = "player"}, {.uid = "bot1"}}, {"player", "bot1"});
        t.Push(Notify("gamestart", R"({"room":)" + room + R"(,"history":[]})"));
        t.Push(Notify("state_countdown", R"({"state":"bet","sec":12})"));
    }
    TGTable t;
    std::string room;
};

TEST(TigerDragonBadInput, EveryPushSurvivesBrokenPayloadsAndTheRoundGoesOn) {
    const char* events[] = {"state_countdown", "gamestart", "bet", "tigerdragonbet", "result", "gameover",
                            "look", "enter", "relogin", "winner_result", "jackpot", "send_all_emoji",
                            "room_leave", "preleave", "preleave_cancel", "bye", "prompt", "no_such_event"};
    const char* bodies[] = {"null", "1", "\"text\"", "[]", "{}", R"({"uid":7,"bet":"x","type":[],"sec":"s"})",
                            R"({"room":5,"history":{"a":1}})", R"({"room":{"gamers2":"x","seats":3},"history":"Tiger"})",
                            R"({"tiger":{"id":"x"},"dragon":[],"result_list":{}})",
                            R"({"tiger":{"id":99},"dragon":{"id":-5},"tiger_win":1,"result_list":[{"uid":"ghost","is_win":true,"total_win":5}]})",
                            R"({"gamer":{"uid":""},"uid":"ghost","emoji":"","jackpot":"many","gamers_count":"1"})"};
    Entered e;
    for (const char* ev : events)
        for (const char* body : bodies) e.t.Push(Notify(ev, body));
    for (const char* raw : {"", "not json", "[]", "{\"e\":5}", "{\"e\":\"result\"}", "{\"e\":\"bet\",\"args\":null}"})
        e.t.Push(raw);
    e.t.Advance(4);
    // The table still plays a round from clean pushes.
    e.t.Push(Notify("gamestart", R"({"room":)" + e.room + R"(,"history":["Dragon"]})"));
    e.t.Push(Notify("state_countdown", R"({"state":"bet","sec":12})"));
    e.t.Push(Notify("tigerdragonbet", R"({"uid":"bot1","bet":500,"type":"dragon"})"));
    e.t.Advance(0.6);
    EXPECT_EQ(e.t.game().dragonBetChipsList.size(), 1u);
    EXPECT_TRUE(e.t.game().history[0]->Find("Dragon")->activeSelf());
    ASSERT_NE(e.t.Seat("bot1"), nullptr);
    EXPECT_EQ(e.t.Seat("bot1")->BetCoin(), 500);
}

TEST(TigerDragonBadInput, TheResultsFailuresAreLoggedAndStopWhereTheyShould) {
    // A payload that is not an object never gets past the dispatcher (it has no "e"), so only
    // these failures of the result can arrive.
    struct Case {
        const char* name;
        std::string payload;
        const char* logged;
        bool goesOn;  ///< the highlights and seats are still handled
    } cases[] = {
        {"no args", R"({"uid":"player","e":"result"})", "resultArgs.Args is null.", false},
        {"args not an object", R"({"uid":"player","e":"result","args":[1]})", "resultArgs.Args is null.", false},
        {"no tiger card", Notify("result", R"({"dragon":{"id":3},"tiger_win":1,"result_list":[]})"),
         "Tiger card details are missing.", true},
        {"no dragon card", Notify("result", R"({"tiger":{"id":3},"tiger_win":1,"result_list":[]})"),
         "Dragon card details are missing.", true},
    };
    for (const Case& c : cases) {
        Entered e;
        engine::log::Capture log;
        e.t.game().OnNotify(c.payload);
        EXPECT_TRUE(log.ContainsPart(c.logged)) << c.name;
        EXPECT_EQ(e.t.Shown("Highlights/tigerWinColor"), c.goesOn) << c.name;
    }
}

TEST(TigerDragonBadInput, PushesAboutPlayersWithoutASeatAreSkipped) {
    Entered e;
    TGGame& g = e.t.game();
    e.t.Push(Notify("tigerdragonbet", R"({"uid":"ghost","bet":500,"type":"tiger"})"));
    e.t.Push(Notify("preleave", R"({"uid":"ghost"})"));
    e.t.Push(Notify("send_all_emoji", R"({"uid":"ghost","emoji":"smile"})"));
    e.t.Push(Notify("room_leave", R"({"uid":"ghost"})"));
    e.t.Push(Notify("result", R"({"tiger":{"id":1},"dragon":{"id":2},"dragon_win":1,"result_list":[{"uid":"ghost","is_win":true,"total_win":900},{"uid":"bot1","is_win":true,"total_win":100}]})"));
    EXPECT_EQ(e.t.ChipsOnTable(), 0);
    EXPECT_EQ(g.curPlayers.size(), 2u);
    EXPECT_EQ(e.t.Seat("bot1")->PlayerCoin(), 10000 + 100);
}

}  // namespace
}  // namespace game::tiger_dragon
