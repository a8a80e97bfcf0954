// A full portrait screen drawn offscreen by the software renderer: 300 images (64x64 sprites and
// flat colours, some rotated, some faded) and 100 texts (Burmese Zawgyi and Latin, cached after
// the first frame). Also the cost of measuring one 20-character text with SDL2_ttf.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "engine/render/font_metrics.h"
#include "engine/render/offscreen_renderer.h"

namespace {

using namespace engine;

const char* const kBurmese =
    "\xe1\x80\x99\xe1\x80\x84\xe1\x80\xb9\xe1\x80\x82\xe1\x80\x9c\xe1\x80\xac\xe1\x80\x95\xe1\x80\xab";

std::vector<SpritePtr> MakeSprites(int count) {
    std::vector<SpritePtr> sprites;
    for (int i = 0; i < count; ++i) {
        auto s = std::make_shared<Sprite>();
        s->name = "card" + std::to_string(i);
        s->width = s->height = 64;
        s->pixels.resize(64 * 64);
        for (int y = 0; y < 64; ++y) {
            for (int x = 0; x < 64; ++x) {
                uint8_t a = (x < 2 || y < 2 || x > 61 || y > 61) ? 0 : 255;  // soft edge: real blending
                s->pixels[y * 64 + x] = uint32_t(40 * i) << 24 | uint32_t(x * 4) << 16 | uint32_t(y * 4) << 8 | a;
            }
        }
        sprites.push_back(std::move(s));
    }
    return sprites;
}

DrawList MakeScreen(const std::vector<SpritePtr>& sprites) {
    DrawList list{.designSize = {720, 1280}, .clearColor = {16, 64, 16, 255}};
    for (int i = 0; i < 300; ++i) {
        DrawImage image;
        image.rect = {float((i * 37) % 656), float((i * 53) % 1216), 64, 64};
        if (i % 3 != 0) image.sprite = sprites[std::size_t(i) % sprites.size()];
        image.color = i % 3 == 0 ? Color{uint8_t(i), 80, 160, 255} : Color{255, 255, 255, 255};
        if (i % 5 == 0) image.rotationDeg = float(i % 360);
        if (i % 4 == 0) image.alpha = 0.6f;
        list.items.push_back(image);
    }
    for (int i = 0; i < 100; ++i) {
        DrawText text;
        text.rect = {float((i * 71) % 520), float((i * 97) % 1240), 200, 40};
        const bool burmese = i % 2 == 0;
        text.text = burmese ? kBurmese : "Coins " + std::to_string(1000 * i);
        text.font = burmese ? "zawgyi" : "dejavu";
        text.size = 20 + i % 3 * 4;
        text.hAlign = HAlign::Center;
        list.items.push_back(text);
    }
    return list;
}

void BM_RenderFullScreenOffscreen(benchmark::State& state) {
    auto sprites = MakeSprites(16);
    DrawList list = MakeScreen(sprites);
    OffscreenRenderer renderer;
    renderer.Render(list);  // uploads sprites and fills the text cache
    for (auto _ : state) renderer.Render(list);
    auto stats = renderer.Stats();
    state.counters["textures"] = double(stats.spriteTextures + stats.textTextures);
    state.counters["textMisses"] = double(stats.textMisses);
}
BENCHMARK(BM_RenderFullScreenOffscreen)->Unit(benchmark::kMillisecond);

// 20 code points each; a new text each time (uncached), then the same text again (cached).
void BM_MeasureText20(benchmark::State& state) {
    TtfFontMetrics metrics;
    const bool burmese = state.range(0) != 0;
    const bool cached = state.range(1) != 0;
    // Eight Burmese code points of three bytes, then four more: 20 in all.
    const std::string base =
        burmese ? std::string(kBurmese) + kBurmese + std::string(kBurmese, 12) : "Welcome to the lobby";
    const std::string font = burmese ? "zawgyi" : "dejavu";
    metrics.MeasureWidth(base, font, 24);  // opens the font
    for (auto _ : state) {
        if (!cached) metrics.ClearCache();
        benchmark::DoNotOptimize(metrics.MeasureWidth(base, font, 24));
    }
}
BENCHMARK(BM_MeasureText20)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"burmese", "cached"})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
