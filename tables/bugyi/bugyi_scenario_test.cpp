// Scenario tests of the BuGyi table: rounds recorded from the local service and written push
// sequences go through the in-process socket on the virtual clock; the tests check the seats, the
// panels, the commands sent, the sounds and the times.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "core/game_data.h"
#include "engine/platform/preferences.h"
#include "engine/platform/log.h"
#include "engine/ui/graphics.h"
#include "tables/bugyi/bugyi_panels.h"
#include "tables/bugyi/bugyi_test_support.h"
#include "tables/bugyi/card_select_panel.h"
#include "tables/common/catch_panel.h"
#include "tables/common/draggable.h"
#include "tables/common/table_test_rooms.h"
#include "text/converter.h"

namespace game::bugyi {
namespace {

using testing::BuGyiTable;
using testing::CardJson;
using testing::Countdown;
using testing::GameStartPush;
using testing::LookPush;
using testing::Notify;
using testing::RoomJson;
using testing::TestGamer;

constexpr double kFrame = 1.0 / testing::BuGyiTable::kFramesPerSecond;

bool Has(const std::vector<std::string>& v, const std::string& s) {
    return std::find(v.begin(), v.end(), s) != v.end();
}

/// A recorded round replayed with the service's fast pacing; a player bets two minimums through
/// the bet panel when it shows.
struct RecordedRound {
    explicit RecordedRound(const char* name) : rec(BuGyiTable::Recording(name)) {
        t.UseRoom(rec[0]);
        t.Enter();
    }
    void PlayUntil(std::string_view until) {
        while (at < rec.size() && BuGyiTable::EventOf(rec[at]) != until) {
            t.Push(rec[at]);
            BuGyiBetPanelController* panel = t.game().betPanel;
            if (panel && panel->node()->activeSelf()) {
                t.runtime.RunFrame();
                panel->OnClickBet(2);
            }
            std::string e = BuGyiTable::EventOf(rec[at]);
            t.Advance(e == "deal_cards" ? 10.0 : e == "result" ? 8.0 : 0.1);
            ++at;
        }
    }
    void PushNext() { t.Push(rec[at++]); }
    std::vector<std::string> rec;
    BuGyiTable t;
    std::size_t at = 1;
};

/// Five laps from the seat after the banker (bot001, top): bot003, the local seat, bot002, then the
/// banker; 0.5 s before the first card, 0.425 s a card, one frame between laps, the selection panel
/// 0.25 s after the last card. Each card is checked to the frame (the clock runs at 120 frames a
/// second, on which every one of these times falls).
TEST(BuGyiTableScenario, FiveLapDealFollowsTheLapTimes) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.t.Mark();
    r.PushNext();
    BuGyiGame& g = r.t.game();
    BuGyiPlayer* seats[] = {r.t.Seat("bot003"), r.t.Seat("player"), r.t.Seat("bot002"), r.t.Seat("bot001")};
    auto landing = [](int lap, int seat) { return 0.5 + lap * (4 * 0.425 + kFrame) + (seat + 1) * 0.425; };
    for (int lap = 0; lap < 5; ++lap) {
        for (int s = 0; s < 4; ++s) {
            double at = landing(lap, s);
            r.t.AdvanceTo(at - 1.5 * kFrame);
            EXPECT_EQ(seats[s]->PlacedCount(), lap) << "lap " << lap << " seat " << s;
            r.t.AdvanceTo(at + 0.1 * kFrame);
            EXPECT_EQ(seats[s]->PlacedCount(), lap + 1) << "lap " << lap << " seat " << s;
            EXPECT_EQ(seats[s]->lastSound, SoundType::DealSound);
        }
    }
    EXPECT_EQ(g.round().dealRoundCount, 5);
    const double open = landing(4, 3) + kFrame + 0.25;  // the frame after the fifth lap, then 0.25 s
    r.t.AdvanceTo(open - 1.5 * kFrame);
    EXPECT_FALSE(g.cardSelectPanel->node()->activeSelf());
    r.t.AdvanceTo(open + 0.1 * kFrame);
    EXPECT_TRUE(g.cardSelectPanel->node()->activeSelf());
    EXPECT_TRUE(g.cardSelectPanel->cardCover->node()->activeSelf());
    // The panel holds the local player's five cards as dealt; the deal sent nothing.
    ASSERT_EQ(g.cardSelectPanel->tmpCards.size(), 5u);
    int dealt[] = {5, 6, 3, 9, 1};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(g.cardSelectPanel->tmpCards[i].NumberRank, dealt[i]) << i;
    EXPECT_FALSE(Has(r.t.Commands(), "seecard"));
}

/// Uncovering shows the verdict and turns the seat's cards up, grouped (the three, then the pair),
/// without a command; picks add up on the calculator; closing sends nothing either.
TEST(BuGyiTableScenario, UncoveringShowsTheVerdictAndTheGroupedHandWithoutACommand) {
    RecordedRound r("round_player");
    r.PlayUntil("deal_cards");
    r.PushNext();
    r.t.Advance(9.5);
    BuGyiGame& g = r.t.game();
    CardSelectPanelController* panel = g.cardSelectPanel;
    ASSERT_TRUE(panel->node()->activeSelf());
    r.t.ClearSent();
    Draggable::DragFinish.Invoke();
    r.t.runtime.RunFrame();
    EXPECT_TRUE(panel->VerdictFor(4)->activeSelf());
    EXPECT_TRUE(panel->btnCloseCardSelect->node()->activeSelf());
    auto* me = static_cast<BuGyiPlayer*>(g.myPlayer);
    EXPECT_EQ(me->ShownRank(), 4);
    // 5 + 6 + 9 make the bu; 3 and the ace are compared.
    std::vector<int> shown;
    for (const Card& c : me->GetCards()) shown.push_back(c.NumberRank);
    EXPECT_EQ(shown, (std::vector<int>{5, 6, 9, 3, 1}));
    struct Tap {
        int card;
        std::array<std::string, 4> labels;
    } taps[] = {{1, {"5", "0", "0", "5"}}, {2, {"5", "6", "0", "11"}}, {4, {"5", "6", "9", "20"}},
                {5, {"5", "6", "9", "20"}},  // a fourth pick is refused
                {1, {"6", "9", "0", "15"}}};
    for (const Tap& tap : taps) {
        panel->OnCardTapped(panel->Pictures()[tap.card - 1], tap.card);
        std::array<std::string, 4> labels{panel->Calculator1->text(), panel->Calculator2->text(),
                                          panel->Calculator3->text(), panel->CalculatorTotal->text()};
        EXPECT_EQ(labels, tap.labels) << "tap " << tap.card;
    }
    panel->btnCloseCardSelect->onClick.Invoke();
    EXPECT_FALSE(panel->node()->activeSelf());
    EXPECT_TRUE(panel->cardDragfinish);
    EXPECT_TRUE(r.t.Commands().empty());
    EXPECT_FALSE(g.drawCheckPanel->activeSelf());  // no draw choice at this table
}

/// Every "deal" countdown is read; only one reaching exactly 1 s with the panel still open closes
/// it and turns the local cards up.
TEST(BuGyiTableScenario, DealCountdownAtOneSecondClosesAnOpenPanel) {
    struct Case {
        const char* name;
        int sec;
        bool closedBefore;
        bool closes;
    } cases[] = {{"two seconds", 2, false, false},
                 {"one second", 1, false, true},
                 {"already closed", 1, true, false}};
    for (const Case& c : cases) {
        RecordedRound r("round_player");
        r.PlayUntil("deal_cards");
        r.PushNext();
        r.t.Advance(9.5);
        BuGyiGame& g = r.t.game();
        if (c.closedBefore) g.CloseCardSelectPanel();
        auto* me = static_cast<BuGyiPlayer*>(g.myPlayer);
        r.t.Push(Countdown("deal", 8));
        r.t.Push(Countdown("deal", c.sec));
        r.t.runtime.RunFrame();
        EXPECT_EQ(g.cardSelectPanel->node()->activeSelf(), !c.closedBefore && !c.closes) << c.name;
        EXPECT_EQ(me->ShownRank() == 4, c.closes) << c.name;
        EXPECT_FALSE(Has(r.t.Commands(), "seecard")) << c.name;
    }
}

TEST(BuGyiTableScenario, ResultClosesTheSelectionPanelAndTheFiguresEndAsTheServicesBalances) {
    RecordedRound r("round_player");
    r.PlayUntil("result");
    BuGyiGame& g = r.t.game();
    // Never uncovered, the panel was closed by the recorded "deal" countdown reaching 1 s, which
    // turned the cards up; opened again, "result" closes it.
    EXPECT_FALSE(g.cardSelectPanel->node()->activeSelf());
    EXPECT_EQ(static_cast<BuGyiPlayer*>(g.myPlayer)->ShownRank(), 4);
    g.PrepareCardSelectPanel();
    ASSERT_TRUE(g.cardSelectPanel->node()->activeSelf());
    r.PushNext();
    EXPECT_FALSE(g.cardSelectPanel->node()->activeSelf());
    r.t.Advance(10);
    r.PlayUntil("");
    // The bet of 200 came back with a win of 200; the banker paid 200 + 400 + 800.
    EXPECT_EQ(g.myPlayer->PlayerCoin(), 15200);
    EXPECT_EQ(g.myPlayer->BetCoin(), 0);
    EXPECT_EQ(r.t.Seat("bot003")->PlayerCoin(), 15800);
    EXPECT_EQ(r.t.Seat("bot001")->BetCoin(), 10000 - 1400);
    EXPECT_EQ(g.myPlayer->lastSound, SoundType::RematchState);
    EXPECT_TRUE(r.t.LastSent("bet").find("\"args\":\"200,0\"") != std::string::npos) << r.t.LastSent("bet");
}

TEST(BuGyiTableScenario, TheBankerPlaysTheRecordedRoundWithoutCatchButtons) {
    RecordedRound r("round_banker");
    r.PlayUntil("result");
    BuGyiGame& g = r.t.game();
    EXPECT_TRUE(g.myPlayer->State().IsBanker);
    EXPECT_FALSE(g.betPanel->node()->activeSelf());
    // The banker's selection panel opened too, and closed at the end of the look countdown.
    EXPECT_TRUE(g.cardSelectPanel->cardDragfinish);
    EXPECT_EQ(g.cardSelectPanel->tmpCards.size(), 5u);
    r.t.Push(Countdown("banker_catch", 6));
    r.t.runtime.RunFrame();
    EXPECT_FALSE(g.catchAllPanel->activeSelf());
    for (Player* p : g.curPlayers)
        if (p->btnCatch) {
            EXPECT_FALSE(p->btnCatch->node()->activeSelf()) << p->State().PlayerUid;
        }
    r.PlayUntil("");
    // Losers' 200 and 700 went into the pot and bot003's 800 came out of it.
    EXPECT_EQ(g.myPlayer->BetCoin(), 10000 + 900 - 800);
    EXPECT_EQ(r.t.Seat("bot003")->PlayerCoin(), 15000 - 400 + 800 + 400);
}

TEST(BuGyiTableScenario, ABankerCatchCountdownShowsNoRingOnTheBanker) {
    RecordedRound r("round_player");
    r.PlayUntil("result");
    r.t.game().CloseCardSelectPanel();
    BuGyiPlayer* banker = r.t.Seat("bot001");
    banker->HideProgress();
    r.t.Push(Countdown("banker_catch", 6));
    r.t.Advance(0.5);
    EXPECT_EQ(banker->roundProgress->fillAmount(), 0.f);
    EXPECT_FALSE(r.t.game().catchAllPanel->activeSelf());
}

/// The deal closes a bet panel still open without betting; showing and hiding it plays the bet
/// sound on the local seat.
TEST(BuGyiTableScenario, TheDealHidesAnOpenBetPanelWithTheBetSoundAndNoBet) {
    BuGyiTable t;
    auto rec = BuGyiTable::Recording("round_player");
    t.UseRoom(rec[0]);
    t.Enter();
    std::size_t i = 1;
    for (; BuGyiTable::EventOf(rec[i]) != "deal_cards"; ++i) {
        t.Push(rec[i]);
        t.Advance(0.05);
    }
    BuGyiGame& g = t.game();
    ASSERT_TRUE(g.betPanel->node()->activeSelf());
    g.betPanel->betCountDown = 5;  // the recording's fast countdown would bet on its own
    int soundsBefore = g.myPlayer->soundsPlayed;
    t.ClearSent();
    t.Push(rec[i]);
    EXPECT_FALSE(g.betPanel->node()->activeSelf());
    EXPECT_EQ(g.myPlayer->lastSound, SoundType::BetState);
    EXPECT_EQ(g.myPlayer->soundsPlayed, soundsBefore + 1);
    t.Advance(1);
    EXPECT_FALSE(Has(t.Commands(), "bet"));
}

/// A room with a minimum of 500: five amounts of 500 .. 2500, and a countdown running below one
/// second bets one minimum with no second bet.
TEST(BuGyiTableScenario, BetPanelOfA500RoomAndItsCountdownBet) {
    BuGyiTable t;
    std::vector<TestGamer> gamers{{.uid = "player"}, {.uid = "bank", .banker = true}, {.uid = "a"}};
    std::string room = RoomJson(gamers, {"player", "bank", "a", "", "", "", "", ""}, "bank", 50000);
    auto at = room.find("\"bet_min\":100");
    room.replace(at, 13, "\"bet_min\":500");
    t.UseRoom(LookPush(room, "ready"));
    t.Enter();
    t.Push(GameStartPush(room));
    t.ClearSent();
    t.Push(Countdown("bet", 3));
    t.runtime.RunFrame();
    BuGyiBetPanelController* panel = t.game().betPanel;
    ASSERT_TRUE(panel->node()->activeSelf());
    std::vector<std::string> labels;
    for (engine::Text* l : panel->txt) labels.push_back(l->text());
    EXPECT_EQ(labels, (std::vector<std::string>{"500", "1000", "1500", "2000", "2500"}));
    t.Advance(1.9);
    EXPECT_FALSE(Has(t.Commands(), "bet"));
    t.Advance(0.2);
    EXPECT_TRUE(t.LastSent("bet").find("\"args\":\"500,0\"") != std::string::npos) << t.LastSent("bet");
    EXPECT_FALSE(panel->node()->activeSelf());
}

std::string Hand(const std::vector<std::pair<int, int>>& rankValue) {
    std::string list;
    for (auto [rank, value] : rankValue) list += (list.empty() ? "" : ",") + CardJson("hearts", rank, value);
    return "[" + list + "]";
}

/// Coming back to a round in its "deal" phase: five laps count as dealt, "seecard" is sent (no draw
/// choice is offered), the local hand shows face up with its badge, the others wait face down.
TEST(BuGyiTableScenario, LookInTheDealPhaseSendsSeeCardAndShowsTheLocalHand) {
    BuGyiTable t;
    const std::string five = Hand({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {13, 10}});
    const std::string info = R"({"count":5,"total_number_value":10,"factor":8,"is_buu":false,"bugyi_rank":13})";
    std::vector<TestGamer> gamers{{.uid = "player", .bet = 100, .cards = five, .cardInfo = info},
                                  {.uid = "bank", .banker = true, .cards = five, .cardInfo = info},
                                  {.uid = "a", .bet = 100, .cards = five, .cardInfo = info}};
    std::string room = RoomJson(gamers, {"player", "bank", "a", "", "", "", "", ""}, "bank", 5000);
    t.UseRoom(LookPush(room, "ready"));
    t.Enter();
    t.Push(GameStartPush(room));
    t.ClearSent();
    t.Push(Countdown("deal", 5));
    t.Push(LookPush(room, "deal"));
    t.runtime.RunFrame();
    BuGyiGame& g = t.game();
    EXPECT_EQ(g.round().dealRoundCount, 5);
    EXPECT_TRUE(Has(t.Commands(), "seecard"));
    EXPECT_FALSE(g.drawCheckPanel->activeSelf());
    auto* me = static_cast<BuGyiPlayer*>(g.myPlayer);
    EXPECT_EQ(me->PlacedCount(), 5);
    EXPECT_EQ(me->ShownRank(), 13);
    EXPECT_TRUE(me->imgx8->activeSelf());
    BuGyiPlayer* a = t.Seat("a");
    EXPECT_EQ(a->PlacedCount(), 5);
    EXPECT_EQ(a->ShownRank(), -1);  // still face down
}

TEST(BuGyiTableScenario, TableLooksInfoPanelAndTheMenusLeave) {
    RecordedRound r("round_player");
    r.PlayUntil("bet");
    BuGyiGame& g = r.t.game();
    struct Case {
        int n;
        int shown;  ///< -1: none
    } cases[] = {{1, 0}, {10, 9}, {4, 3}, {11, -1}, {0, -1}};
    for (const Case& c : cases) {
        g.OnChangeTable(c.n);
        for (int i = 0; i < 10; ++i) EXPECT_EQ(g.tableObjects[i]->activeSelf(), i == c.shown) << c.n << " look " << i;
    }
    g.btnShowInfo->onClick.Invoke();
    EXPECT_TRUE(g.infoPanel->activeSelf());
    // The menu's leave asks to leave after the round, and its second press cancels.
    r.t.ClearSent();
    g.gameMenuPanel->OnClickLeaveRoom();
    g.gameMenuPanel->OnClickLeaveRoom();
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"preleave", "preleave_cancel"}));
}


