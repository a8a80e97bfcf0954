// ChipFlight: the flying chip stack of the Shan table (the table effects' `MoveChip` rule, kept
// here until the shared effects module is part of every build). A group node whose children are
// a few chip pictures; each chip flies to the destination 0.1 s after the one before it, 0.5 s
// each (ease OutQuad), and every landing puts the whole stack back at its start positions.
//
//   chips->node()->SetActive(true);
//   chips->node()->SetWorldPosition(payer->GetChipPosition());
//   chips->Move(receiver->GetChipPosition());        // returns at once
//
// Start positions are captured on every activation of the group; RoundStart() puts every chip at
// the group's origin without touching them.
#pragma once

#include <vector>

#include "engine/base/math.h"
#include "engine/scene/behaviour.h"
#include "engine/time/routine.h"

namespace game {

class ChipFlight : public engine::Behaviour {
  public:
    static constexpr float kLaunchGap = 0.1f;
    static constexpr float kFlightSeconds = 0.5f;

    void OnEnable() override;
    void RoundStart();
    void Move(engine::Vec2 destPos);

    std::vector<engine::Node*> chips;    ///< the chip pictures, in flight order (the children)
    std::vector<engine::Vec2> startPos;  ///< captured on activation

  private:
    engine::Routine Fly(engine::Vec2 destPos);
};

}  // namespace game
