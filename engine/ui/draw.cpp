/*
 * Walks the node trees depth first and appends an image item, a text item or both for each node
 * that has something to show. Transform, alpha and clip are passed down as arguments, so what one
 * subtree applies cannot leak into its siblings. Each node first scans its components, then works
 * out its own placement, adds its items and finally visits its children.
 */
#include "engine/ui/draw.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/ui/graphics.h"
#include "engine/ui/layout_group.h"

namespace engine {

namespace {

struct Walker {
    DrawList& out;

    // The upright rectangle before rotation, which travels separately as rotationDeg. Taking the
    // absolute scale keeps the size positive for mirrored nodes. Origin (110, 210), size 50x40,
    // pivot (0, 0) and scale 2 give {110, 210, 100, 80}.
    static Rect Box(const WorldXform& x, Vec2 size, Vec2 pivot) {
        float w = size.x * std::fabs(x.scale.x), h = size.y * std::fabs(x.scale.y);
        return {x.origin.x - pivot.x * w, x.origin.y - pivot.y * h, w, h};
    }

    // A clip is an upright rectangle, so a rotated mask uses the smallest one that holds its four
    // corners. That is larger than the node itself: a 100x100 square turned by 45 degrees clips to
    // about 141x141.
    static Rect Bounds(const WorldXform& x, Vec2 size, Vec2 pivot) {
        if (x.rotation == 0) return Box(x, size, pivot);
        Rect r{-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
        Vec2 c[4] = {x.Apply({r.x, r.y}), x.Apply({r.x + r.w, r.y}), x.Apply({r.x, r.y + r.h}),
                     x.Apply({r.x + r.w, r.y + r.h})};
        float l = c[0].x, t = c[0].y, rr = l, b = t;
        for (auto& p : c) {
            l = std::min(l, p.x), rr = std::max(rr, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
        }
        return {l, t, rr - l, b - t};
    }

    void Visit(Node& n, const WorldXform& parent, Vec2 parentSize, float alpha, const std::optional<Rect>& clip) {
        if (!n.activeSelf() || n.IsDestroying()) return;
        Image* image = nullptr;
        Text* text = nullptr;
        Mask* mask = nullptr;
        // The scan finishes before anything is drawn, so a mask or fade group counts wherever it
        // stands in the component list. Each static_cast relies on the tag matching the
        // component's type.
        for (auto& c : n.components()) {
            switch (c->tag()) {
                case ui_tag::kImage:
                    image = static_cast<Image*>(c.get());
                    break;
                case ui_tag::kText:
                    text = static_cast<Text*>(c.get());
                    break;
                case ui_tag::kFadeGroup:
                    alpha *= static_cast<FadeGroup*>(c.get())->alpha();
                    break;
                case ui_tag::kMask:
                    mask = static_cast<Mask*>(c.get());
                    break;
                case ui_tag::kLayoutGroup:
                    // This has to come before SizeIn and before the children are visited, since
                    // arranging can resize this node as well as place its children.
                    static_cast<LayoutGroup*>(c.get())->Arrange();
                    break;
                default:
                    break;
            }
        }
        Vec2 size = n.SizeIn(parentSize);
        WorldXform x = parent.Child(n.LocalOriginIn(parentSize), n.transform.rotation, n.transform.scale);
        const Vec2 pivot = n.transform.pivot;
        if (image && (!mask || mask->showGraphic)) {
            // Built in place: a DrawImage is large enough that a move per item shows in the frame.
            DrawImage& d = std::get<DrawImage>(out.items.emplace_back(std::in_place_type<DrawImage>));
            d.rect = Box(x, size, pivot);
            d.rotationDeg = x.rotation;
            d.pivot = pivot;
            d.sprite = image->sprite();
            d.color = image->color();
            d.alpha = alpha;
            d.filled = image->filled;
            d.fillMethod = image->fillMethod;
            d.fillAmount = image->fillAmount();
            d.fillOrigin = image->fillOrigin;
            d.fillClockwise = image->fillClockwise;
            d.clip = clip;
            // Shrinks one side to fit the sprite's proportions. A 200x100 sprite in a 100x100 rect
            // has aspect 2, so the height becomes 100 / 2 = 50; with pivot.y 0.5 half of the spare
            // 50 goes above, moving y by 25.
            if (image->preserveAspect && d.sprite && d.sprite->width > 0 && d.sprite->height > 0 && d.rect.h > 0) {
                float aspect = float(d.sprite->width) / float(d.sprite->height);
                float w = d.rect.w, h = d.rect.h;
                if (w / h > aspect)
                    w = h * aspect;
                else
                    h = w / aspect;
                d.rect = {d.rect.x + (d.rect.w - w) * pivot.x, d.rect.y + (d.rect.h - h) * pivot.y, w, h};
            }
        }
        if (text && !text->text().empty()) {
            // The reference may dangle once another item is appended, so the item is filled in
            // before the children are visited.
            DrawText& d = std::get<DrawText>(out.items.emplace_back(std::in_place_type<DrawText>));
            d.rect = Box(x, size, pivot);
            d.text = text->text();
            d.font = text->font;
            d.size = text->fontSize;
            d.color = text->color();
            d.alpha = alpha;
            d.hAlign = text->hAlign;
            d.vAlign = text->vAlign;
            d.wrap = text->wrap;
            d.rotationDeg = x.rotation;
            // Glyph size follows the vertical scale only; the horizontal scale just widens the
            // box.
            d.scale = std::fabs(x.scale.y);
            d.clip = clip;
        }
        // The node's own items used the inherited clip. Its mask limits the descendants only, and
        // nested masks narrow to their overlap.
        std::optional<Rect> childClip = clip;
        if (mask) {
            Rect b = Bounds(x, size, pivot);
            childClip = clip ? clip->Intersect(b) : b;
        }
        for (auto& c : n.children()) Visit(*c, x, size, alpha, childClip);
    }
};

}  // namespace

void BuildDrawList(const SceneManager& scenes, DrawList& out) {
    out.designSize = DesignSize();
    out.items.clear();
    Walker w{out};
    // Visit tests only activeSelf, which is enough because the walk never passes below an inactive
    // node.
    for (Scene* s : scenes.LoadedScenes())
        for (auto& root : s->roots())
            if (root->activeInHierarchy()) w.Visit(*root, WorldXform{}, DesignSize(), 1.f, std::nullopt);
}

}  // namespace engine
