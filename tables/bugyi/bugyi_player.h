// BuGyiPlayer: one seat view of the BuGyi table. It is the banker table's seat (which holds as
// many cards as its layout has pictures: five here) with a rank badge for the hand, an "x8" badge,
// the grouped hand's order and fan, the table's own sounds and no visible second-bet figure;
// everything else is the shared seat's.
//
//   seat->AddHoldCards(info.Cards, info.CardsInfo);   // up to five held cards
//   seat->AddCardToDesk();                            // at the end of each of the five flights
//   seat->ShowCards();                                // a grouped hand: the three, then the pair
//
// Layout (bugyi_seat.json): the shared seat's nodes with cards_0 .. cards_4, the rank badges
// imgRank0 .. imgRank13, imgx8 and imgAuto8 under "Cards". The hand is drawn smaller on the other
// seats (its "Cards" node is scaled) and at full size on the local seat.
#pragma once

#include <array>

#include "tables/bugyi/bugyi_rules.h"
#include "tables/common/seat.h"

namespace game::bugyi {

class BuGyiPlayer final : public Player {
  public:
    BuGyiPlayer();
    void Awake() override;

    void DrawNewRound() override;
    void DrawCleared() override;
    /// Draws the seat as the shared seat does; the second bet is kept but never shown.
    void DrawSeat(const Gamer& gamer) override;
    void ShowCards() override;
    void ShowAuto() override {}
    void ExpandCards(float duration) override;
    void CollapseCards() override;
    void FoldCards() override;
    void ShowWinLose(bool isWin, int32_t factor) override;

    std::array<engine::Node*, kRankCount> imgRank{};  ///< imgRank0 .. imgRank13
    engine::Node* imgx8 = nullptr;
    engine::Node* imgAuto8 = nullptr;  ///< only ever hidden

    /// The rank badge shown (-1 for none), for the tests.
    int ShownRank() const;

  private:
    void HideRanks();
    /// A grouped hand's placed cards in the server's order: the three, then the compared pair.
    void GroupHand();
    void HideSecondBet();
};

}  // namespace game::bugyi
