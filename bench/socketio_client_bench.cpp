// Benchmarks of our Socket.IO client.
//   socketio_client_bench --url URL --ca ca.pem --events N --rtt M
//       against bench/socketio_sender.mjs: N pushed "notify" events, each dispatched as the game
//       dispatches them (game::NotifyRouter: the payload parsed once, its "e" read, the handler of
//       that name run with the table's record read from the parse), then M "rpc" round trips; prints one JSON line.
//       `--dispatch simdjson` reads "e" with a reused simdjson parser instead (lighter than the game;
//       earlier figures); `--dispatch tree` hands the handler the parse as a JsonValue tree;
//       `--dispatch e` reads only "e" from the parse the socket's check made (the socket layer alone).
//       Prints events/s and the CPU time (user and system) an event took, from the start request
//       to the last event; both phases block in Manager::Wait() while nothing has come.
//   socketio_client_bench [Google Benchmark flags]
//       decoder micro-benchmarks, no network.
// bench/socketio_bench.sh runs the first form for our client and the official node client.
#include <sys/resource.h>

#include <benchmark/benchmark.h>
#include <simdjson.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/notify_router.h"
#include "net/socketio/manager.h"
#include "net/socketio/packets.h"

namespace {

using namespace net::socketio;

double Now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// User and system time of this process.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

std::string TableFrame() {
    std::string seats;
    for (int s = 0; s < 8; ++s) {
        if (s) seats += ",";
        seats +=
            R"({"seat":)" + std::to_string(s) + R"(,"uid":"10)" + std::to_string(s) + "2" + std::to_string(s) +
            R"(7","nickname":"player_name","coins":1250000,"bet":5000,"cards":[{"suit":1,"rank":3},{"suit":2,"rank":9}],"avatar":"ProfilePic/3","status":"playing"})";
    }
    return R"(2["notify",{"uid":"1002007","e":"look","args":{"room_id":"88231","room_type":"shan10000","seats":[)" +
           seats + "]}}]";
}

void BM_DecodeNotifyEvent(benchmark::State& state) {
    std::string frame = TableFrame();
    SocketPacket packet;
    std::string error;
    for (auto _ : state) {
        bool ok = DecodeSocketPacket(frame, packet, error);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * frame.size()));
}
BENCHMARK(BM_DecodeNotifyEvent);

std::string TablePayload() {
    SocketPacket packet;
    std::string error;
    DecodeSocketPacket(TableFrame(), packet, error);
    return packet.args.at(0);
}

// The table snapshot as a game handler reads it (every member of the payload, typed).
struct BenchCard {
    int32_t suit = 0, rank = 0;
    static constexpr auto JsonFields() {
        return net::json::Fields(net::json::Field("suit", &BenchCard::suit),
                                 net::json::Field("rank", &BenchCard::rank));
    }
};
struct BenchSeat {
    int32_t seat = 0;
    std::string uid, nickname, avatar, status;
    int64_t coins = 0, bet = 0;
    std::vector<BenchCard> cards;
    static constexpr auto JsonFields() {
        using net::json::Field;
        return net::json::Fields(Field("seat", &BenchSeat::seat), Field("uid", &BenchSeat::uid),
                                 Field("nickname", &BenchSeat::nickname), Field("coins", &BenchSeat::coins),
                                 Field("bet", &BenchSeat::bet), Field("cards", &BenchSeat::cards),
                                 Field("avatar", &BenchSeat::avatar), Field("status", &BenchSeat::status));
    }
};
struct BenchLookArgs {
    std::string room_id, room_type;
    std::vector<BenchSeat> seats;
    static constexpr auto JsonFields() {
        using net::json::Field;
        return net::json::Fields(Field("room_id", &BenchLookArgs::room_id),
                                 Field("room_type", &BenchLookArgs::room_type), Field("seats", &BenchLookArgs::seats));
    }
};
struct BenchLook {
    std::string uid, e;
    BenchLookArgs args;
    static constexpr auto JsonFields() {
        using net::json::Field;
        return net::json::Fields(Field("uid", &BenchLook::uid), Field("e", &BenchLook::e),
                                 Field("args", &BenchLook::args));
    }
};

// The game's dispatch of that event's payload: one parse, "e" read, the handler run with its
// record read from the parse.
void BM_DispatchNotifyRecord(benchmark::State& state) {
    const std::string payload = TablePayload();
    game::NotifyRouter router;
    size_t seats = 0;
    router.On<BenchLook>("look", [&](const BenchLook& look) { seats += look.args.seats.size(); });
    for (auto _ : state) {
        bool ran = router.Dispatch(payload);
        benchmark::DoNotOptimize(ran);
    }
    if (seats != 8 * static_cast<size_t>(state.iterations())) state.SkipWithError("the record was not read");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_DispatchNotifyRecord);

// Only the record's reading, from a payload parsed once: what a typed handler adds to a parse.
void BM_ReadTableRecord(benchmark::State& state) {
    const std::string payload = TablePayload();
    net::json::JsonDocument doc;
    if (!doc.Parse(payload)) return state.SkipWithError("the payload did not parse");
    size_t seats = 0;
    for (auto _ : state) {
        BenchLook look;
        net::json::ReadFrom(doc.Root(), look);
        seats += look.args.seats.size();
        benchmark::DoNotOptimize(look);
    }
    if (seats != 8 * static_cast<size_t>(state.iterations())) state.SkipWithError("the record was not read");
}
BENCHMARK(BM_ReadTableRecord);

