// Increaser: a developer test bench for the counting and popping effects. It logs the device's
// time zone when it starts (the service's times are read against it), pops its emoji on the E key
// and offers a short counting routine for trying label counts by hand.
//
//   auto* bench = node->AddComponent<Increaser>();          // or "Increaser" in a layout, with a
//   bench->StartRoutine(bench->IncreaseAmount(1000, 500, label));   // child image "emoji"
//   // label: "1,000" ... "1,500" over 0.6 s
//
// `testText` and `coin` are there for whoever places the bench; nothing here reads them.
#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/behaviour.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

/// The local time zone as a person reads it: its offset from UTC now and its name, such as
/// "(UTC+06:30) Asia/Yangon". The name is the zone the process runs in (TZ, else the system's
/// setting); without one it is the zone's abbreviation.
std::string LocalTimeZoneDisplayName();

class Increaser : public engine::Behaviour {
  public:
    static constexpr double kCountSeconds = 0.6;  ///< one IncreaseAmount count
    static constexpr float kPopSeconds = 1.2f;    ///< the emoji's pop on E

    engine::Text* testText = nullptr;
    float coin = 0;
    engine::Image* emoji = nullptr;  ///< bound to the child "emoji" when unset

    void Awake() override;
    void Start() override;
    void Update() override;

    /// Counts `txt` from `curAmount` to `curAmount + incAmount` over 0.6 s, a value a frame, with
    /// thousands separators; the last write is the exact end value. A label destroyed meanwhile
    /// ends the count.
    engine::Routine IncreaseAmount(int64_t curAmount, int64_t incAmount, engine::Text* txt);
};

}  // namespace game
