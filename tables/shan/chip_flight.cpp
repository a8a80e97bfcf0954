/*
 * Launches the child pictures of a group towards a point one by one; OnEnable records the children
 * and their positions, so the group must have been activated before Move has chips to fly.
 */
#include "tables/shan/chip_flight.h"

#include "engine/tween/tween.h"

namespace game {

void ChipFlight::OnEnable() {
    chips.clear();
    for (const auto& child : node()->children()) chips.push_back(child.get());
    startPos.clear();
    for (engine::Node* c : chips) startPos.push_back(c->transform.anchoredPosition);
}

void ChipFlight::RoundStart() {
    for (const auto& child : node()->children()) child->transform.anchoredPosition = {0, 0};
}

void ChipFlight::Move(engine::Vec2 destPos) {
    if (!isActiveAndEnabled()) return;
    StartRoutine(Fly(destPos));
}

engine::Routine ChipFlight::Fly(engine::Vec2 destPos) {
    // Weak handles and a copy of the positions keep running flights independent of chips that are
    // destroyed or recaptured meanwhile.
    std::vector<engine::Weak<engine::Node>> group(chips.begin(), chips.end());
    std::vector<engine::Vec2> home = startPos;
    for (std::size_t i = 0; i < group.size(); ++i) {
        if (engine::Node* chip = group[i].Get()) {
            engine::tween::Move(chip, destPos, kFlightSeconds)
                .SetEase(engine::tween::Ease::OutQuad)
                .OnComplete([group, home] {
                    for (std::size_t k = 0; k < group.size() && k < home.size(); ++k)
                        if (engine::Node* c = group[k].Get()) c->transform.anchoredPosition = home[k];
                });
        }
        // A chip that is gone still costs its gap, so launches stay at 0, 0.1, 0.2 s by index.
        co_await engine::Wait(kLaunchGap);
    }
}

}  // namespace game