/// The table's own sounds at the points they belong to, on the local seat at 0.8; with
/// "STR_SoundEffect" off none of them plays.
TEST(BuGyiTableScenario, TheTablesSoundsAndTheirMute) {
    struct Case {
        const char* name;
        std::function<void(BuGyiGame&, BuGyiTable&)> act;
        SoundType sound;
    } cases[] = {
        {"catch all", [](BuGyiGame& g, BuGyiTable&) { g.CatchAll(true); }, SoundType::TawPi},
        {"no catch", [](BuGyiGame& g, BuGyiTable&) { g.CatchAll(false); }, SoundType::SwelMal},
        {"a draw", [](BuGyiGame& g, BuGyiTable&) { g.OnClickDrawCheckCard(true); }, SoundType::SwelMal},
        {"bet panel", [](BuGyiGame& g, BuGyiTable&) { g.ShowBetPanel(true); }, SoundType::BetState},
        {"banker auto",
         [](BuGyiGame& g, BuGyiTable& t) {
             g.StateOf(g.GetBanker()).CardsInfo.IsAuto = true;
             t.Push(Notify("seecard", R"({"uid":"bot001"})"));
         },
         SoundType::AutoSound},
        {"gamer auto", [](BuGyiGame&, BuGyiTable& t) { t.Push(Notify("gamer_auto", R"({"uid":"bot001"})")); },
         SoundType::AutoSound},
        {"game over", [](BuGyiGame&, BuGyiTable& t) { t.Push(Notify("gameover", R"({"gamers_count":4})")); },
         SoundType::RematchState},
    };
    for (bool muted : {false, true}) {
        for (const Case& c : cases) {
            RecordedRound r("round_player");
            r.PlayUntil("result");
            r.t.prefs->SetInt(prefs::kSoundEffect, muted ? 0 : 1);
            BuGyiGame& g = r.t.game();
            int before = g.myPlayer->soundsPlayed;
            c.act(g, r.t);
            EXPECT_EQ(g.myPlayer->soundsPlayed, muted ? before : before + 1) << c.name;
            if (!muted) {
                EXPECT_EQ(g.myPlayer->lastSound, c.sound) << c.name;
            }
        }
    }
}


