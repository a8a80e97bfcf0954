/*
 * Builds small node trees, runs a frame and checks what comes out: draw items, the places that
 * layouts and scroll views give their children, measured text and tweened graphics. Positions are
 * compared as world rectangles, worked out from the nested boxes each test sets up. Layouts and
 * draw items are brought up to date by RunFrame, so a test changes the tree first, runs the frame
 * and only then reads the result.
 */
#include "engine/ui/draw.h"

#include <gtest/gtest.h>

#include "engine/ui/layout_group.h"
#include "engine/ui/scroll_view.h"
#include "engine/ui/test_ui.h"

namespace engine {
namespace {

using testing::UiWorld;

// Both at and get throw on a mismatch, so a wrong index or a text item in an image's place fails
// the test instead of being misread.
const DrawImage& ImageAt(const DrawList& l, std::size_t i) {
    return std::get<DrawImage>(l.items.at(i));
}

TEST(DrawTest, ItemsFollowSceneAndTreeOrderWithTransformsApplied) {
    UiWorld w;
    Node* panel = UiWorld::Box(w.root, "Panel", {100, 200, 300, 100});
    panel->AddComponent<Image>()->SetColor(Color::Rgba(0x102030ff));
    Node* icon = UiWorld::Box(panel, "Icon", {10, 10, 50, 40});
    // The icon starts at (100 + 10, 200 + 10) and its 50x40 size doubles to 100x80. The rotation
    // must not show in the rect.
    icon->transform.scale = {2, 2};
    icon->transform.rotation = 15;
    icon->AddComponent<Image>();
    Node* label = UiWorld::Box(panel, "Label", {0, 60, 300, 40});
    auto* t = label->AddComponent<Text>();
    t->SetText("12,345");
    t->fontSize = 28;
    t->hAlign = HAlign::Right;
    // An inactive node must add no item, so the list below holds four items and not five.
    UiWorld::Box(panel, "Hidden", {0, 0, 10, 10})->AddComponent<Image>();
    panel->Find("Hidden")->SetActive(false);
    Scene* overlay = w.runtime.Scenes().CreateScene("Overlay");
    UiWorld::Box(overlay->CreateRoot("Top"), "Toast", {0, 0, 10, 10})->AddComponent<Image>();

    w.runtime.RunFrame();
    const DrawList& l = w.runtime.Frame();
    // The order is panel, icon, label, toast. A wrong count stops the test here because the items
    // are then read by index.
    ASSERT_EQ(l.items.size(), 4u);
    EXPECT_EQ(ImageAt(l, 0).rect, (Rect{100, 200, 300, 100}));
    EXPECT_EQ(ImageAt(l, 0).color, Color::Rgba(0x102030ff));
    // Scaled about its pivot (its top-left corner), rotated about it too.
    EXPECT_EQ(ImageAt(l, 1).rect, (Rect{110, 210, 100, 80}));
    EXPECT_EQ(ImageAt(l, 1).rotationDeg, 15);
    EXPECT_EQ(ImageAt(l, 1).pivot, (Vec2{0, 0}));
    const DrawText& text = std::get<DrawText>(l.items[2]);
    EXPECT_EQ(text.text, "12,345");
    EXPECT_EQ(text.rect, (Rect{100, 260, 300, 40}));
    EXPECT_EQ(text.hAlign, HAlign::Right);
    EXPECT_EQ(text.size, 28);
    EXPECT_EQ(ImageAt(l, 3).rect.w, 10);  // the later scene is drawn last
}

TEST(DrawTest, FadeGroupsMultiplyAndMasksClipTheirDescendants) {
    UiWorld w;
    Node* strip = UiWorld::Box(w.root, "NoticeStrip", {100, 0, 200, 40});
    strip->AddComponent<FadeGroup>()->SetAlpha(0.5f);
    // Hiding the mask's graphic must not stop it from clipping.
    strip->AddComponent<Mask>()->showGraphic = false;
    strip->AddComponent<Image>();
    Node* inner = UiWorld::Box(strip, "Inner", {0, 0, 200, 40});
    inner->AddComponent<FadeGroup>()->SetAlpha(0.5f);
    // Wider than the mask and starting 50 to its left, so the text's rect begins at x = 50 while
    // its clip begins at x = 100. The rect itself is not cut; the clip is carried beside it.
    Node* notice = UiWorld::Box(inner, "Notice", {-50, 0, 600, 40});
    notice->AddComponent<Text>()->SetText("Welcome");
    w.runtime.RunFrame();
    const DrawList& l = w.runtime.Frame();
    ASSERT_EQ(l.items.size(), 1u);  // the mask's own image is not shown
    const DrawText& t = std::get<DrawText>(l.items[0]);
    // Both fade groups above the text apply: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(t.alpha, 0.25f);
    ASSERT_TRUE(t.clip.has_value());
    EXPECT_EQ(*t.clip, (Rect{100, 0, 200, 40}));
    EXPECT_EQ(t.rect, (Rect{50, 0, 600, 40}));
}

TEST(DrawTest, FilledImagesCarryTheirFill) {
    UiWorld w;
    Node* ring = UiWorld::Box(w.root, "Countdown", {0, 0, 100, 100});
    auto* img = ring->AddComponent<Image>();
    img->filled = true;
    img->fillMethod = FillMethod::Radial360;
    // The draw walk copies the fill settings and leaves the rect whole, so the item itself must
    // say how much of the ring to show.
    img->SetFillAmount(0.25f);
    w.runtime.RunFrame();
    const DrawImage& d = ImageAt(w.runtime.Frame(), 0);
    EXPECT_TRUE(d.filled);
    EXPECT_EQ(d.fillMethod, FillMethod::Radial360);
    EXPECT_EQ(d.fillAmount, 0.25f);
}

// Each case gets four rows with the second one hidden. A hidden row takes no slot, so the expected
// rectangles belong to rows 0, 2 and 3 with no gap between them.
TEST(LayoutGroupTest, ChildrenAreArrangedAndInactiveOnesSkipped) {
    struct Case {
        const char* name;
        std::function<LayoutGroup*(Node*)> make;
        std::vector<Rect> expected;  // world rects of the three shown children
        Vec2 containerSize;
    } cases[] = {
        {"column with spacing and padding",
         [](Node* n) {
             auto* g = n->AddComponent<VerticalLayout>();
             g->spacing = 10;
             // The rows move in by the first value, 5, and down by the third, 20. Each row then
             // starts its height plus the spacing below the last, 30 + 10 = 40, giving y = 20, 60
             // and 100.
             g->padding = {5, 5, 20, 0};
             return g;
         },
         {{5, 20, 50, 30}, {5, 60, 50, 30}, {5, 100, 50, 30}},
         {400, 400}},
        {"column fitted to its rows and stretched",
         [](Node* n) {
             auto* g = n->AddComponent<VerticalLayout>();
             g->childForceExpandWidth = true;
             // The container shrinks from 400 to the height of its three rows, 3 * 30 = 90, and
             // keeps its width.
             g->fitContent = true;
             return g;
         },
         {{0, 0, 400, 30}, {0, 30, 400, 30}, {0, 60, 400, 30}},
         {400, 90}},
        {"row centred",
         [](Node* n) {
             auto* g = n->AddComponent<HorizontalLayout>();
             // Three 50-wide rows take 150, so the first starts at (400 - 150) / 2 = 125.
             // Vertically each one sits at (400 - 30) / 2 = 185.
             g->childAlignment = ChildAlignment::MiddleCenter;
             return g;
         },
         {{125, 185, 50, 30}, {175, 185, 50, 30}, {225, 185, 50, 30}},
         {400, 400}},
        {"grid of two columns",
         [](Node* n) {
             auto* g = n->AddComponent<GridLayout>();
             g->cellSize = {100, 50};
             g->spacing = {10, 5};
             // Cells replace the rows' own 50x30 size. Columns step by 100 + 10 = 110 and lines by
             // 50 + 5 = 55, so the third shown child starts the second line at (0, 55).
             g->columns = 2;
             return g;
         },
         {{0, 0, 100, 50}, {110, 0, 100, 50}, {0, 55, 100, 50}},
         {400, 400}},
    };
    for (const Case& c : cases) {
        UiWorld w;
        Node* box = UiWorld::Box(w.root, "List", {0, 0, 400, 400});
        c.make(box);
        std::vector<Node*> shown;
        for (int i = 0; i < 4; ++i) {
            // The far-off start position makes a row that the layout failed to place show up as a
            // wrong rectangle.
            Node* row = UiWorld::Box(box, "Row" + std::to_string(i), {999, 999, 50, 30});
            row->transform.pivot = {0.5f, 0.5f};  // placement does not depend on the pivot
            if (i == 1)
                row->SetActive(false);
            else
                shown.push_back(row);
        }
        w.runtime.RunFrame();
        for (std::size_t i = 0; i < shown.size(); ++i)
            EXPECT_EQ(shown[i]->WorldRect(), c.expected[i]) << c.name << " " << i;
        EXPECT_EQ(box->Size(), c.containerSize) << c.name;
    }
}

// A 1000-high content in a 400-high viewport that starts at y = 100. The content can travel 600,
// so its top runs from 100 at the start down to -500 at the end.
struct ScrollFixture {
    UiWorld w;
    ScrollView* scroll = nullptr;
    Node* content = nullptr;
    ScrollFixture() {
        Node* view = UiWorld::Box(w.root, "Friends", {0, 100, 300, 400});
        view->AddComponent<Image>();
        scroll = view->AddComponent<ScrollView>();
        Node* viewport = UiWorld::Box(view, "Viewport", {0, 0, 300, 400});
        viewport->AddComponent<Mask>();
        viewport->AddComponent<Image>();
        content = UiWorld::Box(viewport, "Content", {0, 0, 300, 1000});
        // A first frame runs before a case acts, so each case starts from a settled layout.
        w.runtime.RunFrame();
    }
    float Top() const { return content->WorldRect().y; }
};

TEST(ScrollViewTest, DragAndWheelMoveTheContentWithinItsEnds) {
    struct Case {
        const char* name;
        std::function<void(ScrollFixture&)> act;
        float top;
    } cases[] = {
        {"drag up by 150",
         [](ScrollFixture& f) {
             f.w.Press({150, 400});
             // One long move both starts the drag and applies it. The full 150 counts, including
             // the part spent reaching the drag threshold, so the top goes from 100 to -50.
             f.w.MoveTo({150, 250});
             f.w.Release({150, 250});
         },
         -50},
        {"drag down past the start stops at the start",
         [](ScrollFixture& f) {
             f.w.Press({150, 200});
             // Moving down by 250 would put the top at 350, but the start holds it at 100.
             f.w.MoveTo({150, 450});
             f.w.Release({150, 450});
         },
         100},
        {"wheel two notches",
         [](ScrollFixture& f) {
             // Each notch moves the content by 60, so two take the top from 100 to -20.
             f.w.runtime.Dispatch(WheelEvent{{150, 300}, 2});
         },
         -20},
        {"wheel far past the end stops at the end",
         [](ScrollFixture& f) {
             f.w.runtime.Dispatch(WheelEvent{{150, 300}, 100});
         },
         -500},
        {"to the end by position",
         [](ScrollFixture& f) {
             f.scroll->SetNormalizedPosition({0, 1});
         },
         -500},
        {"outside the view nothing moves",
         [](ScrollFixture& f) {
             // The view ends at x = 300, so a wheel event at x = 500 finds no scroll handler.
             f.w.runtime.Dispatch(WheelEvent{{500, 300}, 2});
         },
         100},
    };
    for (const Case& c : cases) {
        ScrollFixture f;
        c.act(f);
        f.w.runtime.RunFrame();
        EXPECT_FLOAT_EQ(f.Top(), c.top) << c.name;
    }
}

TEST(ScrollViewTest, ContentShorterThanTheViewportSitsAtTheStart) {
    ScrollFixture f;
    f.content->transform.sizeDelta = {300, 100};
    // With content shorter than the viewport there is no range to scroll. The stray offset of 77
    // must be undone, and the normalized position must be 0 although the range is not positive.
    f.content->transform.anchoredPosition = {0, 77};
    f.w.runtime.RunFrame();
    EXPECT_FLOAT_EQ(f.Top(), 100);
    EXPECT_EQ(f.scroll->NormalizedPosition(), (Vec2{0, 0}));
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

// Metrics that are easy to tell from the built-in estimate: width counts bytes instead of
// characters, and one font name gives a fixed width, which shows that the name reaches the
// metrics.
struct FixedMetrics : FontMetrics {
    float MeasureWidth(const std::string& text, const std::string& font, int size) override {
        return font == "zawgyi" ? 1000.f : float(text.size() * std::size_t(size));
    }
    float LineHeight(const std::string&, int size) override { return float(size) * 2; }
};

TEST(GraphicsTest, TextWidthComesFromTheFontMetricsOrAnEstimate) {
    Text t;
    t.SetText("ab\xe1\x80\x80");  // three characters, five bytes
    t.fontSize = 20;
    EXPECT_FLOAT_EQ(t.PreferredWidth(), 30);  // estimate: half the size per character
    FixedMetrics metrics;
    SetFontMetrics(&metrics);
    // Five bytes at size 20 give 100, where the estimate gave 3 * 10 = 30.
    EXPECT_FLOAT_EQ(t.PreferredWidth(), 100);
    t.font = "zawgyi";
    EXPECT_FLOAT_EQ(t.PreferredWidth(), 1000);
    EXPECT_FLOAT_EQ(MeasureLineHeight("dejavu", 10), 20);
    // The metrics object is local to this test, so the global pointer must be cleared before it
    // goes. The estimate is then back in use, with a line height of 1.25 times the size.
    SetFontMetrics(nullptr);
    EXPECT_FLOAT_EQ(MeasureLineHeight("dejavu", 10), 12.5f);
}

TEST(GraphicsTest, ImagesTextsAndFadeGroupsFadeAndCountThroughTweens) {
    testing::UiWorld w;
    Node* n = testing::UiWorld::Box(w.root, "tmpPlayerCoin", {0, 0, 100, 40});
    auto* image = n->AddComponent<Image>();
    auto* text = n->AddComponent<Text>();
    auto* group = n->AddComponent<FadeGroup>();
    // Linear easing is set so that half the time means half the value in the checks below.
    tween::Fade(*image, 0.f, 0.5f).SetEase(tween::Ease::Linear);
    tween::Fade(*text, 0.f, 0.5f).SetEase(tween::Ease::Linear);
    tween::Fade(*group, 0.f, 0.5f).SetEase(tween::Ease::Linear);
    tween::FillAmount(*image, 0.f, 0.5f).SetEase(tween::Ease::Linear);
    auto* coins = testing::UiWorld::Box(w.root, "Coins", {0, 0, 10, 10})->AddComponent<Text>();
    tween::Counter(*coins, 0, 12345, 1.5f);
    w.runtime.Advance(0.25);
    // The tolerance is one step of an 8-bit colour channel. The group's alpha and the fill amount
    // are held to float precision instead.
    EXPECT_NEAR(image->alpha(), 0.5f, 1 / 255.f);
    EXPECT_NEAR(text->alpha(), 0.5f, 1 / 255.f);
    EXPECT_FLOAT_EQ(group->alpha(), 0.5f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 0.5f);
    // The total is now 1.5 seconds, exactly the counter's duration. The half-second fades ended
    // long before and must rest at 0.
    w.runtime.Advance(1.25);
    EXPECT_EQ(image->alpha(), 0.f);
    EXPECT_EQ(text->alpha(), 0.f);
    EXPECT_EQ(group->alpha(), 0.f);
    EXPECT_EQ(coins->text(), "12345");
}

}  // namespace
}  // namespace engine
