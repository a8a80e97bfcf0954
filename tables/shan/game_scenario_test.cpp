// Scenario tests of the Shan table: recorded and written push sequences go through the in-process
// socket on the virtual clock; the tests check seats, panels, the commands sent and the times.
#include <gtest/gtest.h>

#include <algorithm>

#include "core/game_data.h"
#include "core/json_parser.h"
#include "engine/platform/preferences.h"
#include "effects/move_chip.h"
#include "effects/scroll_info.h"
#include "engine/platform/log.h"
#include "engine/ui/graphics.h"
#include "text/converter.h"
#include "tables/shan/drag_panel.h"
#include "tables/shan/panels.h"
#include "tables/common/table_test_rooms.h"
#include "tables/shan/shan_test_support.h"
#include "tables/common/catch_panel.h"

namespace game {
using namespace game::shan;
namespace {

using testing::CardJson;
using testing::Countdown;
using testing::GameStartPush;
using testing::InfoJson;
using testing::LookPush;
using testing::Notify;
using testing::RoomJson;
using testing::ShanTable;
using testing::TestGamer;

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

/// The recorded round up to (not including) `until`, with the local player's bet of 500 placed
/// through the bet panel when its countdown comes.
struct RecordedRound {
    explicit RecordedRound(const char* name) : rec(ShanTable::Recording(name)) {
        t.UseRoom(rec[0]);
        t.Enter();
    }
    void PlayUntil(std::string_view until) {
        while (at < rec.size() && ShanTable::EventOf(rec[at]) != until) {
            t.Push(rec[at]);
            BetPanelController* panel = t.game().betPanel;
            if (panel && panel->node()->activeSelf()) {
                t.runtime.RunFrame();  // the panel shows and resets itself
                panel->IncreaseBetAmount(500);
                panel->OnClickBet();
            }
            // Fast-mode pacing, and room for the deal and result sequences to finish.
            std::string e = ShanTable::EventOf(rec[at]);
            t.Advance(e == "deal_cards"                                         ? 5.0
                      : e == "deal_third_card" || e == "push_banker_third_card" ? 3.0
                      : e == "result"                                           ? 8.0
                                                                                : 0.1);
            ++at;
        }
    }
    void PushNext() { t.Push(rec[at++]); }
    std::vector<std::string> rec;
    ShanTable t;
    std::size_t at = 1;
};

TEST(ShanTableScenario, EnteringAloneSendsReadyWithoutLookAndShowsTheGamersCoins) {
    ShanTable t;
    t.UseRoom(ShanTable::Recording("round_player")[0]);
    t.Enter();
    EXPECT_EQ(t.Commands(), (std::vector<std::string>{"jackpotcoin", "ready"}));
    EXPECT_EQ(t.game().myPlayer->PlayerCoin(), 15000);
    EXPECT_EQ(t.game().myPlayer->BetCoin(), 0);
    EXPECT_TRUE(t.game().round().IsGameSetupFinish);
}

TEST(ShanTableScenario, BeforeTheFirstGameStartTheLocalSeatShowsItsRoomFigureAndALeaveWritesItBack) {
    // Alone, or with one other while the round's "gamestart" has not come: the local seat shows its
    // own entry's coins (not the first gamer's, not a blank 0), and that is the figure a leave
    // before the start hands to the lobby.
    struct Case {
        const char* what;
        std::vector<TestGamer> gamers;
        std::vector<std::string> seats;
    } cases[] = {
        {"alone", {{.uid = "player", .coins = 34567}}, {"player", "", "", "", "", "", "", ""}},
        {"with the banker", {{.uid = "bank", .banker = true, .coins = 80000}, {.uid = "player", .coins = 34567}},
         {"bank", "player", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        ShanTable t;
        t.UseRoom(LookPush(RoomJson(c.gamers, c.seats, "bank", 0), "ready"));
        t.Enter();
        t.Advance(2);
        EXPECT_EQ(t.game().myPlayer->PlayerCoin(), 34567) << c.what;
        EXPECT_EQ(t.game().myPlayer->txtPlayerCoin->text(), "34,567") << c.what;
        t.ClearSent();
        t.game().OnClickLeaveRoom();
        EXPECT_EQ(t.Commands(), (std::vector<std::string>{"leave"})) << c.what;
        t.Push(Notify("room_leave", R"({"uid":"player"})"));
        EXPECT_EQ(GameData::PlayerCoin, 34567) << c.what;
    }
}

TEST(ShanTableScenario, GameStartSeatsEveryoneWithTheBankerLast) {
    RecordedRound r("round_player");
    r.PlayUntil("bet");
    Game& g = r.t.game();
    // Local player at seat 0; bot001..bot003 at seats 1..3 take the views after it.
    EXPECT_EQ(g.players[0]->State().PlayerUid, "bot001");
    EXPECT_EQ(g.players[1]->State().PlayerUid, "bot002");
    EXPECT_EQ(g.players[2]->State().PlayerUid, "bot003");
    EXPECT_FALSE(g.players[3]->node()->activeSelf());
    ASSERT_EQ(g.curPlayers.size(), 4u);
    EXPECT_EQ(g.curPlayers.front(), g.myPlayer);
    EXPECT_EQ(g.curPlayers.back()->State().PlayerUid, "bot001");
    EXPECT_EQ(g.mBanker, g.players[0]);
    EXPECT_EQ(g.mBanker->BetCoin(), 10000);
    EXPECT_EQ(r.t.LastSent("bet").find("\"args\":\"500,0\"") != std::string::npos, true) << r.t.LastSent("bet");
}

TEST(ShanTableScenario, SeatMappingSkipsTheLocalSeat) {
    struct Case {
        std::vector<std::string> seats;
        std::string other;
        int view;
    } cases[] = {
        {{"x", "", "player", "", "", "bot", "", ""}, "bot", 4},  // seat 5 of 8, local at 2
        {{"x", "bot", "player", "", "", "", "", ""}, "bot", 1},  // seat 1
        {{"bot", "x", "player", "", "", "", "", ""}, "bot", 0},  // seat 0
        {{"player", "x", "", "", "", "", "", "bot"}, "bot", 6},  // the last seat
        {{"x", "", "bot", "", "", "", "", ""}, "bot", 1},        // local not seated: past the first free seat
        {{"x", "bot", "", "", "", "", "", ""}, "bot", 1},        // local not seated: before it
    };
    for (const Case& c : cases) {
        ShanTable t;
        std::vector<TestGamer> gamers{{.uid = "player"}, {.uid = "x", .banker = true}, {.uid = c.other}};
        std::string room = RoomJson(gamers, c.seats, "x", 5000);
        t.UseRoom(LookPush(room, "ready"));
        t.Enter();
        t.Push(GameStartPush(room));
        Player* view = t.game().players[c.view];
        EXPECT_TRUE(view->node()->activeSelf() && view->State().PlayerUid == c.other) << c.view;
    }
}

// The two-card deal: 0.5 s before the first card, 0.5 s per seated player from the seat after the
// banker (bot001, top), hidden seats free, the second lap at once, the peek panel 0.25 s after.
TEST(ShanTableScenario, TwoCardDealFollowsTheLapTimes) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.t.Mark();
    r.PushNext();
    Game& g = r.t.game();
    // Clockwise after the banker at the top: bot003 (right), the local seat, bot002 (left).
    Player* seats[] = {r.t.Seat("bot003"), r.t.Seat("player"), r.t.Seat("bot002"), r.t.Seat("bot001")};
    struct Check {
        double at;
        int placed[4];  ///< bot003, player, bot002, banker
        bool peek;
    } checks[] = {
        {0.98, {0, 0, 0, 0}, false}, {1.0, {1, 0, 0, 0}, false},  {1.5, {1, 1, 0, 0}, false},
        {2.0, {1, 1, 1, 0}, false},  {2.48, {1, 1, 1, 0}, false}, {2.5, {1, 1, 1, 1}, false},
        {3.0, {2, 1, 1, 1}, false},  {4.48, {2, 2, 2, 1}, false}, {4.5, {2, 2, 2, 2}, false},
        {4.73, {2, 2, 2, 2}, false}, {4.75, {2, 2, 2, 2}, true},
    };
    for (const Check& c : checks) {
        r.t.AdvanceTo(c.at);
        for (int s = 0; s < 4; ++s) EXPECT_EQ(seats[s]->PlacedCount(), c.placed[s]) << "at " << c.at << " seat " << s;
        EXPECT_EQ(g.dragCardPanel->IsOpen(), c.peek) << "at " << c.at;
    }
    EXPECT_EQ(g.round().dealRoundCount, 2);
    EXPECT_NEAR(g.dragCardPanel->remaining, 8.f, 0.02f);  // Options.DealCountdown
}

// The peek panel: a drag released near the start snaps back, one released far enough reveals; a
// hand without a draw offer then closes the panel, which sends "seecard" and turns the cards up.
TEST(ShanTableScenario, RevealingTheCardsSendsSeeCard) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.PushNext();
    r.t.Advance(4.75);
    DragPanel* panel = r.t.game().dragCardPanel;
    ASSERT_TRUE(panel->IsOpen());
    r.t.Advance(1.35);  // the cards slide up (0.6 s), wait 0.2 s, the top card turns (0.5 s)
    ASSERT_TRUE(panel->draggable->isCanDrag);
    r.t.ClearSent();
    struct Drag {
        float dx;
        bool finishes;
    } drags[] = {{40, false}, {60, true}};
    for (const Drag& d : drags) {
        engine::Node* card = panel->dragCard->node();
        engine::PointerEventData e;
        e.pressPosition = {0, 0};
        e.position = {0, 0};
        panel->draggable->OnBeginDrag(e);
        e.position = {d.dx, 0};
        panel->draggable->OnDrag(e);
        panel->draggable->OnEndDrag(e);
        if (!d.finishes) {
            EXPECT_EQ(card->transform.anchoredPosition, (engine::Vec2{0, 0})) << d.dx;
        }
        r.t.Advance(1.0);
        EXPECT_EQ(Has(r.t.Commands(), "seecard"), d.finishes) << d.dx;
    }
    EXPECT_FALSE(panel->IsOpen());
    EXPECT_NE(r.t.game().myPlayer->cards[0]->sprite(), nullptr);
}

TEST(ShanTableScenario, PeekCountdownEndingBeforeAnyDragSendsSeeCard) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.PushNext();
    r.t.Advance(4.75);
    r.t.ClearSent();
    r.t.Advance(7.9);
    EXPECT_FALSE(Has(r.t.Commands(), "seecard"));
    r.t.Advance(0.15);
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"seecard"}));
}

