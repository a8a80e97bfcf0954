// CardSelectPanelController: the BuGyi card-selection panel. After the deal the local player sees
// his five cards under a cover; dragging the cover away reveals them and the server's verdict on
// the hand; tapping cards picks up to three of them, whose values the calculator adds up. The
// picks are for the player's own reckoning: nothing is sent. The table hands the panel what it
// needs (the cards, the rank, what to do when uncovered and when closed); the panel never reaches
// back into the table.
//
//   panel->onUncovered = [this] { OnHideDragCards(); };    // the seat's cards turn face up
//   panel->onClosed = [this] { OnDragCardFinish(); };
//   panel->PrepareCardSelectPanel(myPlayer->GetCards(), myPlayer->State().CardsInfo.BugyiRank);
//   panel->OnCardTapped(panel->cardTwo, 2);                 // what a tap on picture 2 does
//
// Layout (bugyi_panel_select.json, root "CardSelectPanel"): imgDimmer, the pictures cardOne ..
// cardFive, the cover cardCover (a Draggable) with cardCoverChild beside it, the verdict badges
// NotBuu, Rank1 .. Rank9, Bugyi, Kalar, Bomb, Bulay, the close button btnCloseCardSelect and the
// calculator labels Calculator1, Calculator2, Calculator3, CalculatorTotal.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/card_records.h"
#include "engine/base/math.h"
#include "engine/scene/behaviour.h"
#include "tables/bugyi/bugyi_rules.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace game {
class Draggable;
}

namespace game::bugyi {

class CardSelectPanelController : public engine::Behaviour {
  public:
    CardSelectPanelController();
    void Awake() override;
    void OnDisable() override;

    /// Opens the panel for a fresh deal with the local player's five cards and the hand's rank.
    void PrepareCardSelectPanel(const std::vector<Card>& cards, int64_t bugyiRank);
    /// Shows the five faces with the cover on top and waits for the cover to be dragged away.
    void ShowCardsToSelect();
    /// The cover was dragged away: hide it, tell the table, show the verdict and the close button.
    void AfterCoverDrag();
    /// Closes the panel (close button, "result", the table picture step, the deal countdown).
    void CloseCardSelectPanel();
    /// A tap on picture `cardNo` (1..5): unpick, pick, or refuse a fourth.
    void OnCardTapped(engine::Image* card, int cardNo);
    void SelectCard(engine::Image* card, int cardNo);
    void DeselectCard(engine::Image* card, int cardNo);
    void ResetCalculator();
    /// Gives picture `number` a button that calls OnCardTapped with it (once, when woken).
    void AddTapListener(engine::Image* card, int number);
    /// The verdict badge node for a rank (null outside 0..13).
    engine::Node* VerdictFor(int64_t bugyiRank) const;

    std::function<void()> onUncovered;  ///< BuGyiGame::OnHideDragCards
    std::function<void()> onClosed;     ///< BuGyiGame::OnDragCardFinish

    std::vector<Card> tmpCards;                             ///< the five cards, taken when the panel opens
    std::vector<engine::Image*> selectedCards;              ///< pictures picked, in picking order
    std::vector<Card> selectedCardsInfo;                    ///< their cards, same order
    engine::Vec2 selectionOffset = kSelectionLift;          ///< how far a picked picture is lifted
    int32_t MaxSelections = CardSelection::kMaxSelections;  ///< not read: the limit is fixed at 3
    bool cardDragfinish = false;                            ///< false while open for this deal; true once closed
    int64_t bugyiRank = 0;                                  ///< the local hand's rank, for the verdict

    engine::Image* cardOne = nullptr;
    engine::Image* cardTwo = nullptr;
    engine::Image* cardThree = nullptr;
    engine::Image* cardFour = nullptr;
    engine::Image* cardFive = nullptr;
    engine::Image* cardCover = nullptr;
    Draggable* coverDrag = nullptr;  ///< the cover's Draggable
    engine::Image* cardCoverChild = nullptr;
    std::array<engine::Node*, kRankCount> verdictBadges{};  ///< by rank, named as kVerdictBadges
    engine::Button* btnCloseCardSelect = nullptr;
    engine::Text* Calculator1 = nullptr;
    engine::Text* Calculator2 = nullptr;
    engine::Text* Calculator3 = nullptr;
    engine::Text* CalculatorTotal = nullptr;

    std::array<engine::Image*, kHandSize> Pictures() const { return {cardOne, cardTwo, cardThree, cardFour, cardFive}; }
    const CardSelection& selection() const { return selection_; }

  private:
    void ShowLabels();
    void Unsubscribe();
    CardSelection selection_;
    int dragListener_ = 0;
    engine::Vec2 coverHome_, childHome_;
};

}  // namespace game::bugyi
