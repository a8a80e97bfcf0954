// Scenario tests of the Tiger and Dragon table: rounds recorded from the local service and
// written push sequences go through the in-process socket on the virtual clock; the tests check
// the seats, the pictures, the commands sent and the times.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/game_data.h"
#include "core/json_parser.h"
#include "engine/platform/log.h"
#include "engine/ui/graphics.h"
#include "tables/tiger_dragon/tg_animations.h"
#include "tables/tiger_dragon/tg_test_support.h"
#include "tables/tiger_dragon/tg_player.h"

namespace game::tiger_dragon {
namespace {

using testing::Notify;
using testing::RoomArgs;
using testing::TestGamer;
using testing::TGTable;

float Len(engine::Vec2 v) {
    return std::hypot(v.x, v.y);
}

// The same message serves two ends: handed to UseRoom it is the room known before the table opens,
// and pushed it is the server's answer to a "look" command.
std::string Look(const std::string& roomArgs) {
    return Notify("look", roomArgs);
}
// Both arguments are spliced in as raw JSON, so `history` must be a complete array with its
// entries quoted.
std::string GameStartPush(const std::string& roomArgs, const std::string& history = "[]") {
    return Notify("gamestart", R"({"room":)" + roomArgs + R"(,"history":)" + history + "}");
}
std::string Countdown(const std::string& state, int sec) {
    return Notify("state_countdown", R"({"state":")" + state + R"(","room_type":"tiger_and_dragon","sec":)" +
                                         std::to_string(sec) + "}");
}
// The seat number is 1 whatever the uid, so a test that bets for "bot2" or "player" relies on the
// uid alone to find the seat.
std::string BetPush(const std::string& uid, int amount, const std::string& type) {
    return Notify("tigerdragonbet", R"({"seat":1,"uid":")" + uid + R"(","bet":)" + std::to_string(amount) +
                                        R"(,"type":")" + type + R"("})");
}
// Just the id changes; the symbol, value and suit text stay those of one fixed card. The tests
// expect the face to follow the id, as when Card(13) shows cards[12] in spite of the "4" in its
// text.
std::string Card(int id) {
    return R"({"id":)" + std::to_string(id) + R"(,"number_symbol":"4","number_value":4,"suit_rank":1,"suit_text":"clubs"})";
}

/// A table entered with the local player and `others` in a running round (seats in that order).
struct RunningTable {
    // Enters alone in a waiting room first, so the others arrive with the game start, as they do
    // when a round begins at an open table. The bet countdown then opens the betting buttons.
    explicit RunningTable(std::vector<std::string> others = {"bot1", "bot2"}) {
        std::vector<TestGamer> gamers{{.uid = "player"}};
        std::vector<std::string> seats{"player"};
        // Both lists grow together, which keeps the gamer entries and the seat order in step.
        for (const auto& o : others) {
            gamers.push_back({.uid = o});
            seats.push_back(o);
        }
        room = RoomArgs(gamers, seats);
        t.UseRoom(Look(RoomArgs({{.uid = "player"}}, {"player"}, "ready")));
        t.Enter();
        t.Push(GameStartPush(room));
        t.Push(Countdown("bet", 12));
        t.Advance(2.1);  // the entrance is over
        // Drops the commands sent while entering, so a test can compare the whole list of sent
        // commands with what its own steps cause.
        t.ClearSent();
    }
    TGTable t;
    std::string room;
};

// ---- Recorded rounds ------------------------------------------------------------------------------

TEST(TigerDragonRecordedRounds, BetsRepeatAndSeatsEndOnTheServicesFigures) {
    TGTable t;
    auto rec = TGTable::Recording("round_player");
    // The first recorded message is the stored room, so playback starts at index 1.
    t.UseRoom(rec[0]);
    t.Enter();
    EXPECT_EQ(t.Commands(), (std::vector<std::string>{"jackpotcoin", "ready"}));
    // PushUntil stops in front of the named message and returns its index. That message is still
    // to be delivered, so the checks below see the state before it, and `rec[at++]` then pushes it
    // and steps past it.
    std::size_t at = t.PushUntil(rec, 1, "state_countdown");
    TGGame& g = t.game();
    ASSERT_TRUE(t.Shown("BetButtons/btnTigerBet") == false);
    t.Push(rec[at++]);  // bet time 12s
    EXPECT_TRUE(t.Shown("BetButtons/btnTigerBet"));
    EXPECT_FALSE(t.Shown("btnBetRepeat")) << "nothing to repeat in the first round";
    EXPECT_EQ(g.txtCountDown->text(), "bet time 12s");

    // The player's presses: tiger 500 and 1000, a refused dragon, draw and same suit 100.
    t.ClearSent();
    g.OnSelectBetChip(1);
    g.OnClickBet("tiger");
    g.OnSelectBetChip(2);
    g.OnClickBet("tiger");
    g.OnClickBet("dragon");
    g.OnSelectBetChip(0);
    g.OnClickBet("draw");
    g.OnClickBet("samesuit");
    EXPECT_EQ(t.ArgsOf("tigerdragonbet"), (std::vector<std::string>{"tiger,500", "tiger,1000", "draw,100", "samesuit,100"}));
    EXPECT_EQ(t.ChipsOnTable(), 0) << "a bet is drawn when the server pushes it back";

    // The service's answers and the bots' bets, then the result.
    at = t.PushUntil(rec, at, "result");
    // Chips enter an area's list when they land, half a second after the push, so the lists are
    // read once that time has passed.
    t.Advance(0.6);
    EXPECT_EQ(g.tigerBetChipsList.size(), 2u);                 // 500, 1000
    EXPECT_EQ(g.dragonBetChipsList.size(), 1u + 1u + 1u);      // bot001 500, bot004 100, bot002 100
    EXPECT_EQ(g.drawBetChipsList.size(), 1u + 1u);             // 100, bot003 500
    EXPECT_EQ(g.samesuitBetChipsList.size(), 1u + 1u);         // 100, bot004 1000
    // The seat counts bets on all four sides: 500 + 1000 on tiger, 100 on draw and 100 on same
    // suit. The repeat figure below leaves out the last two and stays at 1500.
    EXPECT_EQ(t.Seat("player")->BetCoin(), 1700);
    EXPECT_EQ(t.Seat("player")->PlayerCoin(), 15000 - 1700);
    EXPECT_EQ(g.currentBetAmount, 1500) << "only tiger and dragon make the repeat";
    EXPECT_EQ(g.currentBetType, "tiger") << "the bots' dragon bets leave the local side alone";

    t.Push(rec[at++]);  // result: tiger 4 of clubs over dragon 2 of clubs, same suit
    // The result hands the round's figure over: the current amount and side become the last ones,
    // and the current amount returns to 0 for the next round. The repeat button works from the
    // last pair.
    EXPECT_EQ(g.lastBetAmount, 1500);
    EXPECT_EQ(g.lastBetType, "tiger");
    EXPECT_EQ(g.currentBetAmount, 0);
    EXPECT_EQ(g.txtLastBetAmount->text(), "1,500");
    EXPECT_FALSE(t.Shown("BetButtons/btnTigerBet"));
    EXPECT_TRUE(t.Shown("Highlights/tigerWinColor"));
    EXPECT_TRUE(t.Shown("Highlights/samesuitWinColor"));
    EXPECT_FALSE(t.Shown("Highlights/dragonWinColor"));
    EXPECT_FALSE(t.Shown("Highlights/drawWinColor"));
    EXPECT_TRUE(t.Shown("Banners/tigerWin"));
    EXPECT_TRUE(t.Shown("Banners/sameSuitWin"));
    EXPECT_FALSE(t.Shown("Banners/dragonWin"));
    t.Advance(1.0);
    // After one second both turns are complete. A face index is one less than the card id, so the
    // 4 of clubs is cards[3] and the 2 of clubs is cards[1].
    EXPECT_EQ(g.tigerCardImage->sprite(), g.cards[3]);
    EXPECT_EQ(g.dragonCardImage->sprite(), g.cards[1]);
    EXPECT_TRUE(t.Seat("player")->imgWin->activeSelf());
    // The stamp shows the sum paid out, not the net gain. The bets left 15000 - 1700 = 13300, and
    // adding 3400 gives the 16700 from which the second round's figure is worked out further down.
    EXPECT_EQ(t.Seat("player")->winLossText->text(), "+3400");
    EXPECT_TRUE(t.Seat("bot001")->imgWin->activeSelf() == false);

    // Up to the next game start: the seats hold what the service's next room reports.
    at = t.PushUntil(rec, at, "gamestart");
    EXPECT_EQ(t.ChipsOnTable(), 0);
    EXPECT_FALSE(t.Shown("Highlights/tigerWinColor"));
    EXPECT_FALSE(t.Shown("resultDimmer"));
    auto next = JsonParser::ParseObject<game::GameStart>(rec[at]);
    ASSERT_TRUE(next);
    // The seats were changed by bets and payouts as the round ran, while this room is the
    // service's own account of the same coins. Comparing them before the game start is pushed
    // matters, because the push would seat the players from these very figures and hide a
    // difference.
    for (const Gamer& gm : next->Args.Room.Gamers) {
        TGPlayer* seat = t.Seat(gm.Uid);
        ASSERT_NE(seat, nullptr) << gm.Uid;
        EXPECT_EQ(std::to_string(seat->PlayerCoin()), gm.Coins) << gm.Uid;
        EXPECT_EQ(seat->BetCoin(), 0) << gm.Uid;
    }
    t.Push(rec[at++]);
    EXPECT_TRUE(g.history[0]->Find("Tiger")->activeSelf()) << "the trail shows the first round";
    EXPECT_FALSE(g.history[1]->Find("Tiger")->activeSelf());

    // Round two: the repeat sends the summed stake and the stake returns to 100.
    t.Push(rec[at++]);
    EXPECT_TRUE(t.Shown("btnBetRepeat"));
    t.ClearSent();
    // Picks the 2000 chip first to show that the repeat ignores the selected stake. It sends 1500,
    // then moves the selection back to button 0 with its stake of 100.
    g.OnSelectBetChip(3);
    g.OnClickLastBet();
    EXPECT_EQ(t.ArgsOf("tigerdragonbet"), (std::vector<std::string>{"tiger,1500"}));
    EXPECT_EQ(g.selectedBetAmount, 100);
    EXPECT_TRUE(g.selectedChips[0]->activeSelf());
    EXPECT_FALSE(g.selectedChips[3]->activeSelf());
    at = t.PushUntil(rec, at, "result");
    t.Push(rec[at++]);  // dragon wins; the player loses his 1500
    t.Advance(1.1);
    EXPECT_TRUE(t.Seat("player")->imgLose->activeSelf() == false) << "a loss of 0 shows no stamp";
    EXPECT_EQ(t.Seat("player")->PlayerCoin(), 16700 - 1500);
    EXPECT_EQ(t.Seat("bot003")->PlayerCoin(), 19500 - 100 + 200);
    t.PushUntil(rec, at, "");
    EXPECT_EQ(t.ChipsOnTable(), 0);
    EXPECT_FALSE(g.isTigerBet);
}

// ---- Betting rules at the table --------------------------------------------------------------------

TEST(TigerDragonRecordedRounds, BeforeTheFirstGameStartTheLocalSeatShowsItsRoomFigureAndALeaveWritesItBack) {
    // Alone, or with one other while the round's "gamestart" has not come: the local seat shows
    // its own entry's coins, never a blank 0, and a leave then hands that figure to the lobby.
    struct Case {
        const char* what;
        std::vector<testing::TestGamer> gamers;
        std::vector<std::string> seats;
    } cases[] = {
        {"alone", {{.uid = "player", .coins = "34567"}}, {"player"}},
        {"with another", {{.uid = "bot1", .coins = "80000"}, {.uid = "player", .coins = "34567"}}, {"bot1", "player"}},
    };
    // In the second case the local entry comes after bot1's, so a table that took the first entry
    // instead of matching the uid would show 80000.
    for (const Case& c : cases) {
        TGTable t;
        t.UseRoom(Notify("look", RoomArgs(c.gamers, c.seats, "ready")));
        t.Enter();
        t.Advance(2);
        EXPECT_EQ(t.game().myPlayer->PlayerCoin(), 34567) << c.what;
        t.game().OnClickLeaveRoom();
        // The lobby figure is read after the server's "room_leave" for the local uid; the press
        // before it sends just the request.
        t.Push(Notify("room_leave", R"({"uid":"player"})"));
        EXPECT_EQ(GameData::PlayerCoin, 34567) << c.what;
    }
}

TEST(TigerDragonBetting, TigerAfterDragonSendsNothingWhileDrawAndSameSuitAlwaysGo) {
    RunningTable r;
    TGGame& g = r.t.game();
    // No bet is pushed back in this test, so the marks must come from the presses themselves.
    // Waiting for the server's echo would let a quick press on the opposite side through. No chip
    // button is pressed either, so each bet carries the starting stake of 100.
    g.OnClickBet("dragon");
    g.OnClickBet("tiger");
    g.OnClickBet("draw");
    g.OnClickBet("samesuit");
    g.OnClickBet("dragon");
    EXPECT_EQ(r.t.ArgsOf("tigerdragonbet"),
              (std::vector<std::string>{"dragon,100", "draw,100", "samesuit,100", "dragon,100"}));
    // The marks last until the round is over, then both sides are open again.
    r.t.Push(Notify("gameover", R"({"gamers_count":3})"));
    r.t.ClearSent();
    g.OnClickBet("tiger");
    EXPECT_EQ(r.t.ArgsOf("tigerdragonbet"), (std::vector<std::string>{"tiger,100"}));
}

TEST(TigerDragonBetting, ARoundWithoutLocalBetsLeavesNothingToRepeat) {
    RunningTable r;
    TGGame& g = r.t.game();
    // A bot's bet fills the tiger area but must not reach the local repeat figure. If it did, the
    // result would store 1000 as the last bet and the next countdown would show the repeat button.
    r.t.Push(BetPush("bot1", 1000, "tiger"));
    r.t.Push(Notify("result", R"({"tiger":)" + Card(5) + R"(,"dragon":)" + Card(9) +
                                  R"(,"tiger_win":0,"dragon_win":1,"draw":0,"same_suit":0,"result_list":[]})"));
    EXPECT_EQ(g.lastBetAmount, 0);
    r.t.Push(Notify("gameover", R"({"gamers_count":3})"));
    r.t.Push(GameStartPush(r.room));
    r.t.Push(Countdown("bet", 12));
    EXPECT_TRUE(r.t.Shown("BetButtons/btnTigerBet"));
    EXPECT_FALSE(r.t.Shown("btnBetRepeat"));
}

TEST(TigerDragonBetting, ChipsOfABetAreSplitLargestFirstAndSmallRemaindersThrowNone) {
    struct Case {
        int amount;
        std::vector<std::string> chips;
    } cases[] = {
        {3700, {"chipPrefab2000", "chipPrefab1000", "chipPrefab500", "chipPrefab100", "chipPrefab100"}},
        {150, {"chipPrefab100"}},
        {50, {}},
        {25000, {"chipPrefab10000", "chipPrefab10000", "chipPrefab5000"}},
    };
    for (const Case& c : cases) {
        // A new table for each amount, so the canvas holds the chips of this one bet and nothing
        // left over.
        RunningTable r;
        r.t.Push(BetPush("bot1", c.amount, "draw"));
        std::vector<std::string> names;
        // The chips are made during the push, so their names can be read without moving the clock.
        // Children are listed in the order they were added, which makes this a check of the split
        // order too.
        for (const auto& chip : r.t.Find("targetCanvas")->children()) names.push_back(chip->name());
        EXPECT_EQ(names, c.chips) << c.amount;
        EXPECT_EQ(r.t.Seat("bot1")->BetCoin(), c.amount) << "the seat records the whole bet";
    }
}

TEST(TigerDragonBetting, ChipsOfAnUnknownSideStayOnTheSeatUntilTheRoundIsOver) {
    RunningTable r;
    TGGame& g = r.t.game();
    // "tie" is not one of the four side names, so there is no area to fly to. The bet is still
    // split as usual, 600 into 500 and 100.
    r.t.Push(BetPush("bot1", 600, "tie"));
    // Longer than a flight takes, so a chip that had been thrown would be away from the seat by
    // now.
    r.t.Advance(0.6);
    ASSERT_EQ(r.t.ChipsOnTable(), 2) << "500 and 100, made and left where they were made";
    const engine::Vec2 anchor = r.t.Seat("bot1")->GetChipPosition()->WorldPosition();
    for (const auto& chip : r.t.Find("targetCanvas")->children()) EXPECT_EQ(chip->WorldPosition(), anchor);
    EXPECT_TRUE(g.tigerBetChipsList.empty() && g.dragonBetChipsList.empty() && g.drawBetChipsList.empty() &&
                g.samesuitBetChipsList.empty());
    // They are in no area's list, and still go with the rest: a new round starts on a bare table.
    r.t.Push(Notify("gameover", R"({"gamers_count":3})"));
    // A frame runs between the push and the count, so removing the chips need not take effect
    // inside the push itself.
    r.t.runtime.RunFrame();
    EXPECT_EQ(r.t.ChipsOnTable(), 0);
}

// ---- Timings on the virtual clock -------------------------------------------------------------------

TEST(TigerDragonTimings, ChipsOfOneBetLeaveTogetherAndLandHalfASecondLaterInsideTheArea) {
    RunningTable r;
    TGGame& g = r.t.game();
    const engine::Vec2 from = r.t.Seat("bot2")->GetChipPosition()->WorldPosition();
    // AdvanceTo takes its times from the latest Mark, whereas Advance adds to the present moment.
    // Marking just before the push makes the times below read as seconds since the bet.
    r.t.Mark();
    r.t.Push(BetPush("bot2", 3700, "tiger"));
    // The chips are collected from the canvas because the area's list stays empty until they land.
    // The same pointers are then followed through the whole flight.
    std::vector<engine::Node*> chips;
    for (const auto& c : r.t.Find("targetCanvas")->children()) chips.push_back(c.get());
    ASSERT_EQ(chips.size(), 5u);
    std::vector<engine::Vec2> targets;
    r.t.AdvanceTo(0.125);
    // InOutQuad: a quarter of the way in time is an eighth of the way in distance.
    for (engine::Node* c : chips) EXPECT_GT(Len(c->WorldPosition() - from), 0.f);
    r.t.AdvanceTo(0.45);
    EXPECT_TRUE(g.tigerBetChipsList.empty()) << "still in the air";
    r.t.AdvanceTo(0.5);
    ASSERT_EQ(g.tigerBetChipsList.size(), 5u) << "all five land together";
    // This node bounds the chips' centres, so half its size is the furthest a centre may lie from
    // the middle. The small allowance covers float rounding.
    const engine::Node* area = g.chipBoundaryTiger;
    const engine::Vec2 centre = area->WorldPosition(), size = area->Size();
    for (engine::Node* c : chips) {
        const engine::Vec2 p = c->WorldPosition();
        EXPECT_LE(std::abs(p.x - centre.x), size.x / 2 + 0.01f);
        EXPECT_LE(std::abs(p.y - centre.y), size.y / 2 + 0.01f);
    }
    EXPECT_FALSE(chips[0]->WorldPosition() == chips[1]->WorldPosition()) << "each at its own random spot";
}

TEST(TigerDragonLayoutOnScreen, LandedChipsLieWhollyOnTheirAreasPicture) {
    RunningTable r;
    TGGame& g = r.t.game();
    const std::pair<const char*, const std::vector<engine::Node*>*> sides[] = {
        {"tiger", &g.tigerBetChipsList}, {"dragon", &g.dragonBetChipsList},
        {"draw", &g.drawBetChipsList}, {"samesuit", &g.samesuitBetChipsList}};
    const char* pictures[] = {"Areas/areaTiger", "Areas/areaDragon", "Areas/areaDraw", "Areas/areaSameSuit"};
    // Enough chips that some land on the edge of the spots they are drawn from.
    for (int i = 0; i < 60; ++i)
        for (const auto& [type, list] : sides) r.t.Push(BetPush(i % 2 ? "bot1" : "bot2", 100, type));
    r.t.Advance(0.6);
    for (int s = 0; s < 4; ++s) {
        const engine::Node* area = r.t.Find(pictures[s]);
        ASSERT_NE(area, nullptr) << pictures[s];
        ASSERT_NE(area->GetComponent<engine::Image>(), nullptr) << pictures[s];
        const engine::Vec2 centre = area->WorldPosition(), half = area->Size() * 0.5f;
        ASSERT_EQ(sides[s].second->size(), 60u);
        for (const engine::Node* chip : *sides[s].second) {
            const engine::Vec2 p = chip->WorldPosition(), r2 = chip->Size() * 0.5f;
            // Adding the chip's half size to the distance of its centre tests its outer edge. A
            // chip 40 wide must therefore have its centre at least 20 inside the picture's border;
            // checking centres alone would let chips hang over it.
            EXPECT_LE(std::abs(p.x - centre.x) + r2.x, half.x) << sides[s].first;
            EXPECT_LE(std::abs(p.y - centre.y) + r2.y, half.y) << sides[s].first;
        }
    }
}

TEST(TigerDragonTimings, AChipsFlightEasesInAndOut) {
    RunningTable r;
    const engine::Vec2 from = r.t.Seat("bot1")->GetChipPosition()->WorldPosition();
    r.t.Mark();
    r.t.Push(BetPush("bot1", 100, "dragon"));
    engine::Node* chip = r.t.Find("targetCanvas")->Child(0);
    ASSERT_NE(chip, nullptr);
    // The landing spot is random, so the first flight has to finish before its end point is known.
    // After that the way covered can be measured as a fraction of the whole.
    r.t.AdvanceTo(0.5);
    const engine::Vec2 to = chip->WorldPosition();
    // A second throw of the same chip path, read at a quarter and at half time.
    chip->SetWorldPosition(from);
    engine::tween::Move(chip, to, 0.5f).SetEase(engine::tween::Ease::InOutQuad);
    // Marks again, because the second throw starts now and the first one has already used half a
    // second.
    r.t.Mark();
    r.t.AdvanceTo(0.125);
    const float quarter = Len(chip->WorldPosition() - from) / Len(to - from);
    r.t.AdvanceTo(0.25);
    const float half = Len(chip->WorldPosition() - from) / Len(to - from);
    // InOutQuad covers 2 * t * t in its first half. At 0.125 s of a 0.5 s flight t is 0.25, giving
    // 0.125, and at half time it gives 0.5. A linear flight would give 0.25 at the first reading
    // and fail.
    EXPECT_NEAR(quarter, 0.125f, 0.03f);
    EXPECT_NEAR(half, 0.5f, 0.03f);
}

TEST(TigerDragonTimings, EachCardTurnsEdgeOnInHalfASecondAndBackInAnother) {
    RunningTable r;
    TGGame& g = r.t.game();
    r.t.Mark();
    r.t.Push(Notify("result", R"({"tiger":)" + Card(13) + R"(,"dragon":)" + Card(40) +
                                  R"(,"tiger_win":1,"dragon_win":0,"draw":0,"same_suit":0,"result_list":[]})"));
    r.t.AdvanceTo(0.25);
    // Halfway through the first half of the turn, so the card is neither full width nor edge-on.
    // The wide limits check that it is moving without fixing its easing.
    const float turning = g.tigerCardImage->node()->transform.scale.x;
    EXPECT_GT(turning, 0.05f);
    EXPECT_LT(turning, 0.95f);
    EXPECT_EQ(g.tigerCardImage->sprite(), g.card_cover);
    r.t.AdvanceTo(0.5);
    EXPECT_NEAR(g.tigerCardImage->node()->transform.scale.x, 0.f, 0.02f);
    // Read slightly after the edge-on moment, since the picture is swapped when the width reaches
    // zero. Swapping earlier would let the player see the face change on a visible card.
    r.t.AdvanceTo(0.52);
    EXPECT_EQ(g.tigerCardImage->sprite(), g.cards[12]);
    EXPECT_EQ(g.dragonCardImage->sprite(), g.cards[39]) << "both cards turn at the same time";
    r.t.AdvanceTo(0.75);
    const float back = g.tigerCardImage->node()->transform.scale.x;
    EXPECT_GT(back, 0.05f);
    EXPECT_LT(back, 0.95f);
    r.t.AdvanceTo(1.0);
    EXPECT_FLOAT_EQ(g.tigerCardImage->node()->transform.scale.x, 1.f);
}

TEST(TigerDragonTimings, CardIdsOutsideTheDeckLeaveTheCardFaceDown) {
    // 0 and 53 lie directly outside the valid range 1..52, and -1 covers negative ids. The dragon
    // card has a valid id in each round, which shows that a bad id on one card does not stop the
    // other from turning.
    for (int id : {0, 53, -1}) {
        RunningTable r;
        TGGame& g = r.t.game();
        r.t.Push(Notify("result", R"({"tiger":)" + Card(id) + R"(,"dragon":)" + Card(7) +
                                      R"(,"tiger_win":0,"dragon_win":1,"draw":0,"same_suit":0,"result_list":[]})"));
        r.t.Advance(1.1);
        EXPECT_EQ(g.tigerCardImage->sprite(), g.card_cover) << id;
        // Full width means the card is not left stuck edge-on when there is no face to show.
        EXPECT_FLOAT_EQ(g.tigerCardImage->node()->transform.scale.x, 1.f) << id;
        EXPECT_EQ(g.dragonCardImage->sprite(), g.cards[6]) << id;
    }
}

TEST(TigerDragonTimings, ABannerPopsInHoldsTwoSecondsAndPopsOutWhileTheDimmerStays) {
    RunningTable r;
    TGGame& g = r.t.game();
    engine::Node* banner = g.drawWin;
    auto* picture = banner->GetComponent<engine::Image>();
    ASSERT_NE(picture, nullptr);
    r.t.Mark();
    r.t.Push(Notify("result", R"({"tiger":)" + Card(4) + R"(,"dragon":)" + Card(17) +
                                  R"(,"tiger_win":0,"dragon_win":0,"draw":1,"same_suit":0,"result_list":[]})"));
    // Half a second in, two seconds held, half a second out. So 0.25 and 2.75 are the midpoints of
    // the two pops, with scale 0.5, while 0.5 and 2.4 bracket the hold, and 3.05 is past the end
    // at 3.0.
    struct Step {
        double at;
        float scale;
        bool shown;
    } steps[] = {{0.25, 0.5f, true}, {0.5, 1.f, true}, {2.4, 1.f, true}, {2.75, 0.5f, true}, {3.05, 0.f, false}};
    for (const Step& s : steps) {
        r.t.AdvanceTo(s.at);
        EXPECT_EQ(banner->activeSelf(), s.shown) << s.at;
        // Once the banner is hidden its scale and alpha no longer matter, so the last step checks
        // visibility alone.
        if (!s.shown) continue;
        EXPECT_NEAR(banner->transform.scale.x, s.scale, 0.04f) << s.at;
        EXPECT_NEAR(picture->alpha(), s.scale, 0.04f) << "alpha follows the scale, " << s.at;
    }
    EXPECT_TRUE(g.resultDimmer->activeSelf()) << "the dimmer stays until the round ends";
    EXPECT_TRUE(g.drawWinColor->activeSelf());
    // The banner leaves on its own timer, but the dimmer and the highlight wait for this message.
    // Both are still up more than three seconds after the result.
    r.t.Push(Notify("gameover", R"({"gamers_count":3})"));
    EXPECT_FALSE(g.resultDimmer->activeSelf());
    EXPECT_FALSE(g.drawWinColor->activeSelf());
}

TEST(TigerDragonTimings, WithoutTheFadeABannerOnlyScales) {
    RunningTable r;
    TGGame& g = r.t.game();
    g.useFadeEffect = false;
    auto* picture = g.tigerWin->GetComponent<engine::Image>();
    // 0.7 is a value the fade would not leave in place: with it on, the alpha would be near 0.5 at
    // this point, like the scale. Finding 0.7 again proves the picture was not touched.
    picture->SetAlpha(0.7f);
    g.ShowWithAnimation(g.tigerWin, 2.f);
    r.t.Advance(0.25);
    EXPECT_NEAR(g.tigerWin->transform.scale.x, 0.5f, 0.04f);
    EXPECT_NEAR(picture->alpha(), 0.7f, 0.01f);
}

TEST(TigerDragonTimings, TheEntrancePiecesHoldOneSecondAtEveryGameStart) {
    RunningTable r;
    TGGame& g = r.t.game();
    r.t.Mark();
    // The helper has already played the entrance once and let it finish, so this second game start
    // shows that the pieces can be brought back after being hidden.
    r.t.Push(GameStartPush(r.room));
    for (engine::Node* piece : {g.leftObject, g.rightObject, g.entranceVS}) EXPECT_TRUE(piece->activeSelf());
    r.t.AdvanceTo(0.5);
    EXPECT_FLOAT_EQ(g.entranceVS->transform.scale.x, 1.f);
    r.t.AdvanceTo(1.45);
    EXPECT_FLOAT_EQ(g.entranceVS->transform.scale.x, 1.f);
    // The pieces follow the banner's pattern with a shorter hold: in by 0.5, held until 1.5, half
    // size at 1.75 and gone at 2.0.
    r.t.AdvanceTo(1.75);
    EXPECT_NEAR(g.entranceVS->transform.scale.x, 0.5f, 0.04f);
    r.t.AdvanceTo(2.05);
    for (engine::Node* piece : {g.leftObject, g.rightObject, g.entranceVS}) EXPECT_FALSE(piece->activeSelf());
}

TEST(TigerDragonTimings, TwoBannersWithinThreeSecondsRunTwoRoutinesAndTheFirstHidesTheElement) {
    RunningTable r;
    TGGame& g = r.t.game();
    r.t.Mark();
    g.ShowWithAnimation(g.sameSuitWin, 2.f);
    r.t.AdvanceTo(1.0);
    // The first call's routine is not cancelled. It began at 0 and ends at 3.0, while this one
    // begins at 1.0 and would end at 4.0, so the earlier end hides the banner in the middle of the
    // later hold.
    g.ShowWithAnimation(g.sameSuitWin, 2.f);  // starts over from scale 0
    EXPECT_NEAR(g.sameSuitWin->transform.scale.x, 0.f, 0.05f);
    r.t.AdvanceTo(2.0);
    EXPECT_TRUE(g.sameSuitWin->activeSelf());
    r.t.AdvanceTo(3.05);
    EXPECT_FALSE(g.sameSuitWin->activeSelf()) << "the first routine's end hides it while the second holds";
    // Past the end of the second routine as well. Its closing steps run on a banner that is
    // already hidden and must not bring it back.
    r.t.AdvanceTo(4.1);
    EXPECT_FALSE(g.sameSuitWin->activeSelf());
}

TEST(TigerDragonTimings, AloneAtTheEndOfTheRoundThePlayerTakesHisBetBackAfterOneAndAHalfSeconds) {
    TGTable t;
    t.UseRoom(Look(RoomArgs({{.uid = "player", .coins = "5000"}}, {"player"}, "ready")));
    t.Enter();
    t.Push(GameStartPush(RoomArgs({{.uid = "player", .coins = "5000"}}, {"player"})));
    t.Push(Countdown("bet", 12));
    // The server's push is what takes the stake from the seat, 5000 down to 4000, so no press is
    // needed here.
    t.Push(BetPush("player", 1000, "tiger"));
    EXPECT_EQ(t.Seat("player")->PlayerCoin(), 4000);
    t.Mark();
    // A count of 1 tells the table that nobody else is left, which is what starts the refund.
    t.Push(Notify("gameover", R"({"gamers_count":1})"));
    // 1.4 and 1.55 bracket the delay of 1.5 s. Coins and bet are both read on each side of it, so
    // a refund that paid back 1000 without clearing the bet would be noticed.
    t.AdvanceTo(1.4);
    EXPECT_EQ(t.Seat("player")->PlayerCoin(), 4000);
    EXPECT_EQ(t.Seat("player")->BetCoin(), 1000);
    t.AdvanceTo(1.55);
    EXPECT_EQ(t.Seat("player")->PlayerCoin(), 5000);
    EXPECT_EQ(t.Seat("player")->BetCoin(), 0);
}

// ---- Seating and entry --------------------------------------------------------------------------------

TEST(TigerDragonEntry, OtherPlayersKeepTheServersSeatOrderWithoutTheLocalSeat) {
    TGTable t;
    t.UseRoom(Look(RoomArgs({{.uid = "player"}}, {"player"}, "ready")));
    t.Enter();
    // The local player sits second in the server's order on purpose. He goes to the front of
    // `curPlayers`, while the `players` seats close the gap he leaves: B is third on the server
    // but takes players[1]. The fourth seat has nobody and stays hidden.
    t.Push(GameStartPush(RoomArgs({{.uid = "A"}, {.uid = "player"}, {.uid = "B"}, {.uid = "C"}}, {"A", "player", "B", "C"})));
    TGGame& g = t.game();
    ASSERT_EQ(g.curPlayers.size(), 4u);
    EXPECT_EQ(g.curPlayers[0], g.myPlayer);
    EXPECT_EQ(g.players[0]->PlayerUid, "A");
    EXPECT_EQ(g.players[1]->PlayerUid, "B");
    EXPECT_EQ(g.players[2]->PlayerUid, "C");
    EXPECT_FALSE(g.players[3]->node()->activeSelf());
}

TEST(TigerDragonEntry, TheStoredLookDecidesWhetherARoundIsJoinedAndResynchronised) {
    struct Case {
        const char* name;
        int others;
        bool reLogin;
        bool sendsLook;
        bool seatsOthers;
    } cases[] = {
        {"alone", 0, false, false, false},
        {"two, fresh", 1, false, false, false},
        {"two, signed in again", 1, true, false, true},
        {"three", 2, false, true, true},
        {"three, signed in again", 2, true, true, true},
    };
    // The table decides from the number of gamers in the stored room. With three it seats them and
    // also asks for a fresh "look"; with two it seats the other only after a new sign-in, and does
    // not ask. Alone there is nobody to seat, though the local coins still show.
    for (const Case& c : cases) {
        TGTable t;
        // Set before Enter, because the choice is made while the table opens. The flag is global,
        // so each case writes its own value.
        GameData::IsReLogin = c.reLogin;
        std::vector<TestGamer> gamers{{.uid = "player", .coins = "7000"}};
        std::vector<std::string> seats{"player"};
        for (int i = 0; i < c.others; ++i) {
            gamers.push_back({.uid = "bot" + std::to_string(i)});
            seats.push_back("bot" + std::to_string(i));
        }
        t.UseRoom(Look(RoomArgs(gamers, seats, "bet")));
        t.Enter();
        auto cmds = t.Commands();
        EXPECT_EQ(std::count(cmds.begin(), cmds.end(), "look"), c.sendsLook ? 1 : 0) << c.name;
        // "ready" must come last: when a "look" is sent too, it goes out ahead of it.
        EXPECT_EQ(cmds.back(), "ready") << c.name;
        TGGame& g = t.game();
        EXPECT_EQ(g.players[0]->node()->activeSelf(), c.seatsOthers) << c.name;
        EXPECT_EQ(g.leftObject->activeSelf(), c.seatsOthers) << "the entrance plays with a game start, " << c.name;
        EXPECT_TRUE(g.round().IsGameSetupFinish) << c.name;
        if (c.others == 0) {
            EXPECT_EQ(g.myPlayer->PlayerCoin(), 7000) << c.name;
        }
    }
}

TEST(TigerDragonEntry, ATableShownBeforeTheRoomsLookIsSeatedByThatAnswer) {
    TGTable t;  // the seat was taken and the table opened; no "look" stored yet
    t.Enter();
    // With no stored room at entry, this answer has to do the whole job: seat both players, set
    // the local coins, mark him as in the game and open the betting, since its state is "bet".
    t.Push(Look(RoomArgs({{.uid = "player", .coins = "9000"}, {.uid = "bot1"}}, {"player", "bot1"}, "bet")));
    TGGame& g = t.game();
    ASSERT_EQ(g.curPlayers.size(), 2u);
    EXPECT_EQ(g.curPlayers[0], g.myPlayer);
    EXPECT_EQ(g.myPlayer->PlayerCoin(), 9000);
    EXPECT_TRUE(g.myPlayer->IsInGame);
    EXPECT_TRUE(t.Shown("BetButtons/btnTigerBet"));
}

TEST(TigerDragonEntry, AnotherTableOpensWithoutThePreviousRoomsCardsAndChips) {
    RunningTable r;
    TGGame& g = r.t.game();
    r.t.Push(BetPush("bot1", 500, "tiger"));
    r.t.Advance(0.6);
    r.t.Push(BetPush("bot2", 100, "dragon"));  // still in the air when the player goes
    r.t.Push(Notify("result", R"({"tiger":)" + Card(5) + R"(,"dragon":)" + Card(9) +
                                  R"(,"tiger_win":1,"dragon_win":0,"draw":0,"same_suit":0,"result_list":[]})"));
    r.t.Advance(1.1);
    ASSERT_EQ(g.tigerCardImage->sprite(), g.cards[4]);
    // He changes room before the end of the round; the lobby opens the next one, where he is alone.
    engine::Node* screen = r.t.scene->Find("UiTigerAndDragon");
    // The screen is switched off and on again rather than rebuilt, so `g` remains the same table
    // with the same widgets. Anything that entering does not reset would therefore appear in the
    // next room.
    screen->SetActive(false);
    r.t.runtime.RunFrame();
    // Stored while the screen is off, so that the next activation reads the new room and not the
    // old one.
    r.t.UseRoom(Look(RoomArgs({{.uid = "player"}}, {"player"}, "ready")));
    screen->SetActive(true);
    r.t.Advance(0.1);
    EXPECT_EQ(g.tigerCardImage->sprite(), g.card_cover);
    EXPECT_EQ(g.dragonCardImage->sprite(), g.card_cover);
    EXPECT_EQ(g.tigerCardImage->node()->transform.scale.x, 1.f);
    EXPECT_EQ(r.t.ChipsOnTable(), 0);
    EXPECT_TRUE(g.tigerBetChipsList.empty());
}

// ---- Pause and resume -------------------------------------------------------------------------------

TEST(TigerDragonPause, ResumeAsksForTheRoomAndTheAnswerRebuildsTheRound) {
    RunningTable r;
    TGGame& g = r.t.game();
    r.t.Push(BetPush("bot1", 500, "tiger"));
    r.t.Push(Countdown("push", 1));
    // Less than the half second of flight, so the chip exists on the canvas but is in no area's
    // list when the pause comes.
    r.t.Advance(0.2);
    ASSERT_EQ(r.t.ChipsOnTable(), 1);
    g.OnApplicationPause(true);
    EXPECT_EQ(r.t.Commands(), std::vector<std::string>{}) << "pausing sends nothing";
    // In total 0.7 s have passed since the bet, enough for a landing if the flight had gone on.
    r.t.Advance(0.5);
    EXPECT_TRUE(g.tigerBetChipsList.empty()) << "the flight was killed, not completed";
    g.OnApplicationPause(false);
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"look"}));
    // This flag marks the wait between the resume and its answer. While it is set a countdown does
    // not open the betting, because the view may still show a round that has moved on.
    EXPECT_TRUE(g.round().isOnAppFocus);
    EXPECT_TRUE(r.t.Shown("pleaseWaitPanel"));
    // Countdowns before the answer change only the countdown text.
    r.t.Push(Countdown("bet", 5));
    EXPECT_FALSE(r.t.Shown("BetButtons/btnTigerBet"));
    EXPECT_TRUE(r.t.Shown("txtCountDown"));

    r.t.Push(Look(RoomArgs({{.uid = "player", .bet = "0"}, {.uid = "bot1", .bet = "500"}, {.uid = "bot2", .bet = "1200"}},
                           {"player", "bot1", "bot2"}, "bet")));
    EXPECT_FALSE(g.round().isOnAppFocus);
    EXPECT_FALSE(r.t.Shown("pleaseWaitPanel"));
    EXPECT_TRUE(r.t.Shown("BetButtons/btnTigerBet"));
    // bot2's 1200 was not pushed as a bet, so it can only come from the room in the answer. That
    // is how bets missed during a pause reach the seats.
    EXPECT_EQ(r.t.Seat("bot2")->BetCoin(), 1200);
    EXPECT_EQ(g.round().currentGameState, TGGame::GameState::Bet);
    // The chip left in the air is cleared with the rest at the end of the round.
    r.t.Push(Notify("gameover", R"({"gamers_count":3})"));
    // Lets a frame pass before counting, as the removal may complete after the push returns.
    r.t.runtime.RunFrame();
    EXPECT_EQ(r.t.ChipsOnTable(), 0);
}

