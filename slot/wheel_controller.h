// The daily fortune wheel: one spin per period, paid, reported and then blocked until the period
// has passed (the end of the wait is kept in the preferences, so a restart does not reopen it).
//
//   wheel->sectors = data.wheelSectors;  wheel->periodSeconds = data.wheelPeriodSeconds;
//   wheel->OnClickSpin();      // turns 4 s, then CheckResult: report, pay, block
//
// WheelController turns the wheel and reads the winning sector; on the stop it reports the result
// on the wheel report event ("type" "wheel", "bet_amount" 0) with the balance before the prize,
// then raises its result. The daily-spin part (the same behaviour here) adds the sector's coins to
// the balance and starts the waiting period. Time comes from `now` (wall-clock seconds), so tests
// move it by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/time/random.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace game::slot {

class SlotController;

class WheelController : public engine::Behaviour {
  public:
    static constexpr float kSpinSeconds = 4.f;
    static constexpr const char* kNextSpinKeySuffix = "_WheelNextSpin";

    std::vector<int32_t> sectors;  ///< coins per sector, clockwise from the top
    int64_t periodSeconds = 86400;
    std::function<int64_t()> now;  ///< wall-clock seconds; the system clock by default
    engine::Random* random = &engine::Random::Shared();
    SlotController* slot = nullptr;
    std::string keyPrefix = "2_Slot_3X5_1";

    engine::Event<int, bool> ResultEvent;  ///< sector coins, big win

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    void OnClickSpin();
    void CheckResult();
    void emitFortuneWheelSpin(int32_t winAmount, int32_t playerCoin);
    /// Seconds until the next spin is allowed (0: now).
    int64_t SecondsLeft() const;
    bool spinning() const { return spinning_; }
    int lastSector() const { return sector_; }
    static std::string FormatWait(int64_t seconds);  ///< "23:59:59"

  private:
    int64_t NextSpinTime() const;
    void RefreshState();
    engine::Node* wheel_ = nullptr;
    engine::Button* btnSpin_ = nullptr;
    engine::Text* txtState_ = nullptr;
    engine::Text* txtResult_ = nullptr;
    bool spinning_ = false;
    int sector_ = -1;
    int64_t shownLeft_ = -1;
};

}  // namespace game::slot
