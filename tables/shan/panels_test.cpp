// The bet panel's limits and countdown, the catch ring, and the menu.
#include <gtest/gtest.h>

#include "core/game_data.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "tables/shan/panels.h"
#include "tables/shan/shan_test_support.h"
#include "tables/common/catch_panel.h"

namespace game {
using namespace game::shan;
namespace {

using testing::ShanTable;

struct BetFixture {
    // Builds a table with the panel open. The room's minimum is set before Enter, and the banker
    // is seated before ShowBetPanel because the panel's reset reads his bet for the chips. Sent
    // messages are cleared last, so a test sees only what it caused.
    BetFixture(int32_t coins, int32_t pot, int32_t betMin = 100) {
        t.UseRoom(ShanTable::Recording("round_player")[0]);
        GameData::RoomOptions->BetMin = betMin;
        t.Enter();
        Game& g = t.game();
        g.StateOf(g.myPlayer).SetCoins(coins);
        g.myPlayer->DrawCoins();
        g.round().BankerPotCoin = pot;
        banker = g.players[0];
        banker->node()->SetActive(true);
        // A banker seated in the round: his seat's bet is the pot.
        g.round().Sit(banker->Slot(), Gamer{.Uid = "bank", .IsInGame = true, .IsBanker = true});
        banker->DrawBet(true);
        g.mBanker = banker;
        // Long enough that the countdown does not send a bet by itself during the short tests.
        g.round().betCountDown = 10;
        g.ShowBetPanel(true);
        t.runtime.RunFrame();
        panel = g.betPanel;
        t.ClearSent();
    }
    ShanTable t;
    Player* banker = nullptr;
    BetPanelController* panel = nullptr;
};

// Each case acts on a fresh panel and then compares both bets, so a rule that wrongly touches the
// other bet fails too.
TEST(ShanBetPanel, LimitsFollowCoinsAndPot) {
    struct Case {
        const char* name;
        int32_t coins, pot, betMin;
        void (*act)(BetPanelController&);
        int32_t bet, done;
    } cases[] = {
        {"max is half the coins", 3000, 10000, 100, [](BetPanelController& p) { p.OnClickBetMaximum(); }, 1500, 0},
        {"a chip past half the coins", 3000, 10000, 100,
         [](BetPanelController& p) {
             // The second press asks for 2000, but twice that is more than 3000 coins, so the bet
             // stops at 1500.
             p.IncreaseBetAmount(1000);
             p.IncreaseBetAmount(1000);
         },
         1500, 0},
        {"max is the pot", 30000, 2000, 100, [](BetPanelController& p) { p.OnClickBetMaximum(); }, 2000, 0},
        {"second bet within coins", 3000, 10000, 100,
         [](BetPanelController& p) {
             // The main bet holds back 2000 of the 3000 coins, which leaves 1000 of the 5000 asked
             // for.
             p.IncreaseBetAmount(1000);
             p.IncreaseBetAmountDone(5000);
         },
         1000, 1000},
        {"second max without a main bet", 3000, 10000, 500, [](BetPanelController& p) { p.OnClickDoneBetMaximum(); }, 0,
         2000},
        {"minimum", 3000, 10000, 500, [](BetPanelController& p) { p.OnClickBetMinimum(); }, 500, 0},
    };
    for (const Case& c : cases) {
        // A new table for each case keeps bets and coins from carrying over.
        BetFixture f(c.coins, c.pot, c.betMin);
        c.act(*f.panel);
        EXPECT_EQ(f.panel->BetAmount(), c.bet) << c.name;
        EXPECT_EQ(f.panel->BetAmountDone(), c.done) << c.name;
    }
}

// The arguments are the main bet, then the second: an untouched panel sends the minimum of 300 and
// 0, and closes itself.
TEST(ShanBetPanel, ConfirmingNothingSendsTheMinimum) {
    BetFixture f(5000, 10000, 300);
    f.panel->OnClickBet();
    EXPECT_NE(f.t.LastSent("bet").find("\"args\":\"300,0\""), std::string::npos) << f.t.LastSent("bet");
    EXPECT_FALSE(f.panel->node()->activeSelf());
}

// A countdown of 3 falls below 1 after 2 seconds, so nothing may be sent by 1.98 and exactly one
// bet must be out by 2.02. The other two cases start below 1 and send on the first frame.
TEST(ShanBetPanel, CountdownBelowOneSecondSendsTheBet) {
    struct Case {
        float countdown;
        double sendsAfter;
    } cases[] = {{-1, 0.02}, {0.5, 0.02}, {3, 2.02}};
    for (const Case& c : cases) {
        BetFixture f(5000, 10000);
        // The fixture has already opened the panel with 10 seconds; hiding and showing it again
        // makes it start over with the case's countdown.
        f.panel->node()->SetActive(false);
        f.t.ClearSent();
        f.t.game().round().betCountDown = c.countdown;
        f.t.game().ShowBetPanel(true);
        f.t.Mark();
        f.t.AdvanceTo(c.sendsAfter - 0.04);
        // For the immediate cases the time before sending would be negative, so there is no silent
        // stretch to check.
        if (c.sendsAfter > 0.05) {
            EXPECT_TRUE(f.t.Commands().empty()) << c.countdown;
        }
        f.t.AdvanceTo(c.sendsAfter);
        EXPECT_EQ(f.t.Commands(), (std::vector<std::string>{"bet"})) << c.countdown;
    }
}

// Covers both chip rules: at opening the pot of 800 allows 100 and 500 by its tier, and after a
// bet of 400 only 100 still fits, since 400 + 500 is over 800.
TEST(ShanBetPanel, ChipsAreLimitedByThePot) {
    BetFixture f(20000, 800);
    auto enabled = [&] {
        std::vector<bool> on;
        for (engine::Button* b : f.panel->btnBets) on.push_back(b->interactable);
        return on;
    };
    EXPECT_EQ(enabled(), (std::vector<bool>{true, true, false, false, false}));
    f.panel->SetBetAmount(400);
    EXPECT_EQ(enabled(), (std::vector<bool>{true, false, false, false, false}));
}

// No main bet is chosen, so the minimum of 1000 is taken; twice that equals the 2000 coins, and
// equality already skips the second stage.
TEST(ShanBetPanel, SecondBetStageSendsAtOnceWhenTwiceTheBetIsAllTheCoins) {
    BetFixture f(2000, 10000, 1000);
    f.panel->OnClickShowBetDone();
    EXPECT_NE(f.t.LastSent("bet").find("\"args\":\"1000,0\""), std::string::npos);
}

TEST(ShanMenu, PrivateRoomsHaveNoChangeRoomButton) {
    for (const char* type : {"shan", "shan10000_private"}) {
        ShanTable t;
        t.UseRoom(ShanTable::Recording("round_player")[0]);
        // The type is changed before Enter, so the menu is built for the room under test.
        GameData::RoomLookData->Args.Type = type;
        t.Enter();
        EXPECT_EQ(t.game().gameMenuPanel->btnChangeRoom->node()->activeSelf(), std::string(type) == "shan") << type;
    }
}

// Half of the 4 seconds leaves the ring half full, within a small tolerance for frame steps;
// hiding must put it back to exactly full.
TEST(ShanCatchRing, EmptiesOverTheCatchTimeAndIsFullWhenHidden) {
    ShanTable t;
    t.UseRoom(ShanTable::Recording("round_player")[0]);
    t.Enter();
    Player* seat = t.game().players[0];
    seat->node()->SetActive(true);
    t.game().StateOf(seat).IsInGame = true;
    seat->ShowCatchButton(true, 4);
    t.Advance(2);
    EXPECT_NEAR(seat->catchRing->imgProgress->fillAmount(), 0.5f, 0.01f);
    seat->ShowCatchButton(false, 0);
    EXPECT_EQ(seat->catchRing->imgProgress->fillAmount(), 1.f);
}

}  // namespace
}  // namespace game
