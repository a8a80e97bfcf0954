// The BuGyi seat: five held and placed cards, the grouped hand's order and fan, the rank and
// factor badges, folding, and the table's own sounds.
#include <gtest/gtest.h>

#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "tables/bugyi/bugyi_test_support.h"
#include "tables/common/table_test_rooms.h"

namespace game::bugyi {
namespace {

using testing::BuGyiTable;

Card C(int rank, int value) {
    Card c;
    c.NumberRank = rank;
    c.NumberValue = value;
    c.SuitText = "hearts";
    return c;
}

std::vector<int> Ranks(const std::vector<Card>& cards) {
    std::vector<int> out;
    for (const Card& c : cards) out.push_back(c.NumberRank);
    return out;
}

/// A table in its deal phase with one other seat (left of the centre), dealt by hand.
struct SeatFixture {
    SeatFixture() {
        std::vector<testing::TestGamer> gamers{{.uid = "player", .bet = 100}, {.uid = "bank", .banker = true},
                                               {.uid = "a", .bet = 100}};
        std::string room = testing::RoomJson(gamers, {"player", "bank", "a", "", "", "", "", ""}, "bank", 5000);
        t.UseRoom(testing::LookPush(room, "ready"));
        t.Enter();
        t.Push(testing::GameStartPush(room));
        t.game().round().currentGameState = GameState::LookCards;
        seat = t.Seat("a");
    }
    /// The seat's state in the round, which the table changes and the seat draws.
    SeatState& state() { return t.game().StateOf(seat); }
    void PlaceNext() { t.game().PlaceNextCard(seat); }
    void Deal(const std::vector<Card>& cards, const CardsInfo& info) {
        state().HoldCards(cards, info);
        for (std::size_t i = 0; i < cards.size(); ++i) PlaceNext();
    }
    BuGyiTable t;
    BuGyiPlayer* seat = nullptr;
};

TEST(BuGyiSeat, HoldsAndPlacesFiveCardsAndNoSixth) {
    SeatFixture f;
    std::vector<Card> six{C(1, 1), C(2, 2), C(3, 3), C(4, 4), C(5, 5), C(6, 6)};
    f.state().HoldCards(six, {});
    EXPECT_TRUE(f.seat->State().holdCards[4].has_value());
    for (int i = 0; i < 6; ++i) f.PlaceNext();
    EXPECT_EQ(f.seat->PlacedCount(), 5);
    EXPECT_EQ(Ranks(f.seat->GetCards()), (std::vector<int>{1, 2, 3, 4, 5}));
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(f.seat->cards[i]->node()->activeSelf()) << i;
    // A third card fills every empty slot from the third on.
    f.state().NewRound();
    f.seat->DrawNewRound();
    f.state().HoldCards({C(9, 9), C(10, 10)}, {});
    f.state().HoldThirdCard(C(7, 7), {});
    EXPECT_EQ(f.seat->State().holdCards[2]->NumberRank, 7);
    EXPECT_EQ(f.seat->State().holdCards[4]->NumberRank, 7);
}

/// The next card flies to picture 1, 2, 3, then 4 while card four is empty, then 5.
TEST(BuGyiSeat, TheNextCardFliesToTheNextPicture) {
    SeatFixture f;
    f.state().HoldCards({C(1, 1), C(2, 2), C(3, 3), C(4, 4), C(5, 5)}, {});
    for (int i = 0; i < 5; ++i) {
        f.seat->cards[i]->node()->transform.anchoredPosition = {float(55 * i), 10};
        f.t.runtime.RunFrame();
        EXPECT_EQ(f.seat->GetCardPos(), f.seat->cards[i]->node()->WorldPosition()) << i;
        f.PlaceNext();
    }
}

/// A grouped hand is redrawn three-then-pair when turned up, with the pair raised in the fan; one
/// without its grouping keeps the dealt order. The result turns another seat's hand up without
/// ShowCards, and its raised pair must be the compared one as well.
TEST(BuGyiSeat, AGroupedHandIsShownInTheServersOrderWithThePairRaised) {
    struct Case {
        bool isBuu;
        bool grouping;
        std::vector<int> shown;
        bool atResult;  ///< turned up by ShowWinLose instead of ShowCards
    } cases[] = {{true, true, {5, 6, 9, 3, 1}, false}, {true, false, {5, 6, 3, 9, 1}, false},
                 {false, true, {5, 6, 3, 9, 1}, false}, {true, true, {5, 6, 9, 3, 1}, true},
                 {false, true, {5, 6, 3, 9, 1}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "buu " << c.isBuu << " grouping " << c.grouping << " result " << c.atResult);
        SeatFixture f;
        CardsInfo info;
        info.IsBuu = c.isBuu;
        info.BugyiRank = 4;
        if (c.grouping) {
            info.SelectedCards = {C(5, 5), C(6, 6), C(9, 9)};
            info.CompareCards = {C(3, 3), C(1, 1)};
        }
        f.Deal({C(5, 5), C(6, 6), C(3, 3), C(9, 9), C(1, 1)}, info);
        if (c.atResult)
            f.seat->ShowWinLose(true, 1);
        else
            f.seat->ShowCards();
        EXPECT_EQ(Ranks(f.seat->GetCards()), c.shown);
        for (int i = 0; i < 5; ++i) {
            Card shown = C(c.shown[i], c.shown[i]);
            EXPECT_EQ(f.seat->cards[i]->sprite().get(), f.t.game().GetCardSprite(shown).get()) << "face " << i;
        }
        f.seat->ExpandCards(0.5f);
        f.t.Advance(0.6);
        for (int i = 0; i < 5; ++i) {
            engine::Vec2 p = f.seat->cards[i]->node()->transform.anchoredPosition;
            EXPECT_EQ(p.x, 55.f * i) << i;
            EXPECT_EQ(p.y, c.isBuu && i >= 3 ? -20.f : 10.f) << i;
        }
        f.seat->CollapseCards();
        f.t.Advance(0.6);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(f.seat->cards[i]->node()->transform.anchoredPosition, (engine::Vec2{0, 10})) << i;
    }
}

TEST(BuGyiSeat, RankAndFactorBadges) {
    // Rank and factor are judged apart. Rank -1 shows no rank badge while its factor of 2 still
    // shows x2, and a factor of 1 shows none of the four.
    struct Case {
        int64_t rank;
        int32_t factor;
        int shownRank;  ///< -1: none
        bool x2, x3, x5, x8;
    } cases[] = {
        {0, 1, 0, false, false, false, false},   {13, 8, 13, false, false, false, true},
        {14, 1, -1, false, false, false, false}, {-1, 2, -1, true, false, false, false},
        {10, 5, 10, false, false, true, false},  {8, 3, 8, false, true, false, false},
    };
    for (const Case& c : cases) {
        // A new table for each case, so no badge from the case before can be mistaken for this
        // one's.
        SeatFixture f;
        CardsInfo info;
        info.BugyiRank = c.rank;
        info.Factor = c.factor;
        f.Deal({C(1, 1), C(2, 2), C(3, 3), C(4, 4), C(5, 5)}, info);
        f.seat->ShowCards();
        EXPECT_EQ(f.seat->ShownRank(), c.shownRank) << c.rank;
        EXPECT_EQ(f.seat->imgx2->activeSelf(), c.x2) << c.rank;
        EXPECT_EQ(f.seat->imgx3->activeSelf(), c.x3) << c.rank;
        EXPECT_EQ(f.seat->imgx5->activeSelf(), c.x5) << c.rank;
        EXPECT_EQ(f.seat->imgx8->activeSelf(), c.x8) << c.rank;
        for (int i = 0; i < 5; ++i) EXPECT_NE(f.seat->cards[i]->sprite(), nullptr) << i;
        // Folding at game over leaves the cards where they lie and takes every badge away.
        std::vector<engine::Vec2> before;
        for (engine::Image* card : f.seat->cards) before.push_back(card->node()->WorldPosition());
        // Adds the result of a lost round to the rank and factor badges, so that the fold has both
        // kinds to clear.
        f.seat->ShowWinLose(false, c.factor);
        f.seat->FoldCards();
        f.t.Advance(0.6);
        EXPECT_EQ(f.seat->ShownRank(), -1);
        // Checks every badge and not just the one this case turned on, so one that is lit by
        // mistake on the way is caught as well.
        for (engine::Node* n : {f.seat->imgx2, f.seat->imgx3, f.seat->imgx5, f.seat->imgx8, f.seat->imgWin,
                                f.seat->imgLose, f.seat->imgAuto8})
            EXPECT_FALSE(n->activeSelf()) << c.rank << " " << n->name();
        for (int i = 0; i < 5; ++i) {
            // The fold takes away badges, not cards: all five pictures must stay active.
            EXPECT_TRUE(f.seat->cards[i]->node()->activeSelf()) << i;
        }
    }
}

TEST(BuGyiSeat, NoSecondBetFigureAndTheTablesOwnSounds) {
    SeatFixture f;
    EXPECT_FALSE(f.seat->txtBetDone->node()->activeSelf());
    // The game holds its local player as the base type; the cast is valid because this table's
    // seats are BuGyiPlayer objects.
    auto* me = static_cast<BuGyiPlayer*>(f.t.game().myPlayer);
    struct Case {
        bool win;
        SoundType sound;
    } cases[] = {{true, SoundType::WinnerState}, {false, SoundType::LoserState}};
    for (const Case& c : cases) {
        me->ShowWinLose(c.win, 1);
        EXPECT_EQ(me->lastSound, c.sound);
    }
    // The count is compared, not lastSound, because a repeat of the same sound would leave
    // lastSound unchanged.
    int before = f.seat->soundsPlayed;
    f.seat->ShowWinLose(true, 1);  // not the local seat: no sound
    EXPECT_EQ(f.seat->soundsPlayed, before);
    // The loop above ended on LoserState, so finding AutoSound afterwards proves that this call
    // set it.
    me->PlaySound(SoundType::AutoSound, 0.8f);
    EXPECT_EQ(me->lastSound, SoundType::AutoSound);
}

}  // namespace
}  // namespace game::bugyi
