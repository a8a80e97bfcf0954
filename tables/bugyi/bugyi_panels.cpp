#include "tables/bugyi/bugyi_panels.h"

#include <algorithm>
#include <string>

#include "core/game_data.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "tables/bugyi/bugyi_rules.h"

namespace game::bugyi {

namespace tw = engine::tween;

// ---- Bet panel -------------------------------------------------------------------------------

void BuGyiBetPanelController::Awake() {
    // Buttons and labels are numbered 1 to 5 in the layout, while txt and the amounts start at 0,
    // hence k - 1.
    for (int k = 1; k <= 5; ++k) {
        std::string button = "OnClickBet_" + std::to_string(k);
        txt[k - 1] = Bind<engine::Text>(button + "/txt" + std::to_string(k));
        if (auto* b = Bind<engine::Button>(button)) b->onClick.AddListener([this, k] { OnClickBet(k); });
    }
    txtCountDown = Bind<engine::Text>("txtCountDown");
}

int32_t BuGyiBetPanelController::BetMin() const {
    return GameData::RoomOptions ? int32_t(GameData::RoomOptions->BetMin) : 0;
}

void BuGyiBetPanelController::OnEnable() {
    // Labelled every time, not only the first: the screen outlives a change of room, and the
    // buttons bet the minimum of the room the player sits in now.
    auto amounts = BetAmounts(BetMin());
    for (int i = 0; i < 5; ++i)
        if (txt[i]) txt[i]->SetText(std::to_string(amounts[i]));
    betAmount = betAmountDone = 0;
    // Lets the automatic bet work again for this opening. The countdown is not reset here; the
    // owner sets it before activating the panel.
    sent_ = false;
}

void BuGyiBetPanelController::Update() {
    if (betCountDown > 0) betCountDown -= float(Time().deltaTime);
    // When time runs out the first amount is bet. sent_ keeps a later frame from betting again,
    // and the return skips the label because OnClickBet has just hidden the panel.
    if (CountdownBetsNow(betCountDown) && !sent_) {
        OnClickBet(1);
        return;
    }
    if (txtCountDown) txtCountDown->SetText(CountdownText(betCountDown));
}

void BuGyiBetPanelController::OnClickBet(int k) {
    if (k < 1 || k > 5) return;
    sent_ = true;
    betAmount = BetAmounts(BetMin())[k - 1];  // what the button's label says
    betAmountDone = 0;
    if (onBet) onBet(betAmount, betAmountDone);
    node()->SetActive(false);
}

}  // namespace game::bugyi
