// Draggable: a card the player drags aside to uncover what lies under it (the Shan peek panel's
// top card, the BuGyi selection panel's cover). It follows the finger within +-400 units across,
// springs back when let go within 50 units of its start, and otherwise raises DragFinish, which
// every card shares (one card panel is open at a time).
//
//   listener = Draggable::DragFinish.AddListener([this] { OnDragCardFinish(); });
#pragma once

#include "engine/base/event.h"
#include "engine/base/math.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/pointer.h"

namespace game {

class Draggable : public engine::Behaviour,
                  public engine::BeginDragHandler,
                  public engine::DragHandler,
                  public engine::EndDragHandler {
  public:
    static constexpr float kSnapDistance = 50;
    static constexpr float kMaxX = 400;
    /// Raised when a drag ends far enough from the start (shared by every draggable card).
    static engine::Event<> DragFinish;

    void Update() override;
    void OnBeginDrag(const engine::PointerEventData& e) override;
    void OnDrag(const engine::PointerEventData& e) override;
    void OnEndDrag(const engine::PointerEventData& e) override;

    engine::Node* childCard = nullptr;  ///< follows the card, 8 units to its left
    bool isCanDrag = false;
    engine::Vec2 touchPos, touchOffset;
    bool isDragging = false;
};

}  // namespace game
