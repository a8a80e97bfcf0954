/*
 * Checks the UTF-8 functions against tables of byte strings and against each other. Repair is
 * compared with IsWellFormed, Append with Decode, and the quick helpers for checked text with the
 * full decoder. The inputs sit at the edges of each sequence length and of the forbidden ranges,
 * where a wrong bound would show.
 */
#include "engine/base/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace engine::utf8 {
namespace {

// A std::string, so that the tables can join it to literals with +.
const std::string kFffd(kReplacement);

// The ill-formed parts are those of the Unicode standard's example table (maximal subparts).
TEST(Utf8, RepairReplacesEachMaximalIllFormedSubpartOnce) {
    // The surrogate row shows the rule: ED allows a second byte up to 9F, so A0 ends the part
    // after one byte, and A0 and 80 cannot lead, which makes three replacements. The literal
    // before "a" is split because a hex escape would take the letter as another digit.
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    } cases[] = {
        {"ascii", "abc", "abc"},
        {"burmese kept", "\xE1\x80\x99\xE1\x80\x84", "\xE1\x80\x99\xE1\x80\x84"},
        {"outside the BMP kept", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"highest code point kept", "\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
        {"lone continuation", "a\x80z", "a" + kFffd + "z"},
        {"truncated three-byte sequence", "\xE1\x80", kFffd},
        {"truncated then ascii", "\xF0\x9F\x98" "a", kFffd + "a"},
        {"overlong two-byte", "\xC0\xAF", kFffd + kFffd},
        {"overlong three-byte", "\xE0\x80\xAF", kFffd + kFffd + kFffd},
        {"surrogate", "\xED\xA0\x80", kFffd + kFffd + kFffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", kFffd + kFffd + kFffd + kFffd},
        {"byte that never leads", "\xFF", kFffd},
        {"nul byte kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Repair(c.in), c.out) << c.name;
        // Repair changes a text exactly when it is ill formed, so comparing the two columns gives
        // the expected answer.
        EXPECT_EQ(IsWellFormed(c.in), c.in == c.out) << c.name;
        EXPECT_TRUE(IsWellFormed(Repair(c.in))) << c.name;
    }
}

TEST(Utf8, DecodeAndAppendRoundTripEveryKindOfSequence) {
    for (char32_t cp : {U'\0', U'A', U'\x7F', U'\x80', U'\x7FF', U'\x800', U'\x1000', U'\xFFFD', U'\x10000',
                        U'\x1F600', U'\x10FFFF'}) {
        std::string s;
        Append(s, cp);
        // Not a code point, so a Decode that never writes its result cannot pass.
        char32_t back = 0xFFFFFFFF;
        EXPECT_EQ(Decode(s, back), s.size()) << std::hex << unsigned(cp);
        EXPECT_EQ(back, cp);
    }
    for (const char* s : {"A", "\xC2\x80", "\xE1\x80\x99", "\xF0\x9F\x98\x80"}) {
        const auto* p = reinterpret_cast<const unsigned char*>(s);
        char32_t cp = 0;
        const std::size_t n = Decode(s, cp);
        EXPECT_EQ(LengthFromLead(p[0]), n) << s;
        EXPECT_EQ(DecodeChecked(p, n), cp) << s;
    }
    std::string bad;
    Append(bad, 0xD800);
    Append(bad, 0x110000);
    EXPECT_EQ(bad, kFffd + kFffd) << "a surrogate and a value past U+10FFFF have no UTF-8 form";
    // Must survive all three failures below, since Decode promises to leave it alone.
    char32_t cp = U'x';
    EXPECT_EQ(Decode("", cp), 0u);
    EXPECT_EQ(Decode("\xE1\x80", cp), 0u);
    EXPECT_EQ(Decode("\xC0\xAF", cp), 0u);
    EXPECT_EQ(cp, U'x');
}

TEST(Utf8, LengthsCountCodePointsAndUtf16Units) {
    struct Case {
        const char* in;
        std::size_t codePoints, utf16;
    } cases[] = {
        {"", 0, 0},
        {"abc", 3, 3},
        {"မောင်", 5, 5},
        {"a\xF0\x9F\x98\x80", 2, 3},
    };
    // The Burmese word has five code points of three bytes each, all inside the BMP, so both
    // counts are 5 for 15 bytes.
    for (const Case& c : cases) {
        EXPECT_EQ(CodePoints(c.in), c.codePoints) << c.in;
        EXPECT_EQ(Utf16Units(c.in), c.utf16) << c.in;
    }
}

TEST(Utf8, PrefixesAndCutsNeverSplitASequence) {
    const std::string s = "a\xE1\x80\x99\xF0\x9F\x98\x80z";  // a, U+1019, U+1F600, z
    EXPECT_EQ(PrefixBytes(s, 0), 0u);
    EXPECT_EQ(PrefixBytes(s, 1), 1u);
    EXPECT_EQ(PrefixBytes(s, 2), 4u);
    EXPECT_EQ(PrefixBytes(s, 3), 8u);
    EXPECT_EQ(PrefixBytes(s, 9), s.size());
    EXPECT_EQ(PrefixBytes("\x80\x80", 1), 2u) << "stray continuation bytes go with the byte before";
    // Sequences start at 0, 1, 4 and 8. A cut at 6 falls inside the four-byte one and moves back
    // to 4, while 100 is clamped to the size, 9.
    struct Cut {
        std::size_t at, boundary;
    } cuts[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 4}, {6, 4}, {8, 8}, {9, 9}, {100, 9}};
    for (const Cut& c : cuts) EXPECT_EQ(BoundaryAtOrBefore(s, c.at), c.boundary) << c.at;
}

}  // namespace
}  // namespace engine::utf8
