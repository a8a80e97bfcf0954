// Unicode-to-Zawgyi conversion speed: our converter, the plain rule-by-rule substitute it must
// equal, ICU's "my-Zawgyi" transliterator and, when node is on the PATH, the same rules applied in
// order on node's V8 (bench/zawgyi_node.mjs), over the same text in the same run; the ratios to
// ICU and to V8 are printed at the end. The corpus is the translated strings of the system's
// Burmese message catalogues, read at start; without them, random Burmese syllables from a fixed
// seed.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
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

// Loads the strings on the first call and hands out the same vector for the rest of the run, so
// references to it stay valid. The benchmarks call this before their timed loops, which keeps the
// catalogue reading out of the measurements.
const std::vector<std::string>& Corpus() {
    static const std::vector<std::string> corpus = [] {
        std::vector<std::string> strings = text::testing::LoadCatalogueStrings(text::testing::kBurmeseCatalogueDir);
        std::size_t bytes = 0;
        if (strings.empty()) {
            std::mt19937 rng(1);
            // The second argument cycles with i: 5 for i = 0, 44 for i = 39, then 5 again for i =
            // 40, so short and long strings are mixed.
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

// Counts input bytes, not converted output, so every corpus benchmark divides its time by the same
// amount of text.
std::size_t CorpusBytes() {
    std::size_t bytes = 0;
    for (const auto& s : Corpus()) bytes += s.size();
    return bytes;
}

// A 20-code-point Burmese name, the size of a player name on a seat.
const std::string kName =
    "\u1019\u1031\u102c\u1004\u103a\u1000\u103b\u1031\u102c\u103a\u1007\u1004\u103a\u1011\u103d\u1014\u103a\u1038\u1026"
    "\u1038";

// A failure marks the benchmark as skipped but does not leave the caller's function: the caller
// must test the pointer and return before using it.
std::unique_ptr<icu::Transliterator> MakeIcu(benchmark::State& state) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Transliterator> t(icu::Transliterator::createInstance("my-Zawgyi", UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !t) state.SkipWithError("ICU has no my-Zawgyi transliterator");
    return t;
}

// Takes and returns UTF-8 like our converter, so the steps to and from ICU's UTF-16 string are
// part of the measured time. The transliteration itself works in place on `u`.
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
        // One iteration is a pass over the whole corpus. DoNotOptimize keeps the compiler from
        // discarding conversions whose results nobody reads.
        for (const auto& s : corpus) benchmark::DoNotOptimize(text::Converter::Uni2ZG(s));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * corpus.size()));
}
BENCHMARK(BM_Uni2ZG_Corpus)->Unit(benchmark::kMillisecond);

