/*
 * Positions the active children of layout nodes in a line or a grid. ArrangeLayouts walks the
 * loaded scenes from parent to child, so a nested group works with the size its parent has just
 * given it. Each group measures its items, may resize its own node to fit them, and then places
 * them inside its padding.
 */
#include "engine/ui/layout_group.h"

#include "engine/scene/scene.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/graphics.h"

namespace engine {

LayoutGroup::LayoutGroup() {
    SetTag(ui_tag::kLayoutGroup);
}

namespace {
void ArrangeTree(Node& n) {
    if (!n.activeSelf() || n.IsDestroying()) return;
    // The tag identifies layout groups, which makes the static cast valid without a dynamic one.
    for (const auto& c : n.components())
        if (c->tag() == ui_tag::kLayoutGroup) static_cast<LayoutGroup*>(c.get())->Arrange();
    for (const auto& child : n.children()) ArrangeTree(*child);
}
}  // namespace

void ArrangeLayouts(const SceneManager& scenes) {
    for (Scene* s : scenes.LoadedScenes())
        for (const auto& root : s->roots())
            if (root->activeInHierarchy()) ArrangeTree(*root);
}

// Hidden and dying children are left out, so they take up neither space nor spacing.
std::vector<Node*> LayoutGroup::Items() const {
    std::vector<Node*> out;
    for (auto& c : node()->children())
        if (c->activeSelf() && !c->IsDestroying()) out.push_back(c.get());
    return out;
}

void LayoutGroup::Place(Node* child, Vec2 topLeft, Vec2 size) const {
    RectTransform& t = child->transform;
    t.anchorMin = t.anchorMax = {0, 0};
    t.sizeDelta = size;
    // The position refers to the pivot, not the corner: with pivot 0.5,0.5, top-left 10,20 and
    // size 100 by 50 it becomes 60,45.
    t.anchoredPosition = {topLeft.x + t.pivot.x * size.x, topLeft.y + t.pivot.y * size.y};
}

// Alignments count row by row in threes, so value 5 is column 2, row 1: right and middle.
float LayoutGroup::AlignX(float free) const {
    int col = int(childAlignment) % 3;
    return col == 0 ? 0 : col == 1 ? free / 2 : free;
}

float LayoutGroup::AlignY(float free) const {
    int row = int(childAlignment) / 3;
    return row == 0 ? 0 : row == 1 ? free / 2 : free;
}

void LinearLayout::Arrange() {
    if (!node()) return;
    std::vector<Node*> items = Items();
    Vec2 size = node()->Size();
    float innerW = size.x - padding.left - padding.right;
    float innerH = size.y - padding.top - padding.bottom;
    std::vector<Vec2> sizes;
    sizes.reserve(items.size());
    float total = 0;
    for (Node* c : items) {
        Vec2 s = c->Size();
        if (vertical_ && childForceExpandWidth) s.x = innerW;
        if (!vertical_ && childForceExpandHeight) s.y = innerH;
        sizes.push_back(s);
        total += vertical_ ? s.y : s.x;
    }
    // The check for empty matters because size() is unsigned and subtracting 1 from 0 would wrap
    // around.
    if (!items.empty()) total += spacing * float(items.size() - 1);
    if (fitContent) {
        Vec2 fitted = size;
        if (vertical_)
            fitted.y = total + padding.top + padding.bottom;
        else
            fitted.x = total + padding.left + padding.right;
        node()->SetSize(fitted);
        // The inner size is taken again after fitting, so the alignment below sees no leftover
        // space along the line.
        innerW = fitted.x - padding.left - padding.right;
        innerH = fitted.y - padding.top - padding.bottom;
    }
    // Clamped at 0 so that items too long for the node start at the padding and overflow at the
    // far end.
    float cursor = vertical_ ? padding.top + AlignY(std::max(0.f, innerH - total))
                             : padding.left + AlignX(std::max(0.f, innerW - total));
    for (std::size_t i = 0; i < items.size(); ++i) {
        Vec2 s = sizes[i];
        Vec2 topLeft = vertical_ ? Vec2{padding.left + AlignX(innerW - s.x), cursor}
                                 : Vec2{cursor, padding.top + AlignY(innerH - s.y)};
        Place(items[i], topLeft, s);
        cursor += (vertical_ ? s.y : s.x) + spacing;
    }
}

void GridLayout::Arrange() {
    if (!node()) return;
    std::vector<Node*> items = Items();
    Vec2 size = node()->Size();
    float innerW = size.x - padding.left - padding.right;
    int cols = columns;
    // One spacing is added because n cells have only n - 1 gaps: width 320 with cells of 100 and
    // gaps of 10 gives 330 / 110 = 3 columns. At least one column is kept however narrow the node.
    if (cols <= 0) cols = std::max(1, int(std::floor((innerW + spacing.x) / (cellSize.x + spacing.x))));
    int count = int(items.size());
    // Rounds up, so 7 items in 3 columns make 3 rows.
    int rows = count == 0 ? 0 : (count + cols - 1) / cols;
    // With fewer items than columns, only the filled ones count, so a short row is still aligned
    // as a block.
    int usedCols = std::min(cols, count);
    float blockW = usedCols * cellSize.x + std::max(0, usedCols - 1) * spacing.x;
    float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    if (fitContent) {
        // Only the height is fitted; the width stays, since the column count may have been derived
        // from it.
        node()->SetSize({size.x, blockH + padding.top + padding.bottom});
        size = node()->Size();
    }
    float innerH = size.y - padding.top - padding.bottom;
    float x0 = padding.left + AlignX(std::max(0.f, innerW - blockW));
    float y0 = padding.top + AlignY(std::max(0.f, innerH - blockH));
    for (int i = 0; i < count; ++i) {
        int r = i / cols, c = i % cols;
        Place(items[std::size_t(i)], {x0 + c * (cellSize.x + spacing.x), y0 + r * (cellSize.y + spacing.y)}, cellSize);
    }
}

}  // namespace engine
