// One frame of a full BuGyi table during the deal: eight seats of five cards, the card in flight,
// chip stacks flying and every seat's coin and bet labels counting. Update plus layout (the draw
// list) must stay within 200 microseconds. A new round is dealt (outside the timing) whenever the
// five laps have finished, so every measured frame is a frame of dealing.
#include "bench/banker_table_bench.h"
#include "tables/bugyi/bugyi_test_support.h"
#include "tables/common/table_test_rooms.h"

namespace {

using namespace game::testing;

std::string DealPush(const std::vector<TestGamer>& gamers) {
    std::string info;
    for (std::size_t i = 0; i < gamers.size(); ++i) {
        std::string cards = "[";
        for (int c = 0; c < 5; ++c)
            cards += (c ? "," : "") +
                     CardJson(c % 2 ? "hearts" : "spades", 1 + (int(i) + c * 3) % 13, 1 + (int(i) + c) % 10);
        cards += "]";
        info += (info.empty() ? "" : ",") + std::string("{\"uid\":\"") + gamers[i].uid + "\",\"cards\":" + cards +
                R"(,"card_info":{"count":5,"total_number_value":4,"factor":1,"is_buu":true,"bugyi_rank":4})" + "}";
    }
    return Notify("deal_cards", "{\"info\":[" + info + "]}");
}

void BM_BuGyiTableFrameDuringDeal(benchmark::State& state) {
    bench::RunFramesDuringDeal<BuGyiTable>(state, DealPush, 5);
}
BENCHMARK(BM_BuGyiTableFrameDuringDeal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
