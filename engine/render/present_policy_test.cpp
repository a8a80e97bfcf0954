/*
 * Checks the comparison of draw lists and the present policy built on it, without a window or a
 * real clock. The first tests apply one small change to a copy of a fixed three-item picture and
 * compare the verdict, distance or region with values worked out by hand. The later ones feed a
 * policy a run of simulated frames through Presents, which records a list only when the policy
 * asked for it, and check which frame numbers were presented.
 */
#include "engine/render/present_policy.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

// Each call makes a new sprite, so two calls give equal pixels behind different pointers. The
// comparison goes by pointer, which is what the "another sprite" case relies on.
SpritePtr Pixel() {
    return std::make_shared<Sprite>(Sprite{.name = "px", .width = 1, .height = 1, .pixels = {0xffffffff}});
}

// A picture of the three kinds of item: a sprite, a countdown ring and a clipped text.
DrawList Base(const SpritePtr& sprite) {
    // The order of the items is fixed: 0 is the sprite, 1 the ring, 2 the text. ImageAt, Text and
    // the cases below address them by index.
    DrawList list{.designSize = {720, 1280}};
    list.items.push_back(DrawImage{.rect = {10, 20, 100, 50}, .sprite = sprite});
    list.items.push_back(DrawImage{.rect = {300, 300, 80, 80},
                                   .color = Color::Rgba(0x40c040ff),
                                   .filled = true,
                                   .fillMethod = FillMethod::Radial360,
                                   .fillAmount = 0.5f});
    list.items.push_back(
        DrawText{.rect = {0, 100, 400, 40}, .text = "notice", .font = "dejavu", .clip = Rect{0, 100, 720, 40}});
    return list;
}

DrawImage& ImageAt(DrawList& l, int i) {
    return std::get<DrawImage>(l.items[i]);
}
DrawText& Text(DrawList& l) {
    return std::get<DrawText>(l.items[2]);
}

