/*
 * Compares LegacyToUnicode's output with expected Burmese, both sides dumped as hex code points by
 * CodePoints. The tests go from whole table labels to single ordering and spelling rules, and end
 * with each Latin key on its own. One test in between passes the labels on through Uni2ZG and
 * looks only for leftover ASCII.
 */
#include "text/legacy_font.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "text/converter.h"

namespace text {
namespace {

// A sign in the wrong place can look right when drawn, so failures are shown as numbers instead of
// glyphs. The length comes from the lead byte alone; input cut inside a character ends the inner
// loop early, and the step by n then ends the outer one.
std::string CodePoints(std::string_view utf8) {
    std::string out;
    char buf[12];
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        std::size_t n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte. For E1 80 91, n is 3 and the mask 0x0F,
        // so cp goes 1, 0x40, 0x1011.
        char32_t cp = n == 1 ? b : b & (0x3F >> (n - 1));
        for (std::size_t k = 1; k < n && i + k < utf8.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(cp));
        out += buf;
        i += n;
    }
    return out;
}

struct Case {
    const char* name;
    const char* legacy;
    const char* unicode;
};

// The labels of the card tables that are held in the legacy encoding, with what they say.
constexpr Case kTableTexts[] = {
    {"leave", "xGufr,f", "\u1011\u103D\u1000\u103A\u1019\u101A\u103A"},  // ထွက်မယ်
    {"change room", "tcef; ajymif;r,f",
     "\u1021\u1001\u1014\u103A\u1038 \u1015\u103C\u1031\u102C\u1004\u103A\u1038\u1019\u101A\u103A"},  // အခန်း ပြောင်းမယ်
    {"the banker cannot leave", "'dkif jzpfaeygojzifh xGufvdkhr&yg",
     "\u1012\u102D\u102F\u1004\u103A \u1016\u103C\u1005\u103A\u1014\u1031\u1015\u102B\u101E\u1016\u103C\u1004\u1037"
     "\u103A \u1011\u103D\u1000\u103A\u101C\u102D\u102F\u1037\u1019\u101B\u1015\u102B"},  // ဒိုင် ဖြစ်နေပါသဖြင့် ထွက်လို့မရပါ
    {"please wait", "cPapmifhyg...", "\u1001\u100F\u1005\u1031\u102C\u1004\u1037\u103A\u1015\u102B..."},  // ခဏစောင့်ပါ...
};

// The name is streamed because the dumps alone would not tell which label failed.
TEST(LegacyFontTest, TableLabelsBecomeTheBurmeseTheyStandFor) {
    for (const Case& c : kTableTexts) EXPECT_EQ(CodePoints(LegacyToUnicode(c.legacy)), CodePoints(c.unicode)) << c.name;
}

// Drawn through the usual conversion, no Latin letter of the legacy text is left.
TEST(LegacyFontTest, TableLabelsConvertToZawgyiWithoutLatinLetters) {
    for (const Case& c : kTableTexts) {
        const std::string zawgyi = Converter::Uni2ZG(LegacyToUnicode(c.legacy));
        // Without this check an empty result would pass, since the loop below would have nothing
        // to look at.
        ASSERT_FALSE(zawgyi.empty()) << c.name;
        // Each byte of a multi-byte UTF-8 character has its high bit set, so testing bytes is
        // enough and nothing needs decoding.
        for (char ch : zawgyi) EXPECT_TRUE(ch == ' ' || ch == '.' || (ch & 0x80)) << c.name << ": " << zawgyi;
    }
}

// In the first case the keys a, j, y give E, RA, PA in typing order and must come out as PA, RA,
// E: 1015 103C 1031.
TEST(LegacyFontTest, SignsMoveToTheirUnicodePlaces) {
    const Case cases[] = {
        {"E and RA typed before the consonant follow it", "ajymif;", "\u1015\u103C\u1031\u102C\u1004\u103A\u1038"},
        {"kinzi typed after its consonant comes before it", "t*Fvdyf",
         "\u1021\u1004\u103A\u1039\u1002\u101C\u102D\u1015\u103A"},  // အင်္ဂလိပ်
        {"combined medial key and a syllable with E, AA and asat", "uRefawmf",
         "\u1000\u103B\u103D\u1014\u103A\u1010\u1031\u102C\u103A"},  // ကျွန်တော်
        {"signs typed in another order are sorted", "vhkd", "\u101C\u102D\u102F\u1037"},
        {"SA with medial YA is the letter ZA KWE", "aps;", "\u1008\u1031\u1038"},                         // ဈေး
        {"U with vowel II is the letter UU", "OD;", "\u1026\u1038"},                                      // ဦး
        {"THA with RA is the letter O, with E, AA and asat the letter AU", "Bo aMomf", "\u1029 \u102A"},  // ဩ ဪ
        {"zero beside Burmese keys is WA, among digits it is zero", "0if 100", "\u101D\u1004\u103A \u1041\u1040\u1040"},
        {"punctuation keys", "aumif;? /", "\u1000\u1031\u102C\u1004\u103A\u1038\u104A \u104B"},
        {"a sign left without its consonant is kept", "ya", "\u1015\u1031"},
        {"characters outside the layout are copied", "(-) %", "(-) %"},
        {"Unicode Burmese is copied unchanged", "\u1014\u1031\u1015\u102B", "\u1014\u1031\u1015\u102B"},
        {"empty text", "", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CodePoints(LegacyToUnicode(c.legacy)), CodePoints(c.unicode)) << c.name;
}

// A letter missing from the layout would be shown as itself: every Latin letter is a key.
TEST(LegacyFontTest, EveryLatinLetterStandsForBurmese) {
    std::string letters;
    for (char c = 'a'; c <= 'z'; ++c) letters += c;
    for (char c = 'A'; c <= 'Z'; ++c) letters += c;
    for (char c : letters) {
        // Each key is converted alone, so keys for signs are also tried with no consonant to
        // attach to. A letter the layout lacked would come back as its own ASCII byte and fail
        // below.
        const std::string out = LegacyToUnicode(std::string(1, c));
        ASSERT_FALSE(out.empty()) << c;
        for (char b : out) EXPECT_TRUE(b & 0x80) << "key " << c << " gives " << CodePoints(out);
    }
}

}  // namespace
}  // namespace text
