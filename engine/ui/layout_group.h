// Arrangement of children: in a column, in a row, or in a grid. Active children are placed in
// order from the top-left corner inside the padding (anchors and pivot-independent placement: the
// child's anchors are set to the top-left corner); inactive children are skipped. Arrangement runs
// when the draw list is built (so once a frame, before drawing), or at once through Arrange().
//
//   auto* list = content->AddComponent<VerticalLayout>();
//   list->spacing = 8; list->padding = {12, 12, 12, 12};
//   list->childForceExpandWidth = true;       // rows as wide as the list
//   list->fitContent = true;                  // the list grows with its rows (for a scroll view)
#pragma once

#include "engine/base/math.h"
#include "engine/scene/node.h"

namespace engine {

class SceneManager;

struct Padding {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
};

enum class ChildAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

/// Arranges every layout group of the shown trees now, parents first. Hit testing calls it, so a
/// click right after rows were added (before any frame drew them) lands where the rows will be.
void ArrangeLayouts(const SceneManager& scenes);

class LayoutGroup : public Component {
  public:
    LayoutGroup();
    Padding padding;
    ChildAlignment childAlignment = ChildAlignment::UpperLeft;
    /// Grow or shrink this node along the arranged direction to hold its children.
    bool fitContent = false;
    /// Places the children now.
    virtual void Arrange() = 0;

  protected:
    /// Children that take part, in order.
    std::vector<Node*> Items() const;
    /// Puts `child` with its top-left corner at `topLeft` (in this node's rectangle, from its
    /// top-left corner) with `size`.
    void Place(Node* child, Vec2 topLeft, Vec2 size) const;
    float AlignX(float free) const;
    float AlignY(float free) const;
};

/// Column or row.
class LinearLayout : public LayoutGroup {
  public:
    float spacing = 0;
    bool childForceExpandWidth = false;   ///< column: children as wide as the inner width
    bool childForceExpandHeight = false;  ///< row: children as tall as the inner height
    void Arrange() override;

  protected:
    explicit LinearLayout(bool vertical) : vertical_(vertical) {}
    bool vertical_;
};

class VerticalLayout : public LinearLayout {
  public:
    VerticalLayout() : LinearLayout(true) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<VerticalLayout>(*this); }
};

class HorizontalLayout : public LinearLayout {
  public:
    HorizontalLayout() : LinearLayout(false) {}
    std::unique_ptr<Component> Clone() const override { return std::make_unique<HorizontalLayout>(*this); }
};

/// Cells of one size, row by row from the top-left.
class GridLayout : public LayoutGroup {
  public:
    std::unique_ptr<Component> Clone() const override { return std::make_unique<GridLayout>(*this); }
    Vec2 cellSize{100, 100};
    Vec2 spacing;
    int columns = 0;  ///< 0: as many as fit the inner width
    void Arrange() override;
};

}  // namespace engine
