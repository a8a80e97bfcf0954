/*
 * Draws small lists with the software renderer and checks the resulting pixels, cache counters and
 * log lines. Pixel checks mostly go through a saved PNG, which Picture loads again and Near or
 * CountNot compares, so saving is tested along with drawing. The letterbox test instead drives a
 * Canvas directly and reads its surface. PNGs go to the working directory under fixed names.
 */
#include "engine/render/offscreen_renderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/platform/log.h"
#include "engine/render/internal/canvas.h"
#include "engine/render/null_renderer.h"

namespace engine {
namespace {

// Zawgyi text for "Mingalaba" (hello).
const char* const kBurmese =
    "\xe1\x80\x99\xe1\x80\x84\xe1\x80\xb9\xe1\x80\x82\xe1\x80\x9c\xe1\x80\xac\xe1\x80\x95\xe1\x80\xab";
constexpr Color kBackground{16, 64, 16, 255};

SpritePtr SolidSprite(uint32_t rgba, int w = 16, int h = 16) {
    auto s = std::make_shared<Sprite>();
    s->name = "solid";
    s->width = w;
    s->height = h;
    s->pixels.assign(std::size_t(w) * h, rgba);
    return s;
}

// A PNG read back from disk, as straight RGBA.
class Picture {
  public:
    // Converting to RGBA32 gives four bytes per pixel in the order At reads, whatever format the
    // PNG loaded as. If loading or conversion fails the surface stays null, so tests must check Ok
    // before asking for a size or a pixel.
    explicit Picture(const std::string& path) {
        SDL_Surface* loaded = IMG_Load(path.c_str());
        if (loaded) {
            surface_ = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
            SDL_FreeSurface(loaded);
        }
    }
    ~Picture() { SDL_FreeSurface(surface_); }
    bool Ok() const { return surface_ != nullptr; }
    int Width() const { return surface_->w; }
    int Height() const { return surface_->h; }
    Color At(int x, int y) const {
        // Rows are stepped by pitch, not width times 4, because SDL may pad them. Coordinates are
        // not checked against the picture's size.
        const auto* p = static_cast<const uint8_t*>(surface_->pixels) + y * surface_->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    /// Pixels in the box that differ from `background` by more than a little.
    int CountNot(Color background, Rect box) const {
        int n = 0;
        // The box has to lie inside the picture, since At reads whatever position it is given. The
        // threshold is on the sum of the three channel differences, so faint glyph edges are not
        // counted, while pure white on kBackground differs by 669.
        for (int y = int(box.y); y < int(box.y + box.h); ++y) {
            for (int x = int(box.x); x < int(box.x + box.w); ++x) {
                Color c = At(x, y);
                if (std::abs(c.r - background.r) + std::abs(c.g - background.g) + std::abs(c.b - background.b) > 60)
                    ++n;
            }
        }
        return n;
    }

  private:
    SDL_Surface* surface_ = nullptr;
};

::testing::AssertionResult Near(Color actual, Color expected, int tolerance = 6) {
    // Alpha is not compared. The tolerance applies to each channel separately and absorbs rounding
    // in the blending.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << ") wanted (" << int(expected.r) << "," << int(expected.g) << ","
                                         << int(expected.b) << ")";
}

// Each item has its own patch of one 400x300 frame, so a single saved picture can be probed for
// all the features without one item covering another.
TEST(OffscreenRenderer, DrawsImagesFillsClipsAndBurmeseTextIntoAPng) {
    DrawList list{.designSize = {400, 300}, .clearColor = kBackground};
    // The bytes ff 00 00 ff read the same from either end, so this is opaque red in either byte
    // order.
    auto red = SolidSprite(0xff0000ff);
    auto white = SolidSprite(0xffffffff);
    list.items.push_back(DrawImage{.rect = {10, 10, 40, 40}, .sprite = red, .color = {255, 255, 255, 255}});
    // Tint multiplies the sprite.
    list.items.push_back(DrawImage{.rect = {60, 10, 40, 40}, .sprite = white, .color = {0, 0, 255, 255}});
    // Half alpha over the background.
    list.items.push_back(DrawImage{.rect = {110, 10, 40, 40}, .color = {255, 255, 255, 255}, .alpha = 0.5f});
    // A quarter pie from the top, clockwise: only the top-right quarter.
    list.items.push_back(DrawImage{.rect = {10, 60, 60, 60},
                                   .sprite = white,
                                   .color = {255, 255, 0, 255},
                                   .filled = true,
                                   .fillMethod = FillMethod::Radial360,
                                   .fillAmount = 0.25f});
    // Clipped to its left half.
    list.items.push_back(
        DrawImage{.rect = {100, 60, 80, 80}, .color = {255, 0, 0, 255}, .clip = Rect{100, 60, 40, 80}});
    // A 40x10 bar turned upright about its centre (210, 155).
    list.items.push_back(DrawImage{.rect = {190, 150, 40, 10}, .rotationDeg = 90, .color = {0, 255, 255, 255}});
    list.items.push_back(DrawText{.rect = {10, 200, 380, 60},
                                  .text = kBurmese,
                                  .font = "zawgyi",
                                  .size = 40,
                                  .color = {255, 255, 255, 255},
                                  .hAlign = HAlign::Center});
    // Entirely clipped away: nothing of it may show.
    list.items.push_back(DrawText{.rect = {250, 10, 140, 40},
                                  .text = "HIDDEN",
                                  .font = "dejavu",
                                  .size = 30,
                                  .color = {255, 255, 255, 255},
                                  .clip = Rect{0, 0, 10, 10}});

    const std::string path = "offscreen_sample.png";  // kept in the build dir for a look
    OffscreenRenderer renderer;
    ASSERT_TRUE(renderer.SavePng(list, path));
    Picture pic(path);
    ASSERT_TRUE(pic.Ok());
    EXPECT_EQ(pic.Width(), 400);
    EXPECT_EQ(pic.Height(), 300);

    // Half alpha averages white with the background: (255 + 16) / 2 = 135.5 and (255 + 64) / 2 =
    // 159.5, hence 136, 160, 136. The turned bar covers x 205 to 215 and y 135 to 175, so
    // (210,138) is inside it, while (194,155) would be covered only if the bar were not turned.
    // The pie's centre is (40,90), and its three probes each lie in a different quarter.
    const struct {
        const char* what;
        int x, y;
        Color expected;
    } points[] = {
        {"background", 395, 295, kBackground},
        {"sprite", 30, 30, {255, 0, 0, 255}},
        {"tinted sprite", 80, 30, {0, 0, 255, 255}},
        {"half alpha", 130, 30, {136, 160, 136, 255}},
        {"pie, top-right quarter", 60, 70, {255, 255, 0, 255}},
        {"pie, top-left quarter", 20, 70, kBackground},
        {"pie, bottom-right quarter", 60, 110, kBackground},
        {"clip, inside", 120, 100, {255, 0, 0, 255}},
        {"clip, outside", 160, 100, kBackground},
        {"rotated bar, upright part", 210, 138, {0, 255, 255, 255}},
        {"rotated bar, where it lay", 194, 155, kBackground},
    };
    for (const auto& p : points) {
        EXPECT_TRUE(Near(pic.At(p.x, p.y), p.expected)) << p.what;
    }
    // The Burmese text drew glyphs, centred: pixels on both sides of the middle, none at the far edges.
    EXPECT_GT(pic.CountNot(kBackground, {10, 200, 190, 60}), 150);
    EXPECT_GT(pic.CountNot(kBackground, {200, 200, 190, 60}), 150);
    // The text's box runs from x = 10 to 390, so text aligned to the left would leave pixels in
    // this strip, and text aligned to the right in the next.
    EXPECT_EQ(pic.CountNot(kBackground, {10, 200, 40, 60}), 0);
    EXPECT_EQ(pic.CountNot(kBackground, {350, 200, 40, 60}), 0);
    EXPECT_EQ(pic.CountNot(kBackground, {250, 10, 140, 40}), 0);
}

TEST(OffscreenRenderer, SpriteTexturesAreFreedOnceTheSpriteIsGone) {
    OffscreenRenderer renderer;
    DrawList list{.designSize = {64, 64}};
    auto keep = SolidSprite(0xffffffff);
    auto drop = SolidSprite(0x00ff00ff);
    list.items.push_back(DrawImage{.rect = {0, 0, 10, 10}, .sprite = keep});
    list.items.push_back(DrawImage{.rect = {0, 0, 10, 10}, .sprite = drop});
    list.items.push_back(DrawImage{.rect = {20, 0, 10, 10}, .sprite = drop});  // same sprite, one texture
    renderer.Render(list);
    EXPECT_EQ(renderer.Stats().spriteTextures, 2u);

    // Clearing the list and resetting drop releases the last references to that sprite. The other
    // one is still held by keep, so its texture must survive the next frame even though nothing
    // draws it.
    list.items.clear();
    drop.reset();
    renderer.Render(list);
    EXPECT_EQ(renderer.Stats().spriteTextures, 1u);
}

TEST(OffscreenRenderer, TextCacheHitsRepeatsAndDropsTheLeastRecentlyUsed) {
    OffscreenRenderer renderer(2);
    // Builds a fresh list for each frame, so a hit has to come from matching the text's content
    // and style, not from reusing the same item.
    auto frame = [&](std::initializer_list<const char*> texts) {
        DrawList list{.designSize = {200, 100}};
        for (const char* t : texts)
            list.items.push_back(DrawText{.rect = {0, 0, 200, 50}, .text = t, .font = "dejavu"});
        renderer.Render(list);
    };
    frame({"one", "two"});
    frame({"one", "two"});
    // The first frame gave the two misses and the second the two hits, with the cache now full at
    // its capacity of 2.
    EXPECT_EQ(renderer.Stats().textMisses, 2u);
    EXPECT_EQ(renderer.Stats().textHits, 2u);
    frame({"three"});  // evicts "one", the least recently used
    EXPECT_EQ(renderer.Stats().textTextures, 2u);
    frame({"two"});
    // The hit shows that "two" outlived the eviction. Had it been dropped instead of "one", the
    // count would have stayed at 2.
    EXPECT_EQ(renderer.Stats().textHits, 3u);
    frame({"one"});
    // The misses so far are "one", "two", "three" and "one" again, which had to be made anew after
    // its eviction.
    EXPECT_EQ(renderer.Stats().textMisses, 4u);

    // A different colour is a different texture.
    DrawList list{.designSize = {200, 100}};
    list.items.push_back(DrawText{.rect = {0, 0, 200, 50}, .text = "one", .font = "dejavu", .color = {255, 0, 0, 255}});
    renderer.Render(list);
    EXPECT_EQ(renderer.Stats().textMisses, 5u);
}

TEST(OffscreenRenderer, UnknownFontsWarnOnceAndStillDraw) {
    OffscreenRenderer renderer;
    DrawList list{.designSize = {200, 60}, .clearColor = {0, 0, 0, 255}};
    list.items.push_back(DrawText{.rect = {0, 0, 200, 60}, .text = "Coins", .font = "no-such-font", .size = 30});
    // Starts before the first draw, because the warning comes when the font is first looked up.
    log::Capture capture;
    ASSERT_TRUE(renderer.SavePng(list, "unknown_font.png"));
    renderer.Render(list);
    // Two draws may log one line in all. This also shows that dejavu itself opened, since a
    // failure there would add an error.
    EXPECT_EQ(capture.Lines().size(), 1u);
    EXPECT_TRUE(capture.ContainsPart("Unknown font \"no-such-font\""));
    EXPECT_GT(Picture("unknown_font.png").CountNot({0, 0, 0, 255}, {0, 0, 200, 60}), 50);
}

TEST(OffscreenRenderer, LetterboxesADesignIntoAnOutputOfAnotherShape) {
    // The canvas as the window uses it: a portrait design in a square output gets bars.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 300, 200, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    {
        // The inner scope destroys the canvas before the renderer its textures belong to.
        render_internal::Canvas canvas(sdl, 8);
        DrawList list{.designSize = {100, 100}, .clearColor = {0, 0, 255, 255}};
        list.items.push_back(DrawImage{.rect = {-50, -50, 300, 300}, .color = {255, 0, 0, 255}});  // spills over
        list.items.push_back(DrawImage{.rect = {0, 0, 50, 50}, .color = {0, 255, 0, 255}});
        canvas.Draw(list, 300, 200);
        SDL_RenderFlush(sdl);
    }
    auto at = [&](int x, int y) {
        const auto* p = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return Color{p[0], p[1], p[2], p[3]};
    };
    // The scale is the smaller of 300/100 and 200/100, so the design becomes 200x200 with bars 50
    // wide at each side. The red image reaches from design x = -50 to 250 and would cover both
    // bars if drawing were not clipped to the design.
    EXPECT_TRUE(Near(at(10, 100), {0, 0, 0, 255})) << "left bar stays black";
    EXPECT_TRUE(Near(at(290, 100), {0, 0, 0, 255})) << "right bar stays black";
    // 50 + 5 * 2 = 60 across and 5 * 2 = 10 down, which is inside the green square.
    EXPECT_TRUE(Near(at(60, 10), {0, 255, 0, 255})) << "design (5,5) is at (60,10)";
    // This is design (95,95), beyond the green square, where the red image shows.
    EXPECT_TRUE(Near(at(240, 190), {255, 0, 0, 255}));
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

TEST(NullRenderer, DrawsNothingButTakesScreenshots) {
    NullRenderer renderer;
    DrawList list{.designSize = {32, 32}, .clearColor = {255, 0, 0, 255}};
    renderer.Render(list);
    EXPECT_EQ(renderer.Frames(), 1);
    const std::string path = "null_renderer_shot.png";
    // A picture left by an earlier run must not be able to satisfy the checks below.
    std::filesystem::remove(path);
    ASSERT_TRUE(renderer.SavePng(list, path));
    Picture pic(path);
    ASSERT_TRUE(pic.Ok());
    EXPECT_TRUE(Near(pic.At(16, 16), {255, 0, 0, 255}));
}

TEST(OffscreenRenderer, ABadPathIsAnErrorNotACrash) {
    OffscreenRenderer renderer;
    log::Capture capture;
    // The drawing itself succeeds at 8x8; the failure comes from writing into a directory that
    // does not exist.
    EXPECT_FALSE(renderer.SavePng(DrawList{.designSize = {8, 8}}, "no/such/dir/shot.png"));
    EXPECT_TRUE(capture.ContainsPart("Cannot save the screenshot"));
    // A width of 0 is refused before anything is drawn. The 8x8 surface from the call above still
    // exists, so the false result also shows that the old frame is not saved in its place.
    EXPECT_FALSE(renderer.SavePng(DrawList{.designSize = {0, 8}}, "zero.png"));
}

}  // namespace
}  // namespace engine