TEST(TigerDragonPause, TheLookAnswerSetsTheRollingNoticeMovingAgain) {
    TGTable t;
    GameData::NotiGame = "Welcome to the Tiger and Dragon table";
    t.UseRoom(Look(RoomArgs({{.uid = "player"}}, {"player"}, "ready")));
    t.Enter();
    t.Advance(1.0);
    TGGame& g = t.game();
    engine::Node* strip = t.Find("rollingText/tmpText");
    ASSERT_NE(strip, nullptr);
    // Reads the position anew on each call, so the same expression serves before, during and after
    // the pause.
    auto x = [strip] { return strip->transform.anchoredPosition.x; };
    const float before = x();
    t.Advance(0.5);
    ASSERT_LT(x(), before) << "the notice rolls";
    // The pause kills every tween, the notice's too; it stands still until the answer.
    g.OnApplicationPause(true);
    g.OnApplicationPause(false);
    // Taken after the resume, which by itself must not restart the notice. With no tween left the
    // position stays exactly the same, so the check below needs no tolerance.
    const float stopped = x();
    t.Advance(0.5);
    ASSERT_EQ(x(), stopped);
    t.Push(Look(RoomArgs({{.uid = "player"}, {.uid = "bot1"}}, {"player", "bot1"}, "bet")));
    t.Advance(0.5);
    // Compared for being different rather than smaller, because a restarted notice may begin again
    // from another position, to the right of where it stopped.
    EXPECT_NE(x(), stopped) << "the notice rolls again after the answer";
    EXPECT_EQ(strip->GetComponent<engine::Text>()->text(), "Welcome to the Tiger and Dragon table");
}

