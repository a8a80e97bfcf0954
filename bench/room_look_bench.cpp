// Reading a full table's "look" payload (8 gamers, each with three cards, hand info and a result)
// into RoomLook with the lenient reader, as the table does on entering and on resuming.
#include <benchmark/benchmark.h>

#include <string>

#include "core/json_parser.h"
#include "core/table_records.h"

namespace {

// The counts in the closing literal (seats_count, seats_taken, gamers_count) are fixed at 8 and
// must change together with the loop bound.
std::string LookPayload() {
    static const char* kSuits[] = {"clubs", "diamonds", "hearts", "spades"};
    std::string gamers;
    std::string seats;
    for (int i = 0; i < 8; ++i) {
        std::string uid = "player" + std::to_string(i);
        std::string cards;
        for (int c = 0; c < 3; ++c) {
            // Ranks run from 2 to 14, and those above 10 are worth 0. For player3 the ranks are
            // 11, 12 and 13, all worth 0, in spades, clubs and diamonds; the ids are 9, 10 and 11.
            int rank = 2 + (i * 3 + c) % 13;
            cards += std::string(c ? "," : "") + R"({"id":)" + std::to_string(i * 3 + c) + R"(,"suit_text":")" +
                     kSuits[(i + c) % 4] + R"(","number_rank":)" + std::to_string(rank) +
                     R"(,"number_value":)" + std::to_string(rank > 10 ? 0 : rank) + "}";
        }
        // The hand info and result are the same for each gamer and are not worked out from the
        // cards, so they need not agree with them. The bet is a quoted number while the coins are
        // a bare one, so the reader meets both forms. Only gamer 0 is the banker, matching
        // "banker":"player0" below.
        gamers += std::string(i ? "," : "") + R"({"uid":")" + uid + R"(","name":"ကိုကို )" + std::to_string(i) +
                  R"(","avatar":")" + std::to_string(i % 12) + R"(","is_ingame":true,"coins":)" +
                  std::to_string(100000 + i * 12345) + R"(,"is_banker":)" + (i == 0 ? "true" : "false") +
                  R"(,"bet_amount":"5000","cards":[)" + cards +
                  R"(],"card_info":{"count":3,"total_number_value":7,"factor":2},"result":{"winner":true,"factor":2,"total_amount":10000}})";
        seats += std::string(i ? "," : "") + "\"" + uid + "\"";
    }
    return R"({"uid":"player3","e":"look","args":{"id":311,"match_id":"m-77","type":"shan5000","name":"Shan 5000",)"
           R"("casino":1,"options":{"max_seats":8,"deal_countdown":6,"ante":5000,"rake_percent":2.5},)"
           R"("seats_count":8,"seats_taken":8,"gamers_count":8,"gamers2":[)" +
           gamers + R"(],"seats":[)" + seats + R"(],"banker":"player0","pot":250000,"tein_count":3,"state":"deal"}})";
}

// The payload is built once, outside the timing. Each pass parses into a new RoomLook and also
// destroys it, so freeing its memory is part of the measured time.
void BM_ReadRoomLook(benchmark::State& state) {
    const std::string payload = LookPayload();
    for (auto _ : state) {
        auto look = game::JsonParser::ParseObject<game::RoomLook>(payload);
        benchmark::DoNotOptimize(look);
    }
    // Total bytes over all iterations, from which the library reports throughput. The size counts
    // UTF-8 bytes, so the Burmese names weigh more than their number of characters.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(payload.size()));
    state.counters["payload_bytes"] = double(payload.size());
}
BENCHMARK(BM_ReadRoomLook)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
