#include "text/internal/utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include "engine/base/utf8.h"

namespace text::internal {
namespace {

TEST(Utf8Test, SanitiseReplacesEachMaximalIllFormedSubpart) {
    const struct {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"well formed kept", "a\u1000\U0001F600", "a\u1000\U0001F600"},
        {"lone continuation", "a\x80z", "a\uFFFDz"},
        {"byte that never leads", "\xC0\xFF", "\uFFFD\uFFFD"},
        {"overlong two bytes", "\xC1\xBF", "\uFFFD\uFFFD"},
        {"overlong three bytes", "\xE0\x80\x80", "\uFFFD\uFFFD\uFFFD"},
        {"surrogate", "\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"truncated at the end is one subpart", "x\xE1\x80", "x\uFFFD"},
        {"truncated before a letter", "\xF0\x9F\x98\u1000", "\uFFFD\u1000"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Sanitise(c.in), c.out) << c.name;
        EXPECT_EQ(ScanText(c.in).valid, c.in == c.out) << c.name;
    }
}

// Sanitise steps over well-formed runs its own way (eight ASCII bytes, a Burmese letter at a
// time) before it copies them: it must still give exactly the engine's repair, whatever mix of
// runs, letters and ill-formed parts comes in and wherever they fall against those steps.
TEST(Utf8Test, SanitiseGivesTheEngineRepairOfAnyText) {
    const std::string pieces[] = {"a",      "abcdefgh",     "\u1000",   "\u103a",   "\u109f",
                                  "\u10a0", "\U0001F600",   "\xE1",     "\xE1\x80", "\x80",
                                  "\xC0",   "\xED\xA0\x80", "\xF4\x90", "\xFF",     "\xE1\x80" "a"};
    std::mt19937 rng(7);
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        const int count = 1 + i % 12;
        for (int j = 0; j < count; ++j) s += pieces[pick(rng)];
        ASSERT_EQ(Sanitise(s), engine::utf8::Repair(s)) << "case " << i;
    }
}

TEST(Utf8Test, FindsMyanmarLettersExactlyInsideTheirBlocks) {
    const struct {
        std::string text;
        bool myanmar;
    } cases[] = {
        {"", false},
        {"plain ascii text", false},
        {"\u0fff", false},
        {"\u1000", true},
        {"\u109f", true},
        {"\u10a0", false},
        {"\uaa5f", false},
        {"\uaa60", true},
        {"\uaa7f", true},
        {"\uaa80", false},
        {"abcdefghijkl\u1031", true},
    };
    for (const auto& c : cases) EXPECT_EQ(ScanText(c.text).hasMyanmar, c.myanmar) << c.text;
}

// The converter skips PCRE2's own UTF check, so our notion of well formed must be exactly PCRE2's.
TEST(Utf8Test, AgreesWithPcre2OnWhatIsWellFormed) {
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* empty = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(""), 0, PCRE2_UTF, &error, &offset, nullptr);
    ASSERT_NE(empty, nullptr);
    pcre2_match_data* md = pcre2_match_data_create(1, nullptr);
    auto pcreValid = [&](const std::string& s) {
        return pcre2_match(empty, reinterpret_cast<PCRE2_SPTR>(s.data()), s.size(), 0, 0, md, nullptr) >= 0;
    };
    // Bytes drawn mostly from the interesting ones: leads, their boundaries and continuations.
    const unsigned char pool[] = {0x00, 0x41, 0x7F, 0x80, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xC1, 0xC2, 0xDF,
                                  0xE0, 0xE1, 0xEC, 0xED, 0xEE, 0xEF, 0xF0, 0xF1, 0xF3, 0xF4, 0xF5, 0xFF};
    std::mt19937 rng(99);
    std::uniform_int_distribution<std::size_t> pick(0, sizeof pool - 1);
    for (int i = 0; i < 20000; ++i) {
        std::string s;
        const int length = 1 + i % 6;
        for (int j = 0; j < length; ++j) s += static_cast<char>(pool[pick(rng)]);
        ASSERT_EQ(ScanText(s).valid, pcreValid(s)) << "case " << i;
        ASSERT_TRUE(pcreValid(Sanitise(s))) << "case " << i;
    }
    pcre2_match_data_free(md);
    pcre2_code_free(empty);
}

}  // namespace
}  // namespace text::internal
