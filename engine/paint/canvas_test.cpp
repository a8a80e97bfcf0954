/*
 * Draws into small in-memory sprites through a Canvas and checks the pixels that come out, from
 * single blends through shapes, gradients, noise and sprite copies to text. The usual path is to
 * make a sprite, wrap it in a Canvas, draw, then read back through PixelAt, ColorAt or the
 * sprite's own pixel vector, which the canvas writes straight into. Packed pixels read as
 * 0xRRGGBBAA, so opaque red is 0xff0000ff and an untouched pixel is 0. The text tests also share
 * process-wide font state (paths, open fonts, warnings already given), so the order of calls
 * matters there.
 */
#include "engine/paint/canvas.h"

#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/log.h"

namespace engine::paint {
namespace {

constexpr Color kRed{255, 0, 0, 255};
constexpr Color kBlue{0, 0, 255, 255};
constexpr Color kClear{0, 0, 0, 0};

// A pixel index, unlike Vec2, which is a position on the plane: pixel (x, y) has its centre at (x
// + 0.5, y + 0.5).
struct Point {
    int x, y;
};

TEST(CanvasBlend, StraightAlphaOverKeepsColourAndAddsAlpha) {
    struct Case {
        const char* name;
        Color dst, src;
        float coverage;
        Color want;
    };
    // The last case by hand: alpha is 0.5 + 0.5 * (1 - 0.5) = 0.75, or 191. Red supplies 0.5 of
    // that 0.75 and blue 0.25, so the stored colour is 170 red and 85 blue, not scaled down by
    // alpha.
    const Case cases[] = {
        {"half red over opaque blue mixes", kBlue, WithAlpha(kRed, 0.5f), 1, {128, 0, 127, 255}},
        {"half red over nothing stays red", kClear, WithAlpha(kRed, 0.5f), 1, {255, 0, 0, 128}},
        {"half coverage is half alpha", kClear, kRed, 0.5f, {255, 0, 0, 128}},
        {"opaque replaces", kBlue, kRed, 1, kRed},
        {"zero coverage leaves the pixel", kBlue, kRed, 0, kBlue},
        {"half over half", WithAlpha(kBlue, 0.5f), WithAlpha(kRed, 0.5f), 1, {170, 0, 85, 191}},
    };
    for (const Case& c : cases) {
        Sprite s = MakeSprite("t", 1, 1, c.dst);
        Canvas canvas(s);
        canvas.BlendPixel(0, 0, c.src, c.coverage);
        Color got = canvas.ColorAt(0, 0);
        // Half of 255 is 127.5, so a step of 1 either way is only rounding.
        EXPECT_NEAR(got.r, c.want.r, 1) << c.name;
        EXPECT_NEAR(got.g, c.want.g, 1) << c.name;
        EXPECT_NEAR(got.b, c.want.b, 1) << c.name;
        EXPECT_NEAR(got.a, c.want.a, 1) << c.name;
    }
}

TEST(CanvasBlend, OutsideTheSpriteIsIgnored) {
    Sprite s = MakeSprite("t", 2, 2);
    Canvas canvas(s);
    // The sprite is 2x2, so these two miss by one pixel on the left and on the right. In a
    // row-major buffer (2, 1) would be index 4, just past the end.
    canvas.BlendPixel(-1, 0, kRed);
    canvas.BlendPixel(2, 1, kRed);
    canvas.FillRect({-10, -10, 5, 5}, kRed);
    for (uint32_t p : s.pixels) EXPECT_EQ(p, 0u);
    EXPECT_EQ(canvas.PixelAt(5, 5), 0u);
}

// Each shape on a 40x40 canvas: pixels that must be fully covered and pixels that must stay empty.
TEST(CanvasShapes, CoverTheirInsideAndNothingOutside) {
    const std::array<Vec2, 3> triangle{{{5, 5}, {35, 5}, {5, 35}}};
    // A square with a square hole (even-odd): the hole stays empty.
    const std::array<Vec2, 10> framed{
        {{5, 5}, {35, 5}, {35, 35}, {5, 35}, {5, 5}, {15, 15}, {15, 25}, {25, 25}, {25, 15}, {15, 15}}};
    struct Case {
        const char* name;
        std::function<void(Canvas&)> draw;
        std::vector<Point> in, out;
    };
    const Case cases[] = {
        {"rect",
         [](Canvas& c) {
             // Edges are half-open: x runs from 10 to 30, so pixel 29 is the last one covered and
             // 30 is empty.
             c.FillRect({10, 10, 20, 10}, kRed);
         },
         {{10, 10}, {29, 19}},
         {{9, 10}, {30, 15}, {15, 20}}},
        {"round rect cuts its corners",
         [](Canvas& c) {
             // The corner arc is centred on (12, 12). Pixel (1, 1) has its centre 14.8 away,
             // beyond the radius of 12, while (6, 6) is only 7.8 away.
             c.FillRoundRect({0, 0, 40, 40}, 12, kRed);
         },
         {{20, 0}, {0, 20}, {6, 6}},
         {{0, 0}, {39, 0}, {0, 39}, {39, 39}, {1, 1}}},
        {"stroked round rect is hollow",
         [](Canvas& c) {
             c.StrokeRoundRect({5, 5, 30, 30}, 4, 4, kRed);
         },
         {{20, 5}, {5, 20}, {34, 20}},
         {{20, 20}, {10, 10}, {0, 20}}},
        {"circle",
         [](Canvas& c) {
             // Pixel (27, 27) has its centre 10.6 from the middle, so the soft edge must have
             // ended by 0.6 px past the radius.
             c.FillCircle({20, 20}, 10, kRed);
         },
         {{20, 20}, {12, 20}, {20, 27}},
         {{8, 20}, {27, 27}, {20, 31}}},
        {"ellipse is wide, not tall",
         [](Canvas& c) {
             // The empty samples are 9.5 px above and below the centre: outside the 5 px radius
             // but inside 15, so swapped radii would fail.
             c.FillEllipse({20, 20}, 15, 5, kRed);
         },
         {{7, 20}, {32, 20}},
         {{20, 10}, {20, 29}}},
        {"ring is empty in the middle",
         [](Canvas& c) {
             // The covered samples lie about 11.5 px from the centre, the empty ones at 0.7, 5.5
             // and 17.5, so both the hole and the outside are checked.
             c.StrokeCircle({20, 20}, 12, 4, kRed);
         },
         {{20, 8}, {8, 20}, {31, 20}},
         {{20, 20}, {20, 14}, {20, 2}}},
        {"thick line with round caps",
         [](Canvas& c) {
             // Pixel (8, 20) lies left of the line's start at x = 10, so only a round cap can
             // cover it.
             c.Line({10, 20}, {30, 20}, 6, kRed);
         },
         {{10, 20}, {20, 18}, {30, 21}, {8, 20}},
         {{20, 14}, {20, 25}, {4, 20}, {36, 20}}},
        {"triangle",
         [&](Canvas& c) { c.FillPolygon(triangle, kRed); },
         {{8, 8}, {20, 8}, {8, 20}},
         {{30, 30}, {22, 22}}},
        {"even-odd hole", [&](Canvas& c) { c.FillPolygon(framed, kRed); }, {{8, 20}, {30, 30}}, {{20, 20}, {2, 2}}},
        {"union of distances",
         [](Canvas& c) {
             c.FillDistance(
                 {0, 0, 40, 40},
                 [](Vec2 p) {
                     // Distances are negative inside a shape, so the smaller of two gives their
                     // union. Midway, at (20, 20), the nearer circle is still about 3.5 px off, so
                     // the gap stays empty.
                     return std::min(sdf::Circle(p, {10, 20}, 6), sdf::Circle(p, {30, 20}, 6));
                 },
                 kRed);
         },
         {{10, 20}, {30, 20}},
         {{20, 20}}},
    };
    for (const Case& c : cases) {
        Sprite s = MakeSprite(c.name, 40, 40);
        Canvas canvas(s);
        c.draw(canvas);
        // The exact match demands full coverage, so a new sample needs its centre at least half a
        // pixel inside the shape, clear of the soft edge.
        for (Point p : c.in) EXPECT_EQ(canvas.PixelAt(p.x, p.y), 0xff0000ffu) << c.name << " in " << p.x << "," << p.y;
        for (Point p : c.out) EXPECT_EQ(canvas.PixelAt(p.x, p.y), 0u) << c.name << " out " << p.x << "," << p.y;
    }
}

TEST(CanvasShapes, EdgesAreSoftNotJagged) {
    // A circle whose edge passes through a pixel centre covers that pixel about half.
    Sprite s = MakeSprite("edge", 40, 40);
    Canvas canvas(s);
    canvas.FillCircle({20.5f, 20.5f}, 10, kRed);
    Color edge = canvas.ColorAt(30, 20);  // centre (30.5, 20.5): exactly on the edge
    EXPECT_NEAR(edge.a, 128, 2);
    EXPECT_EQ(edge.r, 255) << "a soft edge keeps its colour";
    // A half-pixel rectangle edge is half covered too.
    Sprite r = MakeSprite("half", 4, 1);
    Canvas rc(r);
    // The rectangle ends at x = 1.5, which gives pixel 0 full, pixel 1 half and pixel 2 no
    // coverage.
    rc.FillRect({0, 0, 1.5f, 1}, kRed);
    EXPECT_EQ(rc.ColorAt(0, 0).a, 255);
    EXPECT_NEAR(rc.ColorAt(1, 0).a, 128, 2);
    EXPECT_EQ(rc.ColorAt(2, 0).a, 0);
}

TEST(CanvasGradients, LinearAndRadialReachTheirEndColours) {
    Sprite s = MakeSprite("g", 101, 101);
    Canvas canvas(s);
    // The gradient runs between the centres of the first and last pixels, so those hit the end
    // colours exactly and pixel 50 sits at (50.5 - 0.5) / 100 = 0.5.
    canvas.FillRect({0, 0, 101, 1}, Brush::Linear({0.5f, 0}, {100.5f, 0}, kRed, kBlue));
    EXPECT_EQ(canvas.ColorAt(0, 0), kRed);
    EXPECT_EQ(canvas.ColorAt(100, 0), kBlue);
    Color mid = canvas.ColorAt(50, 0);
    EXPECT_NEAR(mid.r, 128, 2);
    EXPECT_NEAR(mid.b, 128, 2);

    canvas.Clear(kClear);
    canvas.FillRect({0, 0, 101, 101}, Brush::Radial({50.5f, 50.5f}, 40, kRed, kBlue));
    EXPECT_EQ(canvas.ColorAt(50, 50), kRed);
    EXPECT_EQ(canvas.ColorAt(50, 95), kBlue) << "beyond the radius the outer colour holds";
    EXPECT_EQ(canvas.ColorAt(0, 0), kBlue);
    Color half = canvas.ColorAt(70, 50);  // 20 px from the centre
    EXPECT_NEAR(half.r, 128, 2);
}

TEST(CanvasNoise, IsDeterministicBoundedAndSkipsTransparentPixels) {
    auto draw = [](uint32_t seed) {
        Sprite s = MakeSprite("n", 32, 32, {100, 150, 100, 255});
        Canvas c(s);
        // Punches a transparent 8x8 hole in the top left corner, writing to the sprite behind the
        // canvas, before the noise goes over the whole area.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) s.pixels[y * 32 + x] = 0;
        c.Noise({0, 0, 32, 32}, 0.1f, seed, 4);
        return s.pixels;
    };
    std::vector<uint32_t> a = draw(7), b = draw(7), c = draw(8);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    int changed = 0;
    for (int i = 0; i < 32 * 32; ++i) {
        Color p = Color::Rgba(a[i]);
        // The index is row-major: i % 32 is x and i / 32 is y, so i = 40 is (8, 1), just right of
        // the hole.
        if (i % 32 < 8 && i / 32 < 8) {
            EXPECT_EQ(a[i], 0u) << "transparent pixel " << i;
            continue;
        }
        // Green may move by at most 15 steps, a tenth of its 150.
        EXPECT_NEAR(p.g, 150, 15.5) << i;
        EXPECT_EQ(p.a, 255);
        changed += p.g != 150;
    }
    // 32 * 32 - 64 = 960 pixels can change; asking for more than half catches noise that is
    // bounded only because it does nearly nothing.
    EXPECT_GT(changed, 500);
}

TEST(CanvasSprite, ScalesFlipsAndKeepsColourNextToTransparency) {
    Sprite src = MakeSprite("src", 2, 2);
    // Row by row: red and green on top, blue and white below.
    src.pixels = {0xff0000ff, 0x00ff00ff, 0x0000ffff, 0xffffffff};
    struct Case {
        const char* name;
        Flip flip;
        uint32_t topLeft, bottomRight;
    };
    // Each flip brings a different source colour to the top left, so two opposite corners are
    // enough to tell the four apart.
    const Case cases[] = {
        {"upright", Flip::None, 0xff0000ff, 0xffffffff},
        {"turned", Flip::Both, 0xffffffff, 0xff0000ff},
        {"mirrored", Flip::Horizontal, 0x00ff00ff, 0x0000ffff},
        {"upside down", Flip::Vertical, 0x0000ffff, 0x00ff00ff},
    };
    for (const Case& c : cases) {
        Sprite dst = MakeSprite("dst", 20, 20);
        Canvas canvas(dst);
        // Each source pixel spreads over 4x4 pixels. The corners checked below are furthest from
        // the neighbouring colours, so smoothing does not disturb the exact match.
        canvas.DrawSprite(src, {0, 0, 8, 8}, {.flip = c.flip});
        EXPECT_EQ(canvas.PixelAt(0, 0), c.topLeft) << c.name;
        EXPECT_EQ(canvas.PixelAt(7, 7), c.bottomRight) << c.name;
        EXPECT_EQ(canvas.PixelAt(8, 8), 0u) << c.name << ": nothing past the destination";
    }

    Sprite half = MakeSprite("half", 2, 1);
    // The transparent pixel is stored as black. Averaging channels without weighting them by alpha
    // would pull the red towards black along the fade.
    half.pixels = {0xff0000ff, 0x00000000};
    Sprite dst = MakeSprite("dst", 8, 1);
    Canvas canvas(dst);
    canvas.DrawSprite(half, {0, 0, 8, 1}, {.alpha = 1});
    for (int x = 0; x < 8; ++x) {
        Color p = canvas.ColorAt(x, 0);
        if (p.a) {
            EXPECT_EQ(p.r, 255) << x << ": fading out must not darken";
        }
    }
    // Pixel 4 maps to 4.5 * 2 / 8 = 1.125 in the source, between the pixel centres at 0.5 and 1.5,
    // so its alpha must be partial.
    EXPECT_GT(canvas.ColorAt(4, 0).a, 0);
    EXPECT_LT(canvas.ColorAt(4, 0).a, 255);

    Sprite tinted = MakeSprite("tinted", 4, 4);
    Canvas tc(tinted);
    tc.DrawSprite(src, {0, 0, 4, 4}, {.alpha = 0.5f, .tint = {255, 255, 255, 255}});
    EXPECT_NEAR(tc.ColorAt(0, 0).a, 128, 1);
}

TEST(CanvasText, DrawsColouredPixelsInsideItsBoxWhereAligned) {
    struct Case {
        const char* name;
        std::string font, text;
        HAlign align;
        bool leftHalf, rightHalf;
    };
    // Both Burmese rows use the same code points. OpenFont sets a shaping script for "pyidaungsu"
    // only, so they take different paths; the test checks where pixels land, not the glyph shapes.
    const Case cases[] = {
        {"latin left", "dejavu", "Ab", HAlign::Left, true, false},
        {"bold right", "dejavu-bold", "10", HAlign::Right, false, true},
        {"zawgyi centred", "zawgyi", "\u1019\u1004\u103a\u1039\u1002\u101c\u102c", HAlign::Center, true, true},
        {"unicode burmese", "pyidaungsu", "\u1019\u1004\u103a\u1039\u1002\u101c\u102c", HAlign::Center, true, true},
    };
    for (const Case& c : cases) {
        Sprite s = MakeSprite(c.name, 200, 40);
        Canvas canvas(s);
        ASSERT_TRUE(
            canvas.DrawText(c.text, {0, 0, 200, 40}, {.font = c.font, .size = 20, .color = kRed, .hAlign = c.align}))
            << c.name;
        int left = 0, right = 0;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x) {
                // Soft glyph edges over an empty sprite lower only alpha, so the colour stays pure
                // red wherever a pixel was touched.
                Color p = canvas.ColorAt(x, y);
                if (p.a == 0) continue;
                EXPECT_EQ(p.r, 255) << c.name;
                EXPECT_EQ(p.g, 0) << c.name;
                (x < 100 ? left : right)++;
            }
        // Checked in both directions: left-aligned text must also leave the right half empty.
        EXPECT_EQ(left > 0, c.leftHalf) << c.name;
        EXPECT_EQ(right > 0, c.rightHalf) << c.name;
    }
}

TEST(CanvasText, OutlineSurroundsTheTextInItsOwnColour) {
    Sprite s = MakeSprite("outline", 80, 40);
    Canvas canvas(s);
    ASSERT_TRUE(
        canvas.DrawText("WIN", {0, 0, 80, 40},
                        {.font = "dejavu-bold", .size = 20, .color = kRed, .outline = 2, .outlineColor = kBlue}));
    int red = 0, blue = 0;
    // Counts only fully opaque, unmixed pixels. The outline is drawn first and the text over it,
    // so red must survive on top and blue around it.
    for (uint32_t p : s.pixels) {
        red += p == 0xff0000ffu;
        blue += p == 0x0000ffffu;
    }
    EXPECT_GT(red, 20);
    EXPECT_GT(blue, 20);
}

TEST(CanvasText, UnknownFontFailsWithAWarningAndDrawsNothing) {
    // The warning is given once per font name, so the capture must start before the first use of
    // "no-such-font" in the process.
    engine::log::Capture capture;
    Sprite s = MakeSprite("none", 20, 20);
    Canvas canvas(s);
    EXPECT_FALSE(canvas.DrawText("x", {0, 0, 20, 20}, {.font = "no-such-font"}));
    EXPECT_TRUE(capture.ContainsPart("no-such-font"));
    for (uint32_t p : s.pixels) EXPECT_EQ(p, 0u);
    EXPECT_EQ(MeasureText("x", "no-such-font", 12).x, 0);
}

TEST(CanvasText, MeasureGrowsWithTextAndSize) {
    Vec2 one = MeasureText("8", "dejavu", 20);
    Vec2 three = MeasureText("888", "dejavu", 20);
    Vec2 big = MeasureText("8", "dejavu", 40);
    EXPECT_GT(one.x, 0);
    // Width is in whole pixels, so three digits may differ slightly from three times one digit.
    EXPECT_NEAR(three.x, 3 * one.x, 2);
    EXPECT_GT(big.y, one.y * 1.6f);
}

TEST(CanvasText, KeepsItsFontsWhenAnotherTextUserStartedAndQuitsFirst) {
    // The renderer's font library starts SDL_ttf before the art is drawn and may quit before it.
    CloseFonts();
    // Stands in for the other user. The count goes to 1 here, to 2 when MeasureText makes the
    // registry take its own reference, back to 1 at TTF_Quit and to 0 at CloseFonts.
    ASSERT_EQ(TTF_Init(), 0);
    const float before = MeasureText("8", "dejavu", 21).x;
    TTF_Quit();
    EXPECT_GT(TTF_WasInit(), 0) << "the cached fonts need SDL_ttf alive";
    // Same name and size, so this uses the cached font, which would point into freed memory had
    // the quit above been the last.
    EXPECT_EQ(MeasureText("8", "dejavu", 21).x, before);
    CloseFonts();
    EXPECT_EQ(TTF_WasInit(), 0) << "closing gives back the one reference taken";
}

TEST(CanvasText, FontsInTheClientsFontDirectoryComeBeforeTheSystems) {
    // An install or the page ships its fonts beside the client, where there are no system fonts.
    const std::string system = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "paint-fonts";
    std::filesystem::create_directories(dir);
    // Overwriting lets the test run again over a folder left behind by an aborted run.
    std::filesystem::copy_file(system, dir / "DejaVuSans-Bold.ttf", std::filesystem::copy_options::overwrite_existing);
    // Fonts are matched by file name, so only "dejavu-bold" moves to the folder.
    UseFontDirectory(dir.string());
    const std::string stamp = FontFilesStamp();
    EXPECT_NE(stamp.find("dejavu-bold=" + (dir / "DejaVuSans-Bold.ttf").string()), std::string::npos) << stamp;
    EXPECT_NE(stamp.find("dejavu=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"), std::string::npos)
        << "a font the folder lacks stays the system's: " << stamp;
    Sprite s = MakeSprite("bold", 60, 40);
    Canvas canvas(s);
    EXPECT_TRUE(canvas.DrawText("W", {0, 0, 60, 40}, {.font = "dejavu-bold", .size = 24}));
    EXPECT_TRUE(std::any_of(s.pixels.begin(), s.pixels.end(), [](uint32_t p) { return p != 0; }));
    // Puts the system path back and closes the font opened from the folder. Without it, later
    // users of "dejavu-bold" would be sent to a deleted file.
    RegisterFont("dejavu-bold", system);
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace engine::paint
