// Reads newline-terminated commands from a file descriptor without ever blocking the frame loop.
//
//   LineReader in(STDIN_FILENO);
//   while (auto line = in.Next()) Handle(*line);   // once per frame
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

namespace engine::automation {

class LineReader {
  public:
    /// `maxLine` bounds one line: a longer one is reported as a single oversized line (its text
    /// cut) so a runaway writer cannot grow the buffer without limit.
    explicit LineReader(int fd, std::size_t maxLine = 1 << 20);

    /// The next complete line (without its newline), or nothing when none is ready.
    std::optional<std::string> Next();
    /// True once the other end closed and every line was taken.
    bool AtEnd() const { return eof_ && lines_.empty(); }
    /// True when the last line returned by Next() was longer than maxLine.
    bool LastWasOversized() const { return lastOversized_; }

    /// Splits `data` as if it had been read from the descriptor (tests, and the reader itself).
    void Feed(const char* data, std::size_t size);
    void FeedEof();

  private:
    void ReadAvailable();

    int fd_;
    std::size_t maxLine_;
    std::string partial_;
    bool partialOversized_ = false;
    std::deque<std::pair<std::string, bool>> lines_;
    bool eof_ = false;
    bool lastOversized_ = false;
};

}  // namespace engine::automation
