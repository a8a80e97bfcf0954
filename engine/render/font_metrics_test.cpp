#include "engine/render/font_metrics.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

const std::string kBurmese = "\xe1\x80\x99\xe1\x80\x84\xe1\x80\xb9\xe1\x80\x82\xe1\x80\x9c\xe1\x80\xac";

TEST(TtfFontMetrics, MeasuresWithoutAWindow) {
    TtfFontMetrics metrics;
    const float one = metrics.MeasureWidth("Coin", "dejavu", 24);
    EXPECT_GT(one, 20);
    EXPECT_NEAR(metrics.MeasureWidth("Coin", "dejavu", 48), 2 * one, 3);  // scales with the size
    EXPECT_GT(metrics.MeasureWidth("Coin", "dejavu-bold", 24), one);
    EXPECT_FLOAT_EQ(metrics.MeasureWidth("", "dejavu", 24), 0);
    // A multi-line text is as wide as its widest line.
    EXPECT_FLOAT_EQ(metrics.MeasureWidth("ab\nCoin\nc", "dejavu", 24), one);
    const float line = metrics.LineHeight("dejavu", 24);
    EXPECT_GE(line, 24);
    EXPECT_LE(line, 36);
}

TEST(TtfFontMetrics, CachedWidthsKeepTextsFontsAndSizesApart) {
    TtfFontMetrics metrics;
    const float a24 = metrics.MeasureWidth("ab", "dejavu", 24);
    const float abc24 = metrics.MeasureWidth("abc", "dejavu", 24);
    const float a48 = metrics.MeasureWidth("ab", "dejavu", 48);
    const float bold = metrics.MeasureWidth("ab", "dejavu-bold", 24);
    EXPECT_LT(a24, abc24);
    EXPECT_LT(a24, a48);
    EXPECT_NE(a24, bold);
    EXPECT_FLOAT_EQ(metrics.MeasureWidth("ab", "dejavu", 24), a24);
    metrics.ClearCache();
    EXPECT_FLOAT_EQ(metrics.MeasureWidth("ab", "dejavu", 24), a24);
}

TEST(TtfFontMetrics, BurmeseInALatinFontIsMeasuredWithZawgyi) {
    TtfFontMetrics metrics;
    const float zawgyi = metrics.MeasureWidth(kBurmese, "zawgyi", 24);
    EXPECT_GT(zawgyi, 20);
    EXPECT_FLOAT_EQ(metrics.MeasureWidth(kBurmese, "dejavu", 24), zawgyi);
    EXPECT_FLOAT_EQ(metrics.MeasureWidth(kBurmese, "unknown-font", 24), zawgyi);
    EXPECT_GT(metrics.MeasureWidth(kBurmese, "pyidaungsu", 24), 0);
}

}  // namespace
}  // namespace engine
