/*
 * Checks the reading of slot data against one small valid JSON text and altered copies of it. With
 * swaps one piece of that text, so the outcome of a case can be traced to a single change. The
 * cases cover the ids given to names, the exact place named in a refusal, the emptied model after
 * it, and the size limits on both sides. The last two tests go through the file system, and the
 * shipped file is found through CLIENT_SOURCE_DIR, which the build has to define.
 */
#include "slot/slot_data.h"

#include <gtest/gtest.h>

namespace game::slot {
namespace {

// A small valid file; each case below breaks one thing in it.
constexpr const char* kValid = R"({
  "symbols": [{"name": "a", "useWildSubstitute": true}, {"name": "b", "useWildSubstitute": true},
              {"name": "w"}, {"name": "s"}],
  "rows": 3,
  "reels": [["a","b","w","s"], ["a","b","w","s"], ["a","b","w","s"], ["a","b","w","s"], ["a","b","w","s"]],
  "lines": [[1,1,1,1,1], [0,0,0,0,0]],
  "wild": "w", "scatter": "s", "useWild": true, "useScatter": true, "useWildInFirstPosition": false,
  "payTable": [{"line": ["a","a","a","*","*"], "pay": 5}, {"line": ["b","b","b","b","b"], "pay": 50, "freeSpins": 2}],
  "scatterPays": [{"count": 3, "pay": 0, "freeSpins": 10}],
  "jackpot": {"symbol": null, "mini": {"use": true, "count": 8, "start": 500}, "incType": "const", "incValue": 0},
  "lineBets": [10, 20], "defaultLineBet": 10, "defaultLines": 2, "maxAutoSpins": 50, "autoSpinCount": 10,
  "wheel": {"sectors": [100, 200], "periodSeconds": 86400}
})";

// Replaces the first occurrence only, and `from` must match the text to the space. If it is not
// found, the expectation prints it and replace then throws std::out_of_range, so an outdated case
// cannot pass unnoticed.
std::string With(const std::string& from, const std::string& to) {
    std::string s = kValid;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
}