/// A round written push by push: the local "player", the banker "bank" and "a" seated with five
/// cards each; a player who does not bet sits the round out and the deal gives him nothing.
struct WrittenRound {
    static constexpr const char* kInfo =
        R"({"count":5,"total_number_value":4,"factor":1,"is_buu":true,"bugyi_rank":4})";
    explicit WrittenRound(bool playerBets = true) {
        gamers = {{.uid = "player", .bet = playerBets ? 100 : 0, .cards = five, .cardInfo = kInfo},
                  {.uid = "bank", .banker = true, .cards = five, .cardInfo = kInfo},
                  {.uid = "a", .bet = 100, .cards = five, .cardInfo = kInfo}};
        if (!playerBets) {
            gamers[0].cards = "[]";
            gamers[0].cardInfo = "{}";
        }
        std::vector<TestGamer> bare = gamers;
        for (TestGamer& g : bare) {
            g.cards = "[]";
            g.cardInfo = "{}";
        }
        t.UseRoom(LookPush(RoomJson(bare, seats, "bank", 5000), "ready"));
        t.Enter();
        t.Push(GameStartPush(RoomJson(bare, seats, "bank", 5000)));
        for (const TestGamer& g : gamers)
            if (g.cards != "[]")
                deal += (deal.empty() ? "" : ",") +
                        ("{\"uid\":\"" + g.uid + "\",\"cards\":" + five + ",\"card_info\":" + kInfo + "}");
    }
    /// "deal_cards" and the time its five laps take; the panel opens 0.25 s after the last card.
    void Deal(double seconds = 0.5 + 3 * 5 * 0.425 + 0.3) {
        t.Push(Notify("deal_cards", "{\"info\":[" + deal + "]}"));
        t.Advance(seconds);
    }
    /// The answer to "look" in `state`, the hands dealt.
    std::string Look(const std::string& state) const { return LookPush(RoomJson(gamers, seats, "bank", 5000), state); }
    void PauseAndResume() {
        t.game().OnApplicationPause(true);
        t.game().OnApplicationPause(false);
    }
    CardSelectPanelController& panel() const { return *t.game().cardSelectPanel; }
    bool PanelOpen() const { return panel().node()->activeSelf(); }

