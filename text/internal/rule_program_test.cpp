#include "text/internal/rule_program.h"

#include <gtest/gtest.h>

#include <random>
#include <span>
#include <vector>

#include "text/converter.h"
#include "text/testing/burmese_corpus.h"
#include "text/testing/reference_converter.h"

namespace text::internal {
namespace {

TEST(RulePatternTest, TranslatesUnicodeEscapesAndLeavesTheRestAlone) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {R"(\u1004\u103a)", R"(\x{1004}\x{103a})"},
        {R"([\u1000-\u1021]?(?=\u1039))", R"([\x{1000}-\x{1021}]?(?=\x{1039}))"},
        {R"(\\u1000)", R"(\\u1000)"},  // an escaped backslash, then plain "u1000"
        {R"(\u12)", R"(\u12)"},        // too short to be an escape: PCRE2 rejects it as it is
        {R"((a)\1 \d)", R"((a)\1 \d)"},
    };
    for (const auto& c : cases) EXPECT_EQ(TranslatePattern(c.in), c.out) << c.in;
}

// A rule marked as needing a letter is skipped for text without one, so a wrong "true" here
// would silently drop conversions.
TEST(RuleProgramTest, KnowsWhichPatternsNeedAMyanmarLetter) {
    const struct {
        const char* pattern;
        bool needs;
    } cases[] = {
        {R"(\u1000)", true},       {R"([\u1000-\u1021]\u1031)", true},
        {R"((?=\u1039)x)", true},  {R"((?<=\u1000)x)", true},
        {R"(\u1000{2,})", true},   {R"(x(\u1000|[\u1001\u1002]))", true},
        {R"(\u1000?)", false},     {R"(\u1000*x)", false},
        {R"(\u1000{0,1})", false}, {R"([^\u1000])", false},
        {R"([a\u1000])", false},   {R"([\u0fff-\u1000])", false},
        {R"(x|\u1000)", false},    {R"((?!\u1000)x)", false},
        {R"((?i)\u1000)", false},  {R"(\p{Mymr})", false},
        {R"(x)", false},
    };
    for (const auto& c : cases) {
        const std::vector<Rule> rules = {{c.pattern, "y"}};
        const RuleProgram program(rules);
        ASSERT_TRUE(program.Compiled(0)) << c.pattern;
        EXPECT_EQ(program.NeedsMyanmarLetter(0), c.needs) << c.pattern;
    }
}

// Rules of each kind the program treats apart (plain letters, tried only where a match can begin,
// negated, optional and repeated leading letters, lookahead), checked against the plain substitute
// on random text where they may or may not apply: once on our own matcher, once on PCRE2 (a
// lookbehind, which only PCRE2 reads, sends the whole list there).
TEST(RuleProgramTest, SkippingAndPlainLetterRulesGiveTheSubstituteResult) {
    std::vector<Rule> rules = {
        {R"(\u1000\u1031)", R"(\u1031\u1000)"},
        {R"(\u1039[\u1000-\u1021])", R"(\u1060)"},
        {R"(\u1031(?=[\u102b\u102c]))", "E"},
        {R"(([\u1000-\u1021])\u103a?\u1037)", R"($1\u1094)"},
        {R"(\u1060|\u1031)", "|"},
        {R"(E\u102c)", ""},
        {R"(\u1094 )", "."},
        {R"(([^\u103a\u100a])\u103d([\u102d\u102e]?)\u102f)", R"($1\u1088$2)"},
        {R"((\u1039[\u1000-\u1021])(\u102d){0,1}\u102f)", R"($1$2\u1033)"},
        {R"(([\u1000-\u1021])([\u103b-\u103e]*)?\u1031)", R"(\u1031$1$2)"},
        {R"(\u1000+[\u1001\u102c])", "+"},
        {R"([\u103b\u103c]*\u1036\u1037)", "*"},
        {R"(\u1004([\u103a\u1039]+)\u1038?\u1000)", R"(\u1000$1)"},
    };
    for (int list = 0; list < 2; ++list) {
        if (list == 1) rules.push_back({R"((?<=\u1000)\u103a)", "<"});
        const RuleProgram program(rules);
        const testing::ReferenceConverter reference(rules);
        // Repeated letters in a row, which random text seldom holds.
        for (const char* input :
             {"\u1000\u103b\u103c\u103e\u1031 \u1000\u1031", "x\u1000\u1000\u1000\u102c",
              "\u103c\u103b\u103c\u1036\u1037\u1036\u1037", "\u1004\u103a\u1039\u103a\u1038\u1000"}) {
            EXPECT_EQ(program.Apply(input), reference.Apply(input)) << "list " << list << ", " << input;
        }
        std::mt19937 rng(7);
        for (int i = 0; i < 3000; ++i) {
            const std::string input = testing::RandomBurmese(rng, 1 + i % 25, i % 2 == 0);
            ASSERT_EQ(program.Apply(input), reference.Apply(input)) << "list " << list << ", case " << i;
        }
    }
}

// The walk takes the rules in blocks of 128; a list past one block must still see, in its later
// blocks, the letters that rules of earlier blocks brought in or took out. The Burmese list twice
// over (158 rules) runs its second copy on text the first one converted.
TEST(RuleProgramTest, AListLongerThanOneBlockOfRulesGivesTheSubstituteResult) {
    const std::span<const Rule> once = Converter::UniRules();
    std::vector<Rule> rules(once.begin(), once.end());
    rules.insert(rules.end(), once.begin(), once.end());
    const RuleProgram program(rules);
    const testing::ReferenceConverter reference(rules);
    std::mt19937 rng(11);
    for (int i = 0; i < 3000; ++i) {
        const std::string input = testing::RandomBurmese(rng, 1 + i % 40, i % 3 != 0);
        ASSERT_EQ(program.Apply(input), reference.Apply(input)) << "case " << i;
    }
}

}  // namespace
}  // namespace text::internal
