/*
 * Runs a timed prize wheel as a loop between a stored end time and the screen. A click picks the
 * sector first and then turns the wheel to it, so the animation shows a result that is already
 * fixed. When the turn ends, the result is reported, announced and paid, and a new end time is
 * stored. The spinning flag spans that whole path and holds off further clicks, closing and the
 * per-frame refresh.
 */
#include "slot/wheel_controller.h"

#include "core/slot_reports.h"

#include <chrono>
#include <cstdio>
#include <string>

#include "core/game_data.h"
#include "core/platform_services.h"
#include "engine/platform/log.h"
#include "engine/platform/preferences.h"
#include "engine/tween/tween.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "net/json/json_record.h"
#include "slot/slot_controller.h"
#include "text/number_format.h"

namespace game::slot {

void WheelController::Awake() {
    // A clock set before Awake is kept. SecondsLeft calls it unchecked, so one must be in place
    // before the first refresh.
    if (!now)
        now = [] {
            return int64_t(
                std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                    .count());
        };
    wheel_ = BindNode("Wheel");
    txtState_ = Bind<engine::Text>("txtWheelState");
    txtResult_ = Bind<engine::Text>("txtWheelResult");
    if ((btnSpin_ = Bind<engine::Button>("btnSpinWheel"))) btnSpin_->onClick.AddListener([this] { OnClickSpin(); });
    if (auto* close = Bind<engine::Button>("btnCloseWheel"))
        close->onClick.AddListener([this] {
            if (!spinning_) node()->SetActive(false);
        });
}

void WheelController::OnEnable() {
    shownLeft_ = -1;
    if (txtResult_) txtResult_->SetText("");
    RefreshState();
}

void WheelController::Update() {
    // Compares whole seconds, so the label is rewritten when the count changes and not on every
    // frame.
    if (!spinning_ && SecondsLeft() != shownLeft_) RefreshState();
}

int64_t WheelController::NextSpinTime() const {
    engine::Preferences* p = Platform().preferences;
    if (!p) return 0;
    const std::string text = p->GetString(keyPrefix + kNextSpinKeySuffix, "0");
    char* end = nullptr;
    const long long v = std::strtoll(text.c_str(), &end, 10);
    // Text with trailing characters, such as "12x", counts as 0, which means no wait.
    return end && *end == '\0' ? int64_t(v) : 0;
}

int64_t WheelController::SecondsLeft() const {
    const int64_t left = NextSpinTime() - now();
    // A stored time further away than one period was not written by us (or the clock went back).
    return left <= 0 ? 0 : std::min(left, periodSeconds);
}

std::string WheelController::FormatWait(int64_t s) {
    char buf[32];
    // Hours are not wrapped at a day: 3725 gives "01:02:05" and 90000 gives "25:00:00".
    std::snprintf(buf, sizeof buf, "%02lld:%02lld:%02lld", (long long)(s / 3600), (long long)(s / 60 % 60),
                  (long long)(s % 60));
    return buf;
}

void WheelController::RefreshState() {
    shownLeft_ = SecondsLeft();
    if (btnSpin_) btnSpin_->interactable = !spinning_ && shownLeft_ == 0;
    if (txtState_) txtState_->SetText(shownLeft_ == 0 ? "SPIN" : FormatWait(shownLeft_));
}

void WheelController::OnClickSpin() {
    if (spinning_ || sectors.empty() || SecondsLeft() > 0) return;
    spinning_ = true;
    RefreshState();
    sector_ = random->Range(0, int(sectors.size()));
    // Sector i is centred at i * step degrees clockwise from the top; the pointer stays at the top,
    // so the wheel turns anticlockwise by that much, plus whole turns.
    const float step = 360.f / float(sectors.size());
    float start = wheel_ ? wheel_->transform.rotation : 0.f;
    // Drops the whole turns left by the last spin. The target is absolute, so without this a
    // repeat of the same sector would not move the wheel. With 8 sectors, sector 3 ends at -(1800
    // + 135) = -1935, which becomes -135 here and looks the same.
    start = std::fmod(start, 360.f);
    if (wheel_) wheel_->transform.rotation = start;
    const float target = -(5 * 360.f + float(sector_) * step);
    if (wheel_) {
        engine::tween::Rotate(wheel_, target, kSpinSeconds).SetEase(engine::tween::Ease::OutQuart).OnComplete([this] {
            CheckResult();
        });
    } else {
        CheckResult();
    }
}

void WheelController::CheckResult() {
    const int32_t coins = sector_ >= 0 && sector_ < int(sectors.size()) ? sectors[std::size_t(sector_)] : 0;
    SlotPlayer* player = slot ? slot->player : SlotPlayer::Instance;
    // Must come before AddCoins, because the report carries the balance without the prize.
    emitFortuneWheelSpin(coins, player ? player->Coins : 0);
    if (txtResult_) txtResult_->SetText("+" + text::FormatMoney(coins));
    const bool bigWin = coins >= 1000;
    ResultEvent.Invoke(coins, bigWin);
    // The daily spin: pay, and wait a period.
    if (player) player->AddCoins(coins);
    if (engine::Preferences* p = Platform().preferences)
        p->SetString(keyPrefix + kNextSpinKeySuffix, std::to_string(now() + periodSeconds));
    // Cleared only after the new end time is stored, so the refresh below already sees the wait.
    spinning_ = false;
    RefreshState();
}

void WheelController::emitFortuneWheelSpin(int32_t winAmount, int32_t playerCoin) {
    emitEndSpinDataRequest r;
    r.uid = GameData::PlayerUid.value_or("");
    const SlotReportSettings reports = slot ? slot->reports : SlotReportSettings::Current();
    r.slot_id = reports.wheelId;
    r.player_coin = playerCoin;
    r.win_amount = winAmount;
    r.type = "wheel";
    r.report_id = SlotReports::NewId();
    SlotReports::Send(r.report_id, r.uid, reports.wheelEvent, net::json::Write(r));
}

}  // namespace game::slot
