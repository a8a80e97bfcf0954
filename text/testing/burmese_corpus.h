// Burmese text for tests and benchmarks: the translated strings of the system's Burmese message
// catalogues (gettext .mo files, read directly), and random Burmese strings from a fixed seed.
//
//   std::vector<std::string> corpus = text::testing::LoadCatalogueStrings(text::testing::kBurmeseCatalogueDir);
//   if (corpus.empty()) GTEST_SKIP() << "no Burmese catalogue installed";
#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace text::testing {

/// Where Debian installs the Burmese catalogues (iso-codes and others).
inline constexpr std::string_view kBurmeseCatalogueDir = "/usr/share/locale/my/LC_MESSAGES";

/// The translations held by one .mo file: every non-empty translated string, plural forms apart,
/// the catalogue's header entry left out. A malformed or truncated file gives what could be read
/// before the fault (often nothing); it never reads outside `bytes`.
std::vector<std::string> ReadMoTranslations(std::string_view bytes);

/// The translations of every *.mo file in `dir` (links to the same file read once), in file name
/// order. Empty when the folder is missing or holds no catalogue.
std::vector<std::string> LoadCatalogueStrings(std::string_view dir);

/// A random string of about `codePoints` code points. `syllables` builds it from Burmese syllable
/// shapes (consonant, stacked consonant, medials, vowels, tone marks, kinzi, digits) joined by
/// spaces and ASCII; otherwise any code point of U+1000..U+109F in any order, mixed with ASCII.
std::string RandomBurmese(std::mt19937& rng, std::size_t codePoints, bool syllables);

}  // namespace text::testing