/// The recorded round up to its third-card deal, with the peek panel closed.
std::string DealsOf(const std::string& payload, const std::vector<std::string>& keep) {
    auto obj = net::json::JsonValue::Parse(payload);
    std::string list;
    const auto& deals = (*obj)["args"]["deals"];
    for (std::size_t i = 0; i < deals.Size(); ++i)
        if (std::find(keep.begin(), keep.end(), deals.At(i)["uid"].AsText()) != keep.end())
            list += (list.empty() ? "" : ",") + deals.At(i).AsText();
    return Notify("deal_third_card", "{\"deals\":[" + list + "]}");
}

// The third-card lap: drawers get a card (0.5 s), auto hands and the banker cost 0.5 s, a standing
// player shows his check mark and costs 1.0 s; the local drawer's peek panel opens 0.25 s after.
TEST(ShanTableScenario, ThirdCardLapChargesStandingPlayersOneSecond) {
    struct Case {
        const char* name;
        std::vector<std::string> drawers;
        double bot003Card;  ///< when bot003's third card lands (0: none)
        double myCard;
        double peek;
        bool bot003Check;
    } cases[] = {
        // after 0.5 s: bot003 flight 0.5-1.0 | me 1.0-1.5 | bot002 (auto) 0.5 | banker 0.5 | ends 2.5
        {"both draw", {"player", "bot003"}, 1.0, 1.5, 2.75, false},
        // bot003 stands: check mark at 0.5 and 1.0 s | me 1.5-2.0 | bot002 | banker | ends 3.0
        {"bot003 stands", {"player"}, 0, 2.0, 3.25, true},
        // the local player does not draw: no peek panel
        {"only bot003", {"bot003"}, 1.0, 0, 0, false},
    };
    for (const Case& c : cases) {
        RecordedRound r("round_player");
        r.PlayUntil("deal_third_card");
        r.t.game().dragCardPanel->HideAllDragPanel();
        std::string third = DealsOf(r.rec[r.at], c.drawers);
        r.t.Mark();
        r.t.Push(third);
        Player* bot003 = r.t.Seat("bot003");
        Player* me = r.t.game().myPlayer;
        for (double t : {0.98, 1.0, 1.48, 1.5, 1.98, 2.0, 2.73, 2.75, 3.23, 3.25}) {
            r.t.AdvanceTo(t);
            EXPECT_EQ(bot003->PlacedCount() == 3, c.bot003Card > 0 && t >= c.bot003Card) << c.name << " at " << t;
            EXPECT_EQ(me->PlacedCount() == 3, c.myCard > 0 && t >= c.myCard) << c.name << " at " << t;
            EXPECT_EQ(r.t.game().dragCardPanel->IsOpen(), c.peek > 0 && t >= c.peek) << c.name << " at " << t;
        }
        EXPECT_EQ(bot003->imgCheck->activeSelf(), c.bot003Check) << c.name;
        EXPECT_EQ(r.t.game().round().dealRoundCount, 3) << c.name;
    }
}

