/*
 * Supplies Burmese strings from two independent sources. LoadCatalogueStrings lists a folder,
 * reads each catalogue whole and passes the bytes to ReadMoTranslations, which does the parsing
 * without touching the disk. RandomBurmese builds text from the caller's generator, so the
 * generator's state on entry decides the string and each call moves it on.
 */
#include "text/testing/burmese_corpus.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/base/utf8.h"

namespace text::testing {

std::vector<std::string> ReadMoTranslations(std::string_view bytes) {
    std::vector<std::string> out;
    // The header is seven 32-bit words. This one check covers the magic bytes and the three header
    // words read below.
    if (bytes.size() < 28) return out;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    // The magic number 0x950412DE as its bytes lie in the file; their order tells how all the
    // other words are stored.
    const bool little = p[0] == 0xDE && p[1] == 0x12 && p[2] == 0x04 && p[3] == 0x95;
    const bool big = p[0] == 0x95 && p[1] == 0x04 && p[2] == 0x12 && p[3] == 0xDE;
    if (!little && !big) return out;
    // Has no bounds check of its own, so at + 4 must be known to lie within the data. The top byte
    // is widened before its shift, as 0x80 << 24 does not fit in an int.
    auto word = [&](std::size_t at) -> std::uint32_t {
        const unsigned char* q = p + at;
        return little ? (q[0] | q[1] << 8 | q[2] << 16 | std::uint32_t{q[3]} << 24)
                      : (std::uint32_t{q[0]} << 24 | q[1] << 16 | q[2] << 8 | q[3]);
    };
    // Held in 64 bits so that the sums below cannot wrap. In 32 bits an offset of 0xFFFFFFF8 plus
    // 8 would be 0 and pass the size check.
    const std::uint64_t count = word(8);
    const std::uint64_t originals = word(12);
    const std::uint64_t translations = word(16);
    const std::uint64_t size = bytes.size();
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t o = originals + 8 * i;
        const std::uint64_t t = translations + 8 * i;
        // A table row is a length and an offset, 8 bytes together. This also stops a count far
        // larger than the file, since the rows soon run past the end.
        if (o + 8 > size || t + 8 > size) break;
        const std::uint64_t idLength = word(o);
        const std::uint64_t textLength = word(t);
        const std::uint64_t textOffset = word(t + 4);
        if (textOffset + textLength > size) break;
        if (idLength == 0) continue;  // the header entry: metadata, not a translation
        std::string_view text = bytes.substr(textOffset, textLength);
        while (!text.empty()) {  // plural forms are separated by NUL
            const std::size_t nul = text.find('\0');
            // With no NUL left, substr takes the whole rest and the loop ends after this form.
            // "a\0b" gives "a", then "b"; an empty form between two NULs is dropped.
            const std::string_view form = text.substr(0, nul);
            if (!form.empty()) out.emplace_back(form);
            if (nul == std::string_view::npos) break;
            text.remove_prefix(nul + 1);
        }
    }
    return out;
}