TEST(TigerDragonPause, AClosedSocketLeavesTheViewAsItWas) {
    RunningTable r;
    // With no link the "look" cannot go out and no answer can come. Showing the wait panel or
    // setting the flag anyway would block the table until an answer that was not asked for.
    r.t.socket->SetOpen(false);
    r.t.game().OnApplicationPause(false);
    EXPECT_EQ(r.t.Commands(), std::vector<std::string>{});
    EXPECT_FALSE(r.t.Shown("pleaseWaitPanel"));
    EXPECT_FALSE(r.t.game().round().isOnAppFocus);
}

// ---- Services ---------------------------------------------------------------------------------------

TEST(TigerDragonServices, LeaveAndChangeRoomSendWhatTheRoundAllows) {
    struct Case {
        const char* name;
        bool inGame;
        int others;
        bool change;
        const char* sent;
    } cases[] = {
        {"leave alone", true, 0, false, "preleave"},
        {"leave in a round", true, 2, false, "preleave"},
        {"change in a round", true, 2, true, "preleave"},
        {"change, not in the round", false, 1, true, "leave"},
        {"change alone", true, 0, true, "leave"},
    };
    // A change of room goes out at once as "leave" when the player is alone or not in the round;
    // during a round with others it becomes "preleave", a request for later. The leave button
    // sends "preleave" in both of its cases.
    for (const Case& c : cases) {
        TGTable t;
        std::vector<TestGamer> gamers{{.uid = "player", .inGame = c.inGame}};
        std::vector<std::string> seats{"player"};
        for (int i = 0; i < c.others; ++i) {
            gamers.push_back({.uid = "bot" + std::to_string(i)});
            seats.push_back("bot" + std::to_string(i));
        }
        // The table is entered alone in each case, and the game start then brings the room that
        // the case describes, including whether the local player takes part.
        t.UseRoom(Look(RoomArgs({{.uid = "player"}}, {"player"}, "ready")));
        t.Enter();
        t.Push(GameStartPush(RoomArgs(gamers, seats)));
        t.ClearSent();
        if (c.change)
            t.game().gameMenuPanel->OnClickChangeRoom();
        else
            t.game().gameMenuPanel->OnClickLeaveRoom();
        EXPECT_EQ(t.Commands(), (std::vector<std::string>{c.sent})) << c.name;
        // Both buttons can send the same command, so this flag is what records whether the player
        // wants another room or the lobby.
        EXPECT_EQ(GameData::IsChangeRoom, c.change) << c.name;
        EXPECT_FALSE(t.game().gameMenuPanel->isMenuShow) << c.name;
    }
}