TEST(ShanTableScenario, BankerThirdCardPassesPlayersWhoseCheckWasShown) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_third_card");
    r.t.Push(DealsOf(r.rec[r.at], {"player"}));  // bot003 stands and shows his check mark
    r.t.Advance(4.0);
    r.t.game().dragCardPanel->HideAllDragPanel();
    r.PlayUntil("push_banker_third_card");
    r.t.Mark();
    r.PushNext();
    Player* banker = r.t.Seat("bot001");
    // bot003 checked, me, bot002 auto: 0.5 s each after the 0.5 s delay; the banker's card lands at 2.5.
    r.t.AdvanceTo(2.48);
    EXPECT_EQ(banker->PlacedCount(), 2);
    r.t.AdvanceTo(2.5);
    EXPECT_EQ(banker->PlacedCount(), 3);
    EXPECT_EQ(r.t.game().round().currentGameState, GameState::BankerDealThirdCard);
    // His card lands in the frame the lap ends: the others still see his count-down ring.
    r.t.runtime.RunFrame();
    ASSERT_NE(banker->roundProgress, nullptr);
    EXPECT_TRUE(banker->roundProgress->node()->activeSelf());
    EXPECT_GT(banker->roundProgress->fillAmount(), 0.f);
}

// The result: losers settle against the banker one by one, 1.5 s apart; the payouts start 0.5 s
// after the last one, 1.5 s apart.
TEST(ShanTableScenario, ResultSettlesLosersThenPaysWinners) {
    RecordedRound r("round_player");
    r.PlayUntil("result");
    r.t.game().dragCardPanel->HideAllDragPanel();
    r.t.Advance(5);
    Player* me = r.t.game().myPlayer;
    Player* bot002 = r.t.Seat("bot002");
    Player* bot003 = r.t.Seat("bot003");
    Player* banker = r.t.Seat("bot001");
    int32_t bankerBefore = banker->BetCoin();
    int32_t bot002CoinsBefore = bot002->PlayerCoin();
    r.t.Mark();
    r.PushNext();
    struct Check {
        double at;
        bool meLost, bot002Won, bot003Lost;
    } checks[] = {{0, true, false, false},
                  {1.48, true, false, false},
                  {1.5, true, true, false},
                  {2.98, true, true, false},
                  {3.0, true, true, true}};
    for (const Check& c : checks) {
        r.t.AdvanceTo(c.at);
        EXPECT_EQ(me->imgLose->activeSelf(), c.meLost) << c.at;
        EXPECT_EQ(bot002->imgWin->activeSelf(), c.bot002Won) << c.at;
        EXPECT_EQ(bot003->imgLose->activeSelf(), c.bot003Lost) << c.at;
    }
    // Losers 500 and 400 went to the banker; bot002's 400 is paid at 4.5 + 0.5.
    r.t.AdvanceTo(4.98);
    EXPECT_EQ(banker->BetCoin(), bankerBefore + 900);
    EXPECT_EQ(bot002->BetCoin(), 400);
    r.t.AdvanceTo(5.0);
    EXPECT_EQ(banker->BetCoin(), bankerBefore + 500);
    EXPECT_EQ(bot002->BetCoin(), 800);
    EXPECT_TRUE(r.t.game().movableChips->node()->activeSelf());
    r.t.AdvanceTo(6.5);  // the winner's stake and win move to his coins 1.5 s later
    EXPECT_EQ(bot002->PlayerCoin(), bot002CoinsBefore + 800);
    EXPECT_EQ(bot002->BetCoin(), 0);
    EXPECT_EQ(me->BetCoin(), 0);
}