// The same with a handler that asks for the parse as a tree.
void BM_DispatchNotifyPayload(benchmark::State& state) {
    const std::string payload = TablePayload();
    game::NotifyRouter router;
    long looks = 0;
    router.HandleParsed("look", [&](const net::json::JsonValue&, const game::NotifyData&) { ++looks; });
    for (auto _ : state) {
        bool ran = router.Dispatch(payload);
        benchmark::DoNotOptimize(ran);
    }
    benchmark::DoNotOptimize(looks);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * payload.size()));
}
BENCHMARK(BM_DispatchNotifyPayload);

void BM_DecodeV3PollingPayload(benchmark::State& state) {
    std::vector<EnginePacket> packets(20, EnginePacket{EnginePacketType::Message, TableFrame()});
    std::string body = EncodePollingPayload(packets, EioVersion::V3);
    std::string error;
    for (auto _ : state) {
        bool ok = DecodePollingPayload(body, EioVersion::V3, packets, error);
        benchmark::DoNotOptimize(ok);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * body.size()));
}
BENCHMARK(BM_DecodeV3PollingPayload);

const char* Arg(int argc, char** argv, const char* name, const char* fallback) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], name) == 0) return argv[i + 1];
    return fallback;
}

int RunAgainstSender(int argc, char** argv) {
    const long events = std::atol(Arg(argc, argv, "--events", "200000"));
    const long rtt = std::atol(Arg(argc, argv, "--rtt", "10000"));
    Options options;
    options.transports = Transports::WebSocket;
    options.caFile = Arg(argc, argv, "--ca", "");
    options.reconnection = false;
    Manager manager(Arg(argc, argv, "--url", ""), options);
    std::string error;
    manager.OnError([&](const std::string& m) { error = m; });
    double deadline = Now() + 10;
    while (!manager.IsOpen() && error.empty() && Now() < deadline) manager.Pump();
    if (!manager.IsOpen()) {
        std::fprintf(stderr, "bench: no connection: %s\n", error.c_str());
        return 1;
    }

    long received = 0, looks = 0;
    simdjson::dom::parser parser;
    game::NotifyRouter router;
    const std::string_view dispatch = Arg(argc, argv, "--dispatch", "router");
    if (dispatch == "tree") {
        router.HandleParsed("look", [&](const net::json::JsonValue&, const game::NotifyData&) { ++looks; });
    } else {
        router.On<BenchLook>("look", [&](const BenchLook& look) { looks += look.args.seats.size() == 8; });
    }
    if (dispatch == "e") {
        // Nothing but "e", read from the parse the socket's check made: the socket layer's own cost.
        manager.On("notify", [&](const Arguments& args) {
            if (args.LastParsed()["e"].StringView() == "look") ++looks;
            ++received;
        });
    } else if (dispatch == "simdjson") {
        manager.On("notify", [&](const Arguments& args) {
            std::string_view e;
            simdjson::dom::element root;
            if (parser.parse(args[0]).get(root) == simdjson::SUCCESS && root["e"].get(e) == simdjson::SUCCESS &&
                e == "look")
                ++looks;
            ++received;
        });
    } else {
        manager.On("notify", [&](const Arguments& args) {
            router.Dispatch(args[0], args.LastParsed());
            ++received;
        });
    }
    // Both phases block in Wait() while nothing has come, as node's client and the sink block in
    // their event loops: the CPU counted is the work, not a spin on an empty socket.
    double start = Now();
    const double cpuAtStart = CpuSeconds();
    manager.Emit("start", {std::to_string(events)});
    while (received < events && manager.IsOpen() && Now() < start + 120) {
        manager.Wait(1.0);
        manager.Pump();
    }
    double seconds = Now() - start;
    const double cpuPerEvent = (CpuSeconds() - cpuAtStart) / static_cast<double>(std::max(received, 1L));

    std::vector<double> samples;
    samples.reserve(static_cast<size_t>(rtt));
    bool answered = false;
    manager.On("rpc_ret", [&](const Arguments&) { answered = true; });
    for (long i = 0; i < rtt; ++i) {
        answered = false;
        double t = Now();
        manager.Emit("rpc", {R"({"f":"look","seq":)" + std::to_string(i) + "}"});
        while (!answered && manager.IsOpen()) {
            manager.Wait(1.0);
            manager.Pump();
        }
        samples.push_back((Now() - t) * 1e6);
    }
    std::sort(samples.begin(), samples.end());
    auto pick = [&](double q) {
        return samples.empty() ? 0.0 : samples[std::min(samples.size() - 1, static_cast<size_t>(q * samples.size()))];
    };
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf(
        "{\"client\":\"ours\",\"events_per_s\":%.0f,\"cpu_us_per_event\":%.3f,\"looks\":%ld,\"rss_peak_kb\":%ld,"
        "\"rtt_p50_us\":%.0f,\"rtt_p99_us\":%.0f}\n",
        received / seconds, cpuPerEvent * 1e6, looks, usage.ru_maxrss, pick(0.5), pick(0.99));
    return received == events ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (std::strcmp(Arg(argc, argv, "--url", ""), "") != 0) return RunAgainstSender(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
