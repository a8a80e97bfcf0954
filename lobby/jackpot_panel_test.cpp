/*
 * Checks the jackpot rules on a bare JackpotChoice and then the panel that draws them. The rule
 * tests play short sequences through Presses, which returns the refusals as one string, and
 * compare the ranks, counter and flags left behind. The panel tests start with Open, which sets
 * the prices and shows "panel_jackpot", then either click buttons or hand a state record to
 * ShowUserData. They read results from node visibility, from Markers and from the popups the host
 * recorded.
 */
#include "lobby/jackpot_panel.h"

#include <gtest/gtest.h>

#include "core/json_parser.h"
#include "lobby/panel_testing.h"

namespace game {
namespace {

// One press of a sequence: +r selects rank r, -r unselects it, 'S'/'D' choose the suit, 'P' plays.
struct Press {
    // 'C' cancels. The rank matters only for '+' and '-'; the other kinds leave it at 0.
    char kind;  // '+', '-', 'S', 'D', 'P', 'C'
    int32_t rank = 0;
};

// Joins refusals in press order, each closed by ";". An ignored third press adds nothing, so an
// empty result means that no press was refused, not that each one changed something.
std::string Presses(JackpotChoice& c, const std::vector<Press>& presses) {
    std::string refusals;
    for (const Press& p : presses) {
        // Declared afresh for each press, because Play writes it only when it refuses and an old
        // text would otherwise be counted again.
        std::string_view refusal;
        switch (p.kind) {
            case '+':
                refusal = c.SelectCard(p.rank).refusal;
                break;
            case '-':
                refusal = c.UnSelectCard(p.rank).refusal;
                break;
            case 'S':
                refusal = c.ChooseSuit(true).refusal;
                break;
            case 'D':
                refusal = c.ChooseSuit(false).refusal;
                break;
            case 'P':
                c.Play("demo01", &refusal);
                break;
            case 'C':
                c.Cancel("demo01");
                break;
        }
        if (!refusal.empty()) refusals += std::string(refusal) + ";";
    }
    return refusals;
}

// Compares the list and the counter separately, since they can drift apart. With 9, 13, 12 the
// counter goes 1, 2, 3 and the 12 is ignored, yet the list holds just 13 because 9 is counted
// without being stored.
TEST(JackpotChoiceRules, RankSelectionKeepsAtMostTwoInChoiceOrder) {
    struct Case {
        const char* name;
        std::vector<Press> presses;
        std::vector<int32_t> ranks;
        int32_t selectedCard;
    };
    const Case cases[] = {
        {"two ranks", {{'+', 12}, {'+', 14}}, {12, 14}, 3},
        {"a third press is ignored", {{'+', 12}, {'+', 14}, {'+', 10}}, {12, 14}, 3},
        {"unselect frees a place", {{'+', 12}, {'+', 14}, {'-', 12}, {'+', 10}}, {14, 10}, 3},
        {"unselect removes the first occurrence", {{'+', 11}, {'+', 11}, {'-', 11}}, {11}, 2},
        {"a rank outside 10..14 still counts", {{'+', 9}, {'+', 13}, {'+', 12}}, {13}, 3},
        {"unselecting what was never chosen still counts down",
         {{'-', 13}, {'+', 10}, {'+', 11}, {'+', 12}},
         {10, 11, 12},
         3},
    };
    for (const Case& c : cases) {
        JackpotChoice choice;
        EXPECT_EQ(Presses(choice, c.presses), "") << c.name;
        EXPECT_EQ(choice.selectRanks, c.ranks) << c.name;
        EXPECT_EQ(choice.selectedCard, c.selectedCard) << c.name;
    }
}

TEST(JackpotChoiceRules, PlayModeRefusesEveryChangeUntilCancel) {
    JackpotChoice c;
    EXPECT_EQ(Presses(c, {{'+', 12}, {'P'}}), std::string(kJackpotSelectTwo) + ";") << "one rank is not enough";
    EXPECT_FALSE(c.jackpot);
    // The refused play kept rank 12, so adding 14 completes the pair. 'D' is accepted here because
    // play mode has not begun.
    EXPECT_EQ(Presses(c, {{'+', 14}, {'D'}, {'P'}}), "");
    EXPECT_TRUE(c.jackpot);
    // One press of each kind that could alter the entry: two draw the suit text and two the card
    // text, in that order.
    std::string refusals = Presses(c, {{'S'}, {'D'}, {'+', 10}, {'-', 12}});
    EXPECT_EQ(refusals, std::string(kJackpotSuitRefusal) + ";" + std::string(kJackpotSuitRefusal) + ";" +
                            std::string(kJackpotCardRefusal) + ";" + std::string(kJackpotCardRefusal) + ";");
    EXPECT_EQ(c.selectRanks, (std::vector<int32_t>{12, 14})) << "refused presses change nothing";
    // Cancel lifts play mode and drops 12 and 14, so the same kinds of press are accepted again
    // and the list starts over with 10.
    EXPECT_EQ(Presses(c, {{'C'}, {'S'}, {'+', 10}}), "");
    EXPECT_EQ(c.selectRanks, std::vector<int32_t>{10});
    EXPECT_TRUE(c.sameSuit);
}

TEST(JackpotChoiceRules, BodiesAreWrittenInTheirFixedOrder) {
    JackpotChoice c;
    // 13 is chosen before 11, so card_one must be 13: the body follows the order of choice and
    // does not sort.
    Presses(c, {{'S'}, {'+', 13}, {'+', 11}});
    auto play = c.Play("demo01");
    ASSERT_TRUE(play);
    EXPECT_EQ(JsonParser::Write(*play),
              R"({"user_id":"demo01","jackpot":1,"same_suit":1,"card_one":13,"card_two":11})");
    // Cancel runs while this argument is evaluated, so the three checks after it see the state it
    // left.
    EXPECT_EQ(JsonParser::Write(c.Cancel("demo01")),
              R"({"user_id":"demo01","jackpot":0,"same_suit":0,"card_one":0,"card_two":0})");
    EXPECT_FALSE(c.sameSuit);
    EXPECT_TRUE(c.selectRanks.empty());
    EXPECT_EQ(c.selectedCard, 1);
}

TEST(JackpotChoiceRules, TheStateReplyIsReadWithExactNames) {
    auto exact = JsonParser::ParseExact<JsonResponseGet>(
        R"({"status":true,"data":{"jackpot":1,"same_suit":0,"card_one":12,"card_two":14},"message":""})");
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->data.card_two, 14);
    // Keys in another letter case are no parse error: a record still comes back, with its members
    // at their defaults. The status check then treats it as an unsuccessful reply.
    auto wrongCase = JsonParser::ParseExact<JsonResponseGet>(R"({"Status":true,"Data":{"Jackpot":1}})");
    ASSERT_TRUE(wrongCase);
    EXPECT_FALSE(wrongCase->status);
    EXPECT_EQ(wrongCase->data.jackpot, 0);
}

class JackpotPanelTest : public testing::PanelTest {
  protected:
    engine::Node* panel = nullptr;
    PlayJackpotPanel* jackpot = nullptr;
    // The prices are set before Show because showing the panel reads them at once. 1000 brings out
    // the thousands separator and 0 must still be written. A failed ASSERT here leaves only Open
    // and not the calling test.
    void Open() {
        host.sameSuitPrice = 1000;
        host.diffSuitPrice = 0;
        panel = Show("panel_jackpot");
        jackpot = panel->GetComponent<PlayJackpotPanel>();
        ASSERT_NE(jackpot, nullptr);
    }
    bool Shown(const std::string& path) { return panel->Find(path)->activeSelf(); }
    // Lists the indices of the visible unselect markers in ascending order; index i belongs to
    // rank 10 + i.
    std::vector<int> Markers() {
        std::vector<int> out;
        for (int i = 0; i < 5; ++i)
            if (jackpot->cardsUnselectButton[i]->node()->activeSelf()) out.push_back(i);
        return out;
    }
};

TEST_F(JackpotPanelTest, ShowingWritesThePricesAndEndsTheLoadingState) {
    Open();
    EXPECT_EQ(jackpot->tmpSameSuitPriceShow->text(), "1,000");
    EXPECT_EQ(jackpot->tmpDiffSuitPriceShow->text(), "0");
    // Exactly one loading popup, opened with an empty text. For hiding, only a minimum is asked.
    ASSERT_EQ(host.loading.size(), 1u);
    EXPECT_EQ(host.loading[0], "");
    EXPECT_GE(host.hides, 1) << "a failed state query still hides the loading indicator";
}

TEST_F(JackpotPanelTest, AStoredEntryIsDrawnInPlayMode) {
    Open();
    // Stands in for a server reply by making the two calls in the order GetUserData makes them.
    // Ranks 12 and 14 then give markers 2 and 4.
    jackpot->ShowUserData({.jackpot = 1, .same_suit = 0, .card_one = 12, .card_two = 14});
    jackpot->SetupButtonCard();
    EXPECT_TRUE(Shown("Window/warningText"));
    EXPECT_TRUE(Shown("Window/btnCancleJackpot"));
    EXPECT_FALSE(Shown("Window/btnPlayJackpot"));
    EXPECT_TRUE(Shown("Window/Suits/diffSuitCover"));
    EXPECT_FALSE(Shown("Window/Suits/btnDifferentSuit"));
    EXPECT_TRUE(Shown("Window/Suits/btnSameSuit"));
    EXPECT_EQ(Markers(), (std::vector<int>{2, 4}));
    // Rank 10 is not in the entry, so the popup comes from play mode itself. That check runs
    // before the one for a third rank, which would have been silent.
    jackpot->OnSelectCard(10);
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], kJackpotCardRefusal);
}

