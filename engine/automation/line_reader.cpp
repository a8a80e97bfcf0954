/*
 * Turns a byte stream into a queue of lines. Next() takes from the queue and reads the descriptor
 * only when the queue is empty; the bytes then go through Feed(), which keeps an unfinished line
 * between calls. End of input and read errors both lead to FeedEof(), after which the descriptor
 * is not read again.
 */
#include "engine/automation/line_reader.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace engine::automation {

LineReader::LineReader(int fd, std::size_t maxLine) : fd_(fd), maxLine_(maxLine) {
    if (fd_ >= 0) {
        int flags = fcntl(fd_, F_GETFL, 0);
        // F_SETFL replaces the status flags, so the current ones are fetched first and kept.
        if (flags >= 0) fcntl(fd_, F_SETFL, flags | O_NONBLOCK);
    }
}

void LineReader::Feed(const char* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
        char c = data[i];
        if (c == '\n') {
            if (!partial_.empty() && partial_.back() == '\r') partial_.pop_back();
            lines_.emplace_back(std::move(partial_), partialOversized_);
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // line is collected.
            partial_.clear();
            partialOversized_ = false;
        } else if (partial_.size() < maxLine_) {
            partial_ += c;
        } else {
            partialOversized_ = true;
        }
    }
}

void LineReader::FeedEof() {
    // A last line without a newline still counts as a line.
    if (!partial_.empty()) lines_.emplace_back(std::move(partial_), partialOversized_);
    partial_.clear();
    eof_ = true;
}

void LineReader::ReadAvailable() {
    if (fd_ < 0 || eof_) return;
    char buf[65536];
    for (;;) {
        ssize_t n = read(fd_, buf, sizeof buf);
        if (n > 0) {
            Feed(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n == 0)
            FeedEof();
        else if (errno == EINTR)
            continue;
        else if (errno != EAGAIN && errno != EWOULDBLOCK)
            FeedEof();
        return;
    }
}

std::optional<std::string> LineReader::Next() {
    if (lines_.empty()) ReadAvailable();
    if (lines_.empty()) return std::nullopt;
    auto [line, oversized] = std::move(lines_.front());
    lines_.pop_front();
    lastOversized_ = oversized;
    return line;
}

}  // namespace engine::automation
