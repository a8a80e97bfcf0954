// Bad input: every push handler of the BuGyi table takes payloads with missing members, wrong
// types, five-card lists that hold fewer or more cards, unknown seats and pushes out of phase; it
// skips or logs and the table goes on.
#include <gtest/gtest.h>

#include "engine/platform/log.h"
#include "tables/bugyi/bugyi_test_support.h"
#include "tables/bugyi/card_select_panel.h"
#include "tables/common/table_test_rooms.h"

namespace game::bugyi {
namespace {

using testing::BuGyiTable;
using testing::Notify;

const char* kEvents[] = {"state_countdown", "gamestart",   "enter",       "bet",          "deal_cards",
                         "seecard",         "gamer_auto",  "deal_third_card", "seethirdcard", "banker_catch",
                         "push_banker_third_card", "result", "gameover", "look", "relogin", "room_leave",
                         "preleave",        "preleave_cancel", "send_all_emoji", "bye", "tein", "jackpot",
                         "winner_result",   "push_card",   "prompt"};

std::string Cards(int n) {
    std::string list;
    for (int i = 0; i < n; ++i) list += (i ? "," : "") + testing::CardJson("spades", 1 + i % 13, 1 + i % 10);
    return "[" + list + "]";
}

// Each shape is tried for every event name, before a round and in the middle of one.
const std::vector<std::string> kArgs = {
    "{}",
    "5",
    "null",
    R"({"uid":7,"seat":"x","cards":"none","info":3,"deals":{"a":1},"state":12,"sec":"soon"})",
    R"({"uid":"ghost","seat":99,"bet":500,"info":[{"uid":"ghost","cards":[]}],"deals":[{"uid":"ghost","cards":[{},{}]}]})",
    R"({"room":{"gamers2":"many","seats":[1,2]},"gamers2":[{"uid":5}],"result":[{"uid":"ghost"}]})",
    // Hands of the wrong size for the local player and a bot, with ranks out of range.
    R"({"info":[{"uid":"player","cards":)" + Cards(3) + R"(,"card_info":{"bugyi_rank":99,"factor":8,"is_buu":true,"selected_cards":[{}]}},{"uid":"bot002","cards":)" +
        Cards(9) + R"(}],"deals":[{"uid":"player","cards":)" + Cards(7) + R"(}],"cards":)" + Cards(1) +
        R"(,"card_info":{"count":"three","bugyi_rank":-1}})",
    R"({"gamers2":[{"uid":"player","is_ingame":true,"cards":)" + Cards(2) + R"(},{"uid":"bot001","is_banker":true,"cards":)" +
        Cards(8) + R"(}],"seats":["player","bot001"],"state":"deal"})",
};

TEST(BuGyiTableBadInput, EveryHandlerSurvivesMalformedPayloads) {
    for (bool inRound : {false, true}) {
        BuGyiTable t;
        auto rec = BuGyiTable::Recording("round_player");
        t.UseRoom(rec[0]);
        t.Enter();
        if (inRound)
            for (std::size_t i = 1; BuGyiTable::EventOf(rec[i]) != "deal_cards"; ++i) t.Push(rec[i]);
        for (const char* e : kEvents) {
            for (const std::string& args : kArgs) {
                t.Push(Notify(e, args));
                t.Push(std::string("{\"e\":\"") + e + "\"}");
                t.Push(std::string("{\"e\":\"") + e + "\",\"args\":");
                t.Advance(0.1);
            }
        }
        t.Advance(12);
        BuGyiGame& g = t.game();
        // Whatever came, no seat holds more than five cards and the panel never more than five.
        for (Player* p : g.allPlayers) EXPECT_LE(p->PlacedCount(), 5) << p->State().PlayerUid;
        EXPECT_LE(g.cardSelectPanel->tmpCards.size(), 5u);
    }
}

/// A deal whose lists hold three or seven cards: the seat takes what there is (at most five), the
/// deal still runs its five laps, and the selection panel shows the cards there are.
TEST(BuGyiTableBadInput, DealListsOfTheWrongSizeAreTakenUpToFive) {
    struct Case {
        int mine, bot;
        std::size_t placedMine, placedBot;
    } cases[] = {{3, 7, 3, 5}, {0, 5, 0, 5}, {6, 1, 5, 1}};
    for (const Case& c : cases) {
        BuGyiTable t;
        auto rec = BuGyiTable::Recording("round_player");
        t.UseRoom(rec[0]);
        t.Enter();
        for (std::size_t i = 1; BuGyiTable::EventOf(rec[i]) != "deal_cards"; ++i) t.Push(rec[i]);
        std::string info = R"({"count":5,"bugyi_rank":3})";
        t.Push(Notify("deal_cards", R"({"info":[{"uid":"player","cards":)" + Cards(c.mine) + R"(,"card_info":)" + info +
                                        R"(},{"uid":"bot002","cards":)" + Cards(c.bot) + R"(,"card_info":)" + info + "}]}"));
        t.Advance(12);
        EXPECT_EQ(std::size_t(t.game().myPlayer->PlacedCount()), c.placedMine) << c.mine;
        EXPECT_EQ(std::size_t(t.Seat("bot002")->PlacedCount()), c.placedBot) << c.bot;
        EXPECT_EQ(t.game().round().dealRoundCount, 5);
        EXPECT_EQ(t.game().cardSelectPanel->tmpCards.size(), c.placedMine) << c.mine;
    }
}

TEST(BuGyiTableBadInput, PushesForStrangersAndOutOfPhaseAreSkippedAndTheRoundGoesOn) {
    BuGyiTable t;
    auto rec = BuGyiTable::Recording("round_player");
    t.UseRoom(rec[0]);
    t.Enter();
    std::size_t at = 1;
    for (; BuGyiTable::EventOf(rec[at]) != "bet"; ++at) t.Push(rec[at]);
    engine::log::Capture capture;
    const std::string cases[] = {
        Notify("result", R"({"result":[{"uid":"player","status":"loser","total_amount":500}],"winner_result":[]})"),
        Notify("deal_third_card", R"({"deals":[{"uid":"player","cards":)" + Cards(5) + "}]}"),
        Notify("push_banker_third_card", R"({"cards":)" + Cards(5) + "}"),
        Notify("bet", R"({"uid":"ghost","bet":500,"bet_done":0})"),
        Notify("seecard", R"({"uid":"ghost","seat":"9"})"),
        testing::Countdown("deal", 1),
    };
    for (const std::string& c : cases) {
        t.Push(c);
        t.Advance(3);
    }
    EXPECT_TRUE(capture.Contains("deal_third_card before the two-card deal: ignored."));
    EXPECT_TRUE(capture.Contains("Player ghost  is Null : Sequence contains no matching element"));
    for (; at < rec.size() && BuGyiTable::EventOf(rec[at]) != "result"; ++at) {
        t.Push(rec[at]);
        t.Advance(BuGyiTable::EventOf(rec[at]) == "deal_cards" ? 10 : 0.1);
    }
    EXPECT_EQ(t.game().myPlayer->PlacedCount(), 5);
    EXPECT_EQ(t.Seat("bot001")->PlacedCount(), 5);
}

}  // namespace
}  // namespace game::bugyi