std::vector<std::string> LoadCatalogueStrings(std::string_view dir) {
    namespace fs = std::filesystem;
    std::vector<std::string> out;
    std::error_code ec;
    std::vector<fs::path> files;
    // Given ec, opening a missing folder yields an end iterator instead of throwing, so the result
    // is simply empty.
    for (const auto& entry : fs::directory_iterator(fs::path(dir), ec)) {
        if (entry.path().extension() == ".mo") files.push_back(entry.path());
    }
    // Directory order is unspecified. Sorting makes the corpus repeatable and settles which name
    // of a linked file is met first.
    std::sort(files.begin(), files.end());
    std::set<fs::path> seen;
    for (const fs::path& file : files) {
        const fs::path real = fs::canonical(file, ec);
        // ec comes first because a dangling link leaves no usable path. The set then drops a
        // second link to a file already read, and the last test a folder whose name ends in .mo.
        if (ec || !seen.insert(real).second || !fs::is_regular_file(real, ec)) continue;
        std::ifstream in(real, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::vector<std::string> strings = ReadMoTranslations(bytes);
        std::move(strings.begin(), strings.end(), std::back_inserter(out));
    }
    return out;
}

// With syllables off the length is exact. With them on, the count is checked only between rounds,
// and a full syllable can take 12 code points (kinzi 3, consonant 1, stacked 2, then two each of
// medials, vowels and finals), so a request for 10 may return up to 21.
std::string RandomBurmese(std::mt19937& rng, std::size_t codePoints, bool syllables) {
    auto pick = [&](auto& list) { return list[std::uniform_int_distribution<std::size_t>(0, list.size() - 1)(rng)]; };
    auto chance = [&](int percent) { return std::uniform_int_distribution<int>(0, 99)(rng) < percent; };
    static constexpr std::array<char, 6> kAscii{'a', 'Z', '7', ' ', ' ', '.'};
    std::string out;
    std::size_t written = 0;
    auto put = [&](char32_t cp) {
        engine::utf8::Append(out, cp);
        ++written;
    };
    if (!syllables) {
        while (written < codePoints) {
            if (chance(10)) {
                put(static_cast<char32_t>(pick(kAscii)));
            } else {
                put(std::uniform_int_distribution<char32_t>(0x1000, 0x109F)(rng));
            }
        }
        return out;
    }
    static constexpr std::array<char32_t, 8> kMedials{0x103B, 0x103C, 0x103D, 0x103E, 0x103B, 0x103C, 0x103D, 0x103E};
    // Repeated entries raise the odds: U+1031 stands here twice and is drawn 2 times in 13, U+102B
    // once.
    static constexpr std::array<char32_t, 13> kVowels{0x102B, 0x102C, 0x102D, 0x102E, 0x102F, 0x1030, 0x1031,
                                                      0x1032, 0x1036, 0x1031, 0x102F, 0x102D, 0x1030};
    static constexpr std::array<char32_t, 4> kFinals{0x1037, 0x1038, 0x103A, 0x1036};
    static constexpr std::array<char32_t, 9> kOthers{0x103F, 0x104E, 0x1025, 0x1009, 0x100A,
                                                     0x1014, 0x101B, 0x1029, 0x1047};
    // Sequences a few rules need and plain chance seldom builds.
    static constexpr std::array<std::u32string_view, 8> kFragments{U"\u104e\u1004\u103a\u1038",
                                                                   U"\u1014\u103a\u102f ",
                                                                   U"\u100b\u1039\u100b",
                                                                   U"\u100b\u1039\u100c",
                                                                   U"\u100d\u1039\u100e",
                                                                   U"\u100f\u1039\u100d",
                                                                   U"\u1000\u1039\u1018\u102c\u1037",
                                                                   U"\u1039\u1010\u103d"};
    while (written < codePoints) {
        // A round gives one fragment, one ASCII character or digit, or one syllable. The second
        // choice is tried only after the first fails, so its share is 8% of 96%, about 7.7%.
        if (chance(4)) {
            for (char32_t cp : pick(kFragments)) put(cp);
            continue;
        }
        if (chance(8)) {
            put(chance(50) ? static_cast<char32_t>(pick(kAscii))
                           : std::uniform_int_distribution<char32_t>(0x1040, 0x1049)(rng));
            continue;
        }
        if (chance(6)) {  // kinzi: NGA, ASAT, VIRAMA before the consonant
            put(0x1004);
            put(0x103A);
            put(0x1039);
        }
        put(chance(25) ? pick(kOthers) : std::uniform_int_distribution<char32_t>(0x1000, 0x1021)(rng));
        if (chance(15)) {  // stacked consonant
            put(0x1039);
            put(std::uniform_int_distribution<char32_t>(0x1000, 0x1021)(rng));
        }
        // A second medial is tried only after a first, so 30% of syllables have at least one and
        // 9% have two. Both are drawn freely, so repeats and unusual orders occur too.
        for (int m = 0; m < 2 && chance(30); ++m) put(pick(kMedials));
        for (int v = 0; v < 2 && chance(55); ++v) put(pick(kVowels));
        // The two draws are independent: the second final can appear without the first.
        if (chance(40)) put(pick(kFinals));
        if (chance(15)) put(pick(kFinals));
    }
    return out;
}

}  // namespace text::testing
