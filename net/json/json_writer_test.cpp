// The one JSON writer (engine/base/json_writer.h) as the wire needs it: every string it writes
// reads back, through our reader and through another, as the text that was meant.
#include "engine/base/json_writer.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/testing/child_process.h"
#include "engine/base/testing/peers.h"
#include "net/json/json_value.h"

namespace net::json {
namespace {

using engine::AppendQuoted;
using engine::JsonWriter;

const std::string kFffd = "\xEF\xBF\xBD";

// One row of the escaping table. `json` and `decoded` are separate expectations because repair
// changes the text: for broken UTF-8, `decoded` holds replacement characters and differs from
// `input`.
struct EscapeCase {
    const char* name;
    std::string input;
    std::string json;     // what the writer must produce
    std::string decoded;  // what a JSON parser must read back
};

// The broken-UTF-8 rows show how many replacements to expect. A sequence cut short, such as f0 9f
// 98 before an x, is one unit and gives one. In c0 af neither byte can begin or continue a valid
// sequence there, so it gives two, and the encoded surrogate ed a0 80 gives three. The
// control-character row passes an explicit length of 4, since it contains a NUL that would
// otherwise end the string.
std::vector<EscapeCase> EscapeCases() {
    return {
        {"plain", "abc", "\"abc\"", "abc"},
        {"quote and backslash", "a\"b\\c", "\"a\\\"b\\\\c\"", "a\"b\\c"},
        {"short control escapes", "\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\"", "\b\f\n\r\t"},
        {"other control characters", std::string("\x01\x1f\x00z", 4), "\"\\u0001\\u001f\\u0000z\"",
         std::string("\x01\x1f\x00z", 4)},
        {"delete and slash stay", "\x7f/", "\"\x7f/\"", "\x7f/"},
        {"burmese kept", "\xe1\x80\x99\xe1\x80\x84\xe1\x80\xba\xe1\x80\xb9\xe1\x80\x82\xe1\x80\x9c\xe1\x80\xac",
         "\"\xe1\x80\x99\xe1\x80\x84\xe1\x80\xba\xe1\x80\xb9\xe1\x80\x82\xe1\x80\x9c\xe1\x80\xac\"",
         "\xe1\x80\x99\xe1\x80\x84\xe1\x80\xba\xe1\x80\xb9\xe1\x80\x82\xe1\x80\x9c\xe1\x80\xac"},
        {"outside the BMP kept", "\xf0\x9f\x98\x80!", "\"\xf0\x9f\x98\x80!\"", "\xf0\x9f\x98\x80!"},
        {"largest code point kept", "\xf4\x8f\xbf\xbf", "\"\xf4\x8f\xbf\xbf\"", "\xf4\x8f\xbf\xbf"},
        {"line separators kept", "\xe2\x80\xa8\xe2\x80\xa9", "\"\xe2\x80\xa8\xe2\x80\xa9\"",
         "\xe2\x80\xa8\xe2\x80\xa9"},
        {"stray byte", "a\xffz", "\"a" + kFffd + "z\"", "a" + kFffd + "z"},
        {"lone continuation", "\x80", "\"" + kFffd + "\"", kFffd},
        {"truncated at the end", "a\xe1\x80", "\"a" + kFffd + "\"", "a" + kFffd},
        {"truncated before ascii", "\xf0\x9f\x98x", "\"" + kFffd + "x\"", kFffd + "x"},
        {"overlong two bytes", "\xc0\xaf", "\"" + kFffd + kFffd + "\"", kFffd + kFffd},
        {"overlong three bytes", "\xe0\x80\xaf", "\"" + kFffd + kFffd + kFffd + "\"", kFffd + kFffd + kFffd},
        {"encoded surrogate", "\xed\xa0\x80", "\"" + kFffd + kFffd + kFffd + "\"", kFffd + kFffd + kFffd},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\"" + kFffd + kFffd + kFffd + kFffd + "\"",
         kFffd + kFffd + kFffd + kFffd},
        {"quote after a broken sequence", "\xe1\"", "\"" + kFffd + "\\\"\"", kFffd + "\""},
    };
}

TEST(JsonWriterWire, EscapesAndRepairsExactly) {
    for (const EscapeCase& c : EscapeCases()) {
        std::string out;
        AppendQuoted(out, c.input);
        EXPECT_EQ(out, c.json) << c.name;
    }
}

// Runs node with `script` and `argument`; returns its standard output, or nothing when node is not
// there.
std::optional<std::string> RunNode(const std::string& script, const std::string& argument) {
    std::string error;
    auto node = engine::testing::ChildProcess::Start({"node", "-e", script, argument}, &error);
    // Nothing came back from Start, so there is no output to judge; the caller treats this like a
    // missing node.
    if (!node) return std::nullopt;
    std::string text = node->ReadToEnd();
    node->WaitForExit(std::chrono::seconds(30));
    const int status = node->Stop();
    // The exit code may only be read once WIFEXITED holds. 127 is the customary code for a command
    // that was not found. Any other code still returns the output, and the caller's comparison
    // then shows what went wrong.
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return std::nullopt;
    return text;
}

std::string Hex(std::string_view bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    // The loop variable is unsigned on purpose: as a signed char, 0xe1 would be negative and its
    // shift would index before the digits. Here it gives e and 1.
    for (unsigned char c : bytes) {
        out.push_back(digits[c >> 4]);
        out.push_back(digits[c & 15]);
    }
    return out;
}

// JSON.parse in node reads every written string back as the expected text: the check that our
// output is valid JSON comes from a parser that is not ours.
TEST(JsonWriterWire, NodeReadsBackWhatWasMeant) {
    // Parallel lists: inputs[i] must be read back as expected[i]. The table rows go in first,
    // which the naming of failures below depends on.
    std::vector<std::string> inputs, expected;
    for (const EscapeCase& c : EscapeCases()) {
        inputs.push_back(c.input);
        expected.push_back(c.decoded);
    }
    // Random bytes too: for these the expectation is simdjson's reading of the same output.
    std::mt19937 random(12345);
    for (int i = 0; i < 300; ++i) {
        std::string s(random() % 24, '\0');
        // A third of the draws force the high bit and the others take any byte, so about two
        // thirds of the bytes are non-ASCII and broken sequences are frequent. The fixed seed
        // makes a failure repeatable.
        for (char& ch : s) ch = static_cast<char>(random() % 3 == 0 ? 0x80 | (random() % 0x80) : random() % 256);
        std::string quoted;
        AppendQuoted(quoted, s);
        // A quoted string alone is a complete JSON text, so it can be parsed without an array
        // around it.
        auto parsed = JsonValue::Parse(quoted);
        ASSERT_TRUE(parsed) << "simdjson rejects our output for input " << Hex(s);
        inputs.push_back(s);
        // Copied into a string because the view points into `parsed`, which is gone at the end of
        // this round.
        expected.push_back(std::string(parsed->StringView()));
    }
    JsonWriter w;
    w.BeginArray();
    for (const auto& s : inputs) w.String(s);
    w.EndArray();

    // The process id keeps test runs going on at the same time from sharing a file.
    const auto file = std::filesystem::temp_directory_path() / ("json_writer_test_" + std::to_string(getpid()));
    {
        // The inner scope closes the stream, so all bytes are in the file before node opens it.
        std::ofstream f(file, std::ios::binary);
        f << w.Text();
    }
    // With -e, node puts the first extra argument in process.argv[1], here the file path. Each
    // string is printed as hex on its own line, so newlines or NULs inside it cannot upset the
    // line count; an empty string gives an empty line.
    const std::string script =
        "const a = JSON.parse(require('fs').readFileSync(process.argv[1], 'utf8'));"
        "for (const s of a) console.log(Buffer.from(s, 'utf8').toString('hex'));";
    auto output = RunNode(script, file.string());
    // Removed before looking at the result, so the file does not stay behind when node is absent.
    std::filesystem::remove(file);
    if (!output) CLIENT_SKIP_OR_FAIL("node is not on PATH");

    std::istringstream lines(*output);
    std::string line;
    std::size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        ASSERT_LT(i, expected.size());
        const std::string name = i < EscapeCases().size() ? EscapeCases()[i].name : "random " + Hex(inputs[i]);
        EXPECT_EQ(line, Hex(expected[i])) << name;
    }
    // Catches output that ends early, which the loop alone would accept.
    EXPECT_EQ(i, expected.size()) << "node did not read every string";
}

}  // namespace
}  // namespace net::json
