#include "engine/render/internal/canvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

#include "engine/render/present_policy.h"

namespace engine::render_internal {
namespace {

// Where a canvas draws: a software surface, or a target texture of an OpenGL renderer (what a
// window keeps its picture in), on SDL's offscreen video driver.
class Output {
  public:
    virtual ~Output() = default;
    virtual Canvas& canvas() = 0;
    virtual std::vector<uint32_t> Pixels() = 0;
};

class SoftwareOutput : public Output {
  public:
    SoftwareOutput(int w, int h)
        : surface_(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888)),
          renderer_(SDL_CreateSoftwareRenderer(surface_)),
          canvas_(std::make_unique<Canvas>(renderer_, 64)) {}
    ~SoftwareOutput() override {
        canvas_.reset();
        SDL_DestroyRenderer(renderer_);
        SDL_FreeSurface(surface_);
    }
    Canvas& canvas() override { return *canvas_; }
    std::vector<uint32_t> Pixels() override {
        std::vector<uint32_t> out;
        for (int y = 0; y < surface_->h; ++y) {
            const auto* row =
                reinterpret_cast<const uint32_t*>(static_cast<const char*>(surface_->pixels) + y * surface_->pitch);
            out.insert(out.end(), row, row + surface_->w);
        }
        return out;
    }

  private:
    SDL_Surface* surface_;
    SDL_Renderer* renderer_;
    std::unique_ptr<Canvas> canvas_;
};

class GlOutput : public Output {
  public:
    GlOutput(int w, int h) : w_(w), h_(h) {
        window_ = SDL_CreateWindow("canvas test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
        if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
        if (renderer_) target_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
        if (target_) {
            SDL_SetRenderTarget(renderer_, target_);
            canvas_ = std::make_unique<Canvas>(renderer_, 64);
        }
    }
    ~GlOutput() override {
        canvas_.reset();
        if (target_) SDL_DestroyTexture(target_);
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
    }
    bool ok() const { return canvas_ != nullptr; }
    Canvas& canvas() override { return *canvas_; }
    std::vector<uint32_t> Pixels() override {
        std::vector<uint32_t> out(std::size_t(w_) * h_);
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, out.data(), w_ * 4);
        return out;
    }

  private:
    int w_, h_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* target_ = nullptr;
    std::unique_ptr<Canvas> canvas_;
};

// How many pixels differ and where the first is, for a message that fits on a line.
std::string Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int w) {
    if (a.size() != b.size()) return "sizes differ";
    std::size_t count = 0, first = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && count++ == 0) first = i;
    if (count == 0) return "none";
    return std::to_string(count) + " pixels, the first at (" + std::to_string(first % w) + ", " +
           std::to_string(first / w) + ")";
}

SpritePtr Checker(uint32_t light = 0xff8000ffu) {
    Sprite s{.name = "checker", .width = 8, .height = 8};
    for (int i = 0; i < 64; ++i) s.pixels.push_back((i + i / 8) % 2 ? light : 0x2040c0c0u);
    return std::make_shared<Sprite>(std::move(s));
}

// A rolling notice in its strip: a dark band and a text clipped to it.
void AddNotice(DrawList& list) {
    list.items.push_back(DrawImage{.rect = {0, 100, 720, 48}, .color = Color::Rgba(0x000000a0)});
    list.items.push_back(DrawText{.rect = {500, 100, 600, 48},
                                  .text = "Welcome to the tables, good luck",
                                  .font = "dejavu",
                                  .size = 30,
                                  .clip = Rect{0, 100, 720, 48}});
}