void BM_PlainRules_Corpus(benchmark::State& state) {
    const auto& corpus = Corpus();
    // Built ahead of the loop, so setting up the rules is not timed, only applying them.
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

// A JSON string, for the file handed to node.
std::string JsonString(std::string_view s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            // The escape is six characters and a terminator, 7 of the 8 bytes in the buffer.
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + '"';
}

// The corpus converted on node's V8: the mean seconds of one pass, measured by the script.
void BM_V8Rules_Corpus(benchmark::State& state) {
    const auto& corpus = Corpus();
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    // The process id keeps benchmark runs going on at the same time from overwriting each other's
    // file.
    const std::filesystem::path file = dir / ("zawgyi_bench_" + std::to_string(::getpid()) + ".json");
    {
        // The enclosing block closes the stream, which flushes the whole file to disk before node
        // is started on it.
        std::ofstream out(file, std::ios::binary);
        out << "{\"rules\":[";
        bool first = true;
        // The array keeps the order of UniRules(), which matters because the rules are applied one
        // after another.
        for (const text::Rule& rule : text::Converter::UniRules()) {
            out << (first ? "" : ",") << '[' << JsonString(rule.From) << ',' << JsonString(rule.To) << ']';
            first = false;
        }
        out << "],\"texts\":[";
        for (std::size_t i = 0; i < corpus.size(); ++i) out << (i ? "," : "") << JsonString(corpus[i]);
        out << "],\"expected\":[";
        // Our own output serves as the expected text, so the mismatch count compares V8 with our
        // converter.
        for (std::size_t i = 0; i < corpus.size(); ++i) out << (i ? "," : "") << JsonString(text::Converter::Uni2ZG(corpus[i]));
        out << "]}";
    }
    // Standard error joins the pipe, so a shell or node message ends up in `output` and then in
    // the skip message.
    const std::string command = "node '" CLIENT_SOURCE_DIR "/bench/zawgyi_node.mjs' '" + file.string() + "' 2 2>&1";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buf[512];
        while (std::fgets(buf, sizeof buf, pipe) != nullptr) output += buf;
        // pclose waits for node to exit, so the file can be removed afterwards. The prefix makes
        // the sscanf below fail even if a result line was printed before the failure.
        if (::pclose(pipe) != 0) output = "failed: " + output;
    }
    std::filesystem::remove(file);
    double seconds = 0;
    long mismatches = -1;
    // `%*d` reads the pass count without storing or counting it, so a full match returns 2. If
    // popen failed, `output` is empty and sscanf returns EOF, which also leads to the skip.
    if (std::sscanf(output.c_str(), "{\"seconds\":%lf,\"passes\":%*d,\"mismatches\":%ld", &seconds, &mismatches) != 2 ||
        seconds <= 0) {
        state.SkipWithError(("node did not run the rules (is it on the PATH?): " + output).c_str());
        return;
    }
    // A time is reported only when V8 produced the same texts; otherwise the two sides would not
    // have done the same work.
    if (mismatches != 0) {
        state.SkipWithError(("V8 converts " + std::to_string(mismatches) + " texts otherwise").c_str());
        return;
    }
    // The loop does no work itself: it reports the script's time as the iteration's time, which
    // needs UseManualTime() in the registration. Iterations(1) is enough, as further rounds would
    // repeat the same number.
    for (auto _ : state) state.SetIterationTime(seconds);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * CorpusBytes()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * corpus.size()));
}
BENCHMARK(BM_V8Rules_Corpus)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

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
    // Twenty ASCII characters, as many as kName has code points; this one enters no ratio.
    const std::string name = "player_20_characters";
    for (auto _ : state) benchmark::DoNotOptimize(text::Converter::Uni2ZG(name));
}
BENCHMARK(BM_Uni2ZG_LatinName);

// Keeps each benchmark's time per iteration, for the ratios printed at the end. On a shared
// machine, run with --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Repetitions also deliver aggregates such as mean and median; only real iterations
            // may enter the minimum.
            if (run.error_occurred || run.iterations == 0 || run.run_type != Run::RT_Iteration) continue;
            // Of repeated runs, the fastest: the one the machine's other work disturbed least.
            const auto [at, added] = times_.emplace(run.benchmark_name(), run.GetAdjustedRealTime());
            // Repeats of 12, 10 and 11 leave 10 in the map.
            if (!added) at->second = std::min(at->second, run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // Both names must be benchmarks registered with the same time unit, since the stored times are
    // in each benchmark's own unit. One that was filtered out or skipped gives "not measured".
    void PrintRatio(const char* what, const std::string& ours, const std::string& peer, double target) const {
        const auto a = times_.find(ours);
        const auto b = times_.find(peer);
        if (a == times_.end() || b == times_.end()) {
            std::printf("%-34s not measured\n", what);
            return;
        }
        // Peer over ours, so larger is better for us: 50 ms against 2 ms gives 25.0x, which meets
        // a target of 20.
        const double ratio = b->second / a->second;
        std::printf("%-34s %6.1fx  (target >= %.0fx: %s)\n", what, ratio, target, ratio >= target ? "met" : "MISSED");
    }

  private:
    // Keyed by the full run name, including the suffixes the library adds for registration
    // options.
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    // Initialize has already removed the flags it knows, so whatever is left is a mistyped option.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.PrintRatio("catalogues, ours against ICU", "BM_Uni2ZG_Corpus", "BM_IcuMyZawgyi_Corpus", 20);
    // The suffix comes from Iterations(1) and UseManualTime(); changing that registration means
    // changing this key, or the ratio reads "not measured".
    reporter.PrintRatio("catalogues, ours against V8", "BM_Uni2ZG_Corpus", "BM_V8Rules_Corpus/iterations:1/manual_time", 15);
    reporter.PrintRatio("20-character name, ours against ICU", "BM_Uni2ZG_ShortName", "BM_IcuMyZawgyi_ShortName", 1);
    benchmark::Shutdown();
    return 0;
}
