#include "engine/render/window_renderer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace engine {
namespace {

// Runs on SDL's offscreen video driver: a real window object, no display, never a real window.
void UseOffscreenSoftwareWindow() {
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    // Letterboxing is the window's arithmetic, not the GPU's: software drawing into a plain window
    // surface keeps the test off the machine's GL driver, whose allocations the leak checker loses
    // when SDL unloads the driver.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

TEST(WindowRenderer, LetterboxesIntoTheWindowAndRecordsTheViewport) {
    UseOffscreenSoftwareWindow();
    Viewport viewport;
    auto window = WindowRenderer::Create({.title = "test", .designSize = {720, 1280}, .vsync = false}, viewport);
    ASSERT_NE(window, nullptr);
    DrawList list{.designSize = {720, 1280}};
    list.items.push_back(DrawImage{
        .rect = {0, 0, 100, 100},
        .sprite = std::make_shared<Sprite>(Sprite{.name = "px", .width = 1, .height = 1, .pixels = {0xffffffff}})});
    window->Render(list);
    EXPECT_EQ(window->Stats().spriteTextures, 1u);
    EXPECT_EQ(viewport.designSize, (Vec2{720, 1280}));
    EXPECT_NEAR(viewport.area.w / viewport.area.h, 720.0 / 1280.0, 0.01);
    // A landscape list in the portrait window: the picture is letterboxed, not stretched.
    list.designSize = {1280, 720};
    window->Render(list);
    EXPECT_NEAR(viewport.area.w / viewport.area.h, 1280.0 / 720.0, 0.01);
    EXPECT_GT(viewport.area.y, 0);
    window->FitDesign({1280, 720});
    window->Render(list);
    EXPECT_NEAR(viewport.area.x, 0, 1);
    EXPECT_NEAR(viewport.area.y, 0, 1);
}

TEST(WindowRenderer, PresentsOnlyWhatChangedAndRepaintsWhenExposedOrResized) {
    UseOffscreenSoftwareWindow();
    Viewport viewport;
    auto window = WindowRenderer::Create({.title = "test", .designSize = {720, 1280}, .vsync = false}, viewport);
    ASSERT_NE(window, nullptr);
    DrawList list{.designSize = {720, 1280}};
    list.items.push_back(DrawText{.rect = {0, 0, 300, 40}, .text = "idle", .font = "dejavu"});
    for (int i = 0; i < 5; ++i) window->Render(list);
    EXPECT_EQ(window->Stats().presents, 1u);
    std::get<DrawText>(list.items[0]).text = "changed";
    window->Render(list);
    window->Render(list);
    EXPECT_EQ(window->Stats().presents, 2u);
    window->Invalidate();  // exposed
    window->Render(list);
    EXPECT_EQ(window->Stats().presents, 3u);
    window->FitDesign({1280, 720});  // another size: the picture must be drawn for it
    window->Render(list);
    EXPECT_EQ(window->Stats().presents, 4u);
    // The viewport follows the window even on frames that are not presented.
    list.designSize = {1280, 720};
    window->Render(list);
    EXPECT_NEAR(viewport.area.w / viewport.area.h, 1280.0 / 720.0, 0.01);
}

// A picture made by code is held once: its texture. The pixels come back for a screenshot.
TEST(WindowRenderer, APictureMadeByCodeGivesUpItsPixelsOnceUploaded) {
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    Viewport viewport;
    auto window = WindowRenderer::Create({.title = "test", .designSize = {720, 1280}, .vsync = false}, viewport);
    ASSERT_NE(window, nullptr);
    int made = 0;
    auto lazy = std::make_shared<Sprite>(Sprite{.name = "lazy", .width = 2, .height = 1});
    lazy->draw = [&made] {
        ++made;
        return std::vector<uint32_t>{0xff0000ff, 0xff0000ff};
    };
    auto whole = std::make_shared<Sprite>(Sprite{.name = "px", .width = 1, .height = 1, .pixels = {0xffffffff}});
    DrawList list{.designSize = {720, 1280}};
    list.items.push_back(DrawImage{.rect = {0, 0, 100, 100}, .sprite = lazy});
    list.items.push_back(DrawImage{.rect = {0, 200, 100, 100}, .sprite = whole});
    window->Render(list);
    window->Render(list);
    EXPECT_EQ(window->Stats().spriteTextures, 2u);
    EXPECT_EQ(made, 1) << "uploaded once";
    EXPECT_TRUE(lazy->pixels.empty()) << "the texture holds the picture";
    EXPECT_EQ(whole->pixels.size(), 1u) << "a sprite made whole keeps its pixels";
    const std::string file = ::testing::TempDir() + "window_release.png";
    EXPECT_TRUE(window->SavePng(list, file));
    EXPECT_EQ(made, 2) << "the screenshot made them again";
    std::remove(file.c_str());
}

// SDL's software renderer draws into the window's surface, which keeps its picture: a change
// redraws its box only; a picture lost (exposed) or another size is drawn whole.
TEST(WindowRenderer, InSoftwareOnlyWhatChangedIsRedrawnIntoTheWindowSurface) {
    UseOffscreenSoftwareWindow();
    Viewport viewport;
    auto window = WindowRenderer::Create({.title = "test", .designSize = {720, 1280}, .vsync = false}, viewport);
    ASSERT_NE(window, nullptr);
    DrawList list{.designSize = {720, 1280}};
    list.items.push_back(DrawImage{.rect = {0, 0, 720, 1280}, .color = Color::Rgba(0x204060ff)});
    list.items.push_back(DrawText{.rect = {40, 600, 300, 40}, .text = "1,000", .font = "dejavu"});
    window->Render(list);
    const uint64_t whole = window->Stats().pixelsDrawn;
    std::get<DrawText>(list.items[1]).text = "2,000";  // a counting label
    window->Render(list);
    EXPECT_EQ(window->Stats().presents, 2u);
    EXPECT_EQ(window->Stats().regionRedraws, 1u);
    const uint64_t label = window->Stats().pixelsDrawn - whole;
    EXPECT_GT(label, 0u);
    EXPECT_LT(label * 50, whole) << "the label's box, not the window";
    window->Invalidate();
    std::get<DrawText>(list.items[1]).text = "3,000";
    window->Render(list);
    EXPECT_EQ(window->Stats().regionRedraws, 1u) << "exposed: drawn whole";
    window->FitDesign({1280, 720});
    list.designSize = {1280, 720};
    window->Render(list);
    EXPECT_EQ(window->Stats().presents, 4u);
    EXPECT_EQ(window->Stats().regionRedraws, 1u) << "resized: drawn whole";
    std::get<DrawImage>(list.items[0]).alpha = 0.5f;  // the backdrop faded: most of the window
    window->Render(list);
    EXPECT_EQ(window->Stats().regionRedraws, 1u);
}

SpritePtr Tiles(uint32_t light) {
    Sprite s{.name = "tiles", .width = 8, .height = 8};
    for (int i = 0; i < 64; ++i) s.pixels.push_back((i + i / 8) % 2 ? light : 0x2040c0c0u);
    return std::make_shared<Sprite>(std::move(s));
}

// A window that redraws only the damage, frame after frame, keeps the picture a window given only
// the last list draws: through moves, fades, texts, nodes shown and hidden, a scene change and a
// resize (the window is letterboxed, so scaled pictures are cut by its bars).
void ExpectKeptPicturesEqualWholeDraws() {
    Viewport viewport, otherViewport;
    // Every move presented at once, however long a step takes: the policy's clock is real time.
    auto window = WindowRenderer::Create(
        {.title = "test", .designSize = {720, 1280}, .vsync = false, .present = {.slowSpeed = 0}}, viewport);
    ASSERT_NE(window, nullptr);
    const SpritePtr tiles = Tiles(0xff8000ffu), face = Tiles(0x30c030ffu);
    DrawList list{.designSize = {720, 1280}, .clearColor = Color::Rgba(0x101820ff)};
    list.items = {
        DrawImage{.rect = {0, 0, 720, 1280}, .sprite = tiles, .alpha = 0.8f},
        DrawImage{.rect = {300, 500, 120, 120},
                  .sprite = tiles,
                  .filled = true,
                  .fillMethod = FillMethod::Radial360,
                  .fillAmount = 0.7f},
        DrawText{.rect = {40, 700, 200, 40}, .text = "12,000", .font = "dejavu", .size = 28},
        DrawImage{.rect = {420, 820, 70, 100}, .sprite = tiles},
        DrawText{.rect = {500, 100, 600, 48},
                 .text = "Welcome",
                 .font = "dejavu",
                 .size = 30,
                 .clip = Rect{0, 100, 720, 48}},
    };
    struct Step {
        const char* what;
        std::function<void(DrawList&)> change;
    };
    const Step steps[] = {
        {"the notice scrolled", [](DrawList& l) { std::get<DrawText>(l.items[4]).rect.x -= 7.3f; }},
        {"the card flew", [](DrawList& l) { std::get<DrawImage>(l.items[3]).rect.y -= 61.4f; }},
        {"the card's face was turned up", [&](DrawList& l) { std::get<DrawImage>(l.items[3]).sprite = face; }},
        {"the ring ran down", [](DrawList& l) { std::get<DrawImage>(l.items[1]).fillAmount = 0.4f; }},
        {"the label counted", [](DrawList& l) { std::get<DrawText>(l.items[2]).text = "1,312,000"; }},
        {"a chip was shown",
         [](DrawList& l) {
             l.items.insert(l.items.begin() + 3,
                            DrawImage{.rect = {200, 900, 50, 50}, .color = Color::Rgba(0xffd000ff), .alpha = 0.6f});
         }},
        {"the chip faded", [](DrawList& l) { std::get<DrawImage>(l.items[3]).alpha = 0.3f; }},
        {"the label was hidden", [](DrawList& l) { l.items.erase(l.items.begin() + 2); }},
        {"the window turned",
         [&](DrawList& l) {
             window->FitDesign({1280, 720});
             l.designSize = {1280, 720};
         }},
        {"the card flew on the turned window", [](DrawList& l) { std::get<DrawImage>(l.items[3]).rect.x += 333; }},
        {"another scene",
         [](DrawList& l) {
             l.items.assign(1, DrawImage{.rect = {100, 100, 200, 200}, .color = Color::Rgba(0x00ff00ff)});
         }},
    };
    window->Render(list);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(list);
        window->Render(list);
        std::vector<uint32_t> kept, whole;
        int w = 0, h = 0, ow = 0, oh = 0;
        ASSERT_TRUE(window->ReadPicture(kept, &w, &h));
        auto other =
            WindowRenderer::Create({.title = "test", .designSize = list.designSize, .vsync = false}, otherViewport);
        ASSERT_NE(other, nullptr);
        if (list.designSize.x > list.designSize.y) other->FitDesign(list.designSize);
        other->Render(list);
        ASSERT_TRUE(other->ReadPicture(whole, &ow, &oh));
        ASSERT_EQ(w, ow);
        ASSERT_EQ(h, oh);
        std::size_t differ = 0;
        for (std::size_t i = 0; i < kept.size(); ++i) differ += kept[i] != whole[i];
        EXPECT_EQ(differ, 0u) << "pixels of a stale picture at " << w << "x" << h;
    }
    EXPECT_GT(window->Stats().regionRedraws, 5u) << "most presents redrew only the damage";
}

TEST(WindowRenderer, InSoftwareTheKeptPictureIsWhatAWholeDrawGives) {
    UseOffscreenSoftwareWindow();
    ExpectKeptPicturesEqualWholeDraws();
}

#if !defined(__SANITIZE_ADDRESS__)
TEST(WindowRenderer, OnAGpuTheKeptPictureIsWhatAWholeDrawGives) {
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    ExpectKeptPicturesEqualWholeDraws();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
}

// On a GPU renderer the window keeps its picture and redraws only what changed. OpenGL on the
// offscreen driver; not under sanitizers, whose leak checker loses the GL driver's allocations.
TEST(WindowRenderer, OnAGpuOnlyWhatChangedIsRedrawn) {
    ASSERT_EQ(setenv("SDL_VIDEODRIVER", "offscreen", 1), 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "1");
    Viewport viewport;
    auto window = WindowRenderer::Create({.title = "test", .designSize = {720, 1280}, .vsync = false}, viewport);
    ASSERT_NE(window, nullptr);
    DrawList list{.designSize = {720, 1280}};
    list.items.push_back(DrawImage{.rect = {0, 0, 720, 1280}, .color = Color::Rgba(0x204060ff)});
    list.items.push_back(
        DrawText{.rect = {0, 100, 900, 40}, .text = "notice", .font = "dejavu", .clip = Rect{0, 100, 720, 40}});
    window->Render(list);
    auto& notice = std::get<DrawText>(list.items[1]);
    notice.rect.x -= 200;  // fast enough to be presented at once
    window->Render(list);
    EXPECT_EQ(window->Stats().presents, 2u);
    EXPECT_EQ(window->Stats().regionRedraws, 1u);
    notice.text = "another notice";  // its box, as rendered, old and new
    window->Render(list);
    EXPECT_EQ(window->Stats().regionRedraws, 2u);
    window->Invalidate();
    notice.rect.x -= 200;  // a move, but the picture was lost
    window->Render(list);
    EXPECT_EQ(window->Stats().presents, 4u);
    EXPECT_EQ(window->Stats().regionRedraws, 2u);
    window.reset();
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
}
#endif

}  // namespace
}  // namespace engine
