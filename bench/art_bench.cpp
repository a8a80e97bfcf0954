// The game's art: what start-up costs now that pictures wait for their first use, what drawing
// every picture would cost, and the first use of one picture drawn against one read back from
// the art cache (a later run).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <variant>

#include "core/resources/art.h"
#include "core/resources/game_resources.h"
#include "engine/paint/art_cache.h"

namespace {

namespace fs = std::filesystem;

// Every picture of a fresh holder, drawn or read now.
void TouchEveryPicture(const game::GameResources& resources) {
    for (const auto& [path, resource] : resources.Registry())
        if (const auto* sprite = std::get_if<engine::SpritePtr>(&resource))
            benchmark::DoNotOptimize((*sprite)->Pixels().data());
}

fs::path CacheDir() {
    return fs::temp_directory_path() / ("art_bench_" + std::to_string(::getpid()));
}

// What the start-up pays: the sounds, and a lazy sprite per picture.
void BM_PrepareGameResources(benchmark::State& state) {
    engine::paint::CloseArtCache();
    for (auto _ : state) {
        game::GameResources resources;
        benchmark::DoNotOptimize(resources.gameRes.cardSprites.data());
    }
}
BENCHMARK(BM_PrepareGameResources)->Unit(benchmark::kMillisecond);

// What drawing everything at start-up cost (and still costs a session that shows every picture).
void BM_DrawAllGameArt(benchmark::State& state) {
    engine::paint::CloseArtCache();
    for (auto _ : state) {
        game::GameResources resources;
        TouchEveryPicture(resources);
    }
}
BENCHMARK(BM_DrawAllGameArt)->Unit(benchmark::kMillisecond);

// The same read from the art cache that an earlier run filled.
void BM_ReadAllGameArtFromCache(benchmark::State& state) {
    const fs::path dir = CacheDir();
    engine::paint::OpenArtCache(dir, "bench");
    TouchEveryPicture(game::GameResources());
    for (auto _ : state) {
        game::GameResources resources;
        TouchEveryPicture(resources);
    }
    engine::paint::CloseArtCache();
    fs::remove_all(dir);
}
BENCHMARK(BM_ReadAllGameArtFromCache)->Unit(benchmark::kMillisecond);

// First use of one picture: drawn (arg 0) or read from the cache (arg 1). Faces, then a felt.
void FirstUse(benchmark::State& state, const char* path, int width, int height, std::function<engine::Sprite()> draw) {
    const fs::path dir = CacheDir();
    const bool cached = state.range(0) == 1;
    if (cached) {
        engine::paint::OpenArtCache(dir, "bench");
        engine::paint::DrawnOnFirstUse(path, width, height, draw)->Pixels();
    } else {
        engine::paint::CloseArtCache();
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::paint::DrawnOnFirstUse(path, width, height, draw)->Pixels().data());
    engine::paint::CloseArtCache();
    fs::remove_all(dir);
    state.SetLabel(cached ? "from the cache" : "drawn");
}

void BM_FirstUseOfACardFace(benchmark::State& state) {
    FirstUse(state, "Cards/26", game::art::kCardWidth, game::art::kCardHeight,
             [] { return engine::Sprite(*game::art::CardFace(26)); });
}
BENCHMARK(BM_FirstUseOfACardFace)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_FirstUseOfAFelt(benchmark::State& state) {
    FirstUse(state, "Tables/0", game::art::kFeltWidth, game::art::kFeltHeight,
             [] { return engine::Sprite(*game::art::Felt(0)); });
}
BENCHMARK(BM_FirstUseOfAFelt)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
