#include "text/testing/reference_converter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "engine/base/utf8.h"

namespace text::testing {
namespace {

// The fuzz target repairs its input with these before it runs the reference, so that the
// converter's own repair is held against one written apart from it.
TEST(ReferenceUtf8Test, RepairReplacesEachMaximalIllFormedSubpart) {
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"well formed kept, up to four bytes", "a\u1000\u00e9\U0001F600\U0010FFFF",
         "a\u1000\u00e9\U0001F600\U0010FFFF"},
        {"the standard's example", "\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
         "a\uFFFD\uFFFD\uFFFDb\uFFFDc\uFFFD\uFFFDd"},
        {"bytes that never lead", "\xC0\xC1\xF5\xFF", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"overlong three and four bytes", "\xE0\x9F\xBF\xF0\x8F\xBF\xBF", "\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"surrogate, and the last code point before them", "\xED\xA0\x80\xED\x9F\xBF", "\uFFFD\uFFFD\uFFFD\uD7FF"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"cut short at the end is one subpart", "x\xF0\x9F\x98", "x\uFFFD"},
        {"cut short before a letter", "\xE1\x80\u1000", "\uFFFD\u1000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(RepairUtf8(c.in), c.out) << c.name;
        EXPECT_EQ(IsWellFormedUtf8(c.in), c.in == c.out) << c.name;
    }
}

TEST(ReferenceUtf8Test, AgreesWithTheEngineOnRandomBytes) {
    // Mostly bytes that lead or continue sequences, so that near misses of every form come up.
    const unsigned char pool[] = {'a',  0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC2, 0xDF,
                                  0xE0, 0xE1, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF4, 0xF5, 0xFF};
    std::mt19937 rng(5);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof pool - 1);
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        for (int k = i % 9; k > 0; --k) s += static_cast<char>(pool[pick(rng)]);
        const std::string repaired = RepairUtf8(s);
        ASSERT_EQ(repaired, engine::utf8::Repair(s)) << "case " << i;
        ASSERT_EQ(IsWellFormedUtf8(s), engine::utf8::IsWellFormed(s)) << "case " << i;
        ASSERT_TRUE(IsWellFormedUtf8(repaired)) << "case " << i;
    }
}

}  // namespace
}  // namespace text::testing