TEST(ShanTableScenario, WinnerWithNothingToPayFliesNoChipsButStillTakesItsTime) {
    ShanTable t;
    std::vector<TestGamer> gamers{{.uid = "player", .bet = 500},
                                  {.uid = "a", .bet = 300},
                                  {.uid = "b", .bet = 200},
                                  {.uid = "bank", .banker = true}};
    std::string room = RoomJson(gamers, {"player", "a", "b", "bank", "", "", "", ""}, "bank", 5000);
    t.UseRoom(LookPush(room, "ready"));
    t.Enter();
    t.Push(GameStartPush(room));
    t.Mark();
    std::string winners =
        R"([{"uid":"a","status":"winner","total_amount":0},{"uid":"b","status":"winner","total_amount":200},)"
        R"({"uid":"bank","status":"winner","total_amount":50}])";
    t.Push(Notify("result", R"({"result":[{"uid":"player","status":"loser","total_amount":500},)"
                            R"({"uid":"a","status":"winner"},{"uid":"b","status":"winner"}],"winner_result":)" +
                                winners + "}"));
    Player* b = t.Seat("b");
    MoveChip* chips = t.game().movableChips;
    // Settled at 0, 1.5 and 3.0; the payouts: "a" at 5.0 (nothing to fly), "b" at 6.5, then none
    // for the banker's own entry.
    auto chipsAtRest = [chips] {
        for (std::size_t i = 0; i < chips->chips.size(); ++i)
            if (!(chips->chips[i]->node()->transform.anchoredPosition == chips->startPos[i])) return false;
        return true;
    };
    t.AdvanceTo(5.2);
    EXPECT_TRUE(chipsAtRest()) << "no flight for a zero amount";
    t.AdvanceTo(6.48);
    EXPECT_EQ(b->BetCoin(), 200);
    t.AdvanceTo(6.5);
    EXPECT_EQ(b->BetCoin(), 400);
    t.AdvanceTo(6.7);
    EXPECT_FALSE(chipsAtRest()) << "the chips fly to b";
}

// The round start put the stack at the group's origin before the group was ever shown, so the
// first flight leaves as one pile from the payer's chip anchor and lands as one.
TEST(ShanTableScenario, TheFirstChipFlightLeavesAsOnePileFromThePayer) {
    ShanTable t;
    std::vector<TestGamer> gamers{{.uid = "player", .bet = 500}, {.uid = "bank", .banker = true}};
    std::string room = RoomJson(gamers, {"player", "bank", "", "", "", "", "", ""}, "bank", 5000);
    t.UseRoom(LookPush(room, "ready"));
    t.Enter();
    t.Push(GameStartPush(room));
    t.Mark();
    t.Push(Notify("result", R"({"result":[{"uid":"player","status":"loser","total_amount":500}],)"
                            R"("winner_result":[]})"));
    MoveChip* chips = t.game().movableChips;
    ASSERT_FALSE(chips->chips.empty());
    EXPECT_EQ(chips->startPos.size(), chips->chips.size());
    for (std::size_t i = 0; i < chips->startPos.size(); ++i)
        EXPECT_EQ(chips->startPos[i], (engine::Vec2{0, 0})) << "chip " << i;
    engine::Vec2 payer = t.Seat("player")->GetChipPosition();
    EXPECT_EQ(chips->node()->WorldPosition(), payer);
    t.AdvanceTo(0.5 + 0.1 * double(chips->chips.size() - 1));
    for (std::size_t i = 0; i < chips->chips.size(); ++i)
        EXPECT_EQ(chips->chips[i]->node()->WorldPosition(), payer) << "chip " << i << " back in the pile";
}

// The three kinds of catch screens with a banker of factor 3 catching a bet of 1,000 and winning.
TEST(ShanTableScenario, CatchResultIsSettledByWhoWatches) {
    struct Case {
        const char* viewer;  ///< the local player
        int32_t moved;       ///< what leaves the caught player's bet
        bool panel;          ///< the catch result panel opens
        double settleAt;     ///< seconds after the push
    } cases[] = {{"bank", 1000, false, 0}, {"c", 3000, true, 0}, {"x", 3000, false, 1.2}};
    for (const Case& c : cases) {
        ShanTable t;
        std::string threeOfAKind =
            "[" + CardJson("spades", 5, 5) + "," + CardJson("hearts", 5, 5) + "," + CardJson("clubs", 5, 5) + "]";
        std::vector<TestGamer> gamers{{.uid = "bank",
                                       .banker = true,
                                       .coins = 20000,
                                       .cards = threeOfAKind,
                                       .cardInfo = InfoJson(3, 5, 3, false)},
                                      {.uid = "c",
                                       .coins = 9000,
                                       .bet = 1000,
                                       .cards = "[" + CardJson("clubs", 2, 2) + "," + CardJson("hearts", 3, 3) + "]",
                                       .cardInfo = InfoJson(2, 5, 1, false)},
                                      {.uid = "x",
                                       .coins = 9000,
                                       .bet = 500,
                                       .cards = "[" + CardJson("clubs", 9, 9) + "," + CardJson("hearts", 4, 4) + "]",
                                       .cardInfo = InfoJson(2, 3, 1, false)}};
        std::string room = RoomJson(gamers, {"bank", "c", "x", "", "", "", "", ""}, "bank", 10000);
        ShanTable* tp = &t;
        GameData::PlayerUid = c.viewer;
        GameData::LoginResult->Ret->Token->Uid = c.viewer;
        tp->UseRoom(LookPush(room, "ready"));
        GameData::MySeatId = 0;
        t.Enter();
        t.Push(GameStartPush(room));
        t.Push(Countdown("banker_catch", 6));
        Player* caught = t.Seat("c");
        Player* banker = t.Seat("bank");
        ASSERT_NE(caught, nullptr);
        ASSERT_EQ(caught->BetCoin(), 1000);
        int32_t bankerBefore = banker->BetCoin();
        t.Mark();
        t.Push(Notify("banker_catch", R"({"seat":1,"uid":"c","is_banker_winner":true,"amount":0})"));
        EXPECT_EQ(t.game().catchPanel->node()->activeSelf(), c.panel) << c.viewer;
        EXPECT_TRUE(caught->State().isCaught && caught->imgEyeIcon->activeSelf()) << c.viewer;
        t.AdvanceTo(c.settleAt + 1.1);  // the counters have finished
        EXPECT_EQ(banker->BetCoin(), bankerBefore + c.moved) << c.viewer;
        EXPECT_TRUE(caught->imgLose->activeSelf()) << c.viewer;
        if (c.panel) {
            t.AdvanceTo(4.0);
            EXPECT_FALSE(t.game().catchPanel->node()->activeSelf()) << "closes by itself after 4 s";
        }
    }
}