TEST(TigerDragonServices, TheSecondLeavePressCancelsAndTheLocalLeaveWritesTheCoinsBack) {
    RunningTable r;
    TGGame& g = r.t.game();
    g.gameMenuPanel->OnClickLeaveRoom();
    // The same button works as a switch: the second press withdraws the request made by the first.
    g.gameMenuPanel->OnClickLeaveRoom();
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"preleave", "preleave_cancel"}));
    // These notices carry a uid and change the stamp on that player's seat, here a bot's, not the
    // local one.
    r.t.Push(Notify("preleave", R"({"uid":"bot1"})"));
    EXPECT_TRUE(r.t.Seat("bot1")->imgPreLeave->activeSelf());
    r.t.Push(Notify("preleave_cancel", R"({"uid":"bot1"})"));
    EXPECT_FALSE(r.t.Seat("bot1")->imgPreLeave->activeSelf());
    r.t.Push(Notify("room_leave", R"({"uid":"bot2"})"));
    EXPECT_EQ(r.t.Seat("bot2"), nullptr);
    // Three were seated, and the one who left is taken out of the list as well as off his seat.
    EXPECT_EQ(g.curPlayers.size(), 2u);
    // Changes the local figure before the leave, so the check shows that the seat's current 8000
    // goes back to the lobby and not the 10000 he came with.
    r.t.Push(BetPush("player", 2000, "draw"));
    r.t.Push(Notify("room_leave", R"({"uid":"player"})"));
    EXPECT_EQ(GameData::PlayerCoin, 10000 - 2000);
    EXPECT_EQ(r.t.shell.screens.back(), UiType::UiLobby);
}