// A lobby-like picture: a backdrop, a strip with a clipped notice, a badge over the strip. The
// backdrop is a scaled sprite where the renderer is a GPU's; SDL's software renderer rounds the
// source of a clipped, scaled copy to whole texels (why windows keep pictures only on GPUs), so
// there it is a flat colour.
DrawList Picture(const SpritePtr& checker, bool spriteBackdrop) {
    DrawList list{.designSize = {720, 1280}, .clearColor = Color::Rgba(0x101820ff)};
    list.items.push_back(DrawImage{.rect = {0, 0, 720, 1280},
                                   .sprite = spriteBackdrop ? checker : nullptr,
                                   .color = spriteBackdrop ? Color{} : Color::Rgba(0x406080ff),
                                   .alpha = 0.5f});
    AddNotice(list);
    list.items.push_back(DrawImage{.rect = {640, 90, 60, 60}, .rotationDeg = 30, .sprite = checker});
    return list;
}

// Redrawing the region of a move over the picture before it gives what drawing the new picture
// whole gives, pixel for pixel, on letterboxed outputs of odd sizes too.
void ExpectRegionRedrawsEqualFullDraws(const std::function<std::unique_ptr<Output>(int, int)>& make, bool sprites) {
    const SpritePtr checker = Checker();
    struct Case {
        const char* what;
        std::function<void(DrawList&)> move;
    };
    const Case cases[] = {
        {"the notice scrolled by a fraction of a unit",
         [](DrawList& l) { std::get<DrawText>(l.items[2]).rect.x -= 2.6f; }},
        {"the turned badge moved down over the backdrop",
         [](DrawList& l) { std::get<DrawImage>(l.items[3]).rect.y += 37; }},
        {"the strip slid up with its notice",
         [](DrawList& l) {
             std::get<DrawImage>(l.items[1]).rect.y -= 9;
             std::get<DrawText>(l.items[2]).rect.y -= 9;
             std::get<DrawText>(l.items[2]).clip->y -= 9;
         }},
    };
    for (auto [w, h] : {std::pair{518, 922}, std::pair{401, 1000}, std::pair{1000, 777}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(w) + "x" + std::to_string(h));
            const DrawList before = Picture(checker, sprites);
            DrawList after = before;
            c.move(after);
            std::optional<Rect> region;
            ASSERT_EQ(CompareDrawLists(before, after, nullptr, &region), DrawChange::Moved);
            ASSERT_TRUE(region);

            auto partial = make(w, h);
            partial->canvas().Draw(before, w, h);
            const std::vector<uint32_t> old = partial->Pixels();
            partial->canvas().Draw(after, w, h, region);
            auto whole = make(w, h);
            whole->canvas().Draw(after, w, h);
            const std::vector<uint32_t> expected = whole->Pixels();
            EXPECT_NE(old, expected) << "the move shows";
            EXPECT_EQ(partial->Pixels(), expected);
        }
    }
}

// A table-like picture for damage: a scaled backdrop, a countdown ring, a counting label, a
// card, a faded chip and a notice in its strip.
DrawList Table(const SpritePtr& checker) {
    DrawList list{.designSize = {720, 1280}, .clearColor = Color::Rgba(0x101820ff)};
    list.items.push_back(DrawImage{.rect = {0, 0, 720, 1280}, .sprite = checker, .alpha = 0.8f});
    list.items.push_back(DrawImage{.rect = {300, 500, 120, 120},
                                   .sprite = checker,
                                   .color = Color::Rgba(0x40ff40ff),
                                   .filled = true,
                                   .fillMethod = FillMethod::Radial360,
                                   .fillAmount = 0.7f});
    list.items.push_back(DrawText{.rect = {40, 700, 200, 40}, .text = "12,000", .font = "dejavu", .size = 28});
    list.items.push_back(DrawImage{.rect = {420, 820, 70, 100}, .sprite = checker});
    list.items.push_back(DrawImage{.rect = {200, 900, 50, 50}, .color = Color::Rgba(0xffd000ff), .alpha = 0.6f});
    AddNotice(list);
    return list;
}

