/*
 * Runs the card panel through one deal at a time. PrepareCardSelectPanel clears the previous deal
 * and opens the panel, ShowCardsToSelect lays the faces under the cover and subscribes to
 * Draggable::DragFinish, AfterCoverDrag ends that subscription and reveals the verdict, and
 * CloseCardSelectPanel hides everything again. A pick is held in two places that must change
 * together: selection_, which decides what a tap does, and the parallel lists selectedCards and
 * selectedCardsInfo. Widgets that are null are skipped.
 */
#include "tables/bugyi/card_select_panel.h"

#include "core/resources/game_resources.h"
#include "engine/platform/log.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "tables/common/draggable.h"
#include "tables/common/cards.h"

namespace game::bugyi {

namespace log = engine::log;

namespace {
void Show(engine::Node* n, bool on) {
    if (n) n->SetActive(on);
}
void ShowImage(engine::Image* i, bool on) {
    if (i) i->node()->SetActive(on);
}
}  // namespace

CardSelectPanelController::CardSelectPanelController() {
    // The panel acts on taps, drag events and direct calls, so it needs no per-frame update.
    SetWantsUpdate(false);
}

void CardSelectPanelController::Awake() {
    cardOne = Bind<engine::Image>("cardOne");
    cardTwo = Bind<engine::Image>("cardTwo");
    cardThree = Bind<engine::Image>("cardThree");
    cardFour = Bind<engine::Image>("cardFour");
    cardFive = Bind<engine::Image>("cardFive");
    cardCover = Bind<engine::Image>("cardCover");
    coverDrag = Bind<Draggable>("cardCover");
    cardCoverChild = Bind<engine::Image>("cardCoverChild");
    for (int rank = 0; rank < kRankCount; ++rank) verdictBadges[rank] = BindNode(kVerdictBadges[rank]);
    btnCloseCardSelect = Bind<engine::Button>("btnCloseCardSelect");
    Calculator1 = Bind<engine::Text>("Calculator/Calculator1");
    Calculator2 = Bind<engine::Text>("Calculator/Calculator2");
    Calculator3 = Bind<engine::Text>("Calculator/Calculator3");
    CalculatorTotal = Bind<engine::Text>("Calculator/CalculatorTotal");
    if (coverDrag && cardCoverChild) coverDrag->childCard = cardCoverChild->node();
    // The layout's positions are recorded before any drag, because AfterCoverDrag moves both
    // pictures to x 260 and ShowCardsToSelect has to put them back.
    if (cardCover) coverHome_ = cardCover->node()->transform.anchoredPosition;
    if (cardCoverChild) childHome_ = cardCoverChild->node()->transform.anchoredPosition;
    if (btnCloseCardSelect) btnCloseCardSelect->onClick.AddListener([this] { CloseCardSelectPanel(); });
    auto pictures = Pictures();
    // Card numbers start at 1: the picture at index 0 reports 1, and SelectCard subtracts 1 again
    // to reach tmpCards.
    for (int i = 0; i < kHandSize; ++i) AddTapListener(pictures[i], i + 1);
}

void CardSelectPanelController::OnDisable() {
    // DragFinish belongs to the class, not to this cover, so a listener left behind would still
    // call into a hidden panel.
    Unsubscribe();
}

void CardSelectPanelController::Unsubscribe() {
    // An id of 0 means not subscribed, which makes repeated calls harmless.
    if (dragListener_) Draggable::DragFinish.RemoveListener(dragListener_);
    dragListener_ = 0;
}

void CardSelectPanelController::AddTapListener(engine::Image* card, int number) {
    if (!card) return;
    auto* button = card->node()->GetComponent<engine::Button>();
    if (!button) button = card->node()->AddComponent<engine::Button>();
    button->onClick.AddListener([this, card, number] { OnCardTapped(card, number); });
}

engine::Node* CardSelectPanelController::VerdictFor(int64_t rank) const {
    std::optional<int> i = RankBadgeIndex(rank);
    // A rank without a badge gives null, which Show ignores: the cards are then revealed with no
    // verdict.
    return i ? verdictBadges[*i] : nullptr;
}

void CardSelectPanelController::PrepareCardSelectPanel(const std::vector<Card>& cards, int64_t rank) {
    cardDragfinish = false;
    selectedCards.clear();
    selectedCardsInfo.clear();
    selection_.Clear();
    bugyiRank = rank;
    tmpCards = cards;
    node()->SetActive(true);
    auto pictures = Pictures();
    for (engine::Image* p : pictures) ShowImage(p, false);
    for (engine::Node* badge : verdictBadges) Show(badge, false);
    ShowImage(cardCover, false);
    ShowImage(cardCoverChild, false);
    ResetCalculator();
    if (btnCloseCardSelect) btnCloseCardSelect->node()->SetActive(false);
    // Closing the panel does not lower picked pictures, so without this a lift from the last deal
    // would carry over into the next one.
    for (int i = 0; i < kHandSize; ++i)
        if (pictures[i]) pictures[i]->node()->transform.anchoredPosition = {kSelectX[i], 0};
    ShowCardsToSelect();
}

void CardSelectPanelController::ShowCardsToSelect() {
    auto pictures = Pictures();
    const auto* faces = GameResources::Instance ? &GameResources::Instance->gameRes.cardSprites : nullptr;
    for (int i = 0; i < kHandSize; ++i) {
        if (!pictures[i]) continue;
        // A picture without a card, or without loaded art, gets a null sprite but is still
        // activated: a hand of three leaves pictures 4 and 5 without a face.
        pictures[i]->SetSprite(i < int(tmpCards.size()) && faces ? GameUtil::GetCardSprite(&tmpCards[i], *faces)
                                                                 : nullptr);
        pictures[i]->node()->SetActive(true);
    }
    // The cover starts where the layout put it, over the cards, even after it was dragged away.
    if (cardCover) {
        cardCover->node()->transform.anchoredPosition = coverHome_;
        cardCover->node()->SetActive(true);
        cardCover->node()->SetAsLastSibling();
    }
    if (cardCoverChild) {
        cardCoverChild->node()->transform.anchoredPosition = childHome_;
        cardCoverChild->node()->SetActive(true);
    }
    if (coverDrag) coverDrag->isCanDrag = true;
    // Opening the panel twice without closing it would otherwise leave two listeners, with the id
    // of the first one lost.
    Unsubscribe();
    dragListener_ = Draggable::DragFinish.AddListener([this] { AfterCoverDrag(); });
}

void CardSelectPanelController::AfterCoverDrag() {
    // Once the panel has been closed for this deal, a late drag event must not reveal anything.
    if (cardDragfinish) return;
    Unsubscribe();  // one reveal per deal
    for (engine::Image* c : {cardCover, cardCoverChild}) {
        if (!c) continue;
        c->node()->transform.anchoredPosition.x = 260;
        c->node()->SetActive(false);
    }
    if (coverDrag) coverDrag->isCanDrag = false;
    // The table reacts first; the close button, hidden since the panel was prepared, appears after
    // that.
    if (onUncovered) onUncovered();
    if (btnCloseCardSelect) btnCloseCardSelect->node()->SetActive(true);
    Show(VerdictFor(bugyiRank), true);
}

void CardSelectPanelController::CloseCardSelectPanel() {
    // Set first, so that a drag ending while the panel closes is ignored by AfterCoverDrag. The
    // picks themselves stay stored until the next PrepareCardSelectPanel.
    cardDragfinish = true;
    for (engine::Image* p : Pictures()) ShowImage(p, false);
    ShowImage(cardCover, false);
    ShowImage(cardCoverChild, false);
    node()->SetActive(false);
    if (onClosed) onClosed();
    Unsubscribe();
}

void CardSelectPanelController::OnCardTapped(engine::Image* card, int cardNo) {
    if (!card || cardNo < 1 || cardNo > kHandSize) return;
    // Unpicking is tested before the limit, so a full selection can still be changed: with 1, 2
    // and 3 picked, a tap on 2 frees it while a tap on 4 is refused.
    if (selection_.IsPicked(cardNo)) {
        DeselectCard(card, cardNo);
        return;
    }
    if (int(selectedCards.size()) >= CardSelection::kMaxSelections) {
        log::Info("Maximum of 3 cards can be selected!");
        return;
    }
    SelectCard(card, cardNo);
}

void CardSelectPanelController::SelectCard(engine::Image* card, int cardNo) {
    const Card picked = cardNo <= int(tmpCards.size()) ? tmpCards[cardNo - 1] : Card{};
    // selection_ has the last word: unless it reports a pick, neither the lists nor the picture
    // change.
    if (selection_.Tap(cardNo, picked.NumberValue) != CardSelection::Tapped::Picked) return;
    selectedCards.push_back(card);
    selectedCardsInfo.push_back(picked);
    auto& pos = card->node()->transform.anchoredPosition;
    pos = pos + selectionOffset;
    log::Error("Select " + std::to_string(picked.NumberValue));
    ResetCalculator();
    ShowLabels();
}

void CardSelectPanelController::DeselectCard(engine::Image* card, int cardNo) {
    // The value is looked up before Tap, which takes the pick out of selection_.
    int32_t value = 0;
    for (const auto& p : selection_.picks())
        if (p.cardNo == cardNo) value = p.value;
    if (selection_.Tap(cardNo, value) != CardSelection::Tapped::Unpicked) return;
    for (std::size_t i = 0; i < selectedCards.size(); ++i) {
        if (selectedCards[i] != card) continue;
        // The same index is erased from both lists to keep card and picture paired.
        selectedCards.erase(selectedCards.begin() + long(i));
        selectedCardsInfo.erase(selectedCardsInfo.begin() + long(i));
        break;
    }
    auto& pos = card->node()->transform.anchoredPosition;
    // Undoes the lift from SelectCard, so selectionOffset must not change while a card is picked,
    // or the picture would not return to its place.
    pos = pos - selectionOffset;
    log::Error("Remove " + std::to_string(value));
    ShowLabels();
}

void CardSelectPanelController::ResetCalculator() {
    for (engine::Text* t : {Calculator1, Calculator2, Calculator3, CalculatorTotal})
        if (t) t->SetText("0");
}

void CardSelectPanelController::ShowLabels() {
    auto labels = selection_.Labels();
    engine::Text* texts[] = {Calculator1, Calculator2, Calculator3, CalculatorTotal};
    for (int i = 0; i < 4; ++i)
        if (texts[i]) texts[i]->SetText(labels[i]);
}

}  // namespace game::bugyi
