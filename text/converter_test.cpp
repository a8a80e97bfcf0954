/*
 * Holds the Burmese conversion to texts worked out by hand and to a reference converter that
 * applies the same rule list plainly. The comparing tests give both sides the same text and
 * compare the bytes; for ill-formed input the reference gets a repaired copy while the converter
 * gets the raw bytes. Further tests pass made-up rule lists to Convert, covering forms the Burmese
 * list does not use and rules that are rejected. Random inputs come from fixed seeds, so a failing
 * run can be repeated.
 */
#include "text/converter.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/testing/peers.h"
#include "engine/platform/log.h"
#include "text/internal/rule_program.h"
#include "text/testing/burmese_corpus.h"
#include "text/testing/reference_converter.h"

namespace text {
namespace {

// Makes bytes readable in failure messages: U+1000 gives "E1 80 80 ". The trailing space does no
// harm, as both sides of a comparison pass through here.
std::string Hex(std::string_view s) {
    std::string out;
    char buf[4];
    // Read as unsigned: a negative char would widen to an int such as FFFFFFE1 and no longer fit
    // the two digits, space and terminator of buf.
    for (unsigned char c : s) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    return out;
}

// Fails (with the input, the first five times) where Uni2ZG does not give `expected`.
void ExpectConverts(const std::string& input, const std::string& expected, int& differences) {
    const std::string actual = Converter::Uni2ZG(input);
    if (actual == expected) return;
    // Counted in the caller's variable, because the random loops stop once it reaches five.
    ++differences;
    ADD_FAILURE() << "input " << Hex(input) << "\n  expected " << Hex(expected) << "\n  actual   " << Hex(actual);
}

struct Case {
    const char* name;
    std::string input;
    std::string expected;
};

// Expected texts worked out by hand from the rule list; comments name the rules that fire.
TEST(ConverterTest, ConvertsKnownTextsAsTheRulesPrescribe) {
    // The order of the rules shows in these results. Rules 52 to 55 each move a sign down by one,
    // from 103A to 1039 up to 103D to 103C, so the lowest goes first. In the ya-pin case 52 turns
    // the asat 103A into 1039 and then 53 turns 103B into 103A; the other way round, 52 could take
    // that new 103A for an asat as well.
    const Case cases[] = {
        {"empty text", "", ""},
        {"ASCII untouched", "Player 007 (vip)", "Player 007 (vip)"},
        {"Myanmar digits untouched", "\u1041\u1042\u1043", "\u1041\u1042\u1043"},
        {"vowel sign E moves before KA (49)", "\u1000\u1031", "\u1031\u1000"},
        {"virama KA stacks (15)", "\u1000\u1039\u1000", "\u1000\u1060"},
        {"stacked consonant with U takes the short U (10, 15)", "\u1000\u1039\u1000\u102f", "\u1000\u1060\u1033"},
        {"ya-pin with E and asat (49, 52, 53)", "\u1000\u103b\u1031\u102c\u103a", "\u1031\u1000\u103a\u102c\u1039"},
        {"E moves before a whole cluster: stack, then medial (15, 49, 55)", "\u1000\u1039\u1000\u103d\u1031",
         "\u1031\u1000\u1060\u103c"},
        {"ya-yit moves before PA (51, 54)", "\u1015\u103c", "\u103b\u1015"},
        {"ya-yit before KA takes the wide form (51, 54, 66)", "\u1000\u103c", "\u107e\u1000"},
        {"ya-yit with E: E first, then wide ya-yit (49, 51, 54, 66)", "\u1000\u103c\u1031", "\u1031\u107e\u1000"},
        {"kinzi moves after its consonant (1, 45, 52)", "\u1021\u1004\u103a\u1039\u1002\u101c\u102d\u1015\u103a",
         "\u1021\u1002\u1064\u101c\u102d\u1015\u1039"},
        {"kinzi with vowel I becomes one sign (1, 42)", "\u1004\u103a\u1039\u1000\u102d", "\u1000\u108b"},
        {"NA before a stack, E reordered, then the NA-TA ligature (12, 29, 49, 76)",
         "\u1019\u1014\u1039\u1010\u101c\u1031\u1038", "\u1019\u108f\u1072\u1031\u101c\u1038"},
        {"U+104E ligature drops its tail (5)", "\u104e\u1004\u103a\u1038", "\u104e"},
        {"NA with dot below takes the low dot (59)", "\u1014\u1037", "\u1014\u1094"},
        {"NYA before asat becomes U+1025 (8, 52)", "\u1009\u103a", "\u1025\u1039"},
        {"digit seven used as RA (79)", "\u1047\u102c", "\u101b\u102c"},
        {"mixed Latin and Burmese", "Hi \u1000\u1031 7!", "Hi \u1031\u1000 7!"},
        {"ill-formed UTF-8 becomes U+FFFD", "\xff\u1000\u1031", "\uFFFD\u1031\u1000"},
        {"ill-formed UTF-8 in Latin text", "abc\xC0", "abc\uFFFD"},
        {"ill-formed UTF-8 after Burmese", "\u1000\u1031\xff", "\u1031\u1000\uFFFD"},
        {"Burmese cut short", "\u1000\u1031\xE1\x80", "\u1031\u1000\uFFFD"},
    };
    for (const Case& c : cases) {
        // Compared as hex, since reordered Burmese signs are hard to tell apart when printed.
        EXPECT_EQ(Hex(Converter::Uni2ZG(c.input)), Hex(c.expected)) << c.name;
        EXPECT_EQ(Converter::ConvertUni2Zg(c.input), Converter::Uni2ZG(c.input)) << c.name;
    }
}

TEST(ConverterTest, RuleListHasSeventyNineRulesThatAllCompileAndNeedAMyanmarLetter) {
    const auto rules = Converter::UniRules();
    ASSERT_EQ(rules.size(), 79u);
    // Both engines must accept every rule: one that only a single side compiled would show up in
    // the comparing tests as a matching difference.
    const internal::RuleProgram program(rules);
    const testing::ReferenceConverter reference(rules);
    for (std::size_t i = 0; i < rules.size(); ++i) {
        EXPECT_TRUE(program.Compiled(i)) << "rule " << i + 1 << ": " << rules[i].From;
        EXPECT_TRUE(reference.Compiled(i)) << "rule " << i + 1 << ": " << rules[i].From;
        // What lets text without Myanmar letters skip the rules altogether.
        EXPECT_TRUE(program.NeedsMyanmarLetter(i)) << "rule " << i + 1 << ": " << rules[i].From;
    }
    // The answer for the list as a whole, which holds only because each single rule needs such a
    // letter.
    EXPECT_TRUE(program.NeedsMyanmar());
}

TEST(ConverterTest, TextWithoutMyanmarLettersIsReturnedUnchanged) {
    // In the second text the backslash, u and 1000 are six ASCII characters, not the letter KA,
    // and $1 is plain text too: neither rule syntax nor replacement syntax may be read out of the
    // input.
    const std::string texts[] = {
        "",
        "plain ascii, with punctuation: {}[]$1\\u1000",
        "caf\u00e9 \u0e2a\u0e27\u0e31\u0e2a\u0e14\u0e35 \u4f60\u597d \U0001F600",
        "\u0fff\u10a0",  // just either side of the Myanmar block
        "\uaa60\uaa7f",  // Myanmar Extended-A: no rule touches it
        std::string(1000, 'x') + "\u00e9",
    };
    for (const std::string& t : texts) EXPECT_EQ(Converter::Uni2ZG(t), t) << Hex(t);
}

TEST(ConverterTest, MatchesThePlainRuleByRuleApplicationOnRandomStrings) {
    const testing::ReferenceConverter reference(Converter::UniRules());
    std::mt19937 rng(20240611);
    int differences = 0;
    for (int i = 0; i < 6000 && differences < 5; ++i) {
        // Lengths repeat every 40 rounds and this choice every 3. The two share no factor, so
        // within 120 rounds each length from 1 to 40 is tried both with and without syllables.
        const bool syllables = i % 3 != 0;
        const std::size_t length = 1 + static_cast<std::size_t>(i % 40);
        const std::string input = testing::RandomBurmese(rng, length, syllables);
        ExpectConverts(input, reference.Apply(input), differences);
    }
    // Agreement means little if the reference itself failed on some text.
    EXPECT_EQ(reference.Failures(), 0u);
}

TEST(ConverterTest, MatchesThePlainRuleByRuleApplicationOnTheBurmeseCatalogues) {
    const std::vector<std::string> corpus = testing::LoadCatalogueStrings(testing::kBurmeseCatalogueDir);
    if (corpus.empty()) CLIENT_SKIP_OR_FAIL("no Burmese message catalogue installed");
    const testing::ReferenceConverter reference(Converter::UniRules());
    int differences = 0;
    std::size_t changed = 0;
    for (const std::string& input : corpus) {
        const std::string expected = reference.Apply(input);
        const std::string actual = Converter::Uni2ZG(input);
        // Adds one for each text the conversion altered.
        changed += actual != input;
        // The count goes up only on a mismatch, and keeps rising after the reports stop: with 12
        // mismatches, five are printed and the check after the loop shows 12.
        if (actual != expected && ++differences <= 5) {
            ADD_FAILURE() << "input " << input << "\n  expected " << Hex(expected) << "\n  actual   " << Hex(actual);
        }
    }
    EXPECT_EQ(differences, 0);
    // Texts that no rule touches would agree trivially, so more than half must change; for 101
    // texts that is at least 51.
    EXPECT_GT(changed, corpus.size() / 2) << "the catalogues should be mostly Burmese";
}

// Places where a rule may match are looked for 32 codes a step, over the working text and the spare
// room after it: a match must be found, and none taken from that room, wherever it falls.
TEST(ConverterTest, MatchesThePlainRuleByRuleApplicationWhereverAMatchFallsInTheText) {
    struct Fragment {
        const char* name;
        std::string text;
    };
    // Each text begins with a Myanmar code point, which takes three bytes in UTF-8, so the cut
    // input further down keeps exactly that one: for kinzi, U+1004 alone.
    const Fragment fragments[] = {
        {"a fixed letter pair (vowel sign I, anusvara)", "\u102d\u1036"},
        {"two letter sets (consonant, medial ra)", "\u1000\u103c"},
        {"vowel sign E after a consonant and medials", "\u1000\u103b\u103d\u1031"},
        {"a lookahead that needs a space", "\u1014\u103a\u102f "},
        {"one code point (the fused medials and asat)", "\u103b\u103e"},
        {"kinzi", "\u1004\u103a\u1039\u1000"},
    };
    // Each filler is one code point but one, two or three bytes long, so the same position in
    // codes falls at different byte offsets. U+1000 is also a consonant that rules act on, which
    // lets a match reach back into the lead.
    const std::string fillers[] = {"\u104a", "a", "\u1000", "\u00e9"};
    const testing::ReferenceConverter reference(Converter::UniRules());
    int differences = 0;
    for (const Fragment& fragment : fragments) {
        for (const std::string& filler : fillers) {
            // Starts the fragment at every position of the first two 32-code steps and at the
            // first seven of the third, so that matches also straddle the borders at 32 and 64.
            for (std::size_t before = 0; before <= 70; ++before) {
                std::string lead;
                for (std::size_t i = 0; i < before; ++i) lead += filler;
                // Whole, followed by more text, and cut after its first code point.
                const std::string inputs[] = {lead + fragment.text, lead + fragment.text + filler + filler,
                                              lead + fragment.text.substr(0, fragment.text[0] == ' ' ? 1 : 3)};
                for (const std::string& input : inputs) {
                    const std::string expected = reference.Apply(input);
                    const std::string actual = Converter::Uni2ZG(input);
                    if (actual != expected && ++differences <= 5) {
                        ADD_FAILURE() << fragment.name << " after " << before << " fillers: input " << Hex(input)
                                      << "\n  expected " << Hex(expected) << "\n  actual   " << Hex(actual);
                    }
                }
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

// Ill-formed parts are read as U+FFFD while the text is decoded, not repaired into a copy first:
// the result must be that of converting the repaired text, whatever sits around them.
TEST(ConverterTest, ConvertsIllFormedTextAsItsRepairedForm) {
    struct IllFormed {
        const char* name;
        std::string input;
    };
    // The second literal is split after \xAF because c and d are hex digits and would be read as
    // part of that escape. How many U+FFFD appear depends on the subparts: E1 80 is the start of a
    // letter and gives one, while C0 AF gives two, as C0 can start nothing.
    const IllFormed cases[] = {
        {"only ill-formed bytes", "\xff\xfe\x80"},
        {"Latin text around them: nothing to convert, yet repaired",
         "ab\xC0\xAF"
         "cd\xED\xA0\x80"},
        {"an ill-formed part between a consonant and its vowel sign E", "\u1000\xE1\x80\u1031"},
        {"one between a stack's virama and its consonant", "\u1000\u1039\xF0\x9F\u1000\u102f"},
        {"unnamed code points on both sides keep their order", "\u00e9\xff\u00e8\u103d\xC3\u00ea\u1000\u1031"},
        {"a letter cut short at the very end", "\u1014\u1037\xE1"},
        {"surrogates and values past U+10FFFF", "\u101b\xED\xBF\xBF\u102f\xF4\x90\x80\x80\u1037"},
        {"overlong forms of a letter and of a space", "\xE0\x81\x80\u1014\xC0\xA0\u103a\u102f "},
    };
    const testing::ReferenceConverter reference(Converter::UniRules());
    for (const IllFormed& c : cases) {
        const std::string repaired = testing::RepairUtf8(c.input);
        // Guards the table: a case that repair leaves alone would test nothing here.
        ASSERT_NE(repaired, c.input) << c.name;
        EXPECT_EQ(Hex(Converter::Uni2ZG(c.input)), Hex(reference.Apply(repaired))) << c.name;
        // Leaves the reference out, so if only the check above fails the rules are at fault rather
        // than the decoding.
        EXPECT_EQ(Hex(Converter::Uni2ZG(c.input)), Hex(Converter::Uni2ZG(repaired))) << c.name;
    }
    // Random Burmese with random bytes put in, most of them ill-formed where they land.
    std::mt19937 rng(20270105);
    int differences = 0;
    for (int i = 0; i < 3000 && differences < 5; ++i) {
        std::string input = testing::RandomBurmese(rng, 1 + static_cast<std::size_t>(i % 30), i % 2 == 0);
        for (int k = 1 + i % 3; k > 0; --k) {
            // Both ends are included, so a byte may also land after the last one or inside a
            // three-byte letter. The size is read anew each time because every insertion lengthens
            // the text.
            const std::size_t at = std::uniform_int_distribution<std::size_t>(0, input.size())(rng);
            // Drawn as int, since the standard distribution is not defined for character types.
            input.insert(at, 1, static_cast<char>(std::uniform_int_distribution<int>(0x80, 0xFF)(rng)));
        }
        ExpectConverts(input, reference.Apply(testing::RepairUtf8(input)), differences);
    }
    EXPECT_EQ(reference.Failures(), 0u);
}

// A list may name U+FFFD itself: what repair puts in must then match as that code point does.
TEST(ConverterTest, ConvertMatchesTheReplacementCharacterARuleNames) {
    // Repair comes first and the rules then run in order. U+1001 E1 80 U+1000 is read as 1001 FFFD
    // 1000; rule 1 wraps the last two in angle brackets, and rule 2 no longer matches because "<"
    // now follows 1001. FF FE becomes two U+FFFD, which rule 3 turns into "2".
    const std::vector<Rule> rules = {
        {"\\ufffd\\u1000", "<$0>"}, {"\\u1001\\ufffd", "\\ufffd\\u1001"}, {"\\ufffd{2}", "2"}};
    const std::string inputs[] = {"\xff\u1000", "\u1001\xC0",       "\u1001\xE1\x80\u1000",
                                  "\xff\xfe",   "\uFFFD\xff\u1000", "a\x80"};
    for (const std::string& input : inputs) {
        EXPECT_EQ(Hex(Converter::Convert(rules, input)),
                  Hex(testing::ReferenceConvert(rules, testing::RepairUtf8(input))))
            << "input " << Hex(input);
    }
}

TEST(ConverterTest, ConvertsTheSameFromManyThreadsAtFirstUse) {
    const std::string input = "\u1019\u1014\u1039\u1010\u101c\u1031\u1038 \u1000\u103c\u1031";
    const std::string expected = "\u1019\u108f\u1072\u1031\u101c\u1038 \u1031\u107e\u1000";
    // Sized before the threads start and never resized, so the reference each thread holds stays
    // valid. Each thread writes only its own element, and the elements are read after all joins.
    std::vector<std::string> results(8);
    std::vector<std::thread> threads;
    for (std::string& result : results) {
        threads.emplace_back([&result, &input] {
            for (int i = 0; i < 200; ++i) result = Converter::Uni2ZG(input);
        });
    }
    for (std::thread& t : threads) t.join();
    for (const std::string& result : results) EXPECT_EQ(Hex(result), Hex(expected));
}

// Convert takes any rule list; these use forms the Burmese list does not, to hold the general
// engine to pcre2_substitute's behaviour.
TEST(ConverterTest, ConvertAppliesAnyRuleListLikeAGlobalSubstitute) {
    struct ListCase {
        const char* name;
        // Rule holds views, not copies: the patterns must outlive the list, as string literals do.
        std::vector<Rule> rules;
        std::vector<std::string> inputs;
    };
    // Some results traced: "aaa" becomes "bbb" and then "<bbb>". "ab" gives "[a|][|b]", the
    // unmatched group inserting nothing. With the lookbehind, 1000 1031 1031 turns only the first
    // 1031 into E, since the second follows a 1031 in the text being matched. Three 1000 become
    // three 1001 and then 1002 1001. For 1000 1001 the optional group takes the 1000, must give it
    // back, and "[]" is left; for 1002 1002 1002 1003 the group keeps two of the three.
    const ListCase cases[] = {
        {"rules without Myanmar letters touch Latin text", {{"a", "b"}, {"b+", "<$0>"}}, {"aaa", "xyz", "a\u1000a"}},
        {"empty matches", {{"x*", "-"}, {"(?=\\u1000)", "^"}}, {"", "abc", "xxaxx", "\u1000x\u1001\u1000"}},
        {"unmatched and braced groups",
         {{"(a)|(b)", "[$1|${2}]"}, {"(\\u1000)(\\u102d)?", "$2$1"}},
         {"ab", "\u1000\u102d\u1000", "ba"}},
        {"lookbehind and back-reference",
         {{"(?<=\\u1000)\\u1031", "E"}, {"(\\u1000)\\1", "$1="}},
         {"\u1000\u1031\u1031", "\u1000\u1000\u1000", "\u1031"}},
        {"later rules see earlier results",
         {{"\\u1000", "\\u1001"}, {"\\u1001\\u1001", "\\u1002"}},
         {"\u1000\u1000\u1000", "\u1001\u1000"}},
        {"a literal dollar", {{"\\$", "$$$$"}}, {"$5", "a"}},
        // A rule is visited once every need of it has been met; an earlier rule may bring in the
        // letter that meets the last one.
        {"needs met by letters earlier rules bring in",
         {{"\\u1000", "\\u1001\\u1002"}, {"\\u1003\\u1002", "X"}, {"\\u1002\\u1003", "Y"}, {"Y\\u1004", "Z"}},
         {"\u1000\u1003", "\u1003\u1000", "\u1000\u1003\u1004", "\u1003\u1004"}},
        // Sequences of single code points are matched by a loop of their own, which must give back
        // what an optional or repeated part took when what follows fails, as PCRE2 does.
        {"optional parts that give back",
         {{"(\\u1000)?\\u1000\\u1001", "[$1]"}, {"(\\u1002+)?\\u1002\\u1003", "<$1>"}},
         {"\u1000\u1001", "\u1000\u1000\u1001", "\u1002\u1003", "\u1002\u1002\u1002\u1003", "\u1000\u1002"}},
        {"repeated parts that give back",
         {{"([\\u1000\\u1001]*)?\\u1001\\u1002", "$1|"}, {"\\u1003*(\\u1004?)\\u1004", "($1)"}},
         {"\u1000\u1001\u1001\u1002", "\u1001\u1002", "\u1002", "\u1003\u1004", "\u1004\u1004", "\u1003\u1003"}},
        {"groups around optional groups, and empty matches",
         {{"(\\u1000(\\u1001)?)\\u1002", "$2$1"}, {"\\u1003*", "-"}},
         {"\u1000\u1002", "\u1000\u1001\u1002", "\u1001\u1002", "\u1004\u1003\u1003"}},
        // Code points no rule names are told apart only by where they came from: lists that
        // move, drop, double, swap or compare them must still give the substitute's result.
        {"unnamed code points carried by a group",
         {{"([^\\u1000])\\u103d", "\\u1088$1"}, {"\\u1088([^\\u1001])", "$1"}},
         {"\u00e9\u103d", "\U0001F600\u103d\u103d", "a\u103d\u00e9\u103d\u0e2a", "\u1000\u103d"}},
        {"unnamed code points dropped", {{"[^\\u1000]\\u103d", "x"}}, {"\u00e9\u103d\u00e8", "\u1000\u103d"}},
        {"unnamed code points doubled", {{"([^\\u1000])\\u103d", "$1$1"}}, {"\u00e9\u103d\u00e8"}},
        {"unnamed code points swapped", {{"([^\\u1000])([^\\u1000])\\u103d", "$2$1"}}, {"\u00e9\u00e8\u103d!"}},
        {"unnamed code points compared", {{"([^\\u1000])\\1", "="}}, {"\u00e9\u00e9\u00e9\u00e8", "\u00e9\u00e8"}},
        {"named code points outside the block",
         {{"\\u1014(?=\\u103a\\u102f )", "\\u108f"}, {"[\u00e9 ]\\u1000", "\u00e8"}},
         {"\u1014\u103a\u102f \u1000", "\u00e9\u1000\u00ea\u1000"}},
    };
    for (const ListCase& c : cases) {
        for (const std::string& input : c.inputs) {
            EXPECT_EQ(Hex(Converter::Convert(c.rules, input)), Hex(testing::ReferenceConvert(c.rules, input)))
                << c.name << ", input " << Hex(input);
        }
    }
    // A plain literal as the expected text, so this check does not rest on the reference.
    EXPECT_EQ(Converter::Convert(std::vector<Rule>{{"a", "b"}}, "aXa"), "bXb");
}

TEST(ConverterTest, RejectedRulesAreLoggedAndSkipped) {
    // Must exist before Convert runs, because the rules are compiled, and rejected, inside that
    // call.
    engine::log::Capture capture;
    // Only the third rule is usable. The first has an unclosed group, the second names group 3 of
    // a pattern without groups, and the fourth uses a name the pattern lacks. A rejected rule
    // leaves the text alone: "a" survives rule 2, becomes "b" by rule 3, and stays "b" past rule
    // 4.
    const std::vector<Rule> rules = {{"(", "x"}, {"a", "$3"}, {"a", "b"}, {"b", "$name"}};
    EXPECT_EQ(Converter::Convert(rules, "a"), "b");
    // Messages count rules from 1, so the list's first entry is rule 1.
    EXPECT_TRUE(capture.ContainsPart("Text rule 1 does not compile"));
    EXPECT_TRUE(capture.ContainsPart("Text rule 2 has a replacement that names a group"));
    EXPECT_TRUE(capture.ContainsPart("Text rule 4 has a replacement"));
}

}  // namespace
}  // namespace text
