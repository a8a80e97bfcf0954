// MoveChip: a small stack of chip pictures that flies from the paying seat to the receiving one.
//
// The component sits on a chip group: a container whose child images are the chips, in flight
// order. Each time the group is shown it captures the chips' local positions; a flight sends the
// chips one after another (0.1 s apart, 0.5 s each, OutQuad) to the destination, and every landing
// puts the whole stack back where it was captured, so each chip vanishes from the destination the
// moment it lands.
//
//   group->SetActive(true);                         // captures startPos
//   group->SetWorldPosition(payer->GetChipPosition());
//   chips->Move(receiver->GetChipPosition());       // returns at once; the table never waits on it
//   ...
//   chips->RoundStart(); group->SetActive(false);   // round start: the stack at the origin
//
// Timing: chip k leaves at k * 0.1 s and lands at k * 0.1 s + 0.5 s; n chips take
// (n - 1) * 0.1 s + 0.5 s. Hiding the group stops the launching routine; chips already in the air
// finish their tweens and still reset the stack.
//
// The chips are the group's own from the start, as if set in the layout: a RoundStart() before the
// group was ever shown already puts them at the origin, so its first activation captures the
// origin. A chip destroyed on its own is skipped by every later step.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/behaviour.h"
#include "engine/scene/object.h"

namespace engine {
class Image;
}

namespace game {

class MoveChip : public engine::Behaviour {
  public:
    static constexpr float kLaunchInterval = 0.1f;  ///< between two chips' departures
    static constexpr float kFlightSeconds = 0.5f;   ///< one chip's flight

    /// The chip pictures of the group in flight order: the images among the node's children.
    std::vector<engine::Weak<engine::Image>> chips;
    /// Each chip's local position (anchoredPosition) when the group was last shown.
    std::vector<engine::Vec2> startPos;

    void Awake() override;
    void OnEnable() override;

    /// Every chip at the group's origin; startPos is left alone.
    void RoundStart();
    /// Flies the stack to `destPos` (a screen position). Returns at once.
    void Move(engine::Vec2 destPos);
    /// Puts every chip back at its captured start position.
    void ResetToStart();

  private:
    void CollectChips();
    engine::Routine Fly(engine::Vec2 destPos);

    bool collected_ = false;
};

}  // namespace game