TEST(TigerDragonServices, TheCardTablesRoundCounterNoticeIsIgnoredHere) {
    RunningTable r;
    // Compared with the count before the notice rather than with zero, so popups opened while
    // entering do not matter.
    const std::size_t popups = r.t.shell.popups.size();
    r.t.Push(Notify("tein", R"({"counter":1})"));
    EXPECT_EQ(r.t.shell.popups.size(), popups);
}

TEST(TigerDragonServices, AJackpotFromZeroIsWrittenAtOnceAndALaterOneCounts) {
    RunningTable r;
    TGGame& g = r.t.game();
    // Read without moving the clock. From zero there is no earlier figure to count up from, so the
    // text is set directly.
    r.t.Push(Notify("jackpot", R"({"jackpot":1000000})"));
    EXPECT_EQ(g.tmpJackPot->text(), "1,000,000");
    r.t.Push(Notify("jackpot", R"({"jackpot":2000000})"));
    // Partway through the count. The text is checked to be neither end value, which leaves the
    // counting curve free, and after 3.1 s in total it must show the final figure.
    r.t.Advance(1.5);
    const std::string mid = g.tmpJackPot->text();
    EXPECT_NE(mid, "1,000,000");
    EXPECT_NE(mid, "2,000,000");
    r.t.Advance(1.6);
    EXPECT_EQ(g.tmpJackPot->text(), "2,000,000");
}

