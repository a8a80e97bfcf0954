// The one runtime log: three levels, on spdlog. Console (standard error) in development, a ring
// buffer that the in-app console shows, and a capture sink that tests read.
//
//   engine::log::Info("Connect socket");
//   engine::log::Capture capture;            // tests: every line written while it lives
//   EXPECT_TRUE(capture.Contains("Connect socket"));
//
// Secrets (passwords, login pins) must never be passed here: callers mask them first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace engine::log {

enum class Level { Info, Warning, Error };

struct Line {
    Level level;
    std::string text;
};

void Info(std::string_view text);
void Warning(std::string_view text);
void Error(std::string_view text);
void Write(Level level, std::string_view text);

/// Turns the standard-error console on or off (automation mode keeps it on: stdout is the protocol).
void SetConsoleEnabled(bool enabled);

/// The last lines written, oldest first, at most `RingCapacity()` of them (the in-app console).
std::vector<Line> RecentLines();
std::size_t RingCapacity();
/// Lines written since the previous call (the automation `log` command).
std::vector<Line> TakeNewLines();

const char* LevelName(Level level);  ///< "info", "warning", "error"

/// Records every line written while it lives; several may be alive at once.
class Capture {
public:
    Capture();
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    bool Contains(std::string_view text) const;       ///< some line equals `text`
    bool ContainsPart(std::string_view part) const;   ///< some line contains `part`
    void Clear() { lines_.clear(); }

private:
    friend void Write(Level, std::string_view);
    std::vector<Line> lines_;
};

}  // namespace engine::log