TEST(CompareDrawLists, TellsMovesFromOtherChanges) {
    const SpritePtr sprite = Pixel(), other = Pixel();
    struct Case {
        const char* what;
        std::function<void(DrawList&)> change;
        DrawChange expected;
        float moved;
    };
    const Case cases[] = {
        {"a copy", [](DrawList&) {}, DrawChange::None, 0},
        {"a sprite moved right", [](DrawList& l) { ImageAt(l, 0).rect.x += 3; }, DrawChange::Moved, 3},
        {"a text moved up, further than the sprite",
         [](DrawList& l) {
             // Two movers at different distances: the larger one, 7.5, must be reported, and an
             // upward move must count as positive.
             ImageAt(l, 0).rect.x += 1;
             Text(l).rect.y -= 7.5f;
         },
         DrawChange::Moved, 7.5f},
        {"a text scrolled inside its clip", [](DrawList& l) { Text(l).rect.x -= 2; }, DrawChange::Moved, 2},
        {"a panel slid with its clip",
         [](DrawList& l) {
             // Rect and clip both move by 4, and the result is the larger of the two offsets, not
             // their sum.
             Text(l).rect.y += 4;
             Text(l).clip->y += 4;
         },
         DrawChange::Moved, 4},
        {"another sprite", [&](DrawList& l) { ImageAt(l, 0).sprite = other; }, DrawChange::Changed, 0},
        {"a tint", [](DrawList& l) { ImageAt(l, 0).color = Color::Rgba(0xff0000ff); }, DrawChange::Changed, 0},
        {"a fade", [](DrawList& l) { ImageAt(l, 0).alpha = 0.9f; }, DrawChange::Changed, 0},
        {"a rotation", [](DrawList& l) { ImageAt(l, 0).rotationDeg = 1; }, DrawChange::Changed, 0},
        {"a grown box", [](DrawList& l) { ImageAt(l, 0).rect.w += 1; }, DrawChange::Changed, 0},
        {"a ring counting down", [](DrawList& l) { ImageAt(l, 1).fillAmount = 0.49f; }, DrawChange::Changed, 0},
        {"a new text", [](DrawList& l) { Text(l).text = "notice 2"; }, DrawChange::Changed, 0},
        {"a text size", [](DrawList& l) { Text(l).size += 1; }, DrawChange::Changed, 0},
        {"a text scaled by a tween", [](DrawList& l) { Text(l).scale = 1.05f; }, DrawChange::Changed, 0},
        {"a clip gone", [](DrawList& l) { Text(l).clip.reset(); }, DrawChange::Changed, 0},
        {"a clip narrowed", [](DrawList& l) { Text(l).clip->w -= 1; }, DrawChange::Changed, 0},
        {"an item more", [](DrawList& l) { l.items.push_back(DrawImage{}); }, DrawChange::Changed, 0},
        {"an item less", [](DrawList& l) { l.items.pop_back(); }, DrawChange::Changed, 0},
        {"a text where an image was",
         [](DrawList& l) {
             // The rect stays the same as the ring's, so only the kind of the item tells the lists
             // apart.
             l.items[1] = DrawText{.rect = {300, 300, 80, 80}};
         },
         DrawChange::Changed, 0},
        {"two items swapped", [](DrawList& l) { std::swap(l.items[0], l.items[1]); }, DrawChange::Changed, 0},
        {"an orientation change",
         [](DrawList& l) {
             l.designSize = {1280, 720};
         },
         DrawChange::Changed, 0},
        {"a background colour", [](DrawList& l) { l.clearColor = Color::Rgba(0x101010ff); }, DrawChange::Changed, 0},
    };
    const DrawList base = Base(sprite);
    for (const Case& c : cases) {
        // Built from the same sprite pointer as `base`; a fresh Pixel() here would turn every case
        // into Changed.
        DrawList next = Base(sprite);
        c.change(next);
        float moved = -1;
        EXPECT_EQ(CompareDrawLists(base, next, &moved), c.expected) << c.what;
        // The distance means something only for a move, so the 0 in the Changed rows is not
        // checked.
        if (c.expected == DrawChange::Moved) {
            EXPECT_FLOAT_EQ(moved, c.moved) << c.what;
        }
    }
}

TEST(CompareDrawLists, TheRegionCoversWhatMovedAtBothPlaces) {
    const SpritePtr sprite = Pixel();
    struct Case {
        const char* what;
        std::function<void(DrawList&)> change;
        std::optional<Rect> expected;
    };
    const Case cases[] = {
        {"a sprite moved right: its old and new rect", [](DrawList& l) { ImageAt(l, 0).rect.x += 3; },
         Rect{10, 20, 103, 50}},
        {"a text scrolled inside its clip: the clip", [](DrawList& l) { Text(l).rect.x -= 2; }, Rect{0, 100, 720, 40}},
        {"two movers: one box over both",
         [](DrawList& l) {
             // The sprite covers y 0..70 over both places and the ring x 300..390, y 300..380. One
             // box round both runs from (10, 0) to (390, 380), including the empty space between
             // them.
             ImageAt(l, 0).rect.y -= 20;
             ImageAt(l, 1).rect.x += 10;
         },
         Rect{10, 0, 380, 380}},
        {"a countdown ring moved", [](DrawList& l) { ImageAt(l, 1).rect.x += 20; }, Rect{300, 300, 100, 80}},
        {"a text without a clip may draw anywhere", [](DrawList& l) { Text(l).clip.reset(); }, std::nullopt},
    };
    for (const Case& c : cases) {
        DrawList last = Base(sprite), next = Base(sprite);
        c.change(next);
        // Starts with a junk box, so an expected none also proves that the comparison cleared what
        // the caller passed in.
        std::optional<Rect> region{Rect{-1, -1, -1, -1}};
        CompareDrawLists(last, next, nullptr, &region);
        EXPECT_EQ(region, c.expected) << c.what;
    }

    // Moves of a turned image and of a clipped one, against lists that already had them.
    DrawList turned = Base(sprite);
    ImageAt(turned, 1).rotationDeg = 90;
    ImageAt(turned, 1).rect = {0, 0, 100, 20};  // upright about its centre (50, 10): x 40..60, y -40..60
    DrawList turnedNext = turned;
    ImageAt(turnedNext, 1).rect.x += 10;
    std::optional<Rect> region;
    ASSERT_EQ(CompareDrawLists(turned, turnedNext, nullptr, &region), DrawChange::Moved);
    ASSERT_TRUE(region);
    // The old box spans x 40..60 and the new one 50..70, so together 40..70, 30 wide; y stays
    // -40..60. The checks allow a small error because the cosine of 90 degrees does not come out
    // as exactly 0.
    EXPECT_NEAR(region->x, 40, 1e-3);
    EXPECT_NEAR(region->y, -40, 1e-3);
    EXPECT_NEAR(region->w, 30, 1e-3);
    EXPECT_NEAR(region->h, 100, 1e-3);

    DrawList clipped = Base(sprite);
    ImageAt(clipped, 0).clip = Rect{0, 0, 50, 720};
    DrawList clippedNext = clipped;
    ImageAt(clippedNext, 0).rect.y += 5;
    ASSERT_EQ(CompareDrawLists(clipped, clippedNext, nullptr, &region), DrawChange::Moved);
    // The clip cuts the image to x 10..50, hence a width of 40 instead of 100. In y the old place
    // covers 20..70 and the new one 25..75, 55 in all.
    EXPECT_EQ(region, (Rect{10, 20, 40, 55}));
}

