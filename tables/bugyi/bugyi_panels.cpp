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
    sent_ = false;
}

void BuGyiBetPanelController::Update() {
    if (betCountDown > 0) betCountDown -= float(Time().deltaTime);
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

// ---- Table menu -------------------------------------------------------------------------------

void BuGyiGameMenuPanelScript::Awake() {
    imgDimmer = Bind<engine::Image>("imgDimmer");
    menuWindow = BindNode("menuWindow");
    btnLeaveRoom = Bind<engine::Button>("menuWindow/btnLeaveRoom");
    btnSound = Bind<engine::Button>("menuWindow/btnSound");
    btnClose = Bind<engine::Button>("menuWindow/CloseMenu");
    if (btnLeaveRoom) btnLeaveRoom->onClick.AddListener([this] { OnClickLeaveRoom(); });
    if (btnSound) btnSound->onClick.AddListener([this] { OnClickSound(); });
    if (btnClose) btnClose->onClick.AddListener([this] { CloseMenu(); });
}

void BuGyiGameMenuPanelScript::OnDestroy() {
    for (engine::Button* b : {btnLeaveRoom, btnSound, btnClose})
        if (b) b->onClick.RemoveAllListeners();
}

void BuGyiGameMenuPanelScript::OnEnable() {
    isMenuShow = isLeaveRoom = false;
    if (imgDimmer) {
        tw::Kill(imgDimmer->node());
        imgDimmer->SetAlpha(0);
        imgDimmer->raycastTarget = false;
    }
    if (menuWindow) {
        tw::Kill(menuWindow);
        menuWindow->transform.anchoredPosition.x = -kOutPos;
    }
}

void BuGyiGameMenuPanelScript::ShowSoundPicture() {
    bool on = preferences && preferences->GetInt(prefs::kMusic, 0) == 1;
    if (!btnSound) return;
    if (engine::Node* n = btnSound->node()->Find("On")) n->SetActive(on);
    if (engine::Node* n = btnSound->node()->Find("Off")) n->SetActive(!on);
}

void BuGyiGameMenuPanelScript::ShowMenu() {
    isMenuShow = true;
    ShowSoundPicture();
    if (imgDimmer) {
        imgDimmer->raycastTarget = true;
        tw::Fade(*imgDimmer, 0.65f, 0.25f);
    }
    if (menuWindow) tw::LocalMoveX(menuWindow, kInPos, 0.25f).SetEase(tw::Ease::OutQuint);
}

void BuGyiGameMenuPanelScript::CloseMenu() {
    isMenuShow = false;
    if (imgDimmer) {
        imgDimmer->raycastTarget = false;
        tw::Fade(*imgDimmer, 0.f, 0.25f);
    }
    if (menuWindow) tw::LocalMoveX(menuWindow, -kOutPos, 0.25f).SetEase(tw::Ease::OutQuint);
}

void BuGyiGameMenuPanelScript::OnClickLeaveRoom() {
    if (!isLeaveRoom) {
        if (onLeave) onLeave();
    } else if (onCancelLeave) {
        onCancelLeave();
    }
    isLeaveRoom = !isLeaveRoom;
    CloseMenu();
}

void BuGyiGameMenuPanelScript::OnClickSound() {
    bool on = false;
    if (preferences) {
        on = preferences->GetInt(prefs::kMusic, 0) != 1;
        preferences->SetInt(prefs::kMusic, on ? 1 : 0);
    }
    ShowSoundPicture();
    if (onMusic) onMusic(on);
}

}  // namespace game::bugyi
