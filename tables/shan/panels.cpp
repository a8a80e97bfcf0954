/*
 * Collects a player's main bet and optional second bet and hands them to the table once per
 * showing. Awake binds the widgets, OnEnable re-arms the panel and clears both bets, and Update
 * sends whatever stands when the countdown runs out. Chips, slider and limit buttons change
 * betAmount and betAmountDone, which are checked against the coins of seat 0 and the banker's pot.
 * Twice the main bet is held back from the coins before the second bet gets a share. The final
 * step is Send, which hides the panel until it is shown again.
 */
#include "tables/shan/panels.h"

#include <algorithm>
#include <cmath>

#include "core/game_data.h"
#include "effects/counting_label.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/scene/resources.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "tables/shan/game.h"
#include "tables/common/seat.h"
#include "core/game_shell.h"
#include "core/platform_services.h"
#include "text/converter.h"
#include "text/number_format.h"

namespace game::shan {

namespace tw = engine::tween;

// ---- Bet panel -------------------------------------------------------------------------------

void BetPanelController::Awake() {
    betStage = BindNode("betPanel");
    betDonePanel = BindNode("betDonePanel");
    btnBets.clear();
    btnBetsDone.clear();
    // A button that fails to bind still takes its place in the list, so index i keeps matching
    // kBetChips[i].
    for (int i = 0; i < 5; ++i) btnBets.push_back(Bind<engine::Button>("betPanel/btnBets_" + std::to_string(i)));
    for (int i = 0; i < 4; ++i)
        btnBetsDone.push_back(Bind<engine::Button>("betDonePanel/btnBetsDone_" + std::to_string(i)));
    betSlider = Bind<engine::Slider>("betPanel/betSlider");
    btnBet = Bind<engine::Button>("betPanel/btnBet");
    btnReset = Bind<engine::Button>("betPanel/btnReset");
    auto* btnMin = Bind<engine::Button>("betPanel/mainBetUI/BtnMin");
    auto* btnMax = Bind<engine::Button>("betPanel/mainBetUI/BtnMax");
    auto* btnShowDone = Bind<engine::Button>("betPanel/OnClickShowBetDone");
    btnDoneMax = Bind<engine::Button>("betDonePanel/btnDoneMax");
    btnResetDone = Bind<engine::Button>("betDonePanel/btnResetDone");
    auto* btnTawP = Bind<engine::Button>("betDonePanel/OnClickDoneTawP");
    auto* btnBetDone = Bind<engine::Button>("betDonePanel/OnClickBetDone");
    txtBetAmount = Bind<engine::Text>("txtBetAmount");
    txtBetAmountDone = Bind<engine::Text>("txtBetAmountDone");
    txtBankerCoins = Bind<engine::Text>("txtBankerCoins");
    txtCountDown = Bind<engine::Text>("txtCountDown");
    // The index is captured by value, so each listener keeps its own chip after the loop has
    // ended.
    for (int i = 0; i < 5; ++i)
        if (btnBets[i]) btnBets[i]->onClick.AddListener([this, i] { IncreaseBetAmount(kBetChips[i]); });
    for (int i = 0; i < 4; ++i)
        if (btnBetsDone[i]) btnBetsDone[i]->onClick.AddListener([this, i] { IncreaseBetAmountDone(kDoneChips[i]); });
    if (betSlider) betSlider->onValueChanged.AddListener([this](float v) { OnSliderChange(v); });
    if (btnBet) btnBet->onClick.AddListener([this] { OnClickBet(); });
    if (btnReset) btnReset->onClick.AddListener([this] { ResetPanel(); });
    if (btnMin) btnMin->onClick.AddListener([this] { OnClickBetMinimum(); });
    if (btnMax) btnMax->onClick.AddListener([this] { OnClickBetMaximum(); });
    if (btnShowDone) btnShowDone->onClick.AddListener([this] { OnClickShowBetDone(); });
    if (btnDoneMax) btnDoneMax->onClick.AddListener([this] { OnClickDoneBetMaximum(); });
    if (btnResetDone) btnResetDone->onClick.AddListener([this] { BtnResetDone(); });
    if (btnTawP) btnTawP->onClick.AddListener([this] { OnClickDoneTawP(); });
    if (btnBetDone) btnBetDone->onClick.AddListener([this] { OnClickBet(); });
}

int32_t BetPanelController::GetMinBetAmount() const {
    return GameData::RoomOptions ? int32_t(GameData::RoomOptions->BetMin) : 0;
}
// Seat 0 is the local player. The seat's figure is limited to 32 bits here, which is what the
// panel counts in.
int32_t BetPanelController::Coins() const {
    return round && round->SeatCount() > 0 ? ClampFigure(round->Seat(0).figures.coins) : 0;
}
int32_t BetPanelController::Pot() const {
    return round ? ClampFigure(round->BankerPotCoin) : 0;
}
// With no banker the pot counts as 1000, which enables the first three chips in ChipsByPot.
int32_t BetPanelController::PotOfBankerSeat() const {
    const SeatState* banker = round ? round->Banker() : nullptr;
    return banker ? ClampFigure(banker->figures.bet) : 1000;
}

// Runs at each showing, but the small chips are hidden only at the first: a minimum of 1000 hides
// the 100 chip, 3000 or 10000 hides 100 and 500. Clearing sent_ lets Update send again.
void BetPanelController::OnEnable() {
    if (!firstShown_) {
        firstShown_ = true;
        int32_t min = GetMinBetAmount();
        int hide = min == 1000 ? 1 : (min == 3000 || min == 10000) ? 2 : 0;
        for (int i = 0; i < hide && i < int(btnBets.size()); ++i)
            if (btnBets[i]) btnBets[i]->node()->SetActive(false);
    }
    sent_ = false;
    ResetPanel();
}

// The chips must be set by ChipsByPot here because no bet stands yet; later changes go through
// RefreshMainChips and RefreshDoneChips, which count the bet already made.
void BetPanelController::ResetPanel() {
    ChipsByPot(PotOfBankerSeat());
    if (txtBankerCoins) txtBankerCoins->SetText(text::FormatMoney(PotOfBankerSeat()));
    if (betStage) betStage->SetActive(true);
    if (betDonePanel) betDonePanel->SetActive(false);
    WriteBet(0);
    WriteBetDone(0);
    if (betSlider) {
        betSlider->minValue = 0;
        // Kept at 0 or above so the slider's range cannot turn upside down.
        betSlider->maxValue = float(std::max(0, GetMaxBetAmount()));
        betSlider->SetValueWithoutNotify(0);
    }
}

// Enables the chips from the smallest up, by tiers of the pot: 800 gives the first two on both
// stages, 5000 the first four, and 10000 the fifth main chip as well.
void BetPanelController::ChipsByPot(int32_t p) {
    int mainFrom = p > 9999 ? 5 : p >= 5000 ? 4 : p >= 1000 ? 3 : p >= 500 ? 2 : 1;
    int doneFrom = p > 9999 ? 4 : p >= 5000 ? 4 : p >= 1000 ? 3 : p >= 500 ? 2 : 1;
    if (p > 9999) engine::log::Info("ALL in");
    for (int i = 0; i < int(btnBets.size()); ++i)
        if (btnBets[i]) btnBets[i]->interactable = i < mainFrom;
    for (int i = 0; i < int(btnBetsDone.size()); ++i)
        if (btnBetsDone[i]) btnBetsDone[i]->interactable = i < doneFrom;
}

// Sends below 1, not at 0, so a countdown of 3 sends just after 2 seconds. A countdown that starts
// at or below 0 is not lowered and sends on the first frame.
void BetPanelController::Update() {
    if (betCountDown > 0) betCountDown -= float(Time().deltaTime);
    if (betCountDown < 1 && !sent_) {
        OnClickBet();
        return;
    }
    if (txtCountDown) txtCountDown->SetText(std::to_string(int(std::max(0.f, betCountDown))));
}

// The smaller of half the coins and the pot: 3000 coins against 10000 give 1500, 30000 against
// 2000 give 2000. Doubling in 64 bits keeps a large pot from overflowing.
int32_t BetPanelController::GetMaxBetAmount() {
    curBankerCoin = Pot();
    int32_t c = Coins();
    return int64_t(c) < 2 * int64_t(curBankerCoin) ? c / 2 : curBankerCoin;
}

// With no main bet yet the minimum is held back instead, since Send would use it: 3000 coins and a
// minimum of 500 leave 2000.
int32_t BetPanelController::GetMaxBetAmountDone() {
    curBankerCoin = Pot();
    int32_t b = betAmount > 0 ? betAmount : GetMinBetAmount();
    return std::min(curBankerCoin, Coins() - 2 * b);
}

void BetPanelController::WriteBet(int32_t x) {
    betAmount = x;
    if (txtBetAmount) txtBetAmount->SetText(text::FormatMoney(x));
}
void BetPanelController::WriteBetDone(int32_t x) {
    betAmountDone = x;
    if (txtBetAmountDone) txtBetAmountDone->SetText(text::FormatMoney(x));
}

// Only ever lowers the second bet, when a raised main bet takes its coins: with 3000 coins, a
// second bet of 1500 falls to 1000 once the main bet is 1000.
void BetPanelController::ReviseDone(int32_t b) {
    int32_t room = Coins() - 2 * b;
    if (betAmountDone > 0 && room < betAmountDone) WriteBetDone(room);
}

// With 3000 coins and a main bet of 1000, a request for 5000 comes back as 1000.
int32_t BetPanelController::LimitDone(int32_t x) const {
    if (betAmount > 0) return std::min(x, Coins() - 2 * betAmount);
    int32_t room = Coins() - 2 * GetMinBetAmount();
    return room < x ? room : x;
}

// A chip stays enabled while the round's pot covers the present bet plus that chip: with a pot of
// 800 and a bet of 400, 100 fits and 500 does not.
void BetPanelController::RefreshMainChips() {
    int32_t p = Pot();
    for (int i = 0; i < int(btnBets.size()); ++i)
        if (btnBets[i]) btnBets[i]->interactable = int64_t(p) >= int64_t(betAmount) + kBetChips[i];
    if (int64_t(p) >= int64_t(betAmount) + 10000) engine::log::Info("All clear");
}

void BetPanelController::RefreshDoneChips() {
    int32_t p = Pot();
    for (int i = 0; i < int(btnBetsDone.size()); ++i)
        if (btnBetsDone[i]) btnBetsDone[i]->interactable = int64_t(p) >= int64_t(betAmountDone) + kDoneChips[i];
}

// The slider is moved silently so that OnSliderChange does not run for a bet set in code. The bet
// must be written before the chips are refreshed, because they are judged on betAmount.
void BetPanelController::SetBetAmount(int32_t x) {
    WriteBet(x);
    if (betSlider) betSlider->SetValueWithoutNotify(float(x));
    ReviseDone(x);
    RefreshMainChips();
}

void BetPanelController::SetBetAmountDone(int32_t x) {
    // Limited first, so the chips are judged on the amount that really stands.
    WriteBetDone(LimitDone(x));
    RefreshDoneChips();
}

// A chip that goes past half the coins is cut to that half: with 3000 coins, two presses of 1000
// give 1500.
void BetPanelController::IncreaseBetAmount(int32_t n) {
    int32_t c = Coins();
    int32_t b = betAmount + n;
    if (int64_t(c) < 2 * int64_t(b)) b = c / 2;
    SetBetAmount(b);
}

void BetPanelController::IncreaseBetAmountDone(int32_t n) {
    SetBetAmountDone(betAmountDone + n);
}
void BetPanelController::OnClickBetMinimum() {
    SetBetAmount(GetMinBetAmount());
}
void BetPanelController::OnClickBetMaximum() {
    SetBetAmount(GetMaxBetAmount());
}
void BetPanelController::OnClickDoneBetMaximum() {
    SetBetAmountDone(GetMaxBetAmountDone());
}

// The fraction is dropped, and the slider itself is not written back since it is the source of the
// value.
void BetPanelController::OnSliderChange(float v) {
    if (v > float(GetMinBetAmount())) {
        WriteBet(int32_t(v));
        ReviseDone(betAmount);
    }
    RefreshMainChips();
}

void BetPanelController::OnClickShowBetDone() {
    // Fixes the main bet before the coins are compared, so the test below and the second bet's
    // limit work on a real figure.
    if (betAmount == 0) WriteBet(GetMinBetAmount());
    // No coins would be left for a second bet, so the stage is skipped: 2000 coins with a main bet
    // of 1000 send at once.
    if (2 * int64_t(betAmount) >= Coins()) {
        OnClickBet();
        return;
    }
    if (betStage) betStage->SetActive(false);
    if (betDonePanel) betDonePanel->SetActive(true);
    int32_t p = PotOfBankerSeat();
    int doneFrom = p >= 5000 ? 4 : p >= 1000 ? 3 : p >= 500 ? 2 : 1;
    for (int i = 0; i < int(btnBetsDone.size()); ++i)
        if (btnBetsDone[i]) btnBetsDone[i]->interactable = i < doneFrom;
}

// Every way of confirming ends here. sent_ is set before the table is called, so the countdown
// cannot send the same bet again, and a main bet of 0 goes out as the room's minimum.
void BetPanelController::Send(int32_t main, int32_t done) {
    sent_ = true;
    if (main == 0) main = GetMinBetAmount();
    if (table) table->OnClickBet(main, done);
    lastBetAmount = main;
    lastBetAmountDone = done;
    if (betStage) betStage->SetActive(true);
    if (betDonePanel) betDonePanel->SetActive(false);
    node()->SetActive(false);
}

void BetPanelController::OnClickBet() {
    Send(betAmount, betAmountDone);
}
// Leaves out the second bet even if chips were already added to it.
void BetPanelController::OnClickDoneTawP() {
    Send(betAmount, 0);
}

// Clears the second bet alone; the main bet stays, and the chips return to the pot tiers used when
// the stage opened.
void BetPanelController::BtnResetDone() {
    int32_t p = PotOfBankerSeat();
    int doneFrom = p >= 5000 ? 4 : p >= 1000 ? 3 : p >= 500 ? 2 : 1;
    for (int i = 0; i < int(btnBetsDone.size()); ++i)
        if (btnBetsDone[i]) btnBetsDone[i]->interactable = i < doneFrom;
    WriteBetDone(0);
}

}  // namespace game::shan