TEST_F(JackpotPanelTest, NoStoredEntryDrawsSameSuitChosen) {
    Open();
    // Drawing and state differ on purpose here: the same-suit cover is shown although same_suit is
    // 0.
    jackpot->ShowUserData({.jackpot = 0, .same_suit = 0});
    jackpot->SetupButtonCard();
    EXPECT_FALSE(Shown("Window/warningText"));
    EXPECT_TRUE(Shown("Window/btnPlayJackpot"));
    EXPECT_FALSE(Shown("Window/btnCancleJackpot"));
    EXPECT_TRUE(Shown("Window/Suits/sameSuitCover"));
    EXPECT_FALSE(Shown("Window/Suits/btnSameSuit"));
    EXPECT_FALSE(jackpot->choice().sameSuit) << "the flag keeps the server's value";
}

TEST_F(JackpotPanelTest, RankButtonsToggleTheirMarkersAndPlayNeedsTwo) {
    Open();
    // Card_1 carries rank 11, Card_3 rank 13 and Card_0 rank 10. The list goes {11}, then {11,
    // 13}, stays so for the ignored 10, and ends as {13}.
    Click(panel, "Window/Cards/Card_1/cardsSelectButtons_1");
    EXPECT_EQ(Markers(), std::vector<int>{1});
    Click(panel, "Window/btnPlayJackpot");
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], kJackpotSelectTwo);
    EXPECT_TRUE(Shown("Window/btnPlayJackpot"));
    Click(panel, "Window/Cards/Card_3/cardsSelectButtons_3");
    Click(panel, "Window/Cards/Card_0/cardsSelectButtons_0");  // ignored: two are chosen
    EXPECT_EQ(Markers(), (std::vector<int>{1, 3}));
    Click(panel, "Window/Cards/Card_1/cardsUnselectButton_1");
    EXPECT_EQ(Markers(), std::vector<int>{3});
    EXPECT_EQ(jackpot->choice().selectRanks, std::vector<int32_t>{13});
    // Still the one popup from the early play, so neither the ignored press nor the unselect
    // raised another.
    EXPECT_EQ(host.popups.size(), 1u);
}

