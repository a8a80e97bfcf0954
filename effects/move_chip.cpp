#include "effects/move_chip.h"

#include "engine/tween/tween.h"
#include "engine/ui/graphics.h"

namespace game {

void MoveChip::Awake() {
    chips.clear();
    for (const auto& child : node()->children())
        if (auto* img = child->GetComponent<engine::Image>()) chips.push_back(img);
}

void MoveChip::OnEnable() {
    startPos.clear();
    for (engine::Image* chip : chips) startPos.push_back(chip->node()->transform.anchoredPosition);
}

void MoveChip::RoundStart() {
    for (engine::Image* chip : chips) chip->node()->transform.anchoredPosition = {0, 0};
}

void MoveChip::ResetToStart() {
    for (std::size_t k = 0; k < chips.size() && k < startPos.size(); ++k)
        chips[k]->node()->transform.anchoredPosition = startPos[k];
}

void MoveChip::Move(engine::Vec2 destPos) {
    StartRoutine(Fly(destPos));
}

engine::Routine MoveChip::Fly(engine::Vec2 destPos) {
    // The chip list is taken as it is now; a landing resets the whole stack through a weak handle,
    // because the group may be gone by the time a chip lands.
    const std::vector<engine::Image*> flight = chips;
    engine::Weak<engine::Behaviour> self(this);
    for (std::size_t i = 0; i < flight.size(); ++i) {
        engine::tween::Move(flight[i]->node(), destPos, kFlightSeconds)
            .SetEase(engine::tween::Ease::OutQuad)
            .OnComplete([self] {
                if (auto* me = static_cast<MoveChip*>(self.Get())) me->ResetToStart();
            });
        co_await engine::Wait(kLaunchInterval);
    }
}

void TransformHelper::SetPositionX(engine::Node* node, float x) {
    if (!node) return;
    engine::Vec2 p = node->WorldPosition();
    node->SetWorldPosition({x, p.y});
}

void TransformHelper::SetPositionY(engine::Node* node, float y) {
    if (!node) return;
    engine::Vec2 p = node->WorldPosition();
    node->SetWorldPosition({p.x, y});
}

}  // namespace game