TEST(ShanTableScenario, BankerGetsCatchButtonsForNonAutoPlayersAndCatchesOne) {
    RecordedRound r("round_banker");
    r.PlayUntil("push_banker_third_card");
    Game& g = r.t.game();
    ASSERT_TRUE(g.myPlayer->State().IsBanker);
    EXPECT_TRUE(r.t.Shown("catchAllPanel"));
    EXPECT_TRUE(r.t.Seat("bot001")->btnCatch->node()->activeSelf());
    EXPECT_FALSE(r.t.Seat("bot002")->btnCatch->node()->activeSelf()) << "an auto hand gets no catch button";
    EXPECT_TRUE(r.t.Seat("bot003")->btnCatch->node()->activeSelf());
    r.t.ClearSent();
    r.t.Seat("bot003")->OnClickCatch();
    EXPECT_NE(r.t.LastSent("bankercatch").find("\"args\":\"bot003\""), std::string::npos);
    g.CatchAll(false);
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"bankercatch", "bankerswalmaal"}));
    EXPECT_FALSE(r.t.Shown("catchAllPanel"));
    EXPECT_FALSE(r.t.Seat("bot001")->btnCatch->node()->activeSelf());
}

// A "look" answer rebuilds the view in whatever state the round is.
TEST(ShanTableScenario, LookResynchronisesEveryState) {
    std::string two = "[" + CardJson("clubs", 2, 2) + "," + CardJson("hearts", 3, 3) + "]";
    std::string three =
        "[" + CardJson("clubs", 2, 2) + "," + CardJson("hearts", 3, 3) + "," + CardJson("spades", 1, 1) + "]";
    struct Case {
        const char* state;
        bool threeCards;
        GameState phase;
        bool betPanel;
        std::vector<std::string> sent;
        bool faceUpOthers;
    } cases[] = {
        {"ready", false, GameState::Ready, false, {}, false},
        {"bet", false, GameState::Bet, true, {}, false},
        {"deal", false, GameState::LookCards, false, {"seecard"}, false},
        {"push", false, GameState::LookCards, false, {"seecard"}, false},
        {"deal_third_card", true, GameState::LookThirdCards, false, {"seethirdcard"}, false},
        {"push_third_card", true, GameState::LookThirdCards, false, {"seethirdcard"}, false},
        {"banker_catch", true, GameState::BankerLookThirdCard, false, {}, false},
        {"banker_deal_third_card", true, GameState::BankerLookThirdCard, false, {}, false},
        {"result", true, GameState::Result, false, {}, true},
        {"gameover", false, GameState::Bet, false, {}, false},  // the phase stays as the countdown set it
    };
    for (const Case& c : cases) {
        ShanTable t;
        bool betting = std::string(c.state) == "bet" || std::string(c.state) == "ready";
        std::string cards = betting ? "[]" : c.threeCards ? three : two;
        std::string info = betting ? "{}" : InfoJson(c.threeCards ? 3 : 2, c.threeCards ? 6 : 5, 1, false);
        std::vector<TestGamer> gamers{{.uid = "player", .bet = betting ? 0 : 500, .cards = cards, .cardInfo = info},
                                      {.uid = "a", .bet = betting ? 0 : 300, .cards = cards, .cardInfo = info},
                                      {.uid = "bank", .banker = true, .cards = cards, .cardInfo = info}};
        std::string room = RoomJson(gamers, {"player", "a", "bank", "", "", "", "", ""}, "bank", 7000);
        t.UseRoom(LookPush(room, c.state));
        t.Enter();  // three gamers: a round is running, so "look" is asked for
        EXPECT_TRUE(Has(t.Commands(), "look")) << c.state;
        t.Push(Countdown("bet", 8));  // countdowns keep coming while the answer is on its way
        t.ClearSent();
        t.Push(LookPush(room, c.state));
        t.runtime.RunFrame();
        Game& g = t.game();
        EXPECT_TRUE(g.round().IsGameSetupFinish) << c.state;
        EXPECT_EQ(g.round().currentGameState, c.phase) << c.state;
        EXPECT_EQ(g.betPanel->node()->activeSelf(), c.betPanel) << c.state;
        EXPECT_EQ(t.Commands(), c.sent) << c.state;
        Player* a = t.Seat("a");
        ASSERT_NE(a, nullptr) << c.state;
        EXPECT_EQ(a->PlacedCount(), betting || std::string(c.state) == "gameover" ? 0
                                    : c.threeCards                                ? 3
                                                                                  : 2)
            << c.state;
        EXPECT_EQ(a->imgLose->activeSelf() || a->imgWin->activeSelf(), c.faceUpOthers) << c.state;
        EXPECT_EQ(t.Seat("bank"), g.mBanker) << c.state;
        EXPECT_EQ(g.mBanker->BetCoin(), 7000) << c.state;
    }
}

