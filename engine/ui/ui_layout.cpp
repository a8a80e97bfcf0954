/*
 * Teaches the layout loader the UI components by registering a builder under each name. A builder
 * adds its component to the node it is given and fills the fields from the layout's properties,
 * with a fallback for those left out. The column, row and grid builders share helpers for their
 * common properties. Registration happens once per process, however many runtimes are created.
 */
#include "engine/ui/ui_layout.h"

#include "engine/scene/layout.h"
#include "engine/ui/controls.h"
#include "engine/ui/graphics.h"
#include "engine/ui/layout_group.h"
#include "engine/ui/pointer.h"
#include "engine/ui/scroll_view.h"

namespace engine {

namespace {

// Shared by columns, rows and grids. The four padding numbers are in the order of the Padding
// fields: left, right, top, bottom.
void ReadCommonLayout(LayoutProps& p, LayoutGroup& g) {
    std::vector<float> pad = p.Numbers("padding", 4);
    // Without exactly four numbers the group keeps its own padding, which is zero on a new one.
    if (pad.size() == 4) g.padding = {pad[0], pad[1], pad[2], pad[3]};
    // The index of the chosen name is cast straight to the enum, so this list must keep the order
    // of ChildAlignment: middleCenter is index 4 in both. The fallback 0 is upperLeft.
    g.childAlignment = ChildAlignment(p.Choice("align",
                                               {"upperLeft", "upperCenter", "upperRight", "middleLeft", "middleCenter",
                                                "middleRight", "lowerLeft", "lowerCenter", "lowerRight"},
                                               0));
    g.fitContent = p.Bool("fit", false);
}

// Takes the common base, so one reader serves both vlayout and hlayout; the direction was already
// fixed by the class that was added.
void ReadLinear(LayoutProps& p, LinearLayout& g) {
    ReadCommonLayout(p, g);
    g.spacing = p.Number("spacing", 0);
    g.childForceExpandWidth = p.Bool("expandWidth", false);
    g.childForceExpandHeight = p.Bool("expandHeight", false);
}

}  // namespace

void RegisterUiLayoutComponents() {
    // Each Runtime constructor calls this function, and the flag turns the later calls into
    // no-ops. It is a plain bool without a lock, so first calls must not overlap on two threads.
    static bool done = false;
    if (done) return;
    done = true;

    RegisterLayoutComponent("image", [](LayoutProps& p, Node& n) {
        auto* img = n.AddComponent<Image>();
        // Set only when given, so an image without the property keeps its initial sprite instead
        // of receiving an empty path.
        if (p.Has("sprite")) img->SetSpritePath(p.String("sprite"));
        // Passing the component's current value as the fallback leaves its default defined in one
        // place, the class itself; the text, input, scroll and grid builders do the same.
        img->SetColor(p.ColorValue("color", img->color()));
        img->raycastTarget = p.Bool("raycastTarget", true);
        // Naming a method is what switches filling on. The amount, origin and direction below are
        // stored either way, but filled is not touched by them.
        if (p.Has("fillMethod")) {
            img->filled = true;
            img->fillMethod = FillMethod(p.Choice("fillMethod", {"horizontal", "vertical", "radial360"}));
        }
        img->SetFillAmount(p.Number("fillAmount", 1));
        img->fillOrigin = p.Int("fillOrigin", 0);
        img->fillClockwise = p.Bool("fillClockwise", true);
        img->preserveAspect = p.Bool("preserveAspect", false);
    });
    RegisterLayoutComponent("text", [](LayoutProps& p, Node& n) {
        auto* t = n.AddComponent<Text>();
        t->SetText(p.String("text"));
        t->font = p.String("font", t->font);
        t->fontSize = p.Int("size", t->fontSize);
        t->SetColor(p.ColorValue("color", t->color()));
        t->hAlign = HAlign(p.Choice("align", {"left", "center", "right"}, 0));
        // The fallback is index 1, so text sits in the middle vertically, while horizontally it
        // starts at the left.
        t->vAlign = VAlign(p.Choice("valign", {"top", "middle", "bottom"}, 1));
        t->wrap = p.Bool("wrap", false);
        // The opposite of the image's default: a label does not become the hit target unless the
        // layout asks for it.
        t->raycastTarget = p.Bool("raycastTarget", false);
    });
    RegisterLayoutComponent("button", [](LayoutProps& p, Node& n) {
        n.AddComponent<Button>()->interactable = p.Bool("interactable", true);
    });
    RegisterLayoutComponent("toggle", [](LayoutProps& p, Node& n) {
        auto* t = n.AddComponent<Toggle>();
        // The initial state goes in through the call without notification, as building a layout is
        // not a change made by the user.
        t->SetIsOnWithoutNotify(p.Bool("isOn", false));
        t->groupPath = p.String("group");
        t->checkmarkPath = p.String("checkmark");
        t->interactable = p.Bool("interactable", true);
    });
    RegisterLayoutComponent("toggleGroup", [](LayoutProps& p, Node& n) {
        n.AddComponent<ToggleGroup>()->allowSwitchOff = p.Bool("allowSwitchOff", false);
    });
    RegisterLayoutComponent("slider", [](LayoutProps& p, Node& n) {
        auto* s = n.AddComponent<Slider>();
        s->minValue = p.Number("min", 0);
        s->maxValue = p.Number("max", 1);
        s->wholeNumbers = p.Bool("wholeNumbers", false);
        s->fillPath = p.String("fill");
        s->handlePath = p.String("handle");
        s->interactable = p.Bool("interactable", true);
        // Comes last because its fallback is the minimum read above: with min 10 and no value, 10
        // is passed. The range and wholeNumbers are also in place by then.
        s->SetValueWithoutNotify(p.Number("value", s->minValue));
    });
    RegisterLayoutComponent("input", [](LayoutProps& p, Node& n) {
        auto* f = n.AddComponent<InputField>();
        // Another index cast to an enum: a new kind must be added at the matching position in both
        // places.
        f->contentType = InputField::ContentType(p.Choice("kind", {"standard", "integer", "password"}, 0));
        f->characterLimit = p.Int("limit", 0);
        f->textPath = p.String("textNode", f->textPath);
        f->placeholderPath = p.String("placeholder", f->placeholderPath);
        f->interactable = p.Bool("interactable", true);
        // Set after the kind and the limit, so the field already has both when the text arrives.
        f->SetTextWithoutNotify(p.String("value"));
    });
    RegisterLayoutComponent("fadeGroup", [](LayoutProps& p, Node& n) {
        auto* g = n.AddComponent<FadeGroup>();
        g->SetAlpha(p.Number("alpha", 1));
        g->interactable = p.Bool("interactable", true);
        g->blocksRaycasts = p.Bool("blocksRaycasts", true);
    });
    RegisterLayoutComponent(
        "mask", [](LayoutProps& p, Node& n) { n.AddComponent<Mask>()->showGraphic = p.Bool("showGraphic", true); });
    RegisterLayoutComponent("scroll", [](LayoutProps& p, Node& n) {
        auto* s = n.AddComponent<ScrollView>();
        s->horizontal = p.Bool("horizontal", false);
        s->vertical = p.Bool("vertical", true);
        // Without these properties the paths stay Viewport/Content and Viewport, so a layout that
        // names its nodes that way need not give them.
        s->contentPath = p.String("content", s->contentPath);
        s->viewportPath = p.String("viewport", s->viewportPath);
        s->wheelStep = p.Number("wheelStep", s->wheelStep);
    });
    RegisterLayoutComponent("vlayout",
                            [](LayoutProps& p, Node& n) { ReadLinear(p, *n.AddComponent<VerticalLayout>()); });
    RegisterLayoutComponent("hlayout",
                            [](LayoutProps& p, Node& n) { ReadLinear(p, *n.AddComponent<HorizontalLayout>()); });
    RegisterLayoutComponent("grid", [](LayoutProps& p, Node& n) {
        auto* g = n.AddComponent<GridLayout>();
        ReadCommonLayout(p, *g);
        g->cellSize = p.Vector("cell", g->cellSize);
        g->spacing = p.Vector("spacing", g->spacing);
        // 0 leaves the count to the inner width, so the grid can reflow when its node is resized.
        g->columns = p.Int("columns", 0);
    });
    // An image preset for covering what lies behind it: black at alpha 0x99, which is 153 of 255
    // or 60 percent, unless a colour is given.
    RegisterLayoutComponent("dimmer", [](LayoutProps& p, Node& n) {
        auto* img = n.AddComponent<Image>();
        img->SetColor(p.ColorValue("color", Color::Rgba(0x00000099)));
        // Fixed rather than read from the layout, since a dimmer that let hits through would leave
        // the nodes behind it clickable.
        img->raycastTarget = true;
    });
    // Takes no properties: listeners are functions, so code has to add them to the component once
    // the node exists.
    RegisterLayoutComponent("pointer", [](LayoutProps&, Node& n) { n.AddComponent<PointerListener>(); });
}

}  // namespace engine
