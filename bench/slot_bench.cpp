// The slot machine's evaluation: lines, wilds, scatters and the jackpot of one spin over random
// stops (the target is at least 5 million spins a second on one core), and a simulation of a few
// million paid spins through the same evaluation, whose return is reported beside the exact one.
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/time/random.h"
#include "slot/slot_data.h"
#include "slot/slot_rtp.h"

namespace {

using namespace game::slot;

const SlotData& Data() {
    static const SlotData data = [] {
        SlotDataResult r = LoadSlotDataFile(std::string(CLIENT_SOURCE_DIR) + "/assets/slot/slot_3x5.json");
        if (!r) throw std::runtime_error(r.error);
        return r.data;
    }();
    return data;
}

// Windows of random stops drawn beforehand, so the figure is the evaluation's alone.
const std::vector<Window>& RandomWindows() {
    static const std::vector<Window> windows = [] {
        engine::Random random(7);
        std::vector<Window> w(4096);
        for (Window& x : w) x = MakeWindow(Data(), DrawStops(Data(), random));
        return w;
    }();
    return windows;
}

void BM_SlotSpinEvaluation(benchmark::State& state) {
    Evaluator eval(Data());
    const std::vector<Window>& windows = RandomWindows();
    int64_t coins = 0;
    std::size_t i = 0;
    for (auto _ : state) {
        const Evaluator::Totals t = eval.Quick(windows[i++ & 4095], 20);
        coins += t.winCoins;
    }
    benchmark::DoNotOptimize(coins);
    state.counters["spins/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SlotSpinEvaluation);

// The full evaluation the scene uses (it keeps the winning lines for the win show).
void BM_SlotSpinEvaluationWithResult(benchmark::State& state) {
    Evaluator eval(Data());
    const std::vector<Window>& windows = RandomWindows();
    std::size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(eval.Evaluate(windows[i++ & 4095], 20));
    state.counters["spins/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SlotSpinEvaluationWithResult);

// Drawing the stops and reading the window, as a spin of the machine does before evaluating.
void BM_SlotDrawAndEvaluate(benchmark::State& state) {
    Evaluator eval(Data());
    engine::Random random(7);
    for (auto _ : state) benchmark::DoNotOptimize(eval.Quick(MakeWindow(Data(), DrawStops(Data(), random)), 20));
    state.counters["spins/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SlotDrawAndEvaluate);

// 3 million paid spins at the opening stake; the exact return (from the enumeration) is reported
// beside the simulated one and its standard error.
// Building the evaluator's line lookup when the scene opens: the shipped machine, and the same
// numbers with as many symbols as a data file may have (16, a lookup of 16^5 entries).
void BM_SlotEvaluatorBuild(benchmark::State& state) {
    SlotData data = Data();
    while (int(data.slotIcons.size()) < state.range(0))
        data.slotIcons.push_back({"extra" + std::to_string(data.slotIcons.size()), false});
    for (auto _ : state) {
        Evaluator eval(data);
        benchmark::DoNotOptimize(eval.LineEntry({0, 0, 0, 0, 0}));
    }
    state.counters["full_table"] = double(BuildPayTableFull(data).size());
}
BENCHMARK(BM_SlotEvaluatorBuild)->Arg(0)->Arg(kMaxSymbols)->Unit(benchmark::kMillisecond);

void BM_SlotSimulation(benchmark::State& state) {
    Evaluator eval(Data());
    const uint64_t spins = uint64_t(state.range(0));
    SimulatedFigures s;
    for (auto _ : state) s = Simulate(eval, 20, Data().defaultLineBet, spins, 20261225);
    static const ExactFigures exact = EnumerateStops(eval, 20);
    state.counters["rtp_simulated_%"] = 100 * s.returnToPlayer;
    state.counters["rtp_stderr_%"] = 100 * s.standardError;
    state.counters["rtp_exact_%"] = 100 * exact.Return(Data(), Data().defaultLineBet);
    state.counters["enumeration_s"] = exact.seconds;
    state.counters["sigmas_apart"] = (s.returnToPlayer - exact.Return(Data(), Data().defaultLineBet)) / s.standardError;
}
BENCHMARK(BM_SlotSimulation)->Arg(3'000'000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
