// Start-up art: everything GameResources draws and synthesises, and its costliest pieces alone.
#include <benchmark/benchmark.h>

#include "core/resources/art.h"
#include "core/resources/game_resources.h"

namespace {

void BM_DrawAllGameArt(benchmark::State& state) {
    for (auto _ : state) {
        game::GameResources resources;
        benchmark::DoNotOptimize(resources.gameRes.cardSprites.data());
    }
}
BENCHMARK(BM_DrawAllGameArt)->Unit(benchmark::kMillisecond);

void BM_DrawCardFace(benchmark::State& state) {
    int i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(game::art::CardFace(i++ % 52));
}
BENCHMARK(BM_DrawCardFace)->Unit(benchmark::kMicrosecond);

void BM_DrawFelts(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(game::art::Felts());
}
BENCHMARK(BM_DrawFelts)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