// Entering while the banker plays his hand: his third card still comes to his seat.
TEST(ShanTableScenario, APlayerWhoEnteredInTheBankerPhaseSeesTheBankersThirdCard) {
    std::string two = "[" + CardJson("clubs", 2, 2) + "," + CardJson("hearts", 3, 3) + "]";
    std::string three =
        "[" + CardJson("clubs", 2, 2) + "," + CardJson("hearts", 3, 3) + "," + CardJson("spades", 1, 1) + "]";
    std::string info = InfoJson(2, 5, 1, false);
    for (const char* state : {"banker_catch", "banker_push_third_card"}) {
        ShanTable t;
        std::vector<TestGamer> gamers{{.uid = "a", .bet = 300, .cards = two, .cardInfo = info},
                                      {.uid = "b", .bet = 300, .cards = two, .cardInfo = info},
                                      {.uid = "bank", .banker = true, .cards = two, .cardInfo = info}};
        std::string room = RoomJson(gamers, {"a", "b", "bank", "", "", "", "", ""}, "bank", 7000);
        t.UseRoom(LookPush(room, state));
        t.Enter();
        t.Push(LookPush(room, state));
        t.runtime.RunFrame();
        Player* bank = t.Seat("bank");
        ASSERT_NE(bank, nullptr) << state;
        EXPECT_EQ(bank->PlacedCount(), 2) << state;
        t.Push(Notify("push_banker_third_card",
                      "{\"cards\":" + three + ",\"card_info\":" + InfoJson(3, 6, 1, false) + "}"));
        t.Advance(3.0);
        EXPECT_EQ(bank->PlacedCount(), 3) << state;
    }
}

// A "look" in the peek phase offers the draw choice without the peek panel; answering it is the
// player's look at his cards.
TEST(ShanTableScenario, TheDrawChoiceOfAResynchronisationSendsSeeCardWhenAnswered) {
    std::string two = "[" + CardJson("clubs", 2, 2) + "," + CardJson("hearts", 3, 3) + "]";
    std::string info = InfoJson(2, 5, 1, false);
    for (bool draw : {false, true}) {
        ShanTable t;
        std::vector<TestGamer> gamers{{.uid = "player", .bet = 500, .cards = two, .cardInfo = info},
                                      {.uid = "a", .bet = 300, .cards = two, .cardInfo = info},
                                      {.uid = "bank", .banker = true, .cards = two, .cardInfo = info}};
        std::string room = RoomJson(gamers, {"player", "a", "bank", "", "", "", "", ""}, "bank", 7000);
        t.UseRoom(LookPush(room, "deal"));
        t.Enter();
        t.Push(Countdown("deal", 8));
        t.ClearSent();
        t.Push(LookPush(room, "deal"));
        t.runtime.RunFrame();
        ASSERT_TRUE(t.game().drawCheckPanel->activeSelf()) << draw;
        EXPECT_FALSE(Has(t.Commands(), "seecard")) << draw;
        t.game().OnClickDrawCheckCard(draw);
        t.runtime.RunFrame();
        EXPECT_TRUE(Has(t.Commands(), "draw")) << draw;
        EXPECT_TRUE(Has(t.Commands(), "seecard")) << draw;
    }
}

// A table that was left is hidden: the phone locked later, in the lobby, is none of its business.
TEST(ShanTableScenario, AHiddenTableIgnoresPauseAndResume) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.t.scene->Find("UiGame")->SetActive(false);
    r.t.ClearSent();
    r.t.runtime.SetApplicationPaused(true);
    r.t.runtime.SetApplicationPaused(false);
    r.t.Advance(1);
    EXPECT_TRUE(r.t.Commands().empty());
    EXPECT_FALSE(r.t.game().round().isOnAppFocus);
}

TEST(ShanTableScenario, ReturningFromTheBackgroundWaitsForLookAndDropsCardPushes) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.t.ClearSent();
    r.t.runtime.SetApplicationPaused(true);
    r.t.runtime.SetApplicationPaused(false);
    EXPECT_TRUE(r.t.Shown("pleaseWaitPanel"));
    EXPECT_TRUE(r.t.game().round().isOnAppFocus);
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"look"}));
    r.PushNext();  // "deal_cards" while waiting for the look answer: dropped
    r.t.Advance(6);
    EXPECT_EQ(r.t.game().myPlayer->PlacedCount(), 0);
    EXPECT_FALSE(r.t.game().round().isDealCard);
}

TEST(ShanTableScenario, LeavingReturnsToTheLobbyWithCoinsAndTheChangeFlag) {
    struct Case {
        bool change;
        bool cover;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        RecordedRound r("round_player");
        r.PlayUntil("deal_cards");
        r.t.ClearSent();
        if (c.change)
            r.t.game().OnClickChangeRoom();
        else
            r.t.game().OnClickLeaveRoom();
        // In a running round with others: "preleave"; the change asks with a popup.
        EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"preleave"})) << c.change;
        EXPECT_EQ(r.t.shell.popups.size(), c.change ? 1u : 0u);
        r.t.Push(Notify("room_leave", R"({"uid":"player"})"));
        EXPECT_EQ(GameData::PlayerCoin, r.t.game().myPlayer->PlayerCoin());
        EXPECT_EQ(GameData::PlayerCoin, 14500);
        EXPECT_EQ(GameData::IsChangeRoom, c.change);
        EXPECT_EQ(r.t.shell.CoverShown(), c.cover);
        EXPECT_EQ(r.t.shell.screens, (std::vector<UiType>{UiType::UiLobby}));
    }
}

TEST(ShanTableScenario, BankerCannotLeaveOrChangeWhileOthersPlay) {
    RecordedRound r("round_banker");
    r.PlayUntil("deal_cards");
    r.t.ClearSent();
    r.t.game().OnClickLeaveRoom();
    EXPECT_TRUE(r.t.Shown("exitPanel"));
    r.t.Advance(1.78);
    EXPECT_TRUE(r.t.Shown("exitPanel"));
    r.t.Advance(0.04);
    EXPECT_FALSE(r.t.Shown("exitPanel"));
    r.t.game().OnClickChangeRoom();
    EXPECT_EQ(r.t.shell.PopupTexts(), (std::vector<std::string>{"ဒိုင်ဖြစ်နေပါသဖြင့် အခန်းပြောင်း၍ မရပါ"}));
    EXPECT_TRUE(r.t.Commands().empty());
}

