// One frame of a full Tiger and Dragon table: ten seats, 200 chips in flight to the four areas,
// every seat's coin and bet labels counting. Update plus layout (the draw list) must stay within
// 200 microseconds. The chips are thrown again (outside the timing) before they land, so every
// measured frame has 200 in the air.
#include <benchmark/benchmark.h>

#include "engine/platform/log.h"
#include "tables/tiger_dragon/tg_test_support.h"

namespace {

using namespace game::testing;

void BM_TigerDragonFrameWith200ChipsInFlight(benchmark::State& state) {
    engine::log::SetConsoleEnabled(false);  // the table logs every push; the console is not what is measured
    TGTable t;
    std::vector<TestGamer> gamers{{.uid = "player", .coins = "500000"}};
    std::vector<std::string> seats{"player"};
    for (int i = 1; i < 10; ++i) {
        gamers.push_back({.uid = "bot" + std::to_string(i), .coins = "500000"});
        seats.push_back("bot" + std::to_string(i));
    }
    const std::string room = RoomArgs(gamers, seats);
    t.UseRoom(Notify("look", RoomArgs({gamers[0]}, {"player"}, "ready")));
    t.Enter();
    const char* sides[] = {"tiger", "dragon", "draw", "samesuit"};
    auto throwChips = [&] {
        t.Push(Notify("gameover", R"({"gamers_count":10})"));
        t.Push(Notify("gamestart", R"({"room":)" + room + R"(,"history":["tiger","dragon","draw"]})"));
        t.Push(Notify("state_countdown", R"({"state":"bet","sec":12})"));
        // 10 seats x 4 sides x 5 chips (10000 + 5000 + 2000 + 1000 + 500 + ... = 18500 splits in 5).
        for (const auto& g : gamers)
            for (const char* side : sides)
                t.Push(Notify("tigerdragonbet", R"({"uid":")" + g.uid + R"(","bet":18500,"type":")" + side + R"("})"));
    };
    throwChips();
    if (t.ChipsOnTable() != 200) state.SkipWithError("expected 200 chips in flight");
    int frames = 0;
    for (auto _ : state) {
        t.runtime.RunFrame();
        if (++frames % 20 == 0) {  // 20 frames of 1/60 s: the chips are still in the air
            state.PauseTiming();
            throwChips();
            t.runtime.RunFrame();  // the chips of the last round are destroyed
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TigerDragonFrameWith200ChipsInFlight)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
