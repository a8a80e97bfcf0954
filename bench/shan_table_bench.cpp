// One frame of a full Shan table during the deal: eight seats, the card in flight, chip stacks
// flying and every seat's coin and bet labels counting. Update plus layout (the draw list) must
// stay within 300 microseconds. A new round is dealt (outside the timing) whenever the last one
// has finished, so every measured frame is a frame of dealing.
#include "bench/banker_table_bench.h"
#include "tables/common/catch_panel.h"
#include "tables/common/table_test_rooms.h"
#include "tables/shan/shan_test_support.h"

namespace {

using namespace game::testing;

std::string DealPush(const std::vector<TestGamer>& gamers) {
    std::string info;
    for (std::size_t i = 0; i < gamers.size(); ++i) {
        std::string cards =
            "[" + CardJson("hearts", int(i) + 1, int(i) + 1) + "," + CardJson("spades", 13 - int(i), 0) + "]";
        info += (info.empty() ? "" : ",") + std::string("{\"uid\":\"") + gamers[i].uid + "\",\"cards\":" + cards +
                ",\"card_info\":" + InfoJson(2, int(i) + 1, 1, false) + "}";
    }
    return Notify("deal_cards", "{\"info\":[" + info + "]}");
}

void BM_ShanTableFrameDuringDeal(benchmark::State& state) {
    bench::RunFramesDuringDeal<ShanTable>(state, DealPush, 2);
}
BENCHMARK(BM_ShanTableFrameDuringDeal)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