/// Every character a Myanmar letter or sign (U+1000..U+109F), a space or a full stop.
bool AllBurmese(const std::string& s) {
    bool any = false;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = s[i];
        if (c == ' ' || c == '.') {
            ++i;
            continue;
        }
        if ((c & 0xF0) != 0xE0 || i + 2 >= s.size()) return false;
        char32_t cp = (char32_t(c & 0x0F) << 12) | (char32_t(s[i + 1] & 0x3F) << 6) | char32_t(s[i + 2] & 0x3F);
        if (cp < 0x1000 || cp > 0x109F) return false;
        any = true;
        i += 3;
    }
    return any;
}

// The table's own notices are kept in a legacy font's encoding; they are drawn as Burmese.
TEST(ShanTableScenario, LegacyFontNoticesShowAsBurmese) {
    {
        RecordedRound r("round_player");
        r.PlayUntil("deal_cards");
        r.t.game().OnClickLeaveRoom();
        EXPECT_TRUE(AllBurmese(r.t.game().txtLeaveRoomInfo->text())) << r.t.game().txtLeaveRoomInfo->text();
    }
    {
        RecordedRound r("round_banker");
        r.PlayUntil("deal_cards");
        r.t.game().OnClickLeaveRoom();
        auto* notice = r.t.Find("exitPanel/Window/Text")->GetComponent<engine::Text>();
        EXPECT_TRUE(AllBurmese(notice->text())) << notice->text();
    }
    {
        RecordedRound r("round_player");
        r.PlayUntil("deal_cards");
        r.t.runtime.SetApplicationPaused(true);
        r.t.runtime.SetApplicationPaused(false);
        auto* wait = r.t.Find("pleaseWaitPanel/Text")->GetComponent<engine::Text>();
        EXPECT_TRUE(r.t.Shown("pleaseWaitPanel"));
        EXPECT_TRUE(AllBurmese(wait->text())) << wait->text();
    }
}

TEST(ShanTableScenario, MenuLeaveTwiceSendsPreLeaveThenCancel) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.t.ClearSent();
    r.t.game().gameMenuPanel->OnClickLeaveRoom();
    r.t.game().gameMenuPanel->OnClickLeaveRoom();
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"preleave", "preleave_cancel"}));
    EXPECT_EQ(r.t.game().txtLeaveRoomInfo->text(), "");
}

// The menu's change of room, pressed again, takes the change back: the leave is cancelled and
// the lobby will not look for another room.
TEST(ShanTableScenario, MenuChangeRoomTwiceCancelsTheChange) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.t.ClearSent();
    r.t.game().gameMenuPanel->OnClickChangeRoom();
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"preleave"}));
    r.t.game().gameMenuPanel->OnClickChangeRoom();
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"preleave", "preleave_cancel"}));
    EXPECT_FALSE(GameData::IsChangeRoom);
}

TEST(ShanTableScenario, TheMenusMusicButtonTurnsTheMusicOffAndOn) {
    ShanTable t;
    t.prefs->SetInt(prefs::kMusic, 1);
    t.UseRoom(ShanTable::Recording("round_player")[0]);
    t.Enter();
    t.shell.music = true;
    for (bool want : {false, true}) {
        t.game().gameMenuPanel->OnClickSound();
        EXPECT_EQ(t.shell.music, want);
        EXPECT_EQ(t.prefs->GetInt(prefs::kMusic, -1), want ? 1 : 0);
    }
}

// The rolling notice is the lobby's strip: the tables' notice converted for the font, a jackpot
// win for three passes, then the tables' notice again (not the lobby's).
TEST(ShanTableScenario, TheRollingNoticeRunsTheTablesNoticeAndAJackpotWinForThreePasses) {
    ShanTable t;
    GameData::NotiGame = "ဂိမ်း";
    GameData::NotiHall = "ခန်းမ";
    t.UseRoom(ShanTable::Recording("round_player")[0]);
    t.Enter();
    t.Advance(0.1);
    ScrollInfo* strip = t.game().rollingText;
    ASSERT_NE(strip, nullptr);
    const std::string table = text::Converter::Uni2ZG(*GameData::NotiGame);
    EXPECT_EQ(strip->tmpText->text(), table);
    t.socket->Raise("winjackpot", R"({"uid":"someone","coins":5000,"nickname":"Ko Ko"})");
    const std::string win = text::Converter::Uni2ZG("Ko Ko မှ jackpot 5000 ပေါက်သွားပါသည်။");
    std::vector<std::string> seen;
    for (int i = 0; i < 40 * 10; ++i) {
        t.Advance(0.1);
        if (seen.empty() || seen.back() != strip->tmpText->text()) seen.push_back(strip->tmpText->text());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{table, win, table}));
    GameData::NotiGame.reset();
    GameData::NotiHall.reset();
}

TEST(ShanTableScenario, EmojiCanBeSentOnceEveryThreeSeconds) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.t.ClearSent();
    Game& g = r.t.game();
    g.OnClickEmoji();
    ASSERT_TRUE(r.t.Shown("emojiPanel"));
    auto* smile = r.t.Find("emojiPanel/EmojiGroup/smile")->GetComponent<engine::Button>();
    smile->onClick.Invoke();
    EXPECT_FALSE(r.t.Shown("emojiPanel"));
    g.OnClickEmoji();
    EXPECT_FALSE(r.t.Shown("emojiPanel")) << "locked for 3 s";
    r.t.Advance(3.0);
    g.OnClickEmoji();
    EXPECT_TRUE(r.t.Shown("emojiPanel"));
    EXPECT_NE(r.t.LastSent("sendallemoji").find("\"emoji\":\"smile\""), std::string::npos);
    r.t.Push(Notify("send_all_emoji", R"({"uid":"bot002","emoji":"love"})"));
    EXPECT_TRUE(r.t.Seat("bot002")->imgEmoji->activeSelf());
    r.t.Advance(3.05);
    EXPECT_FALSE(r.t.Seat("bot002")->imgEmoji->activeSelf());
}

