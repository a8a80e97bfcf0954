// What the always-on session recording costs the client per inbound event: one "notify" of a
// round (a "deal_cards" of 2 kB, a full table's "look" of 6 kB) recorded into the five-minute
// buffer, masked, as the recording connection does before the game's handlers run.
#include <benchmark/benchmark.h>

#include <string>

#include "core/session_recorder.h"

namespace {

std::string Payload(std::size_t bytes) {
    std::string p = R"({"uid":"demo01","e":"deal_cards","args":{"info":[)";
    for (int i = 0; p.size() < bytes; ++i)
        p += std::string(i ? "," : "") + R"({"uid":"bot)" + std::to_string(i) +
             R"(","cards":[{"id":12,"suit_text":"hearts","number_rank":12},{"id":3,"suit_text":"spades","number_rank":3}],"card_info":{"count":2,"total_number_value":5}})";
    return p + "]}}";
}

void RecordOneNotify(benchmark::State& state) {
    double now = 0;
    game::record::SessionRecorder recorder({.now = [&] { return now; }, .inFrame = [] { return true; }});
    const game::SocketArgs args{Payload(std::size_t(state.range(0)))};
    for (auto _ : state) {
        now += 0.05;  // twenty events a second: the buffer fills and is cut as in a long session
        recorder.Socket("notify", args);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(RecordOneNotify)->Arg(2000)->Arg(6000);

}  // namespace

BENCHMARK_MAIN();