    const std::string five = Hand({{5, 5}, {6, 6}, {3, 3}, {9, 9}, {1, 1}});
    const std::vector<std::string> seats{"player", "bank", "a", "", "", "", "", ""};
    std::vector<TestGamer> gamers;
    std::string deal;
    BuGyiTable t;
};

/// A seated player who did not bet holds no hand: the deal passes him no panel, and neither the
/// panel nor his seat gives a verdict, not even when the look countdown turns the cards up.
TEST(BuGyiTableScenario, APlayerWhoDidNotBetGetsNoSelectionPanelAndNoVerdict) {
    WrittenRound r(false);
    r.Deal();
    auto* me = static_cast<BuGyiPlayer*>(r.t.game().myPlayer);
    EXPECT_EQ(me->PlacedCount(), 0);
    EXPECT_FALSE(r.PanelOpen());
    EXPECT_EQ(me->ShownRank(), -1);
    r.t.Push(Countdown("deal", 2));
    r.t.Push(Countdown("deal", 1));
    EXPECT_EQ(me->ShownRank(), -1);
    EXPECT_FALSE(r.PanelOpen());
    EXPECT_EQ(r.t.Seat("a")->PlacedCount(), 5) << "the others' hands are dealt";
}

/// Back from the background in the look phase: the table asks for "look", drops the card pushes
/// until it comes, and rebuilds from it: five laps count as dealt, "seecard" goes out, the local
/// hand shows face up, and the selection panel is the player's again: kept as he left it over the
/// same hand (his uncovering and picks included), opened when the pause cut the deal short, left
/// closed when he had closed it. In any other phase, and at "gameover", there is no panel.
TEST(BuGyiTableScenario, ALookAnswerKeepsOrOpensTheSelectionPanelOnlyInTheLookPhase) {
    struct Case {
        const char* name;
        double dealSeconds;  ///< how far the deal ran before the pause
        bool uncoverAndPick;
        bool closeFirst;
        const char* state;
        bool open;     ///< the panel after the answer
        bool covered;  ///< its cover still on
    } cases[] = {
        {"open, uncovered, picked", 8, true, false, "deal", true, false},
        {"open, covered", 8, false, false, "push", true, true},
        {"cut short mid-deal", 2, false, false, "deal", true, true},
        {"closed by the player", 8, true, true, "deal", false, false},
        {"result phase", 8, false, false, "result", false, false},
        {"banker phase", 8, false, false, "banker_catch", false, false},
    };
    for (const Case& c : cases) {
        WrittenRound r;
        r.Deal(c.dealSeconds);
        BuGyiGame& g = r.t.game();
        if (c.dealSeconds > 7) {
            ASSERT_TRUE(r.PanelOpen()) << c.name;
        }
        if (c.uncoverAndPick) {
            r.panel().AfterCoverDrag();
            r.panel().OnCardTapped(r.panel().cardTwo, 2);
        }
        if (c.closeFirst) r.panel().CloseCardSelectPanel();
        r.t.ClearSent();
        r.PauseAndResume();
        EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"look"})) << c.name;
        r.t.Push(Notify("result", R"({"result":[],"winner_result":[]})"));  // waits for the look
        EXPECT_TRUE(g.round().isOnAppFocus) << c.name;
        r.t.Push(Countdown("deal", 4));
        r.t.Push(r.Look(c.state));
        r.t.runtime.RunFrame();
        EXPECT_FALSE(g.round().isOnAppFocus) << c.name;
        EXPECT_EQ(r.PanelOpen(), c.open) << c.name;
        auto* me = static_cast<BuGyiPlayer*>(g.myPlayer);
        EXPECT_EQ(me->PlacedCount(), 5) << c.name;
        EXPECT_EQ(r.t.Seat("a")->PlacedCount(), 5) << c.name;
        if (std::string(c.state) == "deal") {
            EXPECT_EQ(g.round().dealRoundCount, 5) << c.name;
            EXPECT_TRUE(Has(r.t.Commands(), "seecard")) << c.name;
            EXPECT_EQ(me->ShownRank(), 4) << c.name;
        }
        if (!c.open) continue;
        EXPECT_EQ(r.panel().tmpCards.size(), 5u) << c.name;
        EXPECT_EQ(r.panel().cardCover->node()->activeSelf(), c.covered) << c.name;
        EXPECT_EQ(r.panel().selection().picks().size(), c.uncoverAndPick ? 1u : 0u) << c.name;
        // The round goes on: "gameover" ends the panel with the round.
        r.t.Push(Notify("gameover", R"({"gamers_count":3})"));
        EXPECT_FALSE(r.PanelOpen()) << c.name;
    }
}

