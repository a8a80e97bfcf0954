/*
 * Runs the ring of the catch button and the panel that compares the banker's hand with the local
 * player's. Activating the panel clears the old markers, fills in the names and starts the closing
 * timer; ShowResult then sets the cards and the winner. It must therefore be called after
 * activation, or its markers would be cleared again.
 */
#include "tables/common/catch_panel.h"

#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "tables/common/banker_table.h"
#include "tables/common/seat.h"
#include "text/converter.h"

namespace game {

namespace tw = engine::tween;

void BtnCatchScript::Awake() {
    imgProgress = Bind<engine::Image>("imgProgress");
}

void BtnCatchScript::OnDisable() {
    // Stopped before the ring is refilled; a tween still running would go on draining it.
    ring_.Kill();
    if (imgProgress) imgProgress->SetFillAmount(1);
}

void BtnCatchScript::ShowProgress(float seconds) {
    if (!imgProgress) return;
    // A second call restarts the countdown from a full ring, with no older tween pulling on the
    // same image.
    ring_.Kill();
    imgProgress->SetFillAmount(1);
    ring_ = tw::FillAmount(*imgProgress, 0.f, seconds).SetEase(tw::Ease::Linear);
}

void CatchPanelController::Awake() {
    txtBankerName = Bind<engine::Text>("txtBankerName");
    txtMyName = Bind<engine::Text>("txtMyName");
    // Cleared so that a repeated Awake does not append a second set of images.
    bankerCards.clear();
    myCards.clear();
    // A binding that yields null is still stored, so the lists keep their fixed sizes of 2 and 3
    // and ShowResult can index them and test each entry.
    for (int i = 0; i < 2; ++i) bankerCards.push_back(Bind<engine::Image>("bankerCards_" + std::to_string(i)));
    for (int i = 0; i < 3; ++i) myCards.push_back(Bind<engine::Image>("myCards_" + std::to_string(i)));
    imgBankerAuto = BindNode("imgBankerAuto");
    imgMyAuto = BindNode("imgMyAuto");
    imgBankerWin = BindNode("imgBankerWin");
    imgBankerLose = BindNode("imgBankerLose");
    imgMyWin = BindNode("imgMyWin");
    imgMyLose = BindNode("imgMyLose");
}

void CatchPanelController::OnEnable() {
    for (engine::Node* n : {imgBankerAuto, imgMyAuto, imgBankerWin, imgBankerLose, imgMyWin, imgMyLose})
        if (n) n->SetActive(false);
    Player* banker = table ? table->GetBanker() : nullptr;
    Player* me = table ? table->myPlayer : nullptr;
    if (txtBankerName) txtBankerName->SetText(banker ? text::Converter::Uni2ZG(banker->PlayerName()) : "");
    if (txtMyName) txtMyName->SetText(me ? text::Converter::Uni2ZG(me->PlayerName()) : "");
    StartRoutine(Close());
}

engine::Routine CatchPanelController::Close() {
    co_await engine::Wait(kCloseSeconds);
    node()->SetActive(false);
}

void CatchPanelController::ShowResult(const BankerCatchResult& catchResult) {
    Player* banker = table ? table->GetBanker() : nullptr;
    Player* me = table ? table->myPlayer : nullptr;
    for (int i = 0; i < 2; ++i) {
        // Seats count their cards from 1, hence i + 1.
        if (bankerCards[i] && banker) bankerCards[i]->SetSprite(banker->GetCardSpriteByIndex(i + 1));
        if (myCards[i] && me) myCards[i]->SetSprite(me->GetCardSpriteByIndex(i + 1));
    }
    // The third image is shown only when the player has placed three cards; otherwise it is hidden
    // so that no earlier picture remains.
    bool three = me && me->PlacedCount() == 3;
    if (myCards[2]) {
        myCards[2]->node()->SetActive(three);
        if (three) myCards[2]->SetSprite(me->GetCardSpriteByIndex(3));
    }
    bool bankerWon = catchResult.Arg.IsBankerWin;
    if (imgMyLose) imgMyLose->SetActive(bankerWon);
    if (imgBankerWin) imgBankerWin->SetActive(bankerWon);
    if (imgMyWin) imgMyWin->SetActive(!bankerWon);
    if (imgBankerLose) imgBankerLose->SetActive(!bankerWon);
}

}  // namespace game
