/*
 * Checks line splitting, the length limit and reading from a real pipe. The first two tests pass
 * -1 as the descriptor, so bytes arrive only through Feed() and Next() never reads. The last one
 * lets the reader fetch the bytes itself.
 */
#include "engine/automation/line_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace engine::automation {
namespace {

// Stops at the first empty result, which means that no line is ready now, not that the input has
// ended.
std::vector<std::string> Drain(LineReader& r) {
    std::vector<std::string> out;
    while (auto line = r.Next()) out.push_back(*line);
    return out;
}

TEST(LineReader, SplitsChunksIntoLines) {
    struct Case {
        std::vector<std::string> chunks;
        bool eof;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {{"a\nb\n"}, false, {"a", "b"}},
        {{"a", "b\nc"}, false, {"ab"}},       // "c" waits for its newline
        {{"a", "b\nc"}, true, {"ab", "c"}},   // ... or for the end of input
        {{"x\r\n", "\n"}, false, {"x", ""}},  // CRLF and empty lines
        {{""}, true, {}},
    };
    for (const Case& c : cases) {
        LineReader r(-1);
        for (auto& chunk : c.chunks) r.Feed(chunk.data(), chunk.size());
        if (c.eof) r.FeedEof();
        EXPECT_EQ(Drain(r), c.lines);
        EXPECT_EQ(r.AtEnd(), c.eof);
    }
}

TEST(LineReader, CutsAnOversizedLineAndSaysSo) {
    LineReader r(-1, 4);
    // With a limit of 4, "1234" is kept and "56789" is dropped up to the newline, so the rest does
    // not return as a second line.
    const std::string in = "123456789\nok\n";
    r.Feed(in.data(), in.size());
    EXPECT_EQ(r.Next(), "1234");
    EXPECT_TRUE(r.LastWasOversized());
    EXPECT_EQ(r.Next(), "ok");
    EXPECT_FALSE(r.LastWasOversized());
}

TEST(LineReader, ReadsAPipeWithoutBlocking) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    LineReader r(fds[0]);
    EXPECT_FALSE(r.Next()) << "nothing written yet: no line, and no blocking";
    ASSERT_EQ(write(fds[1], "one\ntw", 6), 6);
    EXPECT_EQ(r.Next(), "one");
    // "tw" was read together with "one" and stays buffered until "o\n" completes it.
    EXPECT_FALSE(r.Next());
    ASSERT_EQ(write(fds[1], "o\n", 2), 2);
    // With the only write end closed, a read of the drained pipe returns 0, which the reader takes
    // as the end.
    close(fds[1]);
    EXPECT_EQ(Drain(r), (std::vector<std::string>{"two"}));
    EXPECT_TRUE(r.AtEnd());
    close(fds[0]);
}

}  // namespace
}  // namespace engine::automation
