/*
 * Runs the reveal of a hand as chained tweens around one flag: counting_ is true from Show until a
 * close, and drag events, the countdown and HideDragCards do nothing without it. Show slides the
 * cards in and unlocks dragging at the end; OnDragCardFinish then fans them, pops the badges and
 * may start CloseAfter. Update, CloseAfter and the table close through HideDragCards, which
 * reports to the table, while HideAllDragPanel clears everything at once and reports nothing.
 * OnEnable must come before Show, since it measures where the cards start and resets the panel.
 */
#include "tables/shan/drag_panel.h"

#include <algorithm>
#include <cmath>

#include "core/resources/game_resources.h"
#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"
#include "tables/shan/game.h"
#include "tables/common/cards.h"
#include "tables/common/seat.h"

namespace game::shan {

namespace tw = engine::tween;
using engine::Vec2;

// ---- DragPanel ---------------------------------------------------------------------------------

void DragPanel::Awake() {
    imgDimmer = Bind<engine::Image>("imgDimmer");
    bottomCard = Bind<engine::Image>("bottomCard");
    middleCard = Bind<engine::Image>("middleCard");
    dragCard = Bind<engine::Image>("dragCard");
    draggable = Bind<Draggable>("dragCard");
    dragCardChild = Bind<engine::Image>("dragCardChild");
    imgStar = BindNode("imgStar");
    imgx2 = BindNode("imgx2");
    imgx3 = BindNode("imgx3");
    imgx5 = BindNode("imgx5");
    imgAuto = BindNode("imgAuto");
    tmpTimer = Bind<engine::Text>("tmpTimer");
    if (draggable && dragCardChild) draggable->childCard = dragCardChild->node();
}

void DragPanel::OnEnable() {
    float canvas = engine::DesignSize().y;
    for (engine::Node* n = node()->parent(); n; n = n->parent())
        if (n->name() == "CanvasGame") {
            canvas = n->Size().y;
            break;
        }
    // Height at which a centred card is just out of sight: a canvas of 1000 and a card of 300 give
    // 500 + 150 = 650.
    screenBottomPos = canvas / 2 + (bottomCard ? bottomCard->node()->Size().y / 2 : 0);
    HideAllDragPanel();
    // DragFinish belongs to the class, not to this panel's draggable, so the handler checks
    // counting_ before it acts. OnDisable needs the id to remove this listener.
    dragListener_ = Draggable::DragFinish.AddListener([this] { OnDragCardFinish(); });
}

void DragPanel::OnDisable() {
    Draggable::DragFinish.RemoveListener(dragListener_);
    dragListener_ = 0;
    counting_ = false;
}

engine::SpritePtr DragPanel::GetSprite(Card& card) {
    return GameResources::Instance ? GameUtil::GetCardSprite(&card, GameResources::Instance->gameRes.cardSprites)
                                   : nullptr;
}

void DragPanel::HideAllDragPanel() {
    counting_ = false;
    isHidding = false;
    if (hideDelayCoroutine) StopRoutine(hideDelayCoroutine);
    hideDelayCoroutine = {};
    for (engine::Node* n : {imgStar, imgx2, imgx3, imgx5, imgAuto}) {
        if (!n) continue;
        tw::Kill(n);
        n->SetActive(false);
    }
    for (engine::Image* img : {imgDimmer, bottomCard, middleCard, dragCard, dragCardChild}) {
        if (!img) continue;
        // The sequences of Show and OnDragCardFinish have the dragged card's node as target, so
        // killing by node also drops their pending callbacks, which could unlock dragging on a
        // hidden panel.
        tw::Kill(img->node());
        img->node()->SetActive(false);
    }
    if (tmpTimer) tmpTimer->node()->SetActive(false);
    if (draggable) draggable->isCanDrag = false;
}

// Opens the panel on the first two or three cards of the hand. With fewer than two cards or a
// missing image it returns before the countdown starts.
void DragPanel::Show(const std::vector<Card>& cards, const CardsInfo& info, float timer) {
    if (cards.size() < 2 || !bottomCard || !middleCard || !dragCard) return;
    if (imgDimmer) imgDimmer->node()->SetActive(true);
    isHidding = false;
    remaining = timer;
    counting_ = true;
    if (tmpTimer) tmpTimer->node()->SetActive(true);
    cardsInfo = info;
    threeCards_ = cards.size() >= 3;
    Vec2 below{0, screenBottomPos};  // y grows downwards: below the screen is positive
    for (engine::Image* img : {bottomCard, middleCard, dragCard}) {
        // A slide-out from HideDragCards lasts 0.6 s and may still be running; left alive it would
        // pull the cards back down.
        tw::Kill(img->node());
        img->node()->transform.anchoredPosition = below;
        img->node()->transform.scale = {1, 1};
    }
    if (draggable) draggable->isCanDrag = false;
    tw::LocalMoveY(bottomCard->node(), 0, 0.6f).SetEase(tw::Ease::OutQuart);
    std::vector<Card> hand = cards;
    if (!threeCards_) {
        // The lower card moves up unseen and appears when the turn is over; otherwise it would
        // show behind the top card as that one narrows to nothing.
        bottomCard->node()->SetActive(false);
        dragCard->node()->SetActive(true);
        if (dragCardChild) dragCardChild->node()->SetActive(false);
        bottomCard->SetSprite(GetSprite(hand[0]));
        dragCard->SetSprite(GameResources::Instance ? GameResources::Instance->gameRes.cardCover : nullptr);
        bottomCardValue = hand[0];
        dragCardValue = hand[1];
        engine::Node* top = dragCard->node();
        engine::Node* bottom = bottomCard->node();
        engine::SpritePtr face = GetSprite(hand[1]);
        auto seq = tw::NewSequence();
        // Slide 0.6 s, rest 0.2 s, narrow 0.25 s, widen 0.25 s: dragging opens 1.3 s after Show.
        // The sprite changes from cover to face at width 0, which makes the card seem to turn
        // over.
        seq.Append(tw::LocalMoveY(top, 0, 0.6f).SetEase(tw::Ease::OutQuart))
            .AppendInterval(0.2f)
            .Append(tw::To([top] { return top->transform.scale.x; }, [top](float x) { top->transform.scale.x = x; },
                           0.f, 0.25f))
            .AppendCallback([this, face] { dragCard->SetSprite(face); })
            .Append(tw::To([top] { return top->transform.scale.x; }, [top](float x) { top->transform.scale.x = x; },
                           1.f, 0.25f))
            .AppendCallback([this, bottom] {
                bottom->SetActive(true);
                if (draggable) draggable->isCanDrag = true;
            });
        seq.SetTarget(top);
    } else {
        if (dragCardChild) {
            dragCardChild->node()->SetActive(true);
            dragCardChild->SetSprite(GameResources::Instance ? GameResources::Instance->gameRes.cardCover : nullptr);
        }
        middleCard->SetSprite(GetSprite(hand[1]));
        middleCard->node()->SetActive(true);
        engine::Node* middle = middleCard->node();
        // Hidden on arrival so that dragging the top card, hand[0], uncovers hand[2] and not this
        // one; OnDragCardFinish brings it back for the fan.
        tw::LocalMoveY(middle, 0, 0.6f).SetEase(tw::Ease::OutQuart).OnComplete([middle] { middle->SetActive(false); });
        bottomCard->node()->SetActive(true);
        bottomCard->node()->transform.anchoredPosition = {-20, screenBottomPos};
        bottomCard->SetSprite(GetSprite(hand[2]));
        dragCard->node()->SetActive(true);
        dragCard->SetSprite(GetSprite(hand[0]));
        bottomCardValue = hand[2];
        dragCardValue = hand[0];
        tw::LocalMoveY(dragCard->node(), 0, 0.6f).SetEase(tw::Ease::OutQuart).OnComplete([this] {
            if (draggable) draggable->isCanDrag = true;
        });
    }
}

void DragPanel::Update() {
    if (!counting_) return;
    remaining -= float(Time().deltaTime);
    // Rounds up, so 7.2 s shows 8. The small offset keeps a float error from adding a second:
    // 7.00005 shows 7.
    if (tmpTimer) tmpTimer->SetText(std::to_string(int(std::max(0.f, std::ceil(remaining - 1e-4f)))));
    if (remaining <= 0) {
        if (hideDelayCoroutine) StopRoutine(hideDelayCoroutine);
        hideDelayCoroutine = {};
        HideDragCards();
    }
}

void DragPanel::DisplayZoomOut(engine::Node* item, float delay) {
    // The countdown can end while the cards still fan out; badges asked for after that are refused
    // here. A null item is normal too: a Factor with no badge passes one.
    if (isHidding || !item) return;
    item->SetActive(true);
    item->transform.scale = {0, 0};
    auto seq = tw::NewSequence();
    seq.AppendInterval(delay)
        .AppendCallback([item] {
            item->transform.scale = {1.5f, 1.5f};
        })
        .Append(tw::Scale(item, 1.f, 0.25f));
    seq.SetTarget(item);
}

void DragPanel::OnDragCardFinish() {
    if (!counting_ || isHidding) return;
    if (table) table->OnDragCardFinish();
    if (dragCardChild) dragCardChild->node()->SetActive(false);
    if (draggable) draggable->isCanDrag = false;
    engine::Node* top = dragCard->node();
    float fanX = threeCards_ ? 200.f : 100.f;
    auto seq = tw::NewSequence();
    seq.Append(tw::LocalMove(top, Vec2{0, 0}, 0.25f));
    if (threeCards_) {
        engine::Node* middle = middleCard->node();
        seq.AppendCallback([middle] { middle->SetActive(true); });
        seq.Append(tw::LocalMoveX(middle, 100, 0.4f));
        seq.Join(tw::LocalMoveX(top, fanX, 0.4f).SetEase(tw::Ease::OutQuart));
    } else {
        seq.Append(tw::LocalMoveX(top, fanX, 0.4f).SetEase(tw::Ease::OutQuart));
    }
    seq.AppendCallback([this] {
        // w is the start of the next badge and finally the delay before closing. Factor 2 on an
        // auto hand: star at 0, imgx2 at 0.5, imgAuto at 1.0, close at 1.75 s. A hand with neither
        // closes without delay.
        float w = 0;
        if (cardsInfo.Factor > 1) {
            DisplayZoomOut(imgStar, 0);
            w = 0.5f;
            engine::Node* badge = cardsInfo.Factor == 2   ? imgx2
                                  : cardsInfo.Factor == 3 ? imgx3
                                  : cardsInfo.Factor == 5 ? imgx5
                                                          : nullptr;
            DisplayZoomOut(badge, w);
            w = 1.0f;
            if (cardsInfo.IsAuto) {
                DisplayZoomOut(imgAuto, w);
                w = 1.75f;
            }
        } else if (cardsInfo.IsAuto) {
            DisplayZoomOut(imgAuto, 0);
            w = 0.75f;
        }
        Game* g = table;
        bool banker = g && g->myPlayer && g->myPlayer->State().IsBanker;
        // A hand that may still draw leaves the panel open for the player's choice;
        // Game::CloseCardPanelAfterDraw or the countdown then closes it.
        if (!banker && !cardsInfo.IsAuto && GameUtil::IsCanDraw(&cardsInfo, false)) return;
        if (isActiveAndEnabled()) hideDelayCoroutine = StartRoutine(CloseAfter(w));
    });
    seq.SetTarget(top);
}

engine::Routine DragPanel::CloseAfter(float seconds) {
    co_await engine::Wait(seconds);
    hideDelayCoroutine = {};
    HideDragCards();
}

// counting_ goes false before the table is called, so a second close, even one made from inside
// OnHideDragCards, returns at once and a Show is reported at most once.
void DragPanel::HideDragCards() {
    if (!counting_) return;
    counting_ = false;
    if (imgDimmer) imgDimmer->node()->SetActive(false);
    isHidding = true;
    if (table) table->OnHideDragCards();
    if (draggable) draggable->isCanDrag = false;
    for (engine::Node* n : {imgStar, imgx2, imgx3, imgx5, imgAuto}) {
        if (!n) continue;
        tw::Kill(n);
        n->SetActive(false);
    }
    if (tmpTimer) tmpTimer->node()->SetActive(false);
    // No null checks here: counting_ is set only by Show, after it has found these three images.
    // The cards slide out but stay active.
    for (engine::Image* img : {dragCard, bottomCard, middleCard})
        tw::LocalMoveY(img->node(), screenBottomPos, 0.6f).SetEase(tw::Ease::OutQuart);
}

}  // namespace game::shan