TEST(PresentPolicy, RedrawsARegionOnlyForAMoveSinceTheLastPresent) {
    const SpritePtr sprite = Pixel();
    PresentPolicy policy;
    DrawList list = Base(sprite);
    EXPECT_FALSE(policy.RedrawRegion(list)) << "nothing presented yet";
    // The only list recorded in this test, so each later query is compared with it and not with
    // the query before.
    policy.Presented(list, 1);
    DrawList scrolled = list;
    Text(scrolled).rect.x -= 2;
    // The text's rect moved, but its clip did not, so the old and the new place are both the
    // clip's box.
    EXPECT_EQ(policy.RedrawRegion(scrolled), (Rect{0, 100, 720, 40}));
    EXPECT_FALSE(policy.RedrawRegion(list)) << "nothing moved";
    DrawList changed = scrolled;
    Text(changed).text = "another";
    EXPECT_FALSE(policy.RedrawRegion(changed));
    policy.Invalidate();
    EXPECT_FALSE(policy.RedrawRegion(scrolled)) << "the picture is gone";
}

// Runs `frames` frames of 1/60 s through the policy; `frameList(i)` is frame i's picture.
// Returns the frames that presented.
std::vector<int> Presents(PresentPolicy& policy, int frames, const std::function<DrawList(int)>& frameList,
                          const std::function<void(int)>& before = {}) {
    std::vector<int> presented;
    for (int i = 0; i < frames; ++i) {
        // Runs before the policy is asked, so an Invalidate() made for frame i already takes
        // effect in frame i.
        if (before) before(i);
        const DrawList list = frameList(i);
        const double now = 100 + i * kFrame;
        if (policy.ShouldPresent(list, now)) {
            // Recorded only when presented, as a window does it. Recording each frame would keep
            // the elapsed time at 1/60 s, and a slow mover would never reach its tick.
            policy.Presented(list, now);
            presented.push_back(i);
        }
    }
    return presented;
}

TEST(PresentPolicy, PresentsFirstFrameAndThenOnlyChanges) {
    const SpritePtr sprite = Pixel();
    PresentPolicy policy;
    // A second of a still picture, then a text change at frame 30 and a still picture again.
    auto presented = Presents(policy, 60, [&](int i) {
        // The list is built anew each frame but shares one sprite, so the frames compare as equal
        // until the text changes.
        DrawList l = Base(sprite);
        if (i >= 30) Text(l).text = "changed";
        return l;
    });
    EXPECT_EQ(presented, (std::vector<int>{0, 30}));
}

