#include "slot/slot_rtp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "slot/slot_data.h"

namespace game::slot {
namespace {

SlotData Shipped() {
    SlotDataResult r = LoadSlotDataFile(std::string(CLIENT_SOURCE_DIR) + "/assets/slot/slot_3x5.json");
    EXPECT_TRUE(r) << r.error;
    return r.data;
}

// The return is the machine's promise: every stake it offers returns between 94% and 97% with
// free spins and jackpots counted, and the figures written in the data file's notes are the ones
// the enumeration finds.
TEST(SlotReturnTest, EveryStakeReturnsBetween94And97PercentExactlyAsTheDataFileSays) {
    const SlotData d = Shipped();
    Evaluator eval(d);
    const ExactFigures all = EnumerateStops(eval, int(d.lines.size()));
    const ExactFigures one = EnumerateStops(eval, 1);
    std::printf("enumerated %llu combinations in %.2f s and %.2f s\n", (unsigned long long)all.combinations,
                all.seconds, one.seconds);
    uint64_t expected = 1;
    for (const auto& strip : d.reels) expected *= strip.size();
    EXPECT_EQ(all.combinations, expected);
    for (const ExactFigures* f : {&all, &one}) {
        for (int32_t bet : d.lineBets) {
            const double rtp = f->Return(d, bet);
            EXPECT_GE(rtp, 0.94) << f->lines << " lines at " << bet;
            EXPECT_LE(rtp, 0.97) << f->lines << " lines at " << bet;
        }
    }
    // Every line has the same chances (each reel's rows are the same strip shifted), so the line
    // coins of all lines are exactly the count of lines times those of one.
    EXPECT_EQ(all.lineCoins, one.lineCoins * uint64_t(all.lines));
    EXPECT_EQ(all.freeSpins, one.freeSpins);

    auto Percent = [](double x) {
        char b[32];
        std::snprintf(b, sizeof b, "%.2f%%", 100 * x);
        return std::string(b);
    };
    std::string about;
    FILE* file = std::fopen((std::string(CLIENT_SOURCE_DIR) + "/assets/slot/slot_3x5.json").c_str(), "rb");
    ASSERT_NE(file, nullptr);
    char buf[4096];
    for (size_t n; (n = std::fread(buf, 1, sizeof buf, file)) > 0;) about.append(buf, n);
    std::fclose(file);
    for (const std::string& figure :
         {"return to player " + Percent(all.Return(d, d.defaultLineBet)), "hit rate " + Percent(all.HitRate()),
          "(" + Percent(one.HitRate()) + " at 1 line)",
          "free spins won on " + Percent(all.FreeSpinRate()).substr(0, 4)}) {
        EXPECT_NE(about.find(figure), std::string::npos) << "the data file's notes should say: " << figure;
    }
}

}  // namespace
}  // namespace game::slot