// What marks pixels dirty: a redraw of the damage over the last picture equals a full draw of
// the new list, pixel for pixel; a case the damage missed would leave a stale picture here.
void ExpectDamageRedrawsEqualFullDraws(const std::function<std::unique_ptr<Output>(int, int)>& make) {
    const SpritePtr checker = Checker(), other = Checker(0x30c030ffu);
    struct Case {
        const char* what;
        std::function<void(DrawList&)> change;
    };
    auto image = [](DrawList& l, std::size_t i) -> DrawImage& { return std::get<DrawImage>(l.items[i]); };
    auto text = [](DrawList& l, std::size_t i) -> DrawText& { return std::get<DrawText>(l.items[i]); };
    const Case cases[] = {
        {"the notice scrolled", [&](DrawList& l) { text(l, 6).rect.x -= 2.6f; }},
        {"the card flew by a fraction", [&](DrawList& l) { image(l, 3).rect.x += 17.3f, image(l, 3).rect.y -= 40.8f; }},
        {"the card turned", [&](DrawList& l) { image(l, 3).rotationDeg = 25; }},
        {"the chip faded", [&](DrawList& l) { image(l, 4).alpha = 0.2f; }},
        {"the chip faded out", [&](DrawList& l) { image(l, 4).alpha = 0; }},
        {"the chip changed colour", [&](DrawList& l) { image(l, 4).color = Color::Rgba(0x20a0ffff); }},
        {"the ring ran down", [&](DrawList& l) { image(l, 1).fillAmount = 0.55f; }},
        {"the label counted to a longer figure", [&](DrawList& l) { text(l, 2).text = "1,212,000"; }},
        {"the label counted to a shorter figure", [&](DrawList& l) { text(l, 2).text = "7"; }},
        {"the label grew", [&](DrawList& l) { text(l, 2).scale = 1.4f; }},
        {"the card's face was turned up", [&](DrawList& l) { image(l, 3).sprite = other; }},
        {"a node was shown",
         [&](DrawList& l) {
             l.items.insert(l.items.begin() + 3,
                            DrawText{.rect = {380, 780, 200, 30}, .text = "Win", .font = "dejavu"});
         }},
        {"a node was hidden", [&](DrawList& l) { l.items.erase(l.items.begin() + 2); }},
        {"two nodes were shown at both ends",
         [&](DrawList& l) {
             l.items.insert(l.items.begin() + 1, DrawImage{.rect = {10, 10, 60, 60}, .color = Color::Rgba(0xff0000ff)});
             l.items.push_back(DrawImage{.rect = {600, 1200, 60, 60}, .sprite = checker});
         }},
        {"the scene was replaced",
         [&](DrawList& l) {
             l.items.assign(1, DrawImage{.rect = {100, 100, 200, 200}, .color = Color::Rgba(0x00ff00ff)});
         }},
        {"the clear colour changed", [&](DrawList& l) { l.clearColor = Color::Rgba(0x300000ff); }},
    };
    for (auto [w, h] : {std::pair{518, 922}, std::pair{401, 1000}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(w) + "x" + std::to_string(h));
            const DrawList before = Table(checker);
            DrawList after = before;
            c.change(after);

            auto partial = make(w, h);
            partial->canvas().Draw(before, w, h);
            const std::vector<uint32_t> old = partial->Pixels();
            const auto damage = partial->canvas().Damage(before, after, w, h);
            if (damage)
                partial->canvas().DrawRegions(after, w, h, *damage);
            else
                partial->canvas().Draw(after, w, h);
            auto whole = make(w, h);
            whole->canvas().Draw(after, w, h);
            const std::vector<uint32_t> expected = whole->Pixels();
            EXPECT_NE(Differences(old, expected, w), "none") << "the change shows";
            EXPECT_EQ(Differences(partial->Pixels(), expected, w), "none");
        }
    }
}

