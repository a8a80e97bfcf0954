#include "effects/move_chip.h"

#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"

namespace game {

void MoveChip::CollectChips() {
    collected_ = true;
    chips.clear();
    for (const auto& child : node()->children())
        if (auto* img = child->GetComponent<engine::Image>()) chips.emplace_back(img);
}

void MoveChip::Awake() {
    CollectChips();
}

void MoveChip::OnEnable() {
    startPos.clear();
    // A destroyed chip keeps its slot (at the origin) so that startPos[k] stays chip k's.
    for (const auto& chip : chips) startPos.push_back(chip ? chip->node()->transform.anchoredPosition : engine::Vec2{});
}

void MoveChip::RoundStart() {
    // Tables call this at round start on a group that may never have been shown (not awoken yet).
    if (!collected_) CollectChips();
    for (const auto& chip : chips)
        if (chip) chip->node()->transform.anchoredPosition = {0, 0};
}

void MoveChip::ResetToStart() {
    for (std::size_t k = 0; k < chips.size() && k < startPos.size(); ++k)
        if (engine::Image* chip = chips[k].Get()) chip->node()->transform.anchoredPosition = startPos[k];
}

void MoveChip::Move(engine::Vec2 destPos) {
    StartRoutine(Fly(destPos));
}

engine::Routine MoveChip::Fly(engine::Vec2 destPos) {
    // The chip list is taken as it is now; a landing resets the whole stack through a weak handle,
    // because the group may be gone by the time a chip lands.
    const std::vector<engine::Weak<engine::Image>> flight = chips;
    engine::Weak<engine::Behaviour> self(this);
    for (std::size_t i = 0; i < flight.size(); ++i) {
        if (engine::Image* chip = flight[i].Get()) {
            engine::tween::Move(chip->node(), destPos, kFlightSeconds)
                .SetEase(engine::tween::Ease::OutQuad)
                .OnComplete([self] {
                    if (auto* me = static_cast<MoveChip*>(self.Get())) me->ResetToStart();
                });
        }
        co_await engine::Wait(kLaunchInterval);
    }
}

}  // namespace game
