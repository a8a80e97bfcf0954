// The card-selection panel, the bet panel and the menu, each loaded from its layout and driven by
// pointer events and the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "core/game_data.h"
#include "core/resources/game_resources.h"
#include "engine/platform/input.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/layout.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/runtime.h"
#include "engine/ui/ui_layout.h"
#include "tables/bugyi/bugyi_art.h"
#include "tables/bugyi/bugyi_install.h"
#include "tables/bugyi/bugyi_panels.h"
#include "tables/common/menu_panel.h"
#include "tables/bugyi/card_select_panel.h"
#include "tables/common/draggable.h"
#include "tables/common/cards.h"

namespace game::bugyi {
namespace {

// The static pointer is filled once, on the first call, and is not deleted, so the reference and
// the sprites behind it stay valid for each later test.
GameResources& Art() {
    static GameResources* art = [] {
        auto* r = new GameResources();  // drawn once for the whole test program
        r->RegisterWithEngine();
        return r;
    }();
    return *art;
}

// Rank and value are separate because the calculator adds NumberValue and not the rank: the rank
// 12 card below is built with a value of 10.
Card C(int rank, const char* suit, int value) {
    Card c;
    c.NumberRank = rank;
    c.SuitText = suit;
    c.NumberValue = value;
    return c;
}

/// One layout of the table on its own, on the virtual clock, with pointer input.
struct World {
    // The order matters: component names, behaviours and the layout directory must be in place
    // before CloneLayout, which needs them to build the tree. The closing frame lets the new nodes
    // wake before a fixture asks for their components.
    explicit World(const char* layout) {
        engine::SetDesignSize({720, 1280});
        Art();
        engine::RegisterUiLayoutComponents();
        InstallBuGyiTable();
        engine::SetLayoutDirectory(std::string(CLIENT_SOURCE_DIR) + "/assets/layouts");
        GameData::ResetToLaunchValues();
        scene = runtime.Scenes().CreateScene("MainGame");
        root = scene->AddRoot(engine::CloneLayout(layout));
        runtime.RunFrame();
    }
    // The roots go while the runtime member is still alive, with one frame run after them.
    // GameData is shared by the whole program, so the reset keeps one test's room options out of
    // the next.
    ~World() {
        for (const auto& r : scene->roots()) engine::Destroy(r.get());
        runtime.RunFrame();
        GameData::ResetToLaunchValues();
    }
    // One frame runs after each event, so a caller can check the result as soon as this returns.
    void Pointer(engine::PointerEvent::Kind kind, engine::Vec2 at) {
        runtime.Dispatch(engine::PointerEvent{kind, at});
        runtime.RunFrame();
    }
    /// Presses on the centre of `n`, moves by `by` in a few steps and lets go.
    void Drag(engine::Node* n, engine::Vec2 by) {
        // The start is read once, before the press, because the node may move with the pointer. A
        // drag by 40 visits 10, 20, 30 and 40 from that fixed point.
        engine::Vec2 from = n->WorldPosition();
        Pointer(engine::PointerEvent::Kind::Down, from);
        for (int i = 1; i <= 4; ++i) Pointer(engine::PointerEvent::Kind::Move, from + by * (i / 4.f));
        Pointer(engine::PointerEvent::Kind::Up, from + by);
    }
    // Goes through pointer dispatch instead of calling a click handler, so a node lying on top
    // takes the tap. The covered-card check depends on this.
    void Tap(engine::Node* n) {
        Pointer(engine::PointerEvent::Kind::Down, n->WorldPosition());
        Pointer(engine::PointerEvent::Kind::Up, n->WorldPosition());
    }
    // Time moves only through RunFrame and Advance, so waits of whole seconds cost no real time
    // and the timings repeat from run to run.
    engine::Runtime runtime{engine::RuntimeOptions{.virtualClock = true, .buildDrawList = true}};
    engine::Scene* scene = nullptr;
    engine::Node* root = nullptr;
};

// ---- Card selection ------------------------------------------------------------------------------

struct SelectFixture : World {
    // The callbacks are attached before the panel is prepared, and they count calls, so a test can
    // tell a single reveal or close from a repeated one.
    explicit SelectFixture(int64_t rank = 10) : World("bugyi_panel_select") {
        panel = root->GetComponent<CardSelectPanelController>();
        panel->onUncovered = [this] { ++uncovered; };
        panel->onClosed = [this] { ++closed; };
        // Values 4, 3, 3, 10, 7 for the calculator.
        cards = {C(4, "clubs", 4), C(3, "hearts", 3), C(14, "spades", 1), C(12, "diamonds", 10), C(7, "hearts", 7)};
        // Card 3 keeps its rank of 14 but now counts 3, the same as card 2. Two different cards
        // with equal values show that picking and unpicking go by card and not by value.
        cards[2].NumberValue = 3;
        panel->PrepareCardSelectPanel(cards, rank);
        runtime.RunFrame();
    }
    // Takes the card number from 1 to 5, while Pictures() counts from 0. Inside this struct the
    // name hides the card type, which is why the member below spells out game::Card.
    engine::Node* Card(int n) const { return panel->Pictures()[n - 1]->node(); }
    CardSelectPanelController* panel = nullptr;
    std::vector<game::Card> cards;
    int uncovered = 0, closed = 0;
};

TEST(BuGyiCardSelect, OpeningShowsTheFiveFacesInARowUnderTheCover) {
    SelectFixture f;
    ASSERT_NE(f.panel, nullptr);
    EXPECT_TRUE(f.root->activeSelf());
    // Five centres 130 units apart, symmetrical about the middle of the panel.
    const float xs[] = {-260, -130, 0, 130, 260};
    for (int i = 1; i <= 5; ++i) {
        engine::Image* pic = f.panel->Pictures()[i - 1];
        EXPECT_TRUE(pic->node()->activeSelf()) << i;
        EXPECT_EQ(pic->node()->transform.anchoredPosition, (engine::Vec2{xs[i - 1], 0})) << i;
        game::Card card = f.cards[i - 1];
        EXPECT_EQ(pic->sprite(), GameUtil::GetCardSprite(&card, Art().gameRes.cardSprites)) << i;
    }
    EXPECT_TRUE(f.panel->cardCover->node()->activeSelf());
    EXPECT_FALSE(f.panel->btnCloseCardSelect->node()->activeSelf());
    for (engine::Node* badge : f.panel->verdictBadges) EXPECT_FALSE(badge->activeSelf()) << badge->name();
    for (engine::Text* t : {f.panel->Calculator1, f.panel->Calculator2, f.panel->Calculator3, f.panel->CalculatorTotal})
        EXPECT_EQ(t->text(), "0");
    // The cover lies over the cards: a tap on a card does not pick it.
    f.Tap(f.Card(3));
    EXPECT_TRUE(f.panel->selectedCards.empty());
}

// Each case gets a fresh panel, since a reveal cannot be undone without preparing it again. The
// rank picks the badge, and the sign of dx shows that either direction uncovers.
TEST(BuGyiCardSelect, DraggingTheCoverFarEnoughRevealsTheVerdictOnce) {
    struct Case {
        int64_t rank;
        float dx;
        const char* verdict;  ///< nullptr: none shown
        bool uncovered;
    } cases[] = {
        {10, 40, nullptr, false},  // released within 50 units: snaps back
        {10, 300, "Bugyi", true}, {0, 300, "NotBuu", true}, {13, -300, "Bulay", true},
        {5, 120, "Rank5", true},  {14, 300, nullptr, true},  // a rank above 13 has no badge
    };
    for (const Case& c : cases) {
        SelectFixture f(c.rank);
        f.Drag(f.panel->cardCover->node(), {c.dx, 0});
        std::string name = std::to_string(c.rank) + " by " + std::to_string(int(c.dx));
        EXPECT_EQ(f.uncovered, c.uncovered ? 1 : 0) << name;
        // With a null verdict the left side of && is false, so the name is not compared and each
        // badge is expected to be hidden.
        for (engine::Node* badge : f.panel->verdictBadges)
            EXPECT_EQ(badge->activeSelf(), c.verdict && badge->name() == c.verdict) << name << " " << badge->name();
        EXPECT_EQ(f.panel->btnCloseCardSelect->node()->activeSelf(), c.uncovered) << name;
        engine::Node* cover = f.panel->cardCover->node();
        EXPECT_EQ(cover->activeSelf(), !c.uncovered) << name;
        // The resting place does not depend on the drag: moves of 300, 120 and -300 all leave the
        // hidden cover at 260, while a short one returns it to 0.
        EXPECT_FLOAT_EQ(cover->transform.anchoredPosition.x, c.uncovered ? 260.f : 0.f) << name;
        // A second drag of anything does not reveal again.
        if (c.uncovered) {
            // DragFinish is a static event, not tied to this cover, so invoking it stands for the
            // end of some other drag.
            Draggable::DragFinish.Invoke();
            EXPECT_EQ(f.uncovered, 1) << name;
        }
    }
}

// The steps share one panel, so each starts from the picks the previous one left. Labels follow
// the order of picking: with 4, 3, 3 chosen, unpicking card 1 moves the others up to 3, 3, 0 with
// a total of 6, and card 5 then fills the third place for 13.
TEST(BuGyiCardSelect, TappingPicksUpToThreeCardsAndTheCalculatorAddsThem) {
    SelectFixture f;
    f.Drag(f.panel->cardCover->node(), {300, 0});
    // Capturing starts after the cover is gone, so the log holds only what the taps write.
    engine::log::Capture log;
    auto labels = [&] {
        return std::vector<std::string>{f.panel->Calculator1->text(), f.panel->Calculator2->text(),
                                        f.panel->Calculator3->text(), f.panel->CalculatorTotal->text()};
    };
    using L = std::vector<std::string>;
    struct Step {
        int card;
        L labels;
        std::vector<int> raised;  ///< pictures lifted after the tap
    } steps[] = {
        {1, {"4", "0", "0", "4"}, {1}},        {2, {"4", "3", "0", "7"}, {1, 2}},
        {3, {"4", "3", "3", "10"}, {1, 2, 3}}, {4, {"4", "3", "3", "10"}, {1, 2, 3}},  // a fourth is refused
        {1, {"3", "3", "0", "6"}, {2, 3}},                                             // unpicking the first
        {5, {"3", "3", "7", "13"}, {2, 3, 5}},
    };
    int i = 0;
    for (const Step& s : steps) {
        f.Tap(f.Card(s.card));
        EXPECT_EQ(labels(), s.labels) << "step " << i;
        for (int n = 1; n <= 5; ++n) {
            bool up = std::find(s.raised.begin(), s.raised.end(), n) != s.raised.end();
            // A picked card sits at -80 and an unpicked or refused one at 0, so the check covers
            // all five pictures and not just the tapped one.
            EXPECT_FLOAT_EQ(f.Card(n)->transform.anchoredPosition.y, up ? -80.f : 0.f) << "step " << i << " card " << n;
        }
        ++i;
    }
    EXPECT_TRUE(log.Contains("Maximum of 3 cards can be selected!"));
    EXPECT_TRUE(log.Contains("Select 4"));
    // The 4 is card 1's own number, not a position in the row: the fourth picture was refused and
    // so was never removed.
    EXPECT_TRUE(log.Contains("Remove 4"));
    ASSERT_EQ(f.panel->selectedCardsInfo.size(), 3u);
    // selectedCardsInfo and selectedCards run in parallel, so index 2 must be card 5 in both, as
    // data here and as a picture on the next line.
    EXPECT_EQ(f.panel->selectedCardsInfo[2].NumberValue, 7);
    EXPECT_EQ(f.panel->selectedCards[2], f.panel->cardFive);
}

TEST(BuGyiCardSelect, ClosingHidesThePanelAndAReopenedPanelStartsCoveredAndEmpty) {
    SelectFixture f;
    f.Drag(f.panel->cardCover->node(), {300, 0});
    f.Tap(f.Card(2));
    f.Tap(f.panel->btnCloseCardSelect->node());
    EXPECT_EQ(f.closed, 1);
    EXPECT_TRUE(f.panel->cardDragfinish);
    EXPECT_FALSE(f.root->activeSelf());
    // The closed panel must have let go of the static event, or a drag elsewhere would raise the
    // count to 2.
    Draggable::DragFinish.Invoke();  // no longer listening
    EXPECT_EQ(f.uncovered, 1);

    // The rank changes from 10 to 3, so a badge left over from the first round would show up below
    // as the wrong verdict.
    f.panel->PrepareCardSelectPanel(f.cards, 3);
    f.runtime.RunFrame();
    EXPECT_FALSE(f.panel->cardDragfinish);
    EXPECT_TRUE(f.panel->selectedCards.empty());
    EXPECT_EQ(f.panel->CalculatorTotal->text(), "0");
    // Card 2 was lifted when the panel closed, so this proves that preparing puts the pictures
    // back in the row.
    EXPECT_EQ(f.Card(2)->transform.anchoredPosition, (engine::Vec2{-130, 0}));
    EXPECT_TRUE(f.panel->cardCover->node()->activeSelf());
    EXPECT_EQ(f.panel->cardCover->node()->transform.anchoredPosition, (engine::Vec2{0, 0}));
    EXPECT_FALSE(f.panel->VerdictFor(10)->activeSelf());
    // The count reaching 2 shows that the reopened panel listens again after having stopped on
    // closing.
    f.Drag(f.panel->cardCover->node(), {-200, 0});
    EXPECT_EQ(f.uncovered, 2);
    EXPECT_TRUE(f.panel->VerdictFor(3)->activeSelf());
}

// ---- Bet panel -----------------------------------------------------------------------------------

struct BetFixture : World {
    explicit BetFixture(int32_t betMin) : World("bugyi_panel_bet") {
        Options o;
        o.BetMin = betMin;
        GameData::RoomOptions = o;
        // Hidden first, so that Open goes through OnEnable, which reads the minimum set above and
        // clears the sent flag.
        root->SetActive(false);
        runtime.RunFrame();
        panel = root->GetComponent<BuGyiBetPanelController>();
        panel->onBet = [this](int32_t main, int32_t done) { bets.push_back({main, done}); };
    }
    void Open(float seconds) {
        // Set before the panel is shown, because Update may read it in the very next frame, and a
        // leftover value below one second would bet at once.
        panel->betCountDown = seconds;
        root->SetActive(true);
        runtime.RunFrame();
    }
    BuGyiBetPanelController* panel = nullptr;
    std::vector<std::pair<int32_t, int32_t>> bets;
};

TEST(BuGyiBetPanel, FiveAmountsOfTheMinimumAndEachButtonBetsItsOwn) {
    BetFixture f(500);
    f.Open(10);
    const char* want[] = {"500", "1000", "1500", "2000", "2500"};
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(f.panel->txt[k - 1]->text(), want[k - 1]) << k;
    for (int k = 1; k <= 5; ++k) {
        // Betting hides the panel, so it is opened again for each button. On the first pass it is
        // already showing and only the countdown is renewed.
        f.Open(10);
        f.Tap(f.root->Find("OnClickBet_" + std::to_string(k)));
        ASSERT_EQ(f.bets.size(), std::size_t(k));
        EXPECT_EQ(f.bets.back(), (std::pair<int32_t, int32_t>{500 * k, 0})) << k;
        EXPECT_FALSE(f.root->activeSelf()) << k;
    }
    // Another room's minimum relabels the buttons the next time the panel shows.
    GameData::RoomOptions->BetMin = 1000;
    f.Open(10);
    EXPECT_EQ(f.panel->txt[4]->text(), "5000");
    f.Tap(f.root->Find("OnClickBet_5"));
    EXPECT_EQ(f.bets.back(), (std::pair<int32_t, int32_t>{5000, 0}));
}

// A minimum whose multiples pass 32 bits: each button bets what its label says.
TEST(BuGyiBetPanel, EveryButtonBetsTheAmountItsLabelShows) {
    // Twice this minimum still fits in 32 signed bits, three times does not. The fifth label
    // therefore shows the largest value, 2147483647, and not a wrapped number.
    BetFixture f(1'000'000'000);
    for (int k = 1; k <= 5; ++k) {
        f.Open(10);
        const std::string label = f.panel->txt[k - 1]->text();
        f.Tap(f.root->Find("OnClickBet_" + std::to_string(k)));
        ASSERT_EQ(f.bets.size(), std::size_t(k));
        EXPECT_EQ(std::to_string(f.bets.back().first), label) << k;
    }
    EXPECT_EQ(f.panel->txt[4]->text(), "2147483647");
}

// The expected moment is the given time less one second, and not before opening: 3 s bets after 2,
// while 0.5 and -1 bet straight away.
TEST(BuGyiBetPanel, TheCountdownBetsOneMinimumOnceBelowOneSecond) {
    struct Case {
        float seconds;
        double betAt;  ///< seconds after opening
    } cases[] = {{3, 2.0}, {1.5, 0.5}, {0.5, 0}, {-1, 0}};
    for (const Case& c : cases) {
        BetFixture f(500);
        // Taken before Open, which already runs a frame: a countdown that starts below one second
        // bets inside that call.
        double opened = f.runtime.Time().time;
        f.Open(c.seconds);
        // The ten-second limit makes a panel that never bets fail the size check below instead of
        // looping for ever. The label is compared only while no bet is made, because the betting
        // frame returns before writing it.
        while (f.bets.empty() && f.runtime.Time().time - opened < 10) {
            EXPECT_EQ(f.panel->txtCountDown->text(), CountdownText(f.panel->betCountDown)) << c.seconds;
            f.runtime.RunFrame();
        }
        ASSERT_EQ(f.bets.size(), 1u) << c.seconds;
        EXPECT_EQ(f.bets[0], (std::pair<int32_t, int32_t>{500, 0})) << c.seconds;
        EXPECT_NEAR(f.runtime.Time().time - opened, c.betAt, 0.04) << c.seconds;
        EXPECT_FALSE(f.root->activeSelf()) << c.seconds;
        // Two more seconds pass to show that the spent countdown does not bet a second time.
        f.runtime.Advance(2);
        EXPECT_EQ(f.bets.size(), 1u) << c.seconds;
    }
}

// ---- Menu ----------------------------------------------------------------------------------------

struct MenuFixture : World {
    MenuFixture() : World("bugyi_panel_menu"), prefs(std::filesystem::path(::testing::TempDir()) / "bugyi_menu_prefs") {
        // The file lies in the temporary directory and may survive an earlier run, so it is
        // emptied to make the music start from its default.
        prefs.DeleteAll();
        menu = root->GetComponent<GameMenuPanelScript>();
        menu->preferences = &prefs;
        menu->onLeave = [this] { calls.push_back("leave"); };
        menu->onCancelLeave = [this] { calls.push_back("cancel"); };
        menu->onMusic = [this](bool on) { calls.push_back(on ? "music on" : "music off"); };
    }
    engine::Preferences prefs;
    GameMenuPanelScript* menu = nullptr;
    std::vector<std::string> calls;
};

// Leave closes the menu, so it is shown again before each further tap, while the sound button
// leaves it open for two taps in a row. Each 0.3 s advance lets the window finish sliding between
// -920 (away) and -180 (shown).
TEST(BuGyiMenu, LeaveAlternatesWithCancelAndSoundFlipsTheMusic) {
    MenuFixture f;
    engine::Node* window = f.menu->menuWindow;
    EXPECT_FLOAT_EQ(window->transform.anchoredPosition.x, -920);
    f.menu->ShowMenu();
    f.runtime.Advance(0.3);
    EXPECT_FLOAT_EQ(window->transform.anchoredPosition.x, -180);
    EXPECT_FALSE(f.menu->btnSound->node()->Find("On")->activeSelf());  // music off by default
    f.Tap(f.menu->btnLeaveRoom->node());
    f.runtime.Advance(0.3);
    EXPECT_FLOAT_EQ(window->transform.anchoredPosition.x, -920);  // the menu closes
    f.menu->ShowMenu();
    f.runtime.Advance(0.3);
    f.Tap(f.menu->btnLeaveRoom->node());
    f.runtime.Advance(0.3);
    f.menu->ShowMenu();
    f.runtime.Advance(0.3);
    f.Tap(f.menu->btnSound->node());
    EXPECT_EQ(f.prefs.GetInt(prefs::kMusic, 0), 1);
    EXPECT_TRUE(f.menu->btnSound->node()->Find("On")->activeSelf());
    f.Tap(f.menu->btnSound->node());
    EXPECT_EQ(f.prefs.GetInt(prefs::kMusic, 0), 0);
    EXPECT_FALSE(f.menu->btnSound->node()->Find("On")->activeSelf());
    // One list for all callbacks checks their order as well as their number: the second tap on the
    // same leave button must cancel.
    EXPECT_EQ(f.calls, (std::vector<std::string>{"leave", "cancel", "music on", "music off"}));
}

}  // namespace
}  // namespace game::bugyi