TEST(TigerDragonServices, ASecondEmojiPressWithinThreeSecondsOnlyLogs) {
    RunningTable r;
    TGGame& g = r.t.game();
    // A send starts a lock of three seconds. The press below falls inside it and leaves the panel
    // closed, and the next one comes at 3.05 s, just after the lock has run out.
    g.services().SendEmoji("smile");
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"sendallemoji"}));
    engine::log::Capture log;
    g.OnClickEmoji();
    EXPECT_TRUE(log.Contains("Clicked Emoji : False"));
    EXPECT_FALSE(g.emojiPanel->activeSelf());
    r.t.Advance(3.05);
    g.OnClickEmoji();
    EXPECT_TRUE(g.emojiPanel->activeSelf());
}

// A pause or leaving within 3 s of a send stops the lock's timer with the table's routines; the
// "look" answer after the pause, or entering the table again, ends the lock.
TEST(TigerDragonServices, ALookAnswerOrEnteringAgainUnlocksEmojisLockedByAPauseOrALeave) {
    for (bool leave : {false, true}) {
        RunningTable r;
        TGGame& g = r.t.game();
        // Sends an emoji and then stops the lock's timer early, by a leave or by a pause. In the
        // leave case the table has been entered again when this returns, so the lock must be gone
        // without any further message.
        testing::CutAnEmojiLockShort(r.t, g, leave);
        if (!leave) {
            EXPECT_FALSE(g.services().isCanSendEmoji) << "still waiting for the look";
            r.t.Push(Look(
                RoomArgs({{.uid = "player"}, {.uid = "bot1"}, {.uid = "bot2"}}, {"player", "bot1", "bot2"}, "bet")));
        }
        EXPECT_TRUE(g.services().isCanSendEmoji) << (leave ? "entered again" : "look");
        g.OnClickEmoji();
        EXPECT_TRUE(g.emojiPanel->activeSelf()) << (leave ? "entered again" : "look");
    }
}