TEST(CanvasDamage, NothingChangedOrNothingVisibleMovedIsNoDamage) {
    SoftwareOutput out(518, 922);
    const DrawList before = Table(Checker());
    auto damage = out.canvas().Damage(before, before, 518, 922);
    ASSERT_TRUE(damage);
    EXPECT_TRUE(damage->empty());
    DrawList after = before;
    std::get<DrawImage>(after.items[4]).alpha = 0;
    DrawList moved = after;
    std::get<DrawImage>(moved.items[4]).rect.x += 100;  // invisible, it touches no pixel
    damage = out.canvas().Damage(after, moved, 518, 922);
    ASSERT_TRUE(damage);
    EXPECT_TRUE(damage->empty());
}

TEST(CanvasDamage, AMovedNoticeDamagesItsStripOnly) {
    SoftwareOutput out(518, 922);
    const DrawList before = Table(Checker());
    DrawList after = before;
    std::get<DrawText>(after.items[6]).rect.x -= 3;
    const auto damage = out.canvas().Damage(before, after, 518, 922);
    ASSERT_TRUE(damage);
    ASSERT_EQ(damage->size(), 1u);
    // The strip is 48 design units high at y 100: 34.6 pixels at 0.72 from y 72.
    EXPECT_GE((*damage)[0].y, 71);
    EXPECT_LE((*damage)[0].y + (*damage)[0].h, 108);
}

TEST(CanvasDamage, ARedrawOfTheDamageEqualsAFullDrawInSoftware) {
    ExpectDamageRedrawsEqualFullDraws([](int w, int h) {
        auto out = std::make_unique<SoftwareOutput>(w, h);
        out->canvas().exactScaledCopies = true;
        return out;
    });
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(CanvasDamage, ARedrawOfTheDamageEqualsAFullDrawOnOpenGl) {
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(GlOutput(16, 16).ok()) << "no OpenGL renderer on the offscreen driver: " << SDL_GetError();
    ExpectDamageRedrawsEqualFullDraws([](int w, int h) { return std::make_unique<GlOutput>(w, h); });
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
#endif

// Scaled through a copy of its output size, a picture looks as SDL's software renderer draws it
// straight, where no clip cuts it: the same texels, blended by SDL's 1:1 blitter instead of its
// scaling one, which round differently by at most one level. (A clip, the letterbox's included,
// moves where SDL samples a straight scaled copy; the copy scaled first is sampled as if whole.)
TEST(CanvasDamage, ExactScaledCopiesLookLikeStraightScaledCopiesInSoftware) {
    const DrawList list = Table(Checker());
    for (auto [w, h] : {std::pair{360, 640}, std::pair{540, 960}}) {
        SoftwareOutput straight(w, h), exact(w, h);
        exact.canvas().exactScaledCopies = true;
        straight.canvas().Draw(list, w, h);
        exact.canvas().Draw(list, w, h);
        const auto a = exact.Pixels(), b = straight.Pixels();
        int most = 0;
        for (std::size_t i = 0; i < a.size(); ++i)
            for (int shift = 0; shift < 32; shift += 8)
                most = std::max(most, std::abs(int(a[i] >> shift & 0xff) - int(b[i] >> shift & 0xff)));
        EXPECT_LE(most, 1) << Differences(a, b, w) << " at " << w << "x" << h;
    }
}

TEST(CanvasRegion, ARegionRedrawEqualsAFullDrawInSoftware) {
    ExpectRegionRedrawsEqualFullDraws([](int w, int h) { return std::make_unique<SoftwareOutput>(w, h); }, false);
}

#if !defined(__SANITIZE_ADDRESS__)
// The leak checker loses the GL driver's allocations when SDL unloads it: not under sanitizers.
TEST(CanvasRegion, ARegionRedrawEqualsAFullDrawOnOpenGl) {
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_TRUE(GlOutput(16, 16).ok()) << "no OpenGL renderer on the offscreen driver: " << SDL_GetError();
    ExpectRegionRedrawsEqualFullDraws([](int w, int h) { return std::make_unique<GlOutput>(w, h); }, true);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
#endif

}  // namespace
}  // namespace engine::render_internal