TEST_F(JackpotPanelTest, PlayThenCancelSwitchesTheButtonsAndResetsTheChoice) {
    Open();
    Click(panel, "Window/Suits/btnSameSuit");
    EXPECT_TRUE(jackpot->choice().sameSuit);
    Click(panel, "Window/Cards/Card_2/cardsSelectButtons_2");
    Click(panel, "Window/Cards/Card_4/cardsSelectButtons_4");
    Click(panel, "Window/btnPlayJackpot");
    // True straight after the click, as the choice enters play mode without waiting for the
    // server.
    EXPECT_TRUE(jackpot->choice().jackpot);
    EXPECT_FALSE(Shown("Window/btnPlayJackpot"));
    EXPECT_TRUE(Shown("Window/btnCancleJackpot"));
    Click(panel, "Window/Suits/btnDifferentSuit");
    ASSERT_EQ(host.popups.size(), 1u);
    EXPECT_EQ(host.popups[0], kJackpotSuitRefusal);
    // Same suit was chosen before playing, so the different-suits cover below shows that cancel
    // resets the mode as well as the ranks.
    Click(panel, "Window/btnCancleJackpot");
    EXPECT_FALSE(jackpot->choice().jackpot);
    EXPECT_TRUE(Markers().empty());
    EXPECT_TRUE(Shown("Window/Suits/diffSuitCover"));
    EXPECT_TRUE(Shown("Window/Suits/btnSameSuit"));
    EXPECT_TRUE(Shown("Window/btnPlayJackpot"));
}

TEST_F(JackpotPanelTest, ShowingAgainWiresEachButtonOnce) {
    Open();
    // With the show in Open this makes four shows. The rank buttons are wired in Awake and the
    // others in OnEnable behind a flag, and both ways must leave a single listener.
    for (int i = 0; i < 3; ++i) {
        panel->SetActive(false);
        panel->SetActive(true);
    }
    EXPECT_EQ(jackpot->btnPlayJackpot->onClick.Count(), 1u);
    EXPECT_EQ(jackpot->btnCancleJackpot->onClick.Count(), 1u);
    EXPECT_EQ(jackpot->btnSameSuit->onClick.Count(), 1u);
    EXPECT_EQ(jackpot->cardsSelectButtons[0]->onClick.Count(), 1u);
}

}  // namespace
}  // namespace game
