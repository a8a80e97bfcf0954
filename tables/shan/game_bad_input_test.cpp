// Bad input: every push handler takes payloads with missing members, wrong types, unknown seats
// and pushes out of phase; it skips or logs and the table goes on.
#include <gtest/gtest.h>

#include <utility>

#include "engine/platform/log.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/panels.h"
#include "tables/common/table_test_rooms.h"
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

/// Plays the recorded round from `from` to its end at fast-mode pacing, betting 500 through the
/// bet panel; returns the commands sent and the local seat's coins at the end.
std::pair<std::vector<std::string>, int32_t> PlayRound(ShanTable& t, const std::vector<std::string>& rec,
                                                       std::size_t from) {
    t.ClearSent();
    for (std::size_t at = from; at < rec.size(); ++at) {
        t.Push(rec[at]);
        BetPanelController* panel = t.game().betPanel;
        if (panel && panel->node()->activeSelf()) {
            t.runtime.RunFrame();
            panel->IncreaseBetAmount(500);
            panel->OnClickBet();
        }
        if (t.game().dragCardPanel->IsOpen()) t.game().dragCardPanel->HideDragCards();
        t.Advance(3.0);
    }
    t.Advance(10);
    return {t.Commands(), t.game().myPlayer->PlayerCoin()};
}

TEST(ShanTableBadInput, EveryHandlerSurvivesMalformedPayloadsAndTheNextRoundPlaysCleanly) {
    const auto rec = ShanTable::Recording("round_player");
    // The same round on a table that saw no bad input.
    std::pair<std::vector<std::string>, int32_t> clean;
    {
        ShanTable t;
        t.UseRoom(rec[0]);
        t.Enter();
        clean = PlayRound(t, rec, 1);
        ASSERT_FALSE(clean.first.empty());
    }
    for (bool inRound : {false, true}) {
        ShanTable t;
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
        // The server's "look" answer puts the table right; the next round then plays as on a
        // table that never saw the bad input.
        t.Push(rec[0]);
        t.Advance(1);
        EXPECT_EQ(PlayRound(t, rec, 1), clean) << (inRound ? "in a round" : "before a round");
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
    EXPECT_FALSE(out->State().holdCards[2].has_value());
}

}  // namespace
}  // namespace game
