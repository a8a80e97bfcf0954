/*
 * Checks measured widths and line heights against real fonts: how they grow with size and weight,
 * that cached answers never mix, which font Burmese text falls back to, and that a font folder
 * takes precedence. Most expectations compare two measurements instead of fixed numbers. The font
 * folder is a setting outside the metrics objects, so the test that changes it also has to put it
 * back.
 */
#include "engine/render/font_metrics.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "engine/render/internal/font_library.h"

namespace engine {
namespace {

const std::string kBurmese = "\xe1\x80\x99\xe1\x80\x84\xe1\x80\xb9\xe1\x80\x82\xe1\x80\x9c\xe1\x80\xac";

TEST(TtfFontMetrics, MeasuresWithoutAWindow) {
    TtfFontMetrics metrics;
    const float one = metrics.MeasureWidth("Coin", "dejavu", 24);
    EXPECT_GT(one, 20);
    // SDL_ttf reports whole pixels, so double the size gives only nearly double the width; 3
    // pixels of slack cover the rounding.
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
    // Four widths are cached by now; a key that left out the text, the font or the size would have
    // returned a neighbour's. After ClearCache the same width must come from a fresh measurement.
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

TEST(TtfFontMetrics, AFileInTheFontDirectoryIsUsedBeforeTheSystemsCopy) {
    namespace fs = std::filesystem;
    // The process id keeps test runs going on at the same time out of each other's folder.
    const fs::path dir = fs::temp_directory_path() / ("font_dir_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The folder's "DejaVuSans.ttf" is the bold face, so where the regular face came from shows.
    const std::string regularFile = render_internal::FontLibrary::PathOf("dejavu");
    fs::copy_file(render_internal::FontLibrary::PathOf("dejavu-bold"), dir / fs::path(regularFile).filename(),
                  fs::copy_options::overwrite_existing);
    float regular = 0, bold = 0, fromDir = 0, boldFromSystem = 0;
    {
        TtfFontMetrics metrics;
        regular = metrics.MeasureWidth("Welcome home", "dejavu", 24);
        bold = metrics.MeasureWidth("Welcome home", "dejavu-bold", 24);
    }
    SetFontDirectory(dir.string());
    {
        // A new object is needed here: the earlier one would answer from its cached widths and not
        // show the change of folder.
        TtfFontMetrics metrics;
        fromDir = metrics.MeasureWidth("Welcome home", "dejavu", 24);
        boldFromSystem = metrics.MeasureWidth("Welcome home", "dejavu-bold", 24);  // not in the folder
        EXPECT_EQ(render_internal::FontLibrary::PathOf("dejavu"), (dir / fs::path(regularFile).filename()).string());
    }
    SetFontDirectory("");
    fs::remove_all(dir);
    // The next check means something only if the two faces differ in width; otherwise it would
    // pass even with the folder ignored.
    EXPECT_NE(regular, bold);
    EXPECT_FLOAT_EQ(fromDir, bold);
    EXPECT_FLOAT_EQ(boldFromSystem, bold);
    EXPECT_EQ(render_internal::FontLibrary::PathOf("dejavu"), regularFile);
}

}  // namespace
}  // namespace engine
