// A scroll view: a content node larger than its viewport, moved by dragging and by the wheel,
// and kept covering the viewport (it cannot be pulled past its ends; content smaller than the
// viewport sits at the start). Put a Mask on the viewport so that rows are cut at its edges.
//
//   Viewport (Mask, Image)            <- `viewportPath`, "" for the scroll view's own node
//     Content (VerticalLayout fitContent)   <- `contentPath`
//       row, row, ...
//   auto* scroll = node->AddComponent<ScrollView>();
//   scroll->contentPath = "Viewport/Content"; scroll->viewportPath = "Viewport";
//   scroll->SetNormalizedPosition({0, 1});   // to the end (bottom)
#pragma once

#include <string>

#include "engine/base/event.h"
#include "engine/scene/behaviour.h"
#include "engine/ui/pointer.h"

namespace engine {

class ScrollView : public Behaviour,
                   public BeginDragHandler,
                   public DragHandler,
                   public EndDragHandler,
                   public ScrollHandler {
  public:
    ScrollView() { SetWantsUpdate(true); }
    std::unique_ptr<Component> Clone() const override;

    bool horizontal = false;
    bool vertical = true;
    float wheelStep = 60;  ///< design units per wheel notch
    std::string contentPath = "Viewport/Content";
    std::string viewportPath = "Viewport";
    Event<Vec2> onValueChanged;  ///< the normalized position after each move

    Node* content() const;
    Node* viewport() const;
    /// 0: at the start (top / left), 1: at the end (bottom / right), per axis.
    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    /// Moves the content by `delta` design units (positive y moves it down), clamped.
    void ScrollBy(Vec2 delta);

    void OnBeginDrag(const PointerEventData& e) override {}
    void OnDrag(const PointerEventData& e) override { ScrollBy(e.delta); }
    void OnEndDrag(const PointerEventData& e) override {}
    void OnScroll(const PointerEventData& e) override { ScrollBy({0, -e.scrollDelta * wheelStep}); }
    void LateUpdate() override { Clamp(); }

  private:
    struct Span {
        float start, length, viewStart, viewLength;
    };
    bool Spans(Span& x, Span& y) const;
    void Clamp();
};

}  // namespace engine
