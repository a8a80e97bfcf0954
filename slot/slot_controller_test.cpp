// The spin road on the virtual clock, with the stops of each spin chosen by the test.
#include "slot/slot_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>

#include "core/internet_checker.h"
#include "engine/platform/log.h"
#include "engine/time/random.h"
#include "engine/ui/controls.h"
#include "slot/slot_reels.h"
#include "slot/slot_test_world.h"

namespace game::slot {
namespace {

using testing::SlotWorld;

/// Stops whose evaluation with `lines` selected satisfies `want` (a seeded search).
Stops FindStops(const SlotData& data, int lines, const std::function<bool(const SpinResult&)>& want) {
    // Because the seed is fixed, the same data, lines and condition give the same stops on each
    // run, so a test that uses them is repeatable. A draw is judged by evaluating its window for
    // the given number of lines, so stops found for 10 lines may behave differently with 20
    // selected; pass the count that the test also gives to Select.
    Evaluator eval(data);
    engine::Random random(7);
    // The bound turns a condition that the reel strips cannot meet into a failed test instead of
    // an endless loop.
    for (int i = 0; i < 2'000'000; ++i) {
        Stops s = DrawStops(data, random);
        if (want(eval.Evaluate(MakeWindow(data, s), lines))) return s;
    }
    // An ASSERT macro returns void and so cannot be used in a function that returns Stops.
    // ADD_FAILURE marks the test as failed and lets it run on with default stops, so failures
    // reported after this one may only be its consequences.
    ADD_FAILURE() << "no such stops";
    return {};
}

// HasAnyWinn hands details back through its three reference arguments; they are needed for the
// call but their values are ignored, as only the returned answer counts here.
bool Loses(const SpinResult& r) {
    bool l, s;
    JackPotType j;
    return !r.HasAnyWinn(l, s, j);
}

// SlotWorld supplies the machine, clock, socket and report helpers that the tests use. Select is
// protected, not private, because TEST_F derives a class from this fixture for each test.
class SpinRoad : public SlotWorld {
  protected:
    // Writes the stake straight into the controls instead of pressing the plus and minus buttons.
    // The total bet is lines times line bet: 10 lines at 20 and 20 lines at 10 both stake 200. It
    // goes through slot, so the tests call it after Open.
    void Select(int lines, int32_t lineBet) {
        slot->controls->SelectedLinesCount = lines;
        slot->controls->LineBet = lineBet;
    }
};

TEST_F(SpinRoad, TheBetIsTakenBeforeTheReelsTurnAndTheReportFollowsTheKeyOrder) {
    Open();
    Select(10, 20);
    slot->ForceNextStops(FindStops(*data, 10, Loses));
    // The stake goes within the click itself: no frame runs between this call and the balance
    // checks below it.
    slot->controls->Spin_Click();
    EXPECT_EQ(slot->player->Coins, 10000 - 200) << "taken at the press";
    EXPECT_EQ(GameData::PlayerCoin, 10000 - 200) << "the balance mirror follows";
    EXPECT_TRUE(slot->slotsRunned);
    EXPECT_TRUE(Reports().empty()) << "reported only when the reels have stopped";
    ASSERT_TRUE(AdvanceUntilReports(1));
    // The whole text is compared, so a change in key order or spacing fails here even if the
    // values are the same. The reported balance is 10000 - 200 = 9800.
    EXPECT_EQ(Reports()[0], R"({"uid":"demo01","slot_id":"slot16","player_coin":9800,"win_amount":0,"bet_amount":200,)"
                            R"("auto_spin":false,"jackpot_win":0,"free_spin":0,"type":"end"})");
    ASSERT_TRUE(AdvanceUntilIdle());
    EXPECT_EQ(slot->player->Coins, 9800);
}

// The reels start together, each after spinStartDelay moved by its own draw within the
// randomisation (at most 20 %), not one delay after another.
TEST_F(SpinRoad, TheReelsStartTogetherEachAfterItsOwnRandomisedDelay) {
    Open();
    Select(20, 10);
    slot->ForceNextStops(FindStops(*data, 20, Loses));
    const std::size_t n = slot->slotGroupsBeh.size();
    ASSERT_EQ(n, 5u);
    // The height of a reel's first tile stands for the reel's position; a reel counts as started
    // once this height differs from the one it had at rest.
    auto topOf = [&](std::size_t r) { return slot->slotGroupsBeh[r]->TileAt(0)->transform.anchoredPosition.y; };
    std::vector<float> rest;
    for (std::size_t r = 0; r < n; ++r) rest.push_back(topOf(r));
    const double pressed = runtime->Time().time;
    slot->controls->Spin_Click();
    // A value of -1 means that the reel has not been seen moving. A reel that stays still for the
    // whole second keeps it and then fails the lower bound below.
    std::vector<double> started(n, -1);
    double frame = 0;
    while (runtime->Time().time - pressed < 1.0) {
        // A start is noticed only after the frame in which it happened, so up to one frame is
        // added to the measured time. The frame's length is kept to allow for that in the upper
        // bound.
        const double before = runtime->Time().time;
        runtime->RunFrame();
        frame = runtime->Time().time - before;
        for (std::size_t r = 0; r < n; ++r)
            if (started[r] < 0 && topOf(r) != rest[r]) started[r] = runtime->Time().time - pressed;
    }
    for (std::size_t r = 0; r < n; ++r) {
        const SlotGroupBehavior& reel = *slot->slotGroupsBeh[r];
        // The spread is capped at 20 %. For example, a delay of 0.5 s with a randomisation of 30
        // gives a spread of 0.2, so the reel must be seen moving between 0.4 s and 0.6 s plus one
        // frame.
        const double spread = std::min(reel.spinStartRandomize, 20.f) / 100.0;
        EXPECT_GE(started[r], reel.spinStartDelay * (1 - spread)) << "reel " << r;
        EXPECT_LE(started[r], reel.spinStartDelay * (1 + spread) + frame + 1e-9) << "reel " << r;
    }
}

// The fortune wheel opened between two spins of an auto run (its button takes once the reels have
// stopped) holds the next spin until it closes, as the machine's windows do.
TEST_F(SpinRoad, AnOpenWheelHoldsTheNextAutoSpinUntilItCloses) {
    Open();
    Select(20, 10);
    slot->controls->AutoSpinCount = 3;
    // A plain line win is wanted: it leads to a win show, but brings no scatters, jackpot or free
    // spins that would open windows or add spins of their own.
    slot->ForceNextStops(FindStops(*data, 20, [](const SpinResult& r) {
        return r.WinLinesCount() > 0 && r.scatterEntry < 0 && r.jackpot.type == JackPotType::None && r.WinSpins() == 0;
    }));
    slot->controls->AutoSpin_Click();
    ASSERT_TRUE(AdvanceUntilReports(1));
    ASSERT_TRUE(AdvanceUntilIdle());  // the reels have stopped; the win show runs
    engine::Node* wheel = runtime->Scenes().FindByPath("2_Slot_3X5/SlotMachine/WheelPanel");
    ASSERT_NE(wheel, nullptr);
    runtime->Scenes().FindByPath("2_Slot_3X5/SlotMachine/Controls/btnWheel")->GetComponent<engine::Button>()->onClick.Invoke();
    ASSERT_TRUE(wheel->activeSelf());
    // Ten seconds without a second report show that the run is held. The second report after
    // closing shows that it was waiting and had not simply ended.
    runtime->Advance(10);
    EXPECT_EQ(Reports().size(), 1u) << "no spin under the wheel";
    wheel->SetActive(false);
    EXPECT_TRUE(AdvanceUntilReports(2)) << "the run goes on once it is closed";
}

TEST_F(SpinRoad, ALineWinIsReportedBeforeItIsAddedAndThenCounted) {
    Open();
    Select(20, 10);
    const Stops stops = FindStops(*data, 20, [](const SpinResult& r) {
        return r.WinLinesCount() > 0 && r.scatterEntry < 0 && r.jackpot.type == JackPotType::None && r.WinSpins() == 0;
    });
    // A separate evaluation of the same stops gives the expected win, so the test does not depend
    // on which winning stops the search happens to find.
    Evaluator eval(*data);
    const SpinResult expect = eval.Evaluate(MakeWindow(*data, stops), 20);
    // The final 10 is the line bet. With 15 win coins and a multiplier of 1 the win is 150: the
    // report then shows 9800 and a win of 150, and the balance ends at 9950. The cast comes first
    // so that the product is computed in 64 bits.
    const int64_t win = int64_t(expect.WinCoins()) * expect.PayMultiplier() * 10;
    slot->ForceNextStops(stops);
    slot->controls->Spin_Click();
    ASSERT_TRUE(AdvanceUntilReports(1));
    EXPECT_EQ(Member(Reports()[0], "player_coin"), 9800) << "before the win";
    EXPECT_EQ(Member(Reports()[0], "win_amount"), win);
    ASSERT_TRUE(AdvanceUntilIdle());
    EXPECT_EQ(slot->player->Coins, 9800 + win);
    EXPECT_EQ(slot->player->WinCoins, win);
    EXPECT_EQ(GameData::PlayerCoin, 9800 + win);
    EXPECT_FALSE(slot->winPictures().empty()) << "the winning symbols are highlighted";
}

TEST_F(SpinRoad, ScattersGiveFreeSpinsThatCostNothingAndReportBetZero) {
    Open();
    Select(20, 10);
    // Exactly three scatters with no line win and no jackpot, so the first report's effect on the
    // balance is the bet alone and the figure of 9800 holds through the free spins.
    const Stops scatter = FindStops(*data, 20, [&](const SpinResult& r) {
        return r.scatterCount == 3 && r.WinLinesCount() == 0 && r.jackpot.type == JackPotType::None;
    });
    const Stops lose = FindStops(*data, 20, Loses);
    // Both events are counted, not just noticed, because they must come once for the whole series
    // of eight free spins and not once per spin.
    int starts = 0, ends = 0;
    slot->StartFreeGamesEvent.AddListener([&] { ++starts; });
    slot->EndFreeGamesEvent.AddListener([&] { ++ends; });
    slot->ForceNextStops(scatter);
    slot->controls->Spin_Click();
    ASSERT_TRUE(AdvanceUntilReports(1));
    EXPECT_EQ(Member(Reports()[0], "free_spin"), 8);
    // The free spins follow by themselves (after the win show); each loses here.
    slot->ForceNextStops(lose);
    for (int i = 0; i < 8; ++i) {
        // Report 1 belongs to the paid spin, so free spin 0 is report 2 and free spin 7 is report
        // 9, which gives the total of 9 checked below.
        ASSERT_TRUE(AdvanceUntilReports(std::size_t(2 + i))) << "free spin " << i;
        const std::string r = Reports().back();
        EXPECT_EQ(Member(r, "bet_amount"), 0);
        EXPECT_EQ(Member(r, "player_coin"), 9800) << "a free spin takes no coins";
    }
    ASSERT_TRUE(AdvanceUntilIdle());
    // The extra five seconds leave time for an unwanted paid spin to start and report; without
    // them the count could be taken too early.
    runtime->Advance(5);
    EXPECT_EQ(Reports().size(), 9u) << "no paid spin follows the free ones";
    EXPECT_EQ(slot->controls->FreeSpins, 0);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(ends, 1) << "the last free spin lost: the free games end all the same";
    EXPECT_EQ(slot->player->Coins, 9800);
}

TEST_F(SpinRoad, AMiniJackpotIsInJackpotWinAndWinAmountAndGoesBackToItsStart) {
    Open();
    Select(20, 10);
    // A set value makes the jackpot's share recognisable in the report, apart from whatever the
    // lines pay.
    slot->controls->MiniJackPot = 777;
    const Stops stops = FindStops(*data, 20, [](const SpinResult& r) { return r.jackpot.type == JackPotType::Mini; });
    Evaluator eval(*data);
    const SpinResult expect = eval.Evaluate(MakeWindow(*data, stops), 20);
    // The search does not rule out line wins next to the jackpot, so their part is worked out
    // separately. The report carries the jackpot alone in jackpot_win but the sum of both in
    // win_amount.
    const int64_t line = int64_t(expect.WinCoins()) * expect.PayMultiplier() * 10;
    slot->ForceNextStops(stops);
    slot->controls->Spin_Click();
    ASSERT_TRUE(AdvanceUntilReports(1));
    EXPECT_EQ(Member(Reports()[0], "jackpot_win"), 777);
    EXPECT_EQ(Member(Reports()[0], "win_amount"), line + 777);
    runtime->Advance(0.2);
    EXPECT_TRUE(slot->jackpotWindow->isOpen());
    // With the 0.2 s before it this makes 3.4 s after the report, just past the 3 s show, at which
    // point the jackpot is back at its start value.
    runtime->Advance(3.2);
    EXPECT_EQ(slot->controls->MiniJackPot, data->mini.start) << "reset after the 3 s show";
    slot->jackpotWindow->Close();  // without free spins or auto mode the player closes it
    ASSERT_TRUE(AdvanceUntilIdle());
    EXPECT_EQ(slot->player->Coins, 9800 + line + 777);
}

TEST_F(SpinRoad, InAutoModeTheJackpotWindowClosesItselfAfterFiveSeconds) {
    Open();
    Select(20, 10);
    slot->controls->AutoSpinCount = 1;  // this spin is the run
    // Stops that also win free spins are left out, since those spins would send reports of their
    // own and break the count of one at the end.
    const Stops stops = FindStops(
        *data, 20, [](const SpinResult& r) { return r.jackpot.type == JackPotType::Mini && r.WinSpins() == 0; });
    double stopped = -1;
    // The five seconds are measured from the end of the spin. Taking the time in the event avoids
    // the error of reading the clock later, when AdvanceUntilReports returns.
    slot->EndSpinEvent.AddListener([&] { stopped = runtime->Time().time; });
    slot->ForceNextStops(stops);
    slot->controls->AutoSpin_Click();
    ASSERT_TRUE(AdvanceUntilReports(1));
    ASSERT_GE(stopped, 0);
    // Moves to 4.9 s after the stop, whatever time has already passed since then. The next step of
    // 0.2 s reaches 5.1 s, so the closing is pinned between those two moments.
    runtime->Advance(stopped + 4.9 - runtime->Time().time);
    EXPECT_TRUE(slot->jackpotWindow->isOpen()) << "not closed at 3 s in auto mode";
    runtime->Advance(0.2);
    EXPECT_FALSE(slot->jackpotWindow->isOpen()) << "closed by the machine at 5 s";
    ASSERT_TRUE(AdvanceUntilIdle());
    EXPECT_EQ(Reports().size(), 1u) << "the run of one ended";
}

TEST_F(SpinRoad, TheFreeSpinSoundComesOneAndAHalfSecondsLateWhenCoinsWereWonToo) {
    const struct {
        const char* name;
        bool coins;
        double late;
    } cases[] = {{"scatters and a line win", true, 1.5}, {"scatters alone", false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        Select(20, 10);
        // Comparing the line win test with c.coins lets one search serve both cases: it asks for a
        // line win when coins is true and for none when it is false.
        const Stops stops = FindStops(*data, 20, [&](const SpinResult& r) {
            return r.scatterEntry >= 0 && r.WinSpins() > 0 && (r.WinLinesCount() > 0) == c.coins &&
                   r.jackpot.type == JackPotType::None;
        });
        // The value -1 means not yet seen. Only the first stop and the first sound are kept,
        // because free spins that follow within the ten seconds can raise both again.
        double stopped = -1, sound = -1;
        slot->EndSpinEvent.AddListener([&] {
            if (stopped < 0) stopped = runtime->Time().time;
        });
        slot->sounds.play = [&](const std::string& n, bool) {
            if (n == "winFreeSpinSound" && sound < 0) sound = runtime->Time().time;
        };
        slot->ForceNextStops(stops);
        slot->controls->Spin_Click();
        runtime->Advance(10);
        ASSERT_GE(stopped, 0);
        ASSERT_GE(sound, 0);
        // Things happen on frames, so the gap may be off by one frame of a sixtieth of a second;
        // the tiny extra term absorbs floating-point rounding.
        EXPECT_NEAR(sound - stopped, c.late, 1.0 / 60 + 1e-9);
        slot->controls->autoPlayFreeSpins = false;  // the free spins won are not what is tested
        ASSERT_TRUE(AdvanceUntilIdle());
    }
}

TEST_F(SpinRoad, TheBigWinWindowOpensAtExactlyTenTimesTheTotalBet) {
    // One line at line bet 10 (total 10); three lemons on the middle line pay `pay` coins.
    struct Case {
        int32_t pay;
        bool bigWin;
    };
    bool first = true;
    for (const Case c : {Case{100, true}, Case{99, false}}) {
        // The exchange returns the old value: true on the first pass, which uses the world the
        // fixture has already set up, and false later, when the world is torn down and built anew
        // because the previous case changed its pay data.
        if (!std::exchange(first, false)) {
            TearDown();
            SetUp();
        }
        for (PayLine& p : data->payTable)
            if (p.line.size() >= 3 && p.line[0] == 6 && p.line[1] == 6 && p.line[2] == 6 && p.line[3] < 0)
                p.pay = c.pay;
        // With this multiplier off, the pay is the win in coins. A pay of 100 is exactly ten times
        // the total bet of 10 and opens the window; 99 is one coin short and does not.
        data->useLineBetMultiplier = false;
        Open();
        Select(1, 10);
        const Stops lemons = FindStops(*data, 1, [&](const SpinResult& r) {
            return r.WinCoins() == c.pay && r.scatterEntry < 0 && r.jackpot.type == JackPotType::None;
        });
        std::vector<std::string> sounds;
        slot->sounds.play = [&](const std::string& n, bool) { sounds.push_back(n); };
        slot->ForceNextStops(lemons);
        slot->controls->Spin_Click();
        ASSERT_TRUE(AdvanceUntilReports(1));
        runtime->Advance(0.3);
        EXPECT_EQ(slot->bigWinWindow->isOpen(), c.bigWin) << c.pay;
        // The big win takes the place of the usual coin sound: that sound is played once for the
        // smaller win and not at all for the big one.
        EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "winCoinsSound"), c.bigWin ? 0 : 1) << c.pay;
        if (c.bigWin) {
            // Together with the 0.3 s above this is 2.9 s after the report, with the window still
            // open; the following 0.2 s lead to 3.1 s, when it must be closed.
            runtime->Advance(2.6);
            EXPECT_TRUE(slot->bigWinWindow->isOpen()) << "shown 3 s";
            runtime->Advance(0.2);
            EXPECT_FALSE(slot->bigWinWindow->isOpen());
        }
        ASSERT_TRUE(AdvanceUntilIdle());
    }
}

TEST_F(SpinRoad, TheMusicFollowsThePlayersSwitchAndIsHeldWhileTheReelsTurn) {
    const struct {
        const char* name;
        int stored;  // -1: no key
        bool on;
    } cases[] = {{"no key", -1, true}, {"on", 1, true}, {"off", 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The stored switch is cleared for each case, otherwise the first case would not really be
        // one without a key; -1 then writes nothing, and the expected default is music on.
        prefs->DeleteAll();
        if (c.stored >= 0) prefs->SetInt(prefs::kMusic, c.stored);
        shell.Clear();
        shell.music = !c.on;  // whatever the lobby left, the machine decides
        Open();
        EXPECT_EQ(shell.music, c.on) << "on entering";
        Select(20, 10);
        const auto lineWin = [](const SpinResult& r) {
            return r.WinLinesCount() > 0 && r.scatterEntry < 0 && r.jackpot.type == JackPotType::None &&
                   r.WinSpins() == 0;
        };
        for (bool win : {false, true}) {
            // A lambda and a function have no common type for the conditional operator, so one
            // side is turned into a std::function and the other converts to it.
            slot->ForceNextStops(FindStops(*data, 20, win ? std::function<bool(const SpinResult&)>(lineWin) : Loses));
            // The count grows with each spin, so it is compared with its value before the press.
            // One pause per spin is expected even when the player has the music off.
            const int pauses = shell.musicPauses;
            slot->controls->Spin_Click();
            runtime->Advance(0.5);
            EXPECT_EQ(shell.musicPauses, pauses + 1) << "held for the reels";
            EXPECT_FALSE(shell.music);
            ASSERT_TRUE(AdvanceUntilIdle());
            // The music returns to the player's choice and is not simply switched on: with the
            // switch off it stays off after the spin, whether won or lost.
            EXPECT_EQ(shell.music, c.on) << (win ? "after a win" : "after a loss");
        }
    }
}

TEST_F(SpinRoad, TheWayBackAndTheStakeButtonsAreOffWhileASpinRuns) {
    Open();
    Select(20, 10);
    // Finds a control by its scene path, so renaming or moving one of these nodes in the scene
    // breaks the lookup.
    auto button = [&](const char* name) {
        return runtime->Scenes()
            .FindByPath(std::string("2_Slot_3X5/SlotMachine/Controls/") + name)
            ->GetComponent<engine::Button>();
    };
    const char* names[] = {"LoadOrgSceneAdditively", "btnLinesPlus", "btnLinesMinus", "btnBetPlus", "btnBetMinus"};
    slot->ForceNextStops(FindStops(*data, 20, Loses));
    slot->controls->Spin_Click();
    runtime->Advance(0.5);
    for (const char* n : names) EXPECT_FALSE(button(n)->interactable) << n;
    EXPECT_TRUE(button("btnSpin")->interactable) << "a press stops auto mode";
    ASSERT_TRUE(AdvanceUntilIdle());
    // All of the listed buttons must come back; a check made only during the spin would miss one
    // that stayed off.
    for (const char* n : names) EXPECT_TRUE(button(n)->interactable) << n;
}

TEST_F(SpinRoad, APressDuringASpinDoesNothing) {
    Open();
    Select(20, 10);
    slot->ForceNextStops(FindStops(*data, 20, Loses));
    slot->controls->Spin_Click();
    runtime->Advance(0.5);
    slot->controls->Spin_Click();
    // RunSlots is also called directly, so the guard against a second spin is tested behind the
    // button as well as through it.
    slot->RunSlots();
    EXPECT_EQ(slot->player->Coins, 9800) << "no second bet";
    EXPECT_EQ(slot->playerSlotBetAmount, 200) << "the running spin keeps its figures";
    ASSERT_TRUE(AdvanceUntilIdle());
    // Gives a spin that was wrongly queued by the extra presses time to run and report before the
    // reports are counted.
    runtime->Advance(3);
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Member(Reports()[0], "bet_amount"), 200);
}

TEST_F(SpinRoad, AutoModeRunsItsCountAndAPressInAutoModeOnlyStopsIt) {
    Open();
    Select(20, 10);
    slot->controls->AutoSpinCount = 3;
    const Stops lose = FindStops(*data, 20, Loses);
    slot->ForceNextStops(lose);
    slot->controls->AutoSpin_Click();
    EXPECT_TRUE(slot->controls->Auto);
    for (std::size_t n = 1; n <= 3; ++n) {
        ASSERT_TRUE(AdvanceUntilReports(n));
        EXPECT_NE(Reports().back().find(R"("auto_spin":true)"), std::string::npos);
        // The losing stops are set again after each report, so that the next spin of the run also
        // loses and brings no win or free spin that would alter the count.
        slot->ForceNextStops(lose);
    }
    ASSERT_TRUE(AdvanceUntilIdle());
    runtime->Advance(5);
    EXPECT_EQ(Reports().size(), 3u) << "three and no more";
    EXPECT_FALSE(slot->controls->Auto);

    // Again, and a press of spin during the run only stops it: the running spin ends, no new one.
    slot->ForceNextStops(lose);
    slot->controls->AutoSpin_Click();
    runtime->Advance(0.5);
    // Read after the new run's first bet has gone, so the comparison shows whether the press
    // itself took another.
    const int32_t coins = slot->player->Coins;
    slot->controls->Spin_Click();
    EXPECT_FALSE(slot->controls->Auto);
    EXPECT_EQ(slot->player->Coins, coins) << "the press took no bet";
    ASSERT_TRUE(AdvanceUntilIdle());
    runtime->Advance(5);
    // Three reports from the first run and one from the spin that was already turning when auto
    // mode was stopped.
    EXPECT_EQ(Reports().size(), 4u);
}

TEST_F(SpinRoad, NoLineAndNoMoneyShowTheirMessageForOneAndAHalfSecondsAndStopAutoMode) {
    struct Case {
        int lines;
        int32_t coins;
        const char* text;
    };
    bool first = true;
    // The first case has money but no lines. The second has 20 lines at 10, a bet of 200, with 199
    // coins: one short, so it tests the exact limit.
    for (const Case c : {Case{0, 10000, kNoLineText}, Case{20, 199, kNoMoneyText}}) {
        if (!std::exchange(first, false)) {
            TearDown();
            SetUp();
        }
        // Set before Open because the machine takes its starting balance from here; the check of
        // Coins further down relies on it.
        GameData::PlayerCoin = c.coins;
        Open();
        Select(c.lines, 10);
        slot->controls->Auto = true;
        slot->RunSlots();
        EXPECT_FALSE(slot->controls->Auto) << c.text;
        EXPECT_TRUE(slot->messageWindow->isOpen());
        EXPECT_EQ(slot->messageWindow->text(), c.text);
        EXPECT_EQ(slot->player->Coins, c.coins);
        // The checks at 1.45 s and 1.55 s enclose the message's 1.5 s.
        runtime->Advance(1.45);
        EXPECT_TRUE(slot->messageWindow->isOpen()) << c.text;
        runtime->Advance(0.1);
        EXPECT_FALSE(slot->messageWindow->isOpen()) << c.text;
        EXPECT_TRUE(Reports().empty());
    }
}

TEST_F(SpinRoad, TheSlotStopFlagSwitchesAutoModeOff) {
    Open();
    slot->controls->Auto = true;
    GlobalInternetChecker::stopSlot = true;
    // The flag is acted on in a frame, not at the moment it is set, so one frame has to run before
    // auto mode is seen off.
    runtime->RunFrame();
    EXPECT_FALSE(slot->controls->Auto);
    // The flag is static and does not belong to this machine, so it is lowered again and does not
    // stay raised when the test ends.
    GlobalInternetChecker::stopSlot = false;
}

TEST_F(SpinRoad, ARepliedBalanceOnlyLowersAndABadReplyChangesNothing) {
    // The quotes are escaped because the reply is JSON inside a JSON string. The lambda below puts
    // the balance in place of %C and adds the outer quotes; a case that gives its payload directly
    // must supply both layers itself, unless it means to send a plain object.
    Open();
    const std::string ok =
        R"({\"status\":200,\"message\":{\"message\":\"success\",\"coins\":%C,\"winAmount\":-50,\"uid\":\"demo01\"}})";
    auto reply = [&](const std::string& coins) {
        std::string s = ok;
        s.replace(s.find("%C"), 2, coins);
        return "\"" + s + "\"";
    };
    struct Case {
        const char* name;
        std::string payload;
        int32_t before;
        int32_t after;
    };
    // Each case starts from the balance in before. An accepted reply moves it only downwards, as
    // with 9000 against 12000. Figures that cannot be a balance are ignored: 4294967296 is 2 to
    // the power of 32, which would wrap to 0 if cut to 32 bits, yet the balance must stay at
    // 10000.
    const Case cases[] = {
        {"lower balance", reply("9000"), 10000, 9000},
        {"higher balance", reply("12000"), 10000, 10000},
        {"equal balance", reply("10000"), 10000, 10000},
        {"an object instead of a text", R"({"status":200,"message":{"coins":5}})", 10000, 5},
        {"not JSON", "garbage{", 10000, 10000},
        {"a text that is not JSON", "\"not json\"", 10000, 10000},
        {"no message", R"("{\"status\":200,\"coins\":1}")", 10000, 10000},
        // Refused: the service never counted the spin, so its figure is the balance, up or down.
        {"a wrong status", R"("{\"status\":400,\"message\":{\"message\":\"bad\",\"coins\":1}}")", 10000, 1},
        {"a huge balance", reply("1e300"), 10000, 10000},
        {"beyond 32 bits", reply("4294967296"), 10000, 10000},
        {"a negative balance", reply("-5"), 10000, 10000},
        {"a text balance", reply("\\\"abc\\\""), 10000, 10000},
    };
    for (const Case& c : cases) {
        slot->player->SetCoinsCount(c.before);
        slot->emitEndSpinData(c.before, 50, 0, 0, 0, false);  // the report the reply answers
        socket->Raise(kSlotEventResponse, c.payload);
        EXPECT_EQ(slot->player->Coins, c.after) << c.name;
        // The player's coins and the shared mirror must agree after each reply, including those
        // that change nothing.
        EXPECT_EQ(GameData::PlayerCoin, c.after) << c.name;
    }
    slot->player->SetCoinsCount(10000);
    slot->emitEndSpinData(10000, 50, 0, 0, 0, false);
    socket->Raise(kFortuneWheelEventResponse, reply("100"));
    EXPECT_EQ(slot->player->Coins, 100) << "the wheel's reply is handled the same";
    // An event without arguments must be tolerated too, leaving the balance where the wheel's
    // reply put it.
    socket->Raise(kSlotEventResponse, SocketArgs{});
    EXPECT_EQ(slot->player->Coins, 100);
}

TEST_F(SpinRoad, OnlyAReplyToTheNewestReportMovesTheBalance) {
    // Two reports out before either reply: the first reply's figure lacks the second spin, so it
    // must not undo the second spin's win; by order (no id echoed) or by the echoed id.
    Open();
    // With an empty id the reply carries no report_id, and it has to be matched to its report by
    // order alone.
    const auto reply = [](int32_t coins, const std::string& id) {
        return std::string(R"("{\"status\":200,\"message\":{\"message\":\"success\",\"coins\":)") +
               std::to_string(coins) + (id.empty() ? "" : R"(,\"report_id\":\")" + id + R"(\")") + "}}\"";
    };
    for (bool echoed : {false, true}) {
        socket->ClearEmitted();
        slot->player->SetCoinsCount(9950);  // after the first spin: bet 50, nothing won
        slot->emitEndSpinData(9950, 50, 0, 0, 0, false);
        // The balance is now 12900, while the report below carries 9900, the figure before the win
        // is added.
        slot->player->SetCoinsCount(9900 + 3000);  // the second spin: bet 50, won 3,000
        slot->emitEndSpinData(9900, 50, 3000, 0, 0, false);
        const std::vector<std::string> ids = ReportIds();
        ASSERT_EQ(ids.size(), 2u);
        EXPECT_NE(ids[0], ids[1]);
        EXPECT_EQ(SlotReports::Unanswered(), 2u);
        // The figure 9950 is lower than 12900, so the rule that a reply may only lower the balance
        // would accept it and wipe out the win of 3,000. Only the check for a newer report
        // prevents that.
        socket->Raise(kSlotEventResponse, reply(9950, echoed ? ids[0] : ""));
        EXPECT_EQ(slot->player->Coins, 12900) << "echoed " << echoed << ": the older reply is not taken";
        // This answers the newest report, so its lower figure is taken, and no report is left
        // waiting.
        socket->Raise(kSlotEventResponse, reply(12800, echoed ? ids[1] : ""));  // the service held less
        EXPECT_EQ(slot->player->Coins, 12800) << "echoed " << echoed;
        EXPECT_EQ(SlotReports::Unanswered(), 0u);
    }
}

TEST_F(SpinRoad, ARefusedReportIsShownLoggedAndSettledToTheServicesBalance) {
    // The capture is in place before the reply arrives, so that the line logged for the refusal is
    // caught.
    engine::log::Capture log;
    Open();
    // The balance stands at 11950 with the win already added. The refusal brings it to the
    // service's 10000, so both the win and the bet of this spin are undone.
    slot->player->SetCoinsCount(10000 - 50 + 2000);
    slot->emitEndSpinData(9950, 50, 2000, 0, 0, false);
    socket->Raise(kSlotEventResponse, R"("{\"status\":400,\"message\":{\"message\":\"bad report\",\"coins\":10000}}")");
    EXPECT_EQ(slot->player->Coins, 10000);
    EXPECT_EQ(GameData::PlayerCoin, 10000);
    ASSERT_TRUE(slot->messageWindow->isOpen());
    EXPECT_EQ(slot->messageWindow->text(), kReportRefusedText);
    EXPECT_TRUE(log.Contains(R"(Slot end failed: {"message":"bad report","coins":10000})"));
}

TEST_F(SpinRoad, AReportCutOffByALostLinkIsSentAgainWithItsIdAfterTheNextSignIn) {
    Open();
    slot->emitEndSpinData(9950, 50, 0, 0, 0, false);  // sent; its reply is lost with the link
    // Closing the socket and announcing it are separate steps: the first makes later sends
    // impossible, the second tells the listeners that the link is gone.
    socket->SetOpen(false);
    SocketManagerInstance::OnSocketDisconnected.Notify();
    slot->emitEndSpinData(9900, 50, 0, 0, 0, false);  // the link is down: kept, not sent
    ASSERT_EQ(ReportIds().size(), 1u);
    const std::string first = ReportIds()[0];
    EXPECT_EQ(SlotReports::Unanswered(), 2u);
    socket->SetOpen(true);
    socket->ClearEmitted();
    // Signing in as another player also drops the waiting reports, as the count of zero shows, so
    // they cannot later be booked to the wrong account.
    SlotReports::ResendAfterSignIn("someone else");  // another player's sign-in sends none of them
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(SlotReports::Unanswered(), 0u);

    slot->emitEndSpinData(9950, 50, 0, 0, 0, false);
    socket->SetOpen(false);
    SocketManagerInstance::OnSocketDisconnected.Notify();
    socket->SetOpen(true);
    // Taken before the list is cleared, so the resent report can be compared with the one first
    // sent. The same id marks it as the same spin, not a new one.
    const std::string id = ReportIds().back();
    socket->ClearEmitted();
    SlotReports::ResendAfterSignIn("demo01");
    ASSERT_EQ(ReportIds(), std::vector<std::string>{id}) << "the same report, the same id";
    EXPECT_NE(id, first);
    // A second sign-in on the same connection must not send the report again, although it is still
    // unanswered.
    SlotReports::ResendAfterSignIn("demo01");
    EXPECT_EQ(ReportIds().size(), 1u) << "sent once per connection";
}

TEST_F(SpinRoad, ADisconnectStopsAutoModeTellsThePlayerAndLoadsTheFirstScene) {
    Open();
    slot->controls->Auto = true;
    socket->SetOpen(false);
    // Raises the socket's own event, so the whole path is tested: the stop flag and message are
    // set at once, auto mode goes off in the next frame, and the scene change is given half a
    // second.
    socket->Raise("disconnect", "\"transport close\"");
    EXPECT_TRUE(GlobalInternetChecker::stopSlot);
    EXPECT_EQ(slot->messageWindow->text(), GlobalInternetChecker::kDisconnectedText);
    runtime->RunFrame();
    EXPECT_FALSE(slot->controls->Auto);
    runtime->Advance(0.5);
    EXPECT_NE(runtime->Scenes().GetSceneByName("MainGame"), nullptr) << "scene 0 is loaded again";
    EXPECT_EQ(runtime->Scenes().GetSceneByName("2_Slot_3X5"), nullptr);
}

TEST_F(SpinRoad, ALinkLostMidSpinLetsTheSpinReportBeforeTheFirstSceneLoads) {
    Open();
    Select(10, 20);
    slot->ForceNextStops(FindStops(*data, 10, Loses));
    slot->controls->Spin_Click();
    runtime->Advance(0.3);  // the reels turn
    // Makes sure that the link is cut while a report is still owed; otherwise the wait tested
    // below would prove nothing.
    ASSERT_TRUE(slot->ReportDue());
    socket->SetOpen(false);
    socket->Raise("disconnect", "\"transport close\"");
    runtime->Advance(0.5);
    EXPECT_NE(runtime->Scenes().GetSceneByName("2_Slot_3X5"), nullptr) << "the machine waits for its report";
    // Advances in steps of 0.1 s for at most 10 s and stops as soon as the machine's scene is
    // gone, so the test does not depend on how long the spin takes.
    for (int i = 0; i < 100 && runtime->Scenes().GetSceneByName("2_Slot_3X5"); ++i) runtime->Advance(0.1);
    EXPECT_EQ(runtime->Scenes().GetSceneByName("2_Slot_3X5"), nullptr);
    EXPECT_NE(runtime->Scenes().GetSceneByName("MainGame"), nullptr);
    EXPECT_EQ(SlotReports::Unanswered(), 1u) << "kept for the next sign-in";
    socket->SetOpen(true);
    SlotReports::ResendAfterSignIn("demo01");
    // The report came due with the link down, so this is its first sending, and it still carries
    // the full bet of 200.
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(Member(Reports()[0], "bet_amount"), 200);
}

}  // namespace
}  // namespace game::slot

namespace game::slot {
namespace {

TEST_F(SpinRoad, AnAutoRunWithRealDrawsKeepsTheBalanceInStepWithItsReports) {
    Open();
    Select(20, 10);
    // No stops are forced here: the machine draws from this seeded generator, so the run meets a
    // natural mix of results but is the same each time.
    engine::Random random(11);
    slot->random = &random;
    slot->controls->AutoSpinCount = 10;
    slot->controls->AutoSpin_Click();
    // Waits for auto mode, a running spin and any free spins left to be over, as one can end while
    // another is still going on. The limit of 600 steps of 0.5 s, or 300 s on the virtual clock,
    // keeps a stuck run from hanging the test.
    for (int i = 0; i < 600 && (slot->controls->Auto || slot->slotsRunned || slot->controls->FreeSpins > 0); ++i)
        runtime->Advance(0.5);
    // The last win is reported before it is added, so the extra time lets it reach the balance
    // before the sums are compared.
    runtime->Advance(10);
    int64_t expect = 10000;
    // Rebuilds the balance from the reports alone: a spin with a bet of 200 and a win of 150 takes
    // 10000 to 9950, and a free spin adds its win against a bet of 0.
    for (const std::string& r : Reports()) expect += Member(r, "win_amount") - Member(r, "bet_amount");
    // At least ten, not exactly ten, because free spins won on the way send reports beyond those
    // of the run.
    EXPECT_GE(Reports().size(), 10u);
    EXPECT_EQ(slot->player->Coins, expect);
}

}  // namespace
}  // namespace game::slot

namespace game::slot {
namespace {

TEST_F(SpinRoad, AutoModeStartedDuringAWinShowRunsOneSpinAtATime) {
    Open();
    Select(20, 10);
    // Fewer than 20 win coins at a line bet of 10 are at most 190 before any pay multiplier, far
    // from the 2,000 that ten times the total bet would be, so an ordinary win show plays.
    const Stops win = FindStops(*data, 20, [](const SpinResult& r) {
        return r.WinLinesCount() > 0 && r.scatterEntry < 0 && r.jackpot.type == JackPotType::None && r.WinCoins() < 20;
    });
    slot->ForceNextStops(win);
    slot->controls->Spin_Click();
    ASSERT_TRUE(AdvanceUntilIdle());
    runtime->Advance(0.2);  // the win show plays
    // Passing nullopt lifts the forced stops, so the auto run draws its own from the generator set
    // below.
    slot->ForceNextStops(std::nullopt);
    engine::Random random(5);
    slot->random = &random;
    slot->controls->AutoSpinCount = 5;
    slot->controls->AutoSpin_Click();
    for (int i = 0; i < 600 && (slot->controls->Auto || slot->slotsRunned || slot->controls->FreeSpins > 0); ++i)
        runtime->Advance(0.5);
    runtime->Advance(10);
    int64_t expect = 10000;
    for (const std::string& r : Reports()) expect += Member(r, "win_amount") - Member(r, "bet_amount");
    // Two spins overlapping would take two bets but could leave one without a report; the balance
    // would then be lower than the sum of the reports.
    EXPECT_EQ(slot->player->Coins, expect) << "every bet taken was reported";
}

}  // namespace
}  // namespace game::slot
