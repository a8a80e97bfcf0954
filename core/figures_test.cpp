/*
 * Checks the reading of texts against a table of expected results, then the narrowing to 32 bits.
 * The functions under test keep no state, so neither test needs set-up or a given order.
 */
#include "core/figures.h"

#include <gtest/gtest.h>

#include <limits>

namespace game {
namespace {

TEST(FiguresTest, ServerTextsReadByOneRule) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
    const struct {
        const char* text;
        std::optional<int64_t> want;
    } cases[] = {
        {"12500", 12500},
        {" 300 ", 300},
        {"+7", 7},
        {"-250", -250},
        {"300.0", 300},
        {"-1.99", -1},
        {"0", 0},
        {"4294967296", 4294967296},             // beyond 32 bits: kept whole
        {"9223372036854775807", kMax},
        {"-9223372036854775808", kMin},
        {"99999999999999999999", kMax},         // saturated, not wrapped
        {"-99999999999999999999", kMin},
        {"", std::nullopt},
        {"-", std::nullopt},
        {"12abc", std::nullopt},
        {"1e5", std::nullopt},
        {"3.", std::nullopt},
        {".5", std::nullopt},
        {"1 000", std::nullopt},
    };
    // The text is streamed in quotes so that a failing row can be recognised, even a blank or
    // empty one.
    for (const auto& c : cases) EXPECT_EQ(ParseInteger(c.text), c.want) << '"' << c.text << '"';
}

TEST(FiguresTest, ThirtyTwoBitFiguresAreLimitedNotWrapped) {
    // Cutting 4294967296 to its low 32 bits would give 0, so this value tells limiting from
    // wrapping.
    EXPECT_EQ(ParseFigure("4294967296"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(ParseFigure("-3000000000"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(ParseFigure("2147483647"), 2147483647);
    EXPECT_EQ(ParseFigure("junk"), 0);
    EXPECT_EQ(ParseFigure("junk", -1), -1);
    // The product is formed in 64 bits as 6000000000; in 32 bits it would overflow before
    // ClampFigure saw it.
    EXPECT_EQ(ClampFigure(int64_t(2000000000) * 3), std::numeric_limits<int32_t>::max());
}

}  // namespace
}  // namespace game