// A pause or leaving the table within 3 s of a send stops the lock's timer with the table's
// routines; the "look" answer after the pause, or entering the table again, ends the lock.
TEST(ShanTableScenario, ALookAnswerOrEnteringAgainUnlocksEmojisLockedByAPauseOrALeave) {
    for (bool leave : {false, true}) {
        RecordedRound r("round_player");
        r.PlayUntil("deal_cards");
        Game& g = r.t.game();
        testing::CutAnEmojiLockShort(r.t, g, leave);
        if (!leave) {
            EXPECT_FALSE(g.services().isCanSendEmoji) << "still waiting for the look";
            r.t.Push(LookPush(RoomJson({{.uid = "player"}, {.uid = "bot001", .banker = true}, {.uid = "bot002"}},
                                       {"player", "bot001", "bot002", "", "", "", "", ""}, "bot001", 7000),
                              "bet"));
        }
        EXPECT_TRUE(g.services().isCanSendEmoji) << (leave ? "entered again" : "look");
        g.OnClickEmoji();
        EXPECT_TRUE(r.t.Shown("emojiPanel")) << (leave ? "entered again" : "look");
    }
}

// Entering a running round: the room label keeps the room's id (the look has it).
TEST(ShanTableScenario, EnteringARunningRoundShowsTheRoomId) {
    ShanTable t;
    std::string room = RoomJson({{.uid = "player"}, {.uid = "a"}, {.uid = "bank", .banker = true}},
                                {"player", "a", "bank", "", "", "", "", ""}, "bank", 7000);
    t.UseRoom(LookPush(room, "deal"));
    t.Enter();
    EXPECT_TRUE(Has(t.Commands(), "look"));
    EXPECT_EQ(t.Find("tmpRoomId")->GetComponent<engine::Text>()->text(), "Room : 7");
}

TEST(ShanTableScenario, JackpotLabelIsSetAtOnceFromZeroThenCounts) {
    ShanTable t;
    t.UseRoom(ShanTable::Recording("round_player")[0]);
    t.Enter();
    t.socket->Raise("jackpot", std::string(R"({"jackpot":1000000})"));
    EXPECT_EQ(t.game().tmpJackPot->text(), "1,000,000");
    EXPECT_EQ(GameData::CurJackPotCoin, 1000000);
    t.socket->Raise("jackpotcoin", std::string(R"({"jackpot":1003000})"));
    t.Advance(1.5);
    std::string half = t.game().tmpJackPot->text();
    EXPECT_NE(half, "1,000,000");
    EXPECT_NE(half, "1,003,000");
    t.Advance(1.5);
    EXPECT_EQ(t.game().tmpJackPot->text(), "1,003,000");
}

TEST(ShanTableScenario, NoticesShowTheirPopups) {
    struct Case {
        std::string payload;
        std::string popup;
    } cases[] = {
        {Notify("tein", R"({"counter":1})"), "ပထမတိန် ဖြစ်ပါသည်။"},
        {Notify("tein", R"({"counter":2})"), "ဒုတိယတိန် ဖြစ်ပါသည်။"},
        {Notify("tein", R"({"counter":3})"), "နောက်ဆုံးတိန် ဖြစ်ပါသည်။"},
        {Notify("bye", "{}"), "သည်အကောင့်ကို တခြားသူစ်ယောက်မှ ဝင်ရောက်အသုံးပြုနေပါသည်။"},
    };
    for (const Case& c : cases) {
        ShanTable t;
        t.UseRoom(ShanTable::Recording("round_player")[0]);
        t.Enter();
        t.Push(c.payload);
        EXPECT_EQ(t.shell.PopupTexts(), (std::vector<std::string>{c.popup}));
    }
}

TEST(ShanTableScenario, GameOverFoldsTheCardsAndStopsThePayouts) {
    RecordedRound r("round_player");
    r.PlayUntil("result");
    r.t.game().dragCardPanel->HideAllDragPanel();
    r.PushNext();  // result
    r.t.Advance(4.6);
    Player* bot002 = r.t.Seat("bot002");
    r.t.Push(ShanTable::Only(r.rec, "gameover")[0]);  // before the payout due at 5.0
    EXPECT_EQ(r.t.game().round().currentGameState, GameState::GameOver);
    r.t.Advance(2);
    EXPECT_EQ(bot002->BetCoin(), 400) << "the payout did not run";
    EXPECT_FALSE(r.t.game().round().isDealCard);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// The lobby may switch to the table on "takeseat", so the entry's "look" reaches the table
// instead of the lobby: the table then takes the room's options from it.
TEST(ShanTableScenario, TableShownBeforeTheEntryLookTakesTheOptionsFromIt) {
    ShanTable t;
    auto rec = ShanTable::Recording("round_player");
    t.Enter();  // no room stored yet
    t.Push(rec[0]);
    ASSERT_TRUE(GameData::RoomOptions.has_value());
    t.PushUntil(rec, 1, "bet");
    ASSERT_TRUE(t.game().betPanel->node()->activeSelf());
    t.ClearSent();
    t.game().betPanel->OnClickBet();
    EXPECT_NE(t.LastSent("bet").find("\"args\":\"100,0\""), std::string::npos) << t.LastSent("bet");
}

}  // namespace
}  // namespace game