TEST(PresentPolicy, EveryFrameOfAnAnimationIsPresented) {
    const SpritePtr sprite = Pixel();
    struct Case {
        const char* what;
        std::function<void(DrawList&, int)> animate;
    };
    // The flight covers 10 units a frame where the default speed allows 240 / 60 = 4, so it counts
    // as fast. The other cases alter a fill or an alpha each frame, which is Changed whatever the
    // speed.
    const Case cases[] = {
        {"a card flying at 600 units a second", [](DrawList& l, int i) { ImageAt(l, 0).rect.x += 10.f * i; }},
        {"a ring counting down", [](DrawList& l, int i) { ImageAt(l, 1).fillAmount = 1 - i / 600.f; }},
        {"a fade", [](DrawList& l, int i) { ImageAt(l, 0).alpha = 1 - i / 120.f; }},
        {"a slow mover beside a fade",
         [](DrawList& l, int i) {
             // 2 units a frame alone would wait for the low rate; the fade beside it makes the
             // whole list Changed, and that is presented at once.
             Text(l).rect.x -= 2.f * i;
             ImageAt(l, 0).alpha = 1 - i / 120.f;
         }},
    };
    for (const Case& c : cases) {
        // A new policy for each case, so that frame 0 is presented because nothing was recorded
        // yet, not because of the previous case's picture.
        PresentPolicy policy;
        auto presented = Presents(policy, 60, [&](int i) {
            DrawList l = Base(sprite);
            c.animate(l, i);
            return l;
        });
        EXPECT_EQ(presented.size(), 60u) << c.what;
    }
}

TEST(PresentPolicy, SlowMoversArePresentedAtTheLowRateAndTheirLastPositionIsDrawn) {
    const SpritePtr sprite = Pixel();
    PresentPolicy policy({.slowFramesPerSecond = 20, .slowSpeed = 240});
    // A rolling notice at 120 units a second for one second; it stops at frame 61, one step past
    // the last low-rate tick.
    float lastX = 0;
    auto presented = Presents(policy, 90, [&](int i) {
        DrawList l = Base(sprite);
        // Moves 2 units a frame up to frame 61 and then holds still at -122.
        Text(l).rect.x -= 2.f * std::min(i, 61);
        lastX = Text(l).rect.x;
        return l;
    });
    ASSERT_FALSE(presented.empty());
    // 20 a second while it moves (frames 0, 3, ..., 60), then once more for the last position.
    std::vector<int> expected;
    // Three frames make 3 / 60 = 0.05 s, the period of 20 presents a second. The 6 units covered
    // by then stay under the 12 that the slow speed allows.
    for (int i = 0; i <= 60; i += 3) expected.push_back(i);
    // Frames 61 and 62 differ from the picture of frame 60 but come too early for the tick. Frame
    // 63 reaches it, and from then on nothing differs.
    expected.push_back(63);
    EXPECT_EQ(presented, expected);
    // What the window shows in the end is where the notice stopped.
    DrawList final = Base(sprite);
    Text(final).rect.x = lastX;
    // The time is far past any tick, so a picture at another position would be presented. A false
    // can only mean that the last recorded list equals this one.
    EXPECT_FALSE(policy.ShouldPresent(final, 100 + 200 * kFrame));
}

TEST(PresentPolicy, InvalidatePresentsAnUnchangedPictureOnce) {
    const SpritePtr sprite = Pixel();
    PresentPolicy policy;
    auto presented = Presents(
        policy, 40, [&](int) { return Base(sprite); },
        [&](int i) {
            if (i == 10 || i == 25) policy.Invalidate();  // the window was exposed, then resized
        });
    // Frame 0 is presented because a new policy has no picture yet. Each Invalidate() costs a
    // single present, since Presented makes the stored list count again and frames 11 and 26 find
    // nothing changed.
    EXPECT_EQ(presented, (std::vector<int>{0, 10, 25}));
}

}  // namespace
}  // namespace engine