// A "gameover" lost with the link: the next room starts without the last room's bet sides and
// round bets, so its first dragon bet goes out and repeats nothing of the old room.
TEST(TigerDragonEntry, EnteringARoomStartsWithoutTheLastRoomsBets) {
    RunningTable r;
    TGGame& g = r.t.game();
    // Press and push set different things: the press sets the side mark, and the pushed bet adds
    // to the round's amount. Both are needed here, because entering the next room has to clear
    // both.
    g.OnClickBet("tiger");
    r.t.Push(BetPush("player", 500, "tiger"));
    ASSERT_TRUE(g.isTigerBet);
    ASSERT_EQ(g.currentBetAmount, 500);
    g.node()->SetActive(false);  // back in the lobby, no "gameover" seen
    g.node()->SetActive(true);   // the next room
    r.t.Advance(0.1);
    r.t.Push(GameStartPush(r.room));
    r.t.ClearSent();
    // Would be refused if the tiger mark had survived from the old room, and the list of commands
    // would be empty.
    g.OnClickBet("dragon");
    EXPECT_EQ(r.t.Commands(), (std::vector<std::string>{"tigerdragonbet"}));
    // Still 0 after the dragon press, because the amount grows when the server pushes the bet
    // back, and no such push has come yet.
    EXPECT_EQ(g.currentBetAmount, 0);
    EXPECT_EQ(g.currentBetType, "");
}

}  // namespace
}  // namespace game::tiger_dragon
