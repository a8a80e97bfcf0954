// Unicode-to-Zawgyi conversion speed: our converter, the plain rule-by-rule substitute it must
// equal, and ICU's "my-Zawgyi" transliterator, over the same text. The corpus is the translated
// strings of the system's Burmese message catalogues, read at start; without them, random Burmese
// syllables from a fixed seed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include "text/converter.h"
#include "text/testing/burmese_corpus.h"
#include "text/testing/reference_converter.h"

namespace {

const std::vector<std::string>& Corpus() {
    static const std::vector<std::string> corpus = [] {
        std::vector<std::string> strings = text::testing::LoadCatalogueStrings(text::testing::kBurmeseCatalogueDir);
        std::size_t bytes = 0;
        if (strings.empty()) {
            std::mt19937 rng(1);
            for (int i = 0; i < 3000; ++i) strings.push_back(text::testing::RandomBurmese(rng, 5 + i % 40, true));
            for (const auto& s : strings) bytes += s.size();
            std::fprintf(stderr, "zawgyi_bench: no Burmese catalogue found; using %zu generated strings (%zu bytes)\n",
                         strings.size(), bytes);
        } else {
            for (const auto& s : strings) bytes += s.size();
            std::fprintf(stderr, "zawgyi_bench: corpus of %zu catalogue strings (%zu bytes)\n", strings.size(), bytes);
        }
        return strings;
    }();
    return corpus;
}

std::size_t CorpusBytes() {
    std::size_t bytes = 0;
    for (const auto& s : Corpus()) bytes += s.size();
    return bytes;
}

// A 20-code-point Burmese name, the size of a player name on a seat.
const std::string kName =
    "\u1019\u1031\u102c\u1004\u103a\u1000\u103b\u1031\u102c\u103a\u1007\u1004\u103a\u1011\u103d\u1014\u103a\u1038\u1026"
    "\u1038";

std::unique_ptr<icu::Transliterator> MakeIcu(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance("my-Zawgyi", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !t) state.SkipWithError("ICU has no my-Zawgyi transliterator");
    return t;
}

std::string IcuConvert(const icu::Transliterator& t, const std::string& in) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(in);
    t.transliterate(u);
    std::string out;
    u.toUTF8String(out);
    return out;
}

void BM_Uni2ZG_Corpus(benchmark::State& state) {
    const auto& corpus = Corpus();
    for (auto _ : state) {
        for (const auto& s : corpus) benchmark::DoNotOptimize(text::Converter::Uni2ZG(s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * corpus.size()));
}
BENCHMARK(BM_Uni2ZG_Corpus)->Unit(benchmark::kMillisecond);

void BM_PlainRules_Corpus(benchmark::State& state) {
    const auto& corpus = Corpus();
    const text::testing::ReferenceConverter reference(text::Converter::UniRules());
    for (auto _ : state) {
        for (const auto& s : corpus) benchmark::DoNotOptimize(reference.Apply(s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * corpus.size()));
}
BENCHMARK(BM_PlainRules_Corpus)->Unit(benchmark::kMillisecond);

void BM_IcuMyZawgyi_Corpus(benchmark::State& state) {
    const auto& corpus = Corpus();
    const auto icu = MakeIcu(state);
    if (!icu) return;
    for (auto _ : state) {
        for (const auto& s : corpus) benchmark::DoNotOptimize(IcuConvert(*icu, s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * corpus.size()));
}
BENCHMARK(BM_IcuMyZawgyi_Corpus)->Unit(benchmark::kMillisecond);

void BM_Uni2ZG_ShortName(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(text::Converter::Uni2ZG(kName));
}
BENCHMARK(BM_Uni2ZG_ShortName);

void BM_IcuMyZawgyi_ShortName(benchmark::State& state) {
    const auto icu = MakeIcu(state);
    if (!icu) return;
    for (auto _ : state) benchmark::DoNotOptimize(IcuConvert(*icu, kName));
}
BENCHMARK(BM_IcuMyZawgyi_ShortName);

void BM_Uni2ZG_LatinName(benchmark::State& state) {
    const std::string name = "player_20_characters";
    for (auto _ : state) benchmark::DoNotOptimize(text::Converter::Uni2ZG(name));
}
BENCHMARK(BM_Uni2ZG_LatinName);

}  // namespace

BENCHMARK_MAIN();
