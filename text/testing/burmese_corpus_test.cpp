/*
 * Checks the .mo reader on a small catalogue that MakeMo builds in memory from kEntries, with
 * kExpected as the one right answer. The same bytes are read in both byte orders, cut at every
 * length, and with a damaged magic number or count. The folder loader is tried only on a path that
 * does not exist.
 */
#include "text/testing/burmese_corpus.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace text::testing {
namespace {

// Writes a catalogue of (original, translation) pairs in the gettext .mo layout.
std::string MakeMo(const std::vector<std::pair<std::string, std::string>>& entries, bool bigEndian) {
    // The parts follow one another: header, originals table, translations table, strings. For four
    // entries the tables start at 28 and 60 and the strings at 92.
    std::string out;
    auto word = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) {
            // Big-endian starts with the top byte, so the shifts run 24, 16, 8, 0; little-endian
            // runs them the other way.
            const int shift = bigEndian ? 24 - 8 * i : 8 * i;
            out += static_cast<char>((v >> shift) & 0xFF);
        }
    };
    const auto n = static_cast<std::uint32_t>(entries.size());
    const std::uint32_t originals = 28;
    const std::uint32_t translations = originals + 8 * n;
    std::uint32_t data = translations + 8 * n;
    word(0x950412DE);
    word(0);
    word(n);
    word(originals);
    word(translations);
    // Size and offset of the optional hash table, which ReadMoTranslations does not look at.
    word(0);
    word(0);
    std::string strings;
    std::vector<std::uint32_t> table;
    // All originals go first, then all translations, so the rows collected here fall into the two
    // tables in the order the header announces.
    for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [id, text] : entries) {
            const std::string& s = pass == 0 ? id : text;
            table.push_back(static_cast<std::uint32_t>(s.size()));
            // Taken before the string is appended, so it points at its first byte. The NUL added
            // after the string is not part of the stored length.
            table.push_back(data + static_cast<std::uint32_t>(strings.size()));
            strings += s;
            strings += '\0';
        }
    }
    for (std::uint32_t v : table) word(v);
    return out + strings;
}

template <std::size_t N>
std::string WithNul(const char (&literal)[N]) {
    // Keeps the NUL between plural forms and drops only the literal's closing one. Building from a
    // plain pointer would stop at the first NUL.
    return std::string(literal, N - 1);
}

// Four entries give three strings: the header and the untranslated entry give none, and the plural
// entry gives two.
const std::vector<std::pair<std::string, std::string>> kEntries = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Burma", "\u1019\u103c\u1014\u103a\u1019\u102c"},
    {WithNul("file\0files"),
     WithNul("\u1016\u102d\u102f\u1004\u103a\0\u1016\u102d\u102f\u1004\u103a\u1019\u103b\u102c\u1038")},
    {"Untranslated", ""},
};
const std::vector<std::string> kExpected = {"\u1019\u103c\u1014\u103a\u1019\u102c", "\u1016\u102d\u102f\u1004\u103a",
                                            "\u1016\u102d\u102f\u1004\u103a\u1019\u103b\u102c\u1038"};

TEST(MoCatalogueTest, ReadsTranslationsInEitherByteOrderWithoutTheHeader) {
    EXPECT_EQ(ReadMoTranslations(MakeMo(kEntries, false)), kExpected);
    EXPECT_EQ(ReadMoTranslations(MakeMo(kEntries, true)), kExpected);
}

TEST(MoCatalogueTest, MalformedCataloguesGiveWhatCouldBeReadAndNeverOverrun) {
    const std::string whole = MakeMo(kEntries, false);
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        // A copy of exactly `cut` bytes, so a read past it is caught by the sanitizers.
        const std::string prefix = whole.substr(0, cut);
        // Losing the tail may only shorten the list. What is still returned must be the leading
        // part of kExpected, never a damaged string.
        const std::vector<std::string> got = ReadMoTranslations(prefix);
        ASSERT_LE(got.size(), kExpected.size()) << cut;
        for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], kExpected[i]) << cut;
    }
    std::string badMagic = whole;
    badMagic[0] = 'x';
    EXPECT_TRUE(ReadMoTranslations(badMagic).empty());
    std::string hugeCount = whole;
    // Bytes 8 to 11 hold the entry count, which becomes 0xFFFFFFFF.
    hugeCount[8] = hugeCount[9] = hugeCount[10] = hugeCount[11] = '\xFF';
    const std::vector<std::string> got = ReadMoTranslations(hugeCount);  // reads on into other data, safely
    // Rows past the fourth may add strings of their own, but they come after the real ones, so
    // just the first three are compared. The assert also keeps begin() + 3 within the vector.
    ASSERT_GE(got.size(), kExpected.size());
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + 3), kExpected);
}

TEST(MoCatalogueTest, MissingFolderGivesNoStrings) {
    EXPECT_TRUE(LoadCatalogueStrings("no/such/folder/anywhere").empty());
}

}  // namespace
}  // namespace text::testing
