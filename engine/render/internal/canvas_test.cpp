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

SpritePtr Checker() {
    Sprite s{.name = "checker", .width = 8, .height = 8};
    for (int i = 0; i < 64; ++i) s.pixels.push_back((i + i / 8) % 2 ? 0xff8000ffu : 0x2040c0c0u);
    return std::make_shared<Sprite>(std::move(s));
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
    list.items.push_back(DrawImage{.rect = {0, 100, 720, 48}, .color = Color::Rgba(0x000000a0)});
    list.items.push_back(DrawText{.rect = {500, 100, 600, 48},
                                  .text = "Welcome to the tables, good luck",
                                  .font = "dejavu",
                                  .size = 30,
                                  .clip = Rect{0, 100, 720, 48}});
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