/// Entering in the banker's phase: the look leaves the lap count as it found it (none dealt on
/// this screen), so the hands are fanned by the look's own test and an auto hand is shown face up;
/// the banker's card push still finds the hands dealt.
TEST(BuGyiTableScenario, ALookInTheBankersPhaseShowsAnAutoHandFaceUp) {
    BuGyiTable t;
    const std::string five = Hand({{13, 10}, {12, 10}, {11, 10}, {10, 10}, {1, 1}});
    const std::string autoInfo =
        R"({"count":5,"total_number_value":1,"factor":2,"is_buu":true,"is_auto":true,"bugyi_rank":1})";
    std::vector<TestGamer> gamers{{.uid = "player", .inGame = false},
                                  {.uid = "bank", .banker = true, .cards = five, .cardInfo = WrittenRound::kInfo},
                                  {.uid = "a", .bet = 100, .cards = five, .cardInfo = autoInfo},
                                  {.uid = "b", .bet = 100, .cards = five, .cardInfo = WrittenRound::kInfo}};
    std::string room = RoomJson(gamers, {"bank", "a", "b", "", "", "", "", ""}, "bank", 5000);
    t.UseRoom(LookPush(room, "banker_catch"));
    t.Enter();
    t.Push(LookPush(room, "banker_catch"));
    t.runtime.RunFrame();
    BuGyiGame& g = t.game();
    EXPECT_EQ(g.round().currentGameState, GameState::BankerLookThirdCard);
    EXPECT_EQ(g.round().dealRoundCount, 0);
    EXPECT_EQ(t.Seat("a")->ShownRank(), 1) << "the auto hand face up";
    EXPECT_EQ(t.Seat("b")->ShownRank(), -1) << "the others face down";
    t.Push(Notify("push_banker_third_card", "{\"cards\":" + five + ",\"card_info\":" + WrittenRound::kInfo + "}"));
    EXPECT_EQ(g.round().currentGameState, GameState::BankerDealThirdCard) << "not refused as out of phase";
}