TEST(SlotDataTest, AValidFileReadsIntoTheModel) {
    SlotDataResult r = ParseSlotData(kValid, "slot.json");
    // Must be an ASSERT: the lines below index vectors that are empty when the text is refused.
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.data.slotIcons.size(), 4u);
    EXPECT_EQ(r.data.reels[4], (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(r.data.payTable[0].line, (std::vector<int>{0, 0, 0, kAny, kAny}));
    EXPECT_EQ(r.data.payTable[1].freeSpins, 2);
    // Ids are positions in "symbols": a is 0, b is 1, w is 2 and s is 3.
    EXPECT_EQ(r.data.wild_id, 2);
    EXPECT_EQ(r.data.scatter_id, 3);
    EXPECT_EQ(r.data.jp_symbol_id, -1);
    EXPECT_TRUE(r.data.mini.use);
    // "mega" does not appear in the text, so this checks the default of an absent jackpot.
    EXPECT_FALSE(r.data.mega.use);
    EXPECT_EQ(r.data.wheelSectors, (std::vector<int32_t>{100, 200}));
}

TEST(SlotDataTest, EveryErrorRefusesTheFileWithAMessageNamingThePlace) {
    // In the first case the closing "]]" ties the match to the last four of the five strips. The
    // second of those is strip 2, which puts the bad name at /reels/2/1.
    const struct {
        std::string text;
        std::string error;
    } cases[] = {
        {With(R"(["a","b","w","s"], ["a","b","w","s"], ["a","b","w","s"], ["a","b","w","s"]])",
              R"(["a","b","w","s"], ["a","plum","w","s"], ["a","b","w","s"], ["a","b","w","s"]])"),
         R"(slot.json: /reels/2/1: unknown symbol "plum")"},
        {With(R"(["a","a","a","*","*"])", R"(["a","a","a","*","*","*"])"),
         "slot.json: /payTable/0/line: has 6 positions, the machine has 5 reels"},
        {With(R"("pay": 5})", R"("pay": -5})"), "slot.json: /payTable/0/pay: must not be negative"},
        {With(R"("freeSpins": 10})", R"("freeSpins": -1})"),
         "slot.json: /scatterPays/0/freeSpins: must not be negative"},
        {With("[0,0,0,0,0]", "[0,0,3,0,0]"), "slot.json: /lines/1/2: must be at most 2"},
        {With("[0,0,0,0,0]", "[0,0,0,0]"), "slot.json: /lines/1: expected one row per reel (5)"},
        {With(R"("wild": "w")", R"("wild": "joker")"), R"(slot.json: /wild: unknown symbol "joker")"},
        {With(R"({"name": "s"})", R"({"name": "a"})"), R"(slot.json: /symbols/3/name: symbol "a" named twice)"},
        {With(R"("defaultLineBet": 10)", R"("defaultLineBet": 15)"),
         "slot.json: /defaultLineBet: is not one of the line bets"},
        {With(R"("start": 500)", R"("start": "500")"), "slot.json: /jackpot/mini/start: expected a whole number"},
        {With(R"("pay": 5})", R"("pay": 5.5})"), "slot.json: /payTable/0/pay: expected a whole number"},
        {With(R"("wheel": {"sectors": [100, 200], )", R"("wheel": {"sectors": [], )"),
         "slot.json: /wheel/sectors: must not be empty"},
        {"[1, 2", "slot.json: not a JSON object"},
    };
    for (const auto& c : cases) {
        const SlotDataResult r = ParseSlotData(c.text, "slot.json");
        EXPECT_FALSE(r) << c.error;
        // Compares the beginning only, because the last case goes on with the JSON parser's own
        // message.
        EXPECT_EQ(r.error.substr(0, c.error.size()), c.error);
        EXPECT_TRUE(r.data.reels.empty()) << "a refused file leaves no half-read data";
    }
}

// The evaluator's line lookup holds one entry for every five symbols, each naming its pay-table
// entry in 16 bits: a file beyond either bound is refused (64 symbols built 2 GiB of lookup).
TEST(SlotDataTest, TheSymbolsAndThePayTableAreBoundedByWhatTheLookupHolds) {
    // Keeps the four original symbols in front, so the reels, the wild and the pay table still
    // resolve; the added ones are x4, x5 and so on, all distinct. The line break inside the raw
    // string has to match the one in kValid.
    auto symbols = [](int n) {
        std::string list = R"({"name": "a", "useWildSubstitute": true}, {"name": "b", "useWildSubstitute": true},
              {"name": "w"}, {"name": "s"})";
        for (int i = 4; i < n; ++i) list += R"(, {"name": "x)" + std::to_string(i) + R"("})";
        return With(R"({"name": "a", "useWildSubstitute": true}, {"name": "b", "useWildSubstitute": true},
              {"name": "w"}, {"name": "s"})",
                    list);
    };
    // The entries may be identical: repeated variants are dropped only within one entry, so the
    // counts of the entries simply add up.
    auto payTable = [](int entries) {
        std::string list;
        for (int i = 0; i < entries; ++i)
            list += std::string(i ? ", " : "") + R"({"line": ["a","a","a","a","a"], "pay": 5, "useWildInFirstPosition": true})";
        return With(R"({"line": ["a","a","a","*","*"], "pay": 5}, {"line": ["b","b","b","b","b"], "pay": 50, "freeSpins": 2})",
                    list);
    };
    EXPECT_TRUE(ParseSlotData(symbols(16), "slot.json")) << "16 symbols";
    const SlotDataResult many = ParseSlotData(symbols(64), "slot.json");
    EXPECT_EQ(many.error, "slot.json: /symbols: has 64 symbols, at most 16 (the line lookup holds every five of them)");
    // Each entry gives itself and 30 wild variants (the wild at one to four of its positions).
    EXPECT_TRUE(ParseSlotData(payTable(1057), "slot.json")) << "32767 entries";
    // 1057 entries make 1057 x 31 = 32767, exactly the limit; one more makes 32798.
    const SlotDataResult big = ParseSlotData(payTable(1058), "slot.json");
    EXPECT_EQ(big.error, "slot.json: /payTable: makes 32798 entries with its wild variants, at most 32767");
}

TEST(SlotDataTest, AMissingFileIsAnErrorNamingIt) {
    const SlotDataResult r = LoadSlotDataFile("/nonexistent/dir/slot_3x5.json");
    EXPECT_FALSE(r);
    // rfind with position 0 matches only at the start, so the path that follows the prefix is left
    // open.
    EXPECT_EQ(r.error.rfind("slot_3x5.json: cannot be read", 0), 0u) << r.error;
}

TEST(SlotDataTest, TheShippedFileReads) {
    SlotDataResult r = LoadSlotDataFile(std::string(CLIENT_SOURCE_DIR) + "/assets/slot/slot_3x5.json");
    ASSERT_TRUE(r) << r.error;
    EXPECT_EQ(r.data.reels.size(), 5u);
    // A lower bound, so lines can be added to the shipped file without touching this test.
    EXPECT_GE(r.data.lines.size(), 20u);
}

}  // namespace
}  // namespace game::slot