/// Leaving and changing room: the banker with players in the round gets the exit notice and sends
/// nothing; a player asks to leave after the round, with the table's texts.
TEST(BuGyiTableScenario, LeavingAndChangingRoomWithTheTablesTexts) {
    auto exitText = [](BuGyiTable& t) { return t.Find("exitPanel/Window")->Child(0)->GetComponent<engine::Text>()->text(); };
    {
        RecordedRound r("round_banker");
        r.PlayUntil("deal_cards");
        r.t.ClearSent();
        r.t.game().OnClickLeaveRoom();
        EXPECT_TRUE(r.t.Shown("exitPanel"));
        EXPECT_EQ(exitText(r.t), "ဒိုင္ျဖစ္ေနပါသျဖင့္ ထြက္မရပါ");
        r.t.Advance(1.85);
        EXPECT_FALSE(r.t.Shown("exitPanel"));
        r.t.game().OnClickChangeRoom();
        EXPECT_EQ(exitText(r.t), text::Converter::Uni2ZG("ဒိုင်ဖြစ်နေပါသဖြင့် အခန်းပြောင်းမရပါ"));
        EXPECT_TRUE(r.t.Commands().empty());
    }
    {
        RecordedRound r("round_player");
        r.PlayUntil("deal_cards");
        r.t.ClearSent();
        engine::Text* info = r.t.Find("txtLeaveRoomInfo")->GetComponent<engine::Text>();
        r.t.game().OnClickLeaveRoom();
        EXPECT_EQ(info->text(), text::Converter::Uni2ZG("ထွက်မယ်"));
        r.t.game().OnClickChangeRoom();
        EXPECT_EQ(info->text(), text::Converter::Uni2ZG("အခန်းချိန်းမယ်"));
        EXPECT_TRUE(GameData::IsChangeRoom);
        EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"preleave", "preleave"}));
    }
}

/// The "notify-all" channel is taken at this table but the table writes nothing of it to the log:
/// the one line is the connection's own.
TEST(BuGyiTableScenario, TheNotifyAllChannelIsSubscribedAndSilent) {
    RecordedRound r("round_player");
    r.PlayUntil("bet");
    const std::size_t connection = 1;  // the connection's own handler
    EXPECT_EQ(r.t.socket->HandlerCount("notify-all"), connection + 1);
    engine::log::Capture log;
    r.t.socket->Raise("notify-all", std::string(R"({"e":"notice","args":{"text":"hello"}})"));
    auto lines = std::count_if(log.Lines().begin(), log.Lines().end(),
                               [](const auto& l) { return l.text.find("Notify-All") != std::string::npos; });
    EXPECT_EQ(lines, 1);
}

}  // namespace
}  // namespace game::bugyi
